#pragma once
// The calibration check protocol of the page "ПРОТОКОЛ": the analyser's CO, CH, CO2, O2 and NOx
// readings on three certified reference gases (ПГС1..ПГС3), with the relative deviation of CO, CH
// and CO2 from each gas's certified value, as the fixed-pitch lines the page shows (`Memo3P`),
// saves under a generated name in "Protokol" and prints. Two older versions of the text are kept
// for "Возврат".
//
// Columns of the layout, counted from 1: the reading 27..32, the reference 41..46, the deviation
// 55..60; the type and the serial number from 24 (the type after the product word "ЗОРГАЛ ").

#include "common/MessageSink.h"
#include "link/ReadingsTable.h"
#include "reports/PrintLayout.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

inline constexpr int ReferenceGasCount = 3;
namespace CalibrationParameter {
enum : int { CO = 0, CH, CO2, O2, NOx, Count };
}
namespace CalibrationColumn {
enum : int { Reading = 0, Reference, Deviation, Count };
}
inline constexpr qsizetype CalibrationCellLength = 6;

// `CalibrationTable`: [parameter][gas][column], each a text of at most 6 characters, six blanks
// at first. O2 and NOx use only the reading column.
using CalibrationTable =
    std::array<std::array<std::array<QString, CalibrationColumn::Count>, ReferenceGasCount>,
               CalibrationParameter::Count>;
CalibrationTable EmptyCalibrationTable();

// `ReferenceGases`: the certified values stored in the analyser; 0 means not read.
struct ReferenceGas {
    double CO = 0;  // %
    int32_t CH = 0; // ppm
    double CO2 = 0; // %
    bool operator==(const ReferenceGas&) const = default;
};
using ReferenceGases = std::array<ReferenceGas, ReferenceGasCount>;

// The relative deviation (x - r) * 100 / r with 2 decimals and the system's separator, cut to 6
// characters ("-123,45" becomes "-123,4"); "ERROR" for a reference of 0, never a division. CH
// takes the numerator as a whole number.
QString DeviationText(double reading, double reference);
QString DeviationText(int32_t reading, int32_t reference);

// What the protocol's head shows: the organisation lines of the exhaust report, the type
// (`Edit4PRO`) and serial number (`Edit5PRO`), and the date (the picker's when its box is
// ticked, else today).
struct ProtocolHeader {
    QString OrgLine1;
    QString OrgLine2;
    QString Type;
    QString Serial;
    QDate Date;
};

// Line numbers of the layout.
namespace ProtocolLine {
inline constexpr int Type = 4, Serial = 5, Date = 6, Count = 34;
// First of the five lines of a gas's block: 12, 19, 26.
constexpr int Block(int gas)
{
    return 12 + 7 * gas;
}
} // namespace ProtocolLine

QString ProtocolTypeLine(const QString& type);
QString ProtocolSerialLine(const QString& serial);
QString ProtocolDateLine(const QDate& date);
std::array<QString, 5> ProtocolBlockLines(const CalibrationTable& table, int gas);
// `BuildCalibrationProtocol`: lines 0..33.
QStringList BuildCalibrationProtocol(const CalibrationTable& table, const ProtocolHeader& header);

// The type and serial number of a written protocol ("Открыть"). The type: in this program's
// layout, with the product word at column 24 of line 4, the 7 characters after the word and one
// blank; in older protocols without the product word, the 5 characters from column 24. The serial
// number: the 5 characters from column 24 of line 5. Trimmed; empty where a line is missing.
struct ProtocolIdentity {
    QString Type;
    QString Serial;
    bool operator==(const ProtocolIdentity&) const = default;
};
ProtocolIdentity ReadProtocolIdentity(const QStringList& lines);

inline constexpr QStringView UndoQuestion = u"Действительно вернуть ?";

// The protocol of the page: the table, the references and the three versions of the text.
class CalibrationProtocol {
public:
    CalibrationProtocol() : table_(EmptyCalibrationTable()) {}

    const CalibrationTable& Table() const { return table_; }
    const ReferenceGases& References() const { return references_; }
    // `Memo3P`.
    const QStringList& Lines() const { return current_; }
    // What the user typed into `Memo3P` while it is editable.
    void SetLines(const QStringList& lines) { current_ = lines; }
    // `Memo3P` is read-only until a protocol is opened or "EDIT" is chosen; then until the end.
    bool Editable() const { return editable_; }
    void MakeEditable() { editable_ = true; }

