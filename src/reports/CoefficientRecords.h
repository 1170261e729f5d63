#pragma once
// The calibration record of one analyser (`Memo1N` on the page " НОМЕР "): its type, serial
// number, oxygen and NOx cell numbers, the date, and its calibration coefficients as the
// coefficient grid `SG2` shows them. "ГЕНЕРИРОВАТЬ" files it as a text under the serial number in
// "DbKoeff" (and a copy in the shared NumGen folder), issues the serial number and prints the
// record with a small label; "Открыть" reads such a file back.
//
// Columns of the layout, counted from 1: the type 34..43 and the serial number from 51 in line 0;
// the oxygen cell number 25..29, the mark 30..40 and the NOx cell number after "Ячейка NOx №:  "
// in line 1.

#include "common/MessageSink.h"
#include "link/ReadingsTable.h"
#include "measure/Grids.h"
#include "reports/CalibrationProtocol.h"
#include "reports/PrintLayout.h"
#include "reports/SerialNumbers.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <functional>
#include <optional>

// The coefficient grid `SG2` as [row][column], row 0 and column 0 its headings.
using CoefficientRows =
    std::array<std::array<QString, GridHeadings::CoefficientCols>, GridHeadings::CoefficientRows>;
// The grid as the readings tick fills it after a coefficient pass: headings and values.
CoefficientRows CoefficientRowsOf(const ReadingsTable& table);

// A grid row as a line: per column two blanks and the trimmed text padded to at least 11.
QString CoefficientLine(const std::array<QString, GridHeadings::CoefficientCols>& row);

namespace RecordLine {
inline constexpr int Identity = 0, Cells = 1, Date = 2, FirstCoefficient = 4, Count = 18;
}
// Lines 4..16 of the record (also the listing `RefreshAnalysis` writes): grid rows 0..8, 10..12
// and 14.
QStringList CoefficientListing(const CoefficientRows& rows);
void PutCoefficientListing(QStringList& memo, const CoefficientRows& rows);

// What the head of the record is made of.
struct RecordHead {
    QString Type;            // `Edit8N`
    QString Serial;          // `Edit9N`
    QString OxygenCell;      // `Edit10N`, at most 5 characters, "19999" at first
    QString NOxCell;         // `Edit2N`, at most 6 characters, "220999" at first
    bool SensorMark = false; // "Верник 9"
    QDate Date;              // the picker's when its box is ticked, else today
    QTime Time;              // likewise
};
inline constexpr QStringView SensorMarkText = u" (ВЕРНИК 9)";

// The date and time pickers as the settings record keeps them: days since 30 December 1899 and
// the fraction of a day. Day 0, which a record that never had a date holds, is no date.
std::optional<QDate> PickerDate(double days);
double PickerDays(const QDate& date);
QTime PickerTime(double fraction);
double PickerFraction(const QTime& time);

// Line 0: " Данные калибровки прибора. Тип: " + the type cut or padded to 10 + " Зав.№ " + serial.
QString RecordIdentityLine(const QString& type, const QString& serial);
// Line 1: the oxygen cell number cut or padded to 5, the mark or as many blanks (so
// "Ячейка NOx №:" stays in its column), " Ячейка NOx №:  " and the NOx cell number.
QString RecordCellsLine(const QString& oxygenCell, bool sensorMark, const QString& noxCell);
// Line 2: the date in the system's short format, the time in its long format.
QString RecordDateLine(const QDate& date, const QTime& time);

// "Обновить": 18 empty lines, to be filled by `ComposeType` (lines 0..2) and the pass (4..16).
QStringList EmptyRecord();
// The whole record.
QStringList BuildCalibrationRecord(const RecordHead& head, const CoefficientRows& rows);
// One line of the memo, adding the lines it lacks.
void SetRecordLine(QStringList& memo, int line, const QString& text);

// Where a record is filed. K72, K71 and K73 share "K72" (folder and prefix), "Лорсо" and "---"
// "Lors"; the serial number is the trimmed `Edit9N`, made safe as a file name.
QString RecordFolder(const QString& coeffDir, int model); // also where "Открыть" starts
QString RecordFileName(int model, const QString& serial); // "K72_1000.txt"
QString MainRecordPath(const QString& coeffDir, int model, const QString& serial);
// The copy "Копия в NumGen": the shared folder + "DbKoeff/M1/M1_" + serial + ".txt".
QString RecordCopyPath(const QString& sharedDir, const QString& serial);

