#pragma once
// Type designations and factory serial numbers of the analysers that pass adjustment (page
// " НОМЕР " and the dialog "Последний выданный номер"). The type text is composed from the model
// list and the switches "T" and ".02"; the serial number is the last issued number of the model's
// series plus one, kept in the 320-byte number file NumGen1.dat, in the program folder or, with
// "Общие номера", in the folder NumGen beside it that several workplaces share.
//
// Workplaces sharing NumGen take turns through a lock file beside the number file: a number is
// issued by reading the last number, checking it and writing the next one while the lock is held,
// so two workplaces can never issue the same number. A lock left behind by a program that died is
// taken over once it is older than the stale time.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// The model list `ListBox1N`; the start-up selects `K73`.
namespace NumberModel {
enum : int { K72 = 0, K71 = 1, Lors = 2, K73 = 3, Other = 4, Count = 5 };
}
inline constexpr std::array<QStringView, NumberModel::Count> ModelItems = {
    u"   K72", u"   K71", u" Лорсо", u"   K73", u"    ---"};
// The model word of a list item: "К72", "К71", "Lors", "К73", "---" (the К in Cyrillic); empty
// outside the list.
QString ModelWord(int model);

// K72, K71 and K73 share the K7 series; "Лорсо" and "---" the Lors series.
enum class NumberSeries { Lors, K7 };
NumberSeries SeriesOf(int model);

// `NumberRecord`: the whole of NumGen1.dat. Bytes other than the three fields are written back
// exactly as read.
class NumberRecord {
public:
    static constexpr qsizetype Size = 320;
    static constexpr qsizetype LorsOffset = 28;       // last issued number of the Lors series
    static constexpr qsizetype K7Offset = 40;         // last issued number of the K7 series
    static constexpr qsizetype SensorMarkOffset = 60; // 1 = the sensor-variant mark is shown

    // The default block: all 320 bytes 0, so the first number issued is 1.
    NumberRecord();
    // The first 320 bytes; nothing when there are fewer.
    static std::optional<NumberRecord> FromBytes(QByteArrayView bytes);
    const QByteArray& Bytes() const { return bytes_; }

    int32_t Last(NumberSeries series) const;
    void SetLast(NumberSeries series, int32_t number);
    int32_t SensorMark() const { return Field(SensorMarkOffset); }
    void SetSensorMark(int32_t mark) { SetField(SensorMarkOffset, mark); }

    bool operator==(const NumberRecord&) const = default;

private:
    int32_t Field(qsizetype offset) const;
    void SetField(qsizetype offset, int32_t value);
    QByteArray bytes_;
};

inline constexpr char NumberFileName[] = "NumGen1.dat";
inline constexpr char NumberLockFileName[] = "NumGen1.dat.lock";

// `NumberDir` with "Общие номера": the folder NumGen beside the program folder (in its parent),
// with a trailing "/"; for "C:/Apps/Zorg_Lite" that is "C:/Apps/NumGen/".
QString SharedNumberFolder(const QString& programDir);
// `NumberDir`: the program folder (with a trailing "/"), or the shared folder.
QString NumberFolder(const QString& programDir, bool shared);
QString NumberFilePath(const QString& numberDir);

// The record in NumGen1.dat of the folder; the default block when the file is missing, short or
// unreadable.
NumberRecord ReadNumberFile(const QString& numberDir);

struct LoadedNumbers {
    QString NumberDir;
    NumberRecord Record;
};
// `LoadNumbers`: the folder (the shared one is made when missing) and its record.
LoadedNumbers LoadNumbers(const QString& programDir, bool shared);

// How long to wait for the lock and when a lock counts as left behind. `Waiting`, when set, is
// called before every wait step with `NumberFileBusyText` (the page shows it); returning false
// gives up.
struct NumberLockOptions {
    int StaleMs = 30000;
    int WaitMs = 20000;
    int StepMs = 100;
    std::function<bool(const QString& message)> Waiting;
};
inline constexpr QStringView NumberFileBusyText =
    u"Файл номеров занят другим рабочим местом, ожидание...";