    // `LoadReferenceGases`: the nine reference texts from the table parsed (0 where they do not
    // parse) and copied, cut to 6, into the reference column.
    void LoadReferenceGases(const ReadingsTable& readings);
    // `BuildCalibrationProtocol` into `Memo3P`.
    void Build(const ProtocolHeader& header);
    // `CaptureReferenceGas(gas)`, "ПГС 1".."ПГС 3": the current readings (CO corrected when the
    // readings show it so) and the deviations of that gas; rewrites its block and the date line.
    void Capture(int gas, const ReadingsTable& readings, bool coCorrected, const QDate& date);
    // "Очистить": readings and deviations blank, the reference texts copied again (the values the
    // deviations are computed with stay those of the last coefficient pass), the whole layout.
    void Clear(const ReadingsTable& readings, const ProtocolHeader& header);

    // "Возврат", after `UndoQuestion` was answered with OK: the previous version back. An older
    // version that never held a protocol is not restored: the text then stays.
    bool CanUndo() const { return previous_.has_value(); }
    void Undo();

    // A change of `Edit4PRO`, `Edit5PRO` or the date picker: their line and the date line.
    void SetType(const QString& type, const QDate& date);
    void SetSerial(const QString& serial, const QDate& date);
    void SetDate(const QDate& date);

    // "Открыть" with the file's lines: they replace `Memo3P` (the old text can be brought back),
    // which becomes editable; the type and serial number read from them are returned for
    // `Edit4PRO` and `Edit5PRO` and their lines and the date line are rewritten.
    ProtocolIdentity Open(const QStringList& lines, const QDate& date);

private:
    // The nine reference texts, cut to 6, into the reference column.
    void CopyReferenceTexts(const ReadingsTable& readings);
    void PushUndo();
    void Put(int line, const QString& text);
    void PutBlock(int gas);

    CalibrationTable table_;
    ReferenceGases references_{};
    QStringList current_;                 // Memo3P
    std::optional<QStringList> previous_; // Memo4P
    std::optional<QStringList> older_;    // Memo5P
    bool editable_ = false;
};

// `ProtocolFileName`: trimmed type, "_", trimmed serial, "_", "mm-dd", "_", "hh-nn-ss", ".txt",
// made safe as a file name (see SafeFileName), in the folder "Protokol".
QString ProtocolFileName(const QString& type, const QString& serial, const QDateTime& now);
QString ProtocolFilePath(const QString& protokolDir, const QString& type, const QString& serial,
                         const QDateTime& now);

inline constexpr QStringView ExistingInstrumentQuestion =
    u"Прибор с таким номером уже есть ! Продолжать ?";
inline constexpr QStringView NotSavedText = u"Данные не сохранены !";
inline constexpr QStringView SaveFailedText = u"Ошибка сохранения!";

struct ProtocolGenerateResult {
    bool Saved = false;
    bool Print = false; // print as "Повт.печать" does: after a save, also after a failed one
    QString Error;      // the system's reason when the save failed
};
// "ГЕНЕРИРОВАТЬ" with the path from `ProtocolFilePath`: an existing file is replaced only when
// `ask(ExistingInstrumentQuestion)` says yes, else `NotSavedText` is said and nothing is written
// or printed. The lines are written in Windows-1251 with CR LF, safely; a failure says
// `SaveFailedText` with the reason, and the protocol is printed all the same.
ProtocolGenerateResult GenerateProtocol(const QString& path, const QStringList& lines,
                                        const std::function<bool(const QString&)>& ask,
                                        MessageSink& messages);

// "Открыть": the lines of a protocol file (Windows-1251, any line ends); nothing when it cannot
// be read (the page then stays as it is).
std::optional<QStringList> ReadProtocolFile(const QString& path);
// The filter of the open dialogs of the protocol and the coefficient record.
inline constexpr QStringView TextFileOpenFilter = u"текстовые файлы (*.txt)";

// "Повт.печать": "Lucida console" 12 pt, black; line i at x = 200, y = 20 + i * N(1.5 * h), h the
// font's height in device pixels; all on one page of the default printer.
PrintLayout ProtocolPrintLayout(const QStringList& lines, int fontHeightPx);
