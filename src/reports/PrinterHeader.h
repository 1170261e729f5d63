#pragma once
// The header text and the clock of the analyser's built-in printer (page "Принтер"): fitting the
// editor's text to what the printer holds, the 64 character codes of `PrinterHeader` made from
// it, header files "*.set", the clock's values as the printer's BCD digit pairs, and what the page
// shows when it starts a printer job. The way back from the codes to the editor's lines is
// `PrinterHeaderMemoLines` (measure/Grids.h); the printer's clock grid is `PrinterClockCells`.

#include "link/ExchangeEvents.h"
#include "link/ProtocolNames.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

using PrinterHeaderCodes = std::array<int32_t, Line::Printer::HeaderSize>;

// The editor's text at first (four lines, the blanks at their ends kept).
QStringList DefaultHeaderLines();

inline constexpr qsizetype HeaderLineLength = 21;
// `FitHeader`: lines longer than 21 characters are split (characters 22..84 go to a new line
// after them, anything beyond is dropped) until none is; then, while the lines and one end each
// take 64 bytes or more, the last line loses its last character, or goes when empty. The result
// always fits `PrinterHeader`.
QStringList FitHeader(const QStringList& lines);

// `PrinterHeader` from the editor's lines: each line's Windows-1251 codes and a 0, blanks (32) up
// to entry 62, entry 63 always 0. The lines are fitted first, so a longer text loses its end
// instead of running over the header. No lines count as one empty line (an empty editor).
PrinterHeaderCodes PrinterHeaderFromLines(const QStringList& lines);

// Header files: "Открыть" and "Сохранить" of the page, both proposing `PrinterHeaderFileName`
// (nastr.set), which the start-up reads from the program folder (`LoadPrinterHeaderLines`,
// settings/StateFiles.h; the page runs `FitHeader` over what it got).
inline constexpr QStringView HeaderFileFilter = u"Файлы настройки(*.set)";
// A name chosen without an extension gets ".set".
QString HeaderFilePath(const QString& chosen);

// "Открыть": a missing file says "Файл не найден: " + its name; a file that cannot be read gives
// an empty editor. The lines come fitted.
struct HeaderFileLoad {
    bool Found = false;
    QStringList Lines;
    QString Message; // to show; empty when there is nothing to say
};
HeaderFileLoad LoadHeaderFile(const QString& path);
// "Сохранить": the lines in Windows-1251 with CR LF, safely; the system's reason when it failed
// (empty when saved), so the page can say why instead of losing the header unnoticed.
QString SaveHeaderFile(const QString& path, const QStringList& lines);

// `ClockValues`: seconds, minutes, hours, day, month and the year within the century.
using ClockValueArray = std::array<unsigned, Line::Printer::ClockFields>;
ClockValueArray ClockValues(const QDateTime& now);
// Packed BCD: (v / 10) * 16 + v % 10.
unsigned Bcd(unsigned value);
// `ClockDigits` for `ExchangeEngine::SetPrinterClock`: the decimal value of each value's BCD byte
// as two ASCII digits, byte 2k the low digit and byte 2k + 1 the high one.
std::array<uint8_t, 2 * Line::Printer::ClockFields> ClockDigits(const ClockValueArray& values);

// `PrinterAddress` from "Адрес принтера новый\старый": ticked 7, else 9.
int PrinterAddressFor(bool oldAddressTicked);

// What the page shows when a job starts: the status text and the gauge colour (0x00BBGGRR). The
// text when it is done is `PrinterJobText` (measure/LinkDisplay.h).
struct PrinterJobStart {
    QString StatusText;
    uint32_t GaugeColour = 0;
    bool operator==(const PrinterJobStart&) const = default;
};
// Nothing for the clock reading, which is no job the user starts.
std::optional<PrinterJobStart> PrinterJobStartFor(PrinterJob job);