inline constexpr QStringView ExistingCopyQuestion =
    u"Копия с таким номером уже есть ! Продолжать ?";

struct GenerateRequest {
    QStringList Lines; // `Memo1N`
    int Model = NumberModel::K73;
    QString Serial; // `Edit9N`
    bool ManualNumber = false;
    bool CopyToNumGen = false;
    QString CoeffDir;  // "DbKoeff" of the program folder
    QString SharedDir; // the NumGen folder beside the program folder: where the copy goes
    QString NumberDir; // where NumGen1.dat is (`NumberFolder`)
    // What issues the serial number; the number file (`IssueNextNumber`) when empty.
    NumberIssuer Issuer;
};

enum class GenerateOutcome {
    Saved, // written (and, numbering automatically, the number issued): print the record
    Refused, // a question was answered with Cancel: "Данные не сохранены !", nothing changed
    NumberTaken, // another workplace issued this number meanwhile: nothing written; the page
                 // takes `Numbers` and runs `ComposeType` to show the next free number
    Failed,      // said with the reason; nothing more happens
};
struct GenerateResult {
    GenerateOutcome Outcome = GenerateOutcome::Failed;
    QString MainPath;
    QString CopyPath; // empty without "Копия в NumGen"
    // The number file's record when it was read under the lock: the page's `NumberRecord`.
    std::optional<NumberRecord> Numbers;
    QString Error;
};

// `GenerateRecord` up to the printing. An existing main file or copy is replaced only when
// `ask` answers yes to `ExistingInstrumentQuestion` and then to `ExistingCopyQuestion`. Numbering
// automatically, the serial number is issued under the number file's lock while the files are
// written, so no other workplace can file the same number; a number typed by hand is never issued.
// Everything the user must hear goes to `messages`: "Данные не сохранены !", "Ошибка сохранения!"
// with the reason, "Диск защищен от записи !" (the record saved, the number file not), the busy and
// the taken messages. On `Saved` the page prints the record (`RecordPrintLayout`, then
// `RecordPrinted`); a print failure says "Ошибка сохранения!". Last it runs `ComposeType`.
GenerateResult GenerateRecord(const GenerateRequest& request,
                              const std::function<bool(const QString&)>& ask, MessageSink& messages,
                              const NumberLockOptions& lock = {});

// `PrintRecord`: "Lucida console" 12 pt from y = 50, each line N(1.5 * h1) lower at x = 800; then
// "Times new roman" 8 pt bold: "—————" at x = 10 N(1.2 * h2) lower, the trimmed type, the trimmed
// serial number and the year (four digits) at x = 50 each N(1.3 * h2) lower, and "—————" again
// at x = 10 one more step lower. h1 and h2 are the two fonts' heights in device pixels.
PrintLayout RecordPrintLayout(const QStringList& lines, const QString& type, const QString& serial,
                              int year, int recordFontHeightPx, int labelFontHeightPx);

// A record file read back ("Открыть", its dialog filtered by `TextFileOpenFilter`), from the
// layout above.
struct OpenedRecord {
    QStringList Lines;
    // From line 0 when it has this program's layout; the model and switches only when the type
    // is one this program composes.
    std::optional<int> Model;
    bool TFlag = false;
    bool SuffixTwo = false;
    std::optional<QString> Serial;
    // From line 1 when it has this program's layout.
    std::optional<QString> OxygenCell;
    std::optional<QString> NOxCell;
    std::optional<bool> SensorMark;
    bool operator==(const OpenedRecord&) const = default;
};
OpenedRecord ReadCalibrationRecord(const QStringList& lines);
// The file's lines (Windows-1251, any line ends) read back; nothing when it cannot be read (a
// failure is not told).
std::optional<OpenedRecord> OpenRecordFile(const QString& path);
// The page's state after "Открыть": the model and switches of the file where known, the file's
// serial number as one typed by hand (manual numbering). The page then makes `Memo1N`, `Edit9N`
// and `Edit8N` editable, puts the cell numbers and the mark into their controls and runs
// `ComposeType`.
void ApplyOpenedRecord(NumberPageState& state, const OpenedRecord& record);
