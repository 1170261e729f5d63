#pragma once
// Graph files: the ".dan" file, the only form a graph is loaded back from, and the ".txt" table.
//
// A ".dan" file is a row of 22-byte records, little-endian: a header (bytes 0-1 the number of
// points minus one, signed; 10-11 the year, 18 the month, 19 the day), one record per point
// (bytes 0-15 CO, CH, CO2, O2, lambda, n, NOx, oil as signed 16-bit numbers in hundredths of %,
// ppm, hundredths of %, hundredths of %, thousandths, rpm, ppm, hundredths of °C; 18-20 hour,
// minute, second) and two text records, the vehicle number and the owner, 15 Windows-1251
// characters each (characters 1-12 in bytes 0-11, 13-15 in bytes 18-20). Bytes a record does not
// use repeat those of the record before (zeros before the first), as the files have always had.
//
// The header's count cannot describe more than 32768 points: a longer graph is not written with
// a wrong count; the caller may write its newest 32768 points instead.

#include "recording/GraphModel.h"
#include "reports/ExhaustReport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

inline constexpr qsizetype DanRecordBytes = 22;
inline constexpr qsizetype DanMaxPoints = 32768;
inline constexpr qsizetype DanTextLength = 15;
// The largest file a reader needs to look at: more points cannot be announced.
inline constexpr qsizetype DanMaxBytes = DanRecordBytes * (DanMaxPoints + 3);

struct GraphFileResult {
    bool Ok = false;
    bool TooManyPoints = false; // ".dan" only: the graph has more than `DanMaxPoints` points
    QString Error;              // the system's reason, or the program's own for a bad file
    explicit operator bool() const { return Ok; }
};

// The vehicle texts a ".dan" file carries.
struct DanTexts {
    QString VehicleNumber;
    QString Owner;
};

// What a graph's saving does with more points than a ".dan" file can hold.
enum class DanOverflow { Refuse, KeepNewest };

// The file's bytes for the points from `first` on; nothing when they are more than
// `DanMaxPoints`. Values are the per-mille values times the full scale, rounded half to even and
// held within 16 bits; a point without a value stores 0 there.
std::optional<QByteArray> DanBytes(const GraphModel& graph, const FullScales& scales,
                                   const DanTexts& texts, qsizetype first = 0);

// Writes the graph safely (the old file stays whole on failure). A graph too long for the header
// is refused with `TooManyPoints` and a message, unless `KeepNewest` asks for its newest points.
GraphFileResult SaveDanFile(const QString& path, const GraphModel& graph, const FullScales& scales,
                            const DanTexts& texts, DanOverflow overflow = DanOverflow::Refuse);

// What was read from a ".dan" file.
struct DanLoad {
    bool Refused = false;           // nothing usable: the graph on screen should stay
    QString Error;                  // empty when the whole file was read
    QDate Date;                     // the header's (invalid when it is not a date)
    std::vector<GraphPoint> Points; // those read before any error, at positions 0, 1, 2 ...
    std::optional<DanTexts> Texts;  // trimmed; absent when the file ended before them
    bool Ok() const { return !Refused && Error.isEmpty(); }
};

// Reads the bytes as a ".dan" file. Values become per-mille values in whole numbers, truncated
// (CO, CO2, O2, lambda, oil: stored × 10 ÷ full scale; CH, n, NOx: stored × 1000 ÷ full scale).
// A short file or a point whose time is not a time of day ends the reading with a message, the
// points before it kept; a file without a header or with a count below −1 is refused. Never
// reads more than the header announces.
DanLoad ReadDan(QByteArrayView bytes, const FullScales& scales);
// The same from a file; its error is the system's when it cannot be read.
DanLoad LoadDanFile(const QString& path, const FullScales& scales);

// Puts what was read in place of the graph: cleared (axis 0 to `pointsOnScreen`), the points at
// positions 0, 1, 2 ..., the file's date. Does nothing for a refused file.
void LoadIntoGraph(GraphModel& graph, const DanLoad& load, int32_t pointsOnScreen);

// The text table: a header line, one TAB-separated line per point (CO, CO2, O2, oil with two
// decimals, lambda with three, CH, n, NOx whole, the time label), an empty line, the chart's
// title lines and one more line end, then its foot lines likewise. Decimals use the system's
// separator.
QStringList GraphTextLines(const GraphModel& graph, const FullScales& scales,
                           const QStringList& title, const QStringList& foot);
// Those lines in Windows-1251 with CR LF, written safely.
GraphFileResult SaveGraphText(const QString& path, const QStringList& lines);

// Number + "_" + owner + "_" + "mm-dd_" + "hh-nn-ss", without an extension (the dialog adds the
// chosen one), cleaned of anything that would point elsewhere, as the report's name is.
QString ProposedGraphFileName(const DanTexts& texts, const QDateTime& now);

// The chart's two title lines: the organisation, then the vehicle and the graph's date. The
// vehicle number, owner and make are shown trimmed; the record itself is only read.
QStringList GraphTitle(const ExhaustReport& report, QDate graphDate);
