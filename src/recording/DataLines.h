#pragma once
// What the data recording writes: the file names, the header and record lines of the readings
// file, the coefficients export, the selection presets, the gas list and the interval entry.
// Everything here is a pure function of what the window holds; the clock comes in as `now`.

#include "link/ReadingsTable.h"
#include "measure/Grids.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace RecordTexts {
inline constexpr char OutputFolder[] = "Output";
QString NotSaved();         // "Данные не сохранены !"
QString BadEntry();         // "Ошибочный ввод !"
QString PauseComment();     // "пауза"
QString RecordingRunning(); // "Идет запись данных"
// The warning before an existing file is replaced.
QString OverwriteQuestion(const QString& name);
} // namespace RecordTexts

// The ticks of the three check lists beside the signal grid.
struct RecordMarks {
    std::array<bool, 11> Rows{};   // CheckListBox2 "1".."11": rows 1..11 of the grid
    std::array<bool, 6> Columns{}; // CheckListBox1: CO, CH, CO2, REF, O2, NOx
    // CheckListBox3. The first item (" Дата") selects the time column and the second (" Время")
    // the date column: the captions were swapped long ago and the files kept their column order.
    std::array<bool, 3> Extras{};

    static RecordMarks All();
    bool operator==(const RecordMarks&) const = default;
};

// "Out_12-07_22-46-18.txt" for the prefix "Out"; no prefix, no leading "_". Blanks around the
// prefix are dropped, and so is any folder part (after Open the prefix field holds a full path),
// so the name always lies in the folder it is joined to.
QString DataFileName(const QString& prefix, const QDateTime& now);
// The same name ending in "_koeff.txt".
QString CoefficientFileName(const QString& prefix, const QDateTime& now);

// The header line, every field followed by TAB; `intervalText` is the interval field as shown.
QString HeaderLine(const RecordMarks& marks, const QString& intervalText);

// What a record reads besides the ticks.
struct RecordSource {
    const ReadingsTable& Table;
    std::optional<QString> CellPower; // the thermostat's texts; " мощн." and "темпер"
    std::optional<QString> CellTemperature; // until it has answered
    QString TimeText;                       // Edit6Z
    QString DateText;                       // Edit3Z
};

// One record, in the header's order; `comment` is the comment field when one is due.
QString DataRecordLine(const RecordMarks& marks, const RecordSource& source,
                       const std::optional<QString>& comment);

// The comment text: the comment field trimmed, or the spin number when that is blank.
QString CommentValue(const QString& commentField, int spinValue);
// Whether the next record carries the comment. A ticked comment item always does; otherwise the
// one-shot flag does, once, and is cleared.
bool CommentDue(bool commentTicked, bool& oneShot);

// The coefficients export: the 16 rows × 5 columns of the coefficient grid (cells addressed as
// the grid addresses them, headings included; a missing cell is blank), an empty line and the
// comment line.
QStringList CoefficientLines(const GridCells& grid, const QString& commentField);

// The preset buttons of the group "    Отметки  ".
enum class MarkPreset { All, Clear, Ampl, Ampl2, Ampl3 };
void ApplyPreset(MarkPreset preset, RecordMarks& marks);

// The gas list before Zorg_Lite.wyb replaces it.
QStringList BuiltInGasList();
// The item the gas-step button moves to: the next, after the last the first.
int NextGasIndex(int current, int count);

// An accepted interval entry: the timer's interval at once and the whole seconds kept.
struct IntervalEntry {
    int TimerMs = 1000;
    int Seconds = 1;
    bool operator==(const IntervalEntry&) const = default;
};
// The interval text as seconds in the locale's notation ("0,5" in a Russian one); nothing for a
// text that is not a number, a negative one, or one too large for the timer.
std::optional<IntervalEntry> ParseIntervalEntry(const QString& text, const QLocale& locale);

// The record timer's interval: 1 ms in one-point mode (the first record at once), else the whole
// seconds.
int RecordTimerInterval(bool onePoint, int intervalSeconds);
// A timer of interval 0 never fires: a zero-second setting leaves the recording waiting, it must
// not spin out records as fast as the event loop runs.
bool RecordTimerFires(int intervalMs);

// Seconds since midnight, as the gas-step countdown counts.
int SecondsOfDay(const QTime& time);