enum class NumberFileStatus {
    Done,        // the file was written
    Busy,        // the lock was not obtained in time (or the wait was given up); nothing written
    Taken,       // the number shown was issued elsewhere meanwhile; nothing written
    NotUsed,     // the caller's work under the lock failed; the number was not advanced
    WriteFailed, // NumGen1.dat could not be written; the file is as it was
    // The numbers are issued by the journal's server, which could not be reached or refused:
    // nothing issued, nothing written; `Error` is what to tell the user.
    Unavailable,
};
struct NumberFileResult {
    NumberFileStatus Status = NumberFileStatus::Busy;
    // The record as it stands: re-read under the lock, with the change made when `Done`; for
    // `WriteFailed` the record as it would have been (the numbers in memory advance, as they
    // always did).
    NumberRecord Record;
    int32_t Number = 0; // `IssueNextNumber`: the number issued, or the next free one if `Taken`
    QString Error;      // the system's reason, if any
};
// What to tell the user: "Диск защищен от записи !" for `WriteFailed`, the busy and the taken
// messages, the server's for `Unavailable`; empty for `Done` and `NotUsed` (the caller says what
// its work failed at).
QString NumberFileMessage(const NumberFileResult& result);

// `SaveNumbers`: NumGen1.dat := `record`, under the lock.
NumberFileResult SaveNumbers(const QString& numberDir, const NumberRecord& record,
                             const NumberLockOptions& options = {});

// Issues the next number of `series` under the lock: re-reads the file, next = last + 1. When
// `expected` is given and differs (another workplace issued it), `Taken` with the next free
// number. Otherwise `useNumber(next)` does the work that needs the number (writes the record
// files) while the lock is held; when it returns false the result is `NotUsed` and the file is
// not touched. Then the file records `next` as the last issued number.
NumberFileResult IssueNextNumber(const QString& numberDir, NumberSeries series,
                                 std::optional<int32_t> expected,
                                 const std::function<bool(int32_t number)>& useNumber,
                                 const NumberLockOptions& options = {});

// Whatever issues the numbers, called as `IssueNextNumber` is: the number file itself, or the
// journal's server (which also writes the number file, for the tools that read it).
using NumberIssuer = std::function<NumberFileResult(
    const QString& numberDir, NumberSeries series, std::optional<int32_t> expected,
    const std::function<bool(int32_t number)>& useNumber, const NumberLockOptions& options)>;

// Under the lock: re-reads the file and records `number` as the last issued one of `series` (a
// number issued elsewhere, by the journal's server).
NumberFileResult RecordIssuedNumber(const QString& numberDir, NumberSeries series, int32_t number,
                                    const NumberLockOptions& options = {});

// The two numbers of the dialog "Последний выданный номер" (`TForm4`): "K7" (`Edit1`) and
// "Lors" (`Edit4`).
struct DialogNumbers {
    int32_t K7 = 0;
    int32_t Lors = 0;
    bool operator==(const DialogNumbers&) const = default;
};
// What the dialog shows; Esc in an edit puts its own number from here back (Enter presses "ОК").
DialogNumbers DialogNumbersOf(const NumberRecord& record);

inline constexpr QStringView DialogInputErrorText = u"   Ошибка ввода !!!  ";
// "ОК": both texts must be whole numbers (blanks around allowed). A text that is not gets a red
// font, the other keeps its olive font, `DialogInputErrorText` is shown and the dialog stays open.
struct DialogCheck {
    std::optional<DialogNumbers> Numbers; // both valid
    uint32_t K7Colour = 0;                // font colours, 0x00BBGGRR
    uint32_t LorsColour = 0;
};
DialogCheck CheckDialogNumbers(const QString& k7Text, const QString& lorsText);

// After "ОК": under the lock, re-reads the file and stores only the numbers the user changed
// (`entered` differs from `shown`), so that what another workplace issued while the dialog was
// open is kept. "Отмена" stores nothing. Either way the page then runs `LoadNumbers` and
// `ComposeType`.
NumberFileResult StoreDialogNumbers(const QString& numberDir, const DialogNumbers& shown,
                                    const DialogNumbers& entered,
                                    const NumberLockOptions& options = {});

