#pragma once
// What the grids of the main window show: their fixed headings, the signal grid `SG1` of "ДАННЫЕ",
// the coefficient grid `SG2` of "КОЭФФ." after a coefficient pass, and the printer clock grid.
// Cells are addressed (column, row), row 0 and column 0 being the headings.

#include "link/ProtocolNames.h"
#include "link/ReadingsTable.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct GridCell {
    int Col, Row;
    QString Text;
    bool operator==(const GridCell&) const = default;
};
using GridCells = std::vector<GridCell>;

namespace GridHeadings {
constexpr int SignalCols = 10, SignalRows = 12;
constexpr int CoefficientCols = 5, CoefficientRows = 16;
constexpr int ClockCols = 3, ClockRows = 3;
constexpr int NormCols = 9, NormRows = 3;
GridCells Signal();
GridCells Coefficient();
GridCells PrinterClock();
GridCells Norms();
} // namespace GridHeadings

// The signal grid in exchange mode 2. `rowMarks` are the marks "1".."11" (CheckListBox2),
// `columnMarks` the six signal columns (CheckListBox1). Sets or clears the entries of the signals
// polling list in `signalEnabled` (positions 1..34), so only what is shown is asked for. The
// thermostat's texts read " мощн." and "темпер" until it has answered.
GridCells SignalGridCells(const ReadingsTable& table, const std::array<bool, 11>& rowMarks,
                          const std::array<bool, 6>& columnMarks,
                          const std::optional<QString>& cellPower,
                          const std::optional<QString>& cellTemperature,
                          std::array<bool, Line::Polling::SignalsCount + 1>& signalEnabled);

// The widest text each column of the signal grid may show besides its headings (empty where it
// shows none): six digits after the values' prefix, and in column 5 the fuel rows' labels. The
// page sizes its columns by them, so a value never outgrows its column.
QStringList SignalColumnSamples();

// The coefficient grid after a coefficient pass: CO, CH, CO2 rows 1..15 and the REF gain.
GridCells CoefficientGridCells(const ReadingsTable& table);

// The printer clock grid: the computer's date and time, and the printer's as last read (dashes
// until the printer has answered with a plausible date and time).
GridCells PrinterClockCells(const QDateTime& now, const QString& printerDate,
                            const QString& printerTime);

// The lines of the printer header editor from the 64 received character codes: every 0 ends a
// line; the 64th code is never shown.
QStringList PrinterHeaderMemoLines(const std::array<int32_t, Line::Printer::HeaderSize>& codes);