// What the number page keeps besides its controls.
struct NumberPageState {
    int Model = NumberModel::K73;
    bool TFlag = false;           // `BitBtn9N`
    bool SuffixTwo = false;       // `BitBtn20N`
    bool ManualNumber = false;    // the serial number is the one typed by hand
    bool ReprintMode = false;     // the serial number is that of the last printed record
    QString TypedNumber;          // the text of `Edit9N` as last typed
    QString LastPrintedType;      // kept for "Повт.печать"
    QString LastPrintedSerial;    // empty until a record was printed
    QStringList LastPrintedLines; // `Memo2N`: the record printed last
    bool SwitchUnlocked = false;  // "SWITCH" was chosen: enabled until the program ends
};

// " " + model word + "Т" with the T switch + ".02" or ".01": " К72Т.01", " Lors.02".
QString TypeTextOf(int model, bool tFlag, bool suffixTwo);

struct ComposedType {
    QString TypeText;      // `Edit8N` and `Edit4PRO`
    QString NextSerial;    // `Edit9N` and `Edit5PRO`
    QString TCaption;      // `BitBtn9N`: "- t" while the T switch is on, else "T"
    QString SuffixCaption; // `BitBtn20N`: ".01" while ".02" is on, else ".02"
    bool operator==(const ComposedType&) const = default;
};
// `ComposeType`: the next serial number is the last issued one of the model's series + 1, the last
// printed one in the reprint mode, the typed one with manual numbering. Nothing when the typed
// number is not a whole number: the page then leaves its edits and captions as they are. After it
// the page rebuilds lines 0..2 of the calibration record.
std::optional<ComposedType> ComposeType(const NumberPageState& state, const NumberRecord& record);

// Which controls the page's state allows; the page only copies these into its widgets.
struct NumberPageControls {
    bool EditsEditable = false; // `Memo1N`, `Edit9N`, `Edit8N`
    // "Открыть" of the record, "Прям.доступ" and "Изменить": disabled until "SWITCH".
    bool OpenEnabled = false;
    bool DirectAccessEnabled = false;
    bool ChangeEnabled = false;
    bool operator==(const NumberPageControls&) const = default;
};
NumberPageControls ControlsFor(const NumberPageState& state);

// The buttons of "  Для квалифицированного вмешательства " and the edits; each is followed by
// `ComposeType` where the page's rules say so.
// "Изменить": manual numbering from the text of `Edit9N` (the generate button is held enabled:
// `GenerateGate::Hold`).
void ChangeNumberPressed(NumberPageState& state, const QString& serialText);
// "Установить": manual numbering, the typed number kept.
void SetNumberPressed(NumberPageState& state);
// "Текущий": automatic numbering again (`GenerateGate::Release`, then `ComposeType`).
void CurrentNumberPressed(NumberPageState& state);
// A change of `Edit9N`, or Enter in it (or in `Edit5PRO`): its text is the typed number; the page
// rebuilds line 0 of the record.
void SerialTyped(NumberPageState& state, const QString& text);

// "Повт.печать" of the record.
enum class ReprintChoice {
    PrintCurrent, // manual numbering: print the record as it stands
    ReprintLast,  // `StartReprint`, the last printed record into `Memo1N`, then print
    Refused,      // nothing printed yet: say `ReprintRefusedText`
};
inline constexpr QStringView ReprintRefusedText = u"Повторите другим способом !";
ReprintChoice ReprintChoiceFor(const NumberPageState& state);
// The reprint mode on; `Edit9N` and `Edit8N` are to show the last printed serial and type.
void StartReprint(NumberPageState& state);
// After a record was printed: its type, serial and lines are remembered. True when the reprint or
// manual mode was on: it is now off and the page runs `ComposeType`.
bool RecordPrinted(NumberPageState& state, const QString& typeText, const QString& serial,
                   const QStringList& lines);
