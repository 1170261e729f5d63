/*
 * Builds the page where a device's type and serial number are composed and its calibration record
 * is shown, generated, numbered and printed. The constructor lays out the widgets and wires each
 * one to a handler. Each handler changes `state_` through a free function and then calls
 * `ShowControls` and `ComposeType` so the widgets follow the new state. The record is the text of
 * `Memo1N`, kept as lines, and each `Show*Line` method rewrites one of those lines. `numbers_`
 * holds the last issued numbers. `Start` must run once the settings are loaded, before the page is
 * used. The wait dialog in `waiting_` is shared by every locked number-file operation, and
 * `EndWaiting` closes it.
 */
#include "ui/pages/NumberPage.h"

#include "common/Text1251.h"
#include "journal/JournalRecords.h"
#include "measure/ViewRules.h"
#include "reports/CalibrationProtocol.h"
#include "reports/CoefficientRecords.h"
#include "station/Station.h"
#include "ui/Accessibility.h"
#include "ui/ReportPrinting.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"
#include "ui/dialogs/NumbersDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <limits>

namespace {

// Appended to the save-failed text when generation saved the record but printing failed, and shown
// alone when a reprint fails.
const QString PrintFailedText = QStringLiteral("Печать не удалась: принтер недоступен.");

// Makes a named field for a cell number. It holds at most `length` characters and is sized four
// digits wider, so 9 digits for a length of 5.
QLineEdit* CellEdit(const QString& name, const QString& text, int length, QWidget* parent)
{
    auto* edit = Named(new QLineEdit(text, parent), name);
    edit->setMaxLength(length);
    WidthInDigits(edit, length + 4);
    return edit;
}

} // namespace

// Builds the numbering group on the left, the record head and buttons on the right, and the record
// text below, then connects the handlers. It ends with `ShowControls` so the read-only and enabled
// states match `state_` before `Start` runs.
NumberPage::NumberPage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheet9"), station, seams)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel4 = Named(new QWidget(this), QStringLiteral("Panel4"));
    auto* layout = new QVBoxLayout(Panel4);
    // The controls in a row keep their own height; the record under them takes the rest, its
    // long lines the page's whole width.
    auto* controls = new QWidget(Panel4);
    // A maximum vertical policy keeps the controls row at its own height, so `Memo1N`, added with
    // stretch 1, takes all the extra height.
    controls->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QHBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    auto* right = new QVBoxLayout;

    // The type and the serial number.
    auto* numbering = Named(new QGroupBox(QStringLiteral("Гененрация номера"), Panel4),
                            QStringLiteral("GroupBox1N"));
    auto* numberingLayout = new QGridLayout(numbering);
    ListBox1N = Named(new QListWidget(numbering), QStringLiteral("ListBox1N"));
    // The rows follow `ModelItems` order, so a row index is used directly as the model in
    // `ListBox1NClick`, `state_.Model` and `SetModelItem`.
    for (QStringView item : ModelItems)
        ListBox1N->addItem(item.toString());
    ListBox1N->setProperty(ShowsProperty, QStringLiteral("Модель прибора"));
    FitListToEntries(ListBox1N, true);
    BitBtn9N = MakeButton(QStringLiteral("BitBtn9N"), QStringLiteral("T"), numbering);
    BitBtn20N = MakeButton(QStringLiteral("BitBtn20N"), QStringLiteral(".02"), numbering);
    BitBtn9N->setToolTip(QStringLiteral("Буква Т в обозначении типа"));
    BitBtn20N->setToolTip(QStringLiteral("Исполнение .01 или .02"));
    auto* switches = new QVBoxLayout;
    switches->addWidget(BitBtn9N);
    switches->addWidget(BitBtn20N);
    numberingLayout->addWidget(ListBox1N, 0, 0, Qt::AlignTop);
    numberingLayout->addLayout(switches, 0, 1, Qt::AlignTop);

    Edit8N = Named(new QLineEdit(numbering), QStringLiteral("Edit8N"));
    Edit9N = Named(new QLineEdit(numbering), QStringLiteral("Edit9N"));
    for (QLineEdit* edit : {Edit8N, Edit9N})
        WidthInDigits(edit, 14);
    auto* fields = new QGridLayout;
    auto* typeLabel = new QLabel(QStringLiteral("Тип:"), numbering);
    auto* serialLabel = new QLabel(QStringLiteral("Зав.№"), numbering);
    typeLabel->setBuddy(Edit8N);
    serialLabel->setBuddy(Edit9N);
    fields->addWidget(typeLabel, 0, 0);
    fields->addWidget(Edit8N, 0, 1);
    fields->addWidget(serialLabel, 1, 0);
    fields->addWidget(Edit9N, 1, 1);
    numberingLayout->addLayout(fields, 0, 2, Qt::AlignTop | Qt::AlignLeft);

    auto* expert =
        Named(new QGroupBox(QStringLiteral("  Для квалифицированного вмешательства "), numbering),
              QStringLiteral("GroupBox2N"));
    auto* expertLayout = new QGridLayout(expert);
    BitBtn28N = MakeButton(QStringLiteral("BitBtn28N"), QStringLiteral("Изменить"), expert);
    BitBtn29N = MakeButton(QStringLiteral("BitBtn29N"), QStringLiteral("Установить"), expert);
    BitBtn32N = MakeButton(QStringLiteral("BitBtn32N"), QStringLiteral("Текущий"), expert);
    BitBtn24N = MakeButton(QStringLiteral("BitBtn24N"), QStringLiteral("Прям.доступ"), expert);
    BitBtn28N->setToolTip(QStringLiteral("Номер вручную; ГЕНЕРИРОВАТЬ остается доступной"));
    BitBtn29N->setToolTip(QStringLiteral("Номер вручную"));
    BitBtn32N->setToolTip(QStringLiteral("Следующий номер из файла номеров"));
    BitBtn24N->setToolTip(QStringLiteral("Последний выданный номер"));
    expertLayout->addWidget(BitBtn28N, 0, 0);
    expertLayout->addWidget(BitBtn29N, 0, 1);
    expertLayout->addWidget(BitBtn32N, 0, 2);
    expertLayout->addWidget(BitBtn24N, 0, 3);
    numberingLayout->addWidget(expert, 1, 0, 1, 3);
    column->addWidget(numbering, 0, Qt::AlignTop);

    // The head of the record: the cells and the date.
    auto* head = Named(new QGroupBox(QStringLiteral(" Данные калибровки "), Panel4),
                       QStringLiteral("GroupBox3N"));
    auto* headLayout = new QGridLayout(head);
    Edit10N = CellEdit(QStringLiteral("Edit10N"), QStringLiteral("19999"), 5, head);
    Edit2N = CellEdit(QStringLiteral("Edit2N"), QStringLiteral("220999"), 6, head);
    auto* oxygenLabel = new QLabel(QStringLiteral("Кислородная ячейка №:"), head);
    auto* noxLabel = new QLabel(QStringLiteral("Ячейка NOx №:"), head);
    oxygenLabel->setBuddy(Edit10N);
    noxLabel->setBuddy(Edit2N);
    CheckBox8n =
        Named(new QCheckBox(QStringLiteral("Верник 9"), head), QStringLiteral("CheckBox8n"));
    headLayout->addWidget(oxygenLabel, 0, 0);
    headLayout->addWidget(Edit10N, 0, 1);
    headLayout->addWidget(CheckBox8n, 0, 2);
    headLayout->addWidget(noxLabel, 1, 0);
    headLayout->addWidget(Edit2N, 1, 1);

    DateTimePicker1Check =
        Named(new QCheckBox(QStringLiteral("Дата:"), head), QStringLiteral("DateTimePicker1Check"));
    DateTimePicker2Check = Named(new QCheckBox(QStringLiteral("Время:"), head),
                                 QStringLiteral("DateTimePicker2Check"));
    DateTimePicker1Check->setToolTip(QStringLiteral("Не отмечено: сегодняшняя дата"));
    DateTimePicker2Check->setToolTip(QStringLiteral("Не отмечено: текущее время"));
    DateTimePicker1 = Named(new QDateEdit(head), QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setAccessibleName(QStringLiteral("Дата калибровки"));
    DateTimePicker2 = Named(new QTimeEdit(head), QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    DateTimePicker2->setAccessibleName(QStringLiteral("Время калибровки"));
    headLayout->addWidget(DateTimePicker1Check, 2, 0);
    headLayout->addWidget(DateTimePicker1, 2, 1, 1, 2);
    headLayout->addWidget(DateTimePicker2Check, 3, 0);
    headLayout->addWidget(DateTimePicker2, 3, 1, 1, 2);
    // Column 3 takes the spare width, which keeps the fields and pickers at their own width on the
    // left.
    headLayout->setColumnStretch(3, 1);
    right->addWidget(head);

    // The record's buttons.
    auto* record = new QGridLayout;
    BitBtn25N = MakeButton(QStringLiteral("BitBtn25N"), QStringLiteral("Обновить"), Panel4);
    BitBtn22N = MakeButton(QStringLiteral("BitBtn22N"), QStringLiteral("ГЕНЕРИРОВАТЬ"), Panel4);
    BitBtn27N = MakeButton(QStringLiteral("BitBtn27N"), QStringLiteral("Повт.печать"), Panel4);
    BitBtn23N = MakeButton(QStringLiteral("BitBtn23N"), QStringLiteral("Открыть"), Panel4);
    BitBtn25N->setToolTip(QStringLiteral("Прочитать коэффициенты прибора"));
    BitBtn22N->setToolTip(
        QStringLiteral("Записать данные в DbKoeff, выдать номер и напечатать с этикеткой"));
    BitBtn27N->setToolTip(QStringLiteral("Напечатать последние данные еще раз"));
    BitBtn23N->setToolTip(QStringLiteral("Открыть записанные данные калибровки"));
    // Generation starts disabled. `BitBtn28NClick` enables it, and `BitBtn32NClick` and
    // `BitBtn25NClick` disable it again.
    BitBtn22N->setEnabled(false);
    record->addWidget(BitBtn25N, 0, 0);
    record->addWidget(BitBtn22N, 0, 1);
    record->addWidget(BitBtn27N, 1, 0);
    record->addWidget(BitBtn23N, 1, 1);
    right->addLayout(record);
    right->addStretch();
    column->addLayout(right);
    layout->addWidget(controls);

    Memo1N = Named(new QPlainTextEdit(Panel4), QStringLiteral("Memo1N"));
    Memo1N->setReadOnly(true);
    Memo1N->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1N->setFont(ProtocolFont(9, false));
    Memo1N->setProperty(ShowsProperty, QStringLiteral("Данные калибровки прибора"));
    layout->addWidget(Memo1N, 1);
    outer->addWidget(Panel4);

    // currentRowChanged also fires on rows set from code, so `Start` and `BitBtn23NClick` block
    // the list's signals while they set the row. This keeps `ListBox1NClick` from running and
    // emitting `ModelChanged` early.
    connect(ListBox1N, &QListWidget::currentRowChanged, this, [this] { ListBox1NClick(); });
    connect(BitBtn9N, &QPushButton::clicked, this, [this] { BitBtn9NClick(); });
    connect(BitBtn20N, &QPushButton::clicked, this, [this] { BitBtn20NClick(); });
    connect(Edit8N, &QLineEdit::textChanged, this, [this] { ShowIdentityLine(); });
    connect(Edit8N, &QLineEdit::returnPressed, this, [this] { ShowIdentityLine(); });
    // Each keystroke goes through `SerialTyped`, so `state_` follows the serial as it is typed,
    // and the identity line is rewritten.
    connect(Edit9N, &QLineEdit::textChanged, this, [this] { Edit9NEnter(); });
    connect(Edit9N, &QLineEdit::returnPressed, this, [this] { Edit9NEnter(); });
    for (QLineEdit* cell : {Edit10N, Edit2N}) {
        connect(cell, &QLineEdit::textChanged, this, [this] { ShowCellsAndDateLines(); });
        // Enter in either cell field only moves focus to "Обновить"; it does not press it.
        connect(cell, &QLineEdit::returnPressed, BitBtn25N, qOverload<>(&QWidget::setFocus));
    }
    // clicked fires only on a user's click, not on `setChecked`. That is why `BitBtn23NClick`
    // writes `Vernik9` itself.
    connect(CheckBox8n, &QCheckBox::clicked, this, [this](bool on) {
        station_.Settings().Vernik9 = on ? 1 : 0;
        ShowCellsAndDateLines();
    });
    // One handler serves all four picker signals. The enabling runs even during `Start`. The
    // `starting_` guard keeps `Start`'s own half-loaded picker values from being written back to
    // the settings and reported.
    const auto pickerChanged = [this] {
        DateTimePicker1->setEnabled(DateTimePicker1Check->isChecked());
        DateTimePicker2->setEnabled(DateTimePicker2Check->isChecked());
        if (starting_) return;
        StorePickers();
        ShowDateLine();
        emit PickedDateChanged(PickedDate());
    };
    connect(DateTimePicker1Check, &QCheckBox::toggled, this, pickerChanged);
    connect(DateTimePicker2Check, &QCheckBox::toggled, this, pickerChanged);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, pickerChanged);
    connect(DateTimePicker2, &QTimeEdit::timeChanged, this, pickerChanged);
    connect(BitBtn28N, &QPushButton::clicked, this, [this] { BitBtn28NClick(); });
    connect(BitBtn29N, &QPushButton::clicked, this, [this] { BitBtn29NClick(); });
    connect(BitBtn32N, &QPushButton::clicked, this, [this] { BitBtn32NClick(); });
    connect(BitBtn24N, &QPushButton::clicked, this, [this] { BitBtn24NClick(); });
    connect(BitBtn25N, &QPushButton::clicked, this, [this] { BitBtn25NClick(); });
    connect(BitBtn22N, &QPushButton::clicked, this, [this] { BitBtn22NClick(); });
    connect(BitBtn27N, &QPushButton::clicked, this, [this] { BitBtn27NClick(); });
    connect(BitBtn23N, &QPushButton::clicked, this, [this] { BitBtn23NClick(); });
    ShowControls();
}

NumberPage::~NumberPage() = default;

// The order matters. The pickers are loaded under `starting_`. The model is then set to K73 with
// the list's signals blocked, and the numbers are loaded before `ComposeType`, which needs them to
// give the next serial. `PickedDateChanged` is emitted explicitly because the guarded handler
// stayed silent.
void NumberPage::Start()
{
    const TProgramSettings& s = station_.Settings();
    const QDateTime now = seams_.Now();
    starting_ = true;
    CheckBox8n->setChecked(s.Vernik9 == 1);
    // A stored date that `PickerDate` cannot convert falls back to today. A stored time of 0 or
    // less counts as none and takes the current time.
    DateTimePicker1->setDate(PickerDate(s.CalibrationDate).value_or(now.date()));
    DateTimePicker2->setTime(s.CalibrationTime > 0 ? PickerTime(s.CalibrationTime) : now.time());
    DateTimePicker1Check->setChecked(s.CalibrationDateChecked == 1);
    DateTimePicker2Check->setChecked(s.CalibrationTimeChecked == 1);
    // Set here because toggled does not fire when `setChecked` leaves a box as it was, so the
    // handler's enabling may never have run.
    DateTimePicker1->setEnabled(DateTimePicker1Check->isChecked());
    DateTimePicker2->setEnabled(DateTimePicker2Check->isChecked());
    starting_ = false;

    SetRecord(EmptyRecord());
    {
        const QSignalBlocker blocker(ListBox1N);
        ListBox1N->setCurrentRow(NumberModel::K73);
    }
    station_.SetModelItem(NumberModel::K73);
    state_.Model = NumberModel::K73;
    LoadNumbers();
    ComposeType();
    emit PickedDateChanged(PickedDate());
}

void NumberPage::SetShown(bool on)
{
    Panel4->setVisible(on);
}

// ---- numbers ----

void NumberPage::LoadNumbers()
{
    // Reads the number file from the program folder, as the shared one when `SharedNumbers` is 1,
    // and keeps the folder it came from for later stores and generation.
    const LoadedNumbers loaded =
        ::LoadNumbers(station_.Folders().ProgramDir, station_.Settings().SharedNumbers == 1);
    station_.Folders().NumberDir = loaded.NumberDir;
    numbers_ = loaded.Record;
    // With a shared journal the server issues the numbers: the next one is the server's, which
    // is ahead of this workplace's file when another workplace issued meanwhile.
    for (const NumberSeries series : {NumberSeries::K7, NumberSeries::Lors}) {
        const std::optional<qint64> last = station_.Register().LastNumberOnServer(series);
        // The server can only raise a series' last number, never lower it. Values beyond the int32
        // range are ignored. For example, local 120 and server 125 give 125, while server 110
        // leaves 120.
        if (last && *last > numbers_.Last(series) && *last <= std::numeric_limits<int32_t>::max())
            numbers_.SetLast(series, int32_t(*last));
    }
}

void NumberPage::ComposeType()
{
    const std::optional<ComposedType> composed = ::ComposeType(state_, numbers_);
    // When nothing can be composed, the fields, button captions and record stay as they were, and
    // `TypeComposed` is not emitted.
    if (!composed) return;
    SetFieldText(Edit8N, composed->TypeText);
    SetFieldText(Edit9N, composed->NextSerial);
    ShowIdentityLine();
    ShowCellsAndDateLines();
    BitBtn9N->setText(composed->TCaption);
    BitBtn20N->setText(composed->SuffixCaption);
    emit TypeComposed(composed->TypeText, composed->NextSerial);
}

QDate NumberPage::CalibrationDate() const
{
    // An unticked date box means today by the seam's clock, not the picker's date.
    return PickedDate().value_or(seams_.Now().date());
}

std::optional<QDate> NumberPage::PickedDate() const
{
    if (!DateTimePicker1Check->isChecked()) return std::nullopt;
    return DateTimePicker1->date();
}

void NumberPage::ListBox1NClick()
{
    const int row = ListBox1N->currentRow();
    // -1 means no current row, which happens for example while the list is being cleared, and it
    // is ignored.
    if (row < 0) return;
    station_.SetModelItem(row);
    state_.Model = row;
    ComposeType();
    emit ModelChanged(row);
}

void NumberPage::BitBtn9NClick()
{
    state_.TFlag = !state_.TFlag;
    ComposeType();
}

void NumberPage::BitBtn20NClick()
{
    state_.SuffixTwo = !state_.SuffixTwo;
    ComposeType();
}

void NumberPage::Edit9NEnter()
{
    SerialTyped(state_, Edit9N->text());
    ShowIdentityLine();
}

// "Изменить" switches to a manual number, enables generation and emits `GenerateHeld`.
void NumberPage::BitBtn28NClick()
{
    ChangeNumberPressed(state_, Edit9N->text());
    ShowControls();
    ShowGenerateEnabled(true);
    emit GenerateHeld();
}

void NumberPage::BitBtn29NClick()
{
    SetNumberPressed(state_);
    ShowControls();
}

// "Текущий" goes back to the next number from the file. It disables generation, recomposes the
// type and asks for the coefficients.
void NumberPage::BitBtn32NClick()
{
    CurrentNumberPressed(state_);
    ShowControls();
    ComposeType();
    ShowGenerateEnabled(false);
    emit GenerateReleased();
    emit CoefficientsWanted();
}

// Numbers entered in the dialog are stored under the number lock, and a message is shown only when
// `NumberFileMessage` returns text. The numbers are reloaded and the type recomposed even when the
// dialog is cancelled.
void NumberPage::BitBtn24NClick()
{
    TForm4 dialog(station_.Settings(), station_.Folders().ProgramDir, seams_, this);
    dialog.Fill(station_.Folders().NumberDir, numbers_);
    if (seams_.Exec(dialog) && dialog.Entered()) {
        const NumberFileResult stored = StoreDialogNumbers(dialog.NumberDir(), dialog.Shown(),
                                                           *dialog.Entered(), LockOptions());
        EndWaiting();
        if (const QString said = NumberFileMessage(stored); !said.isEmpty()) ShowMessage(said);
    }
    LoadNumbers();
    ComposeType();
}

void NumberPage::SwitchClick()
{
    state_.SwitchUnlocked = true;
    ShowControls();
}

void NumberPage::ShowControls()
{
    // `ControlsFor` decides the states; this method only applies them. The record and both number
    // fields share one editable flag.
    const NumberPageControls c = ControlsFor(state_);
    Memo1N->setReadOnly(!c.EditsEditable);
    Edit9N->setReadOnly(!c.EditsEditable);
    Edit8N->setReadOnly(!c.EditsEditable);
    BitBtn23N->setEnabled(c.OpenEnabled);
    BitBtn24N->setEnabled(c.DirectAccessEnabled);
    BitBtn28N->setEnabled(c.ChangeEnabled);
}

void NumberPage::ShowGenerateEnabled(bool on)
{
    BitBtn22N->setEnabled(on);
}

void NumberPage::ApplyColours(const TProgramSettings& s)
{
    PaintBackground(DateTimePicker2, s.AnalysisColours[7]);
    PaintBackground(DateTimePicker1, s.AnalysisColours[9]);
    PaintField(Memo1N, s.AnalysisColours[10], s.AnalysisColours[11]);
}

// ---- the record ----

QStringList NumberPage::RecordLines() const
{
    // An empty record gives one empty line, because splitting an empty text returns a list with
    // one empty string.
    return Memo1N->toPlainText().split(QLatin1Char('\n'));
}

void NumberPage::SetRecord(const QStringList& lines)
{
    Memo1N->setPlainText(lines.join(QLatin1Char('\n')));
}

// A read-modify-write of the whole text: every single-line update replaces all of `Memo1N`'s
// contents.
void NumberPage::SetLine(int line, const QString& text)
{
    QStringList lines = RecordLines();
    SetRecordLine(lines, line, text);
    SetRecord(lines);
}

void NumberPage::ShowIdentityLine()
{
    SetLine(RecordLine::Identity, RecordIdentityLine(Edit8N->text(), Edit9N->text()));
}

void NumberPage::ShowCellsAndDateLines()
{
    SetLine(RecordLine::Cells,
            RecordCellsLine(Edit10N->text(), CheckBox8n->isChecked(), Edit2N->text()));
    ShowDateLine();
}

void NumberPage::ShowDateLine()
{
    // An unticked time box takes the clock time at each call, so the date line's time moves every
    // time it is rewritten.
    const QTime time =
        DateTimePicker2Check->isChecked() ? DateTimePicker2->time() : seams_.Now().time();
    SetLine(RecordLine::Date, RecordDateLine(CalibrationDate(), time));
}

// The pickers' values are stored even while unticked, so ticking later brings back the same date
// and time.
void NumberPage::StorePickers()
{
    TProgramSettings& s = station_.Settings();
    s.CalibrationDateChecked = DateTimePicker1Check->isChecked() ? 1 : 0;
    s.CalibrationTimeChecked = DateTimePicker2Check->isChecked() ? 1 : 0;
    s.CalibrationDate = PickerDays(DateTimePicker1->date());
    s.CalibrationTime = PickerFraction(DateTimePicker2->time());
}

void NumberPage::ShowCoefficients()
{
    QStringList lines = RecordLines();
    PutCoefficientListing(lines, CoefficientRowsOf(station_.Link().Readings()));
    SetRecord(lines);
}

void NumberPage::BitBtn25NClick()
{
    // In the user view the button reads no coefficients. It only sets the polling mode: the
    // printer mode when the `PrinterPageShown` callback is set and returns true, otherwise
    // readings.
    if (station_.UserView() == View::User) {
        const bool printer = PrinterPageShown && PrinterPageShown();
        station_.Link().SetMode(printer ? PollMode::Printer : PollMode::Readings);
        return;
    }
    // A coefficient pass disables generation and clears the record. It reloads the numbers unless
    // a manual number is in force, which keeps the typed one.
    ShowGenerateEnabled(false);
    station_.Link().StartCoefficientPass();
    SetRecord(EmptyRecord());
    if (!state_.ManualNumber) LoadNumbers();
    ComposeType();
    emit CoefficientPassStarted();
}

void NumberPage::BitBtn22NClick()
{
    GenerateRequest request;
    request.Lines = RecordLines();
    request.Model = state_.Model;
    request.Serial = Edit9N->text();
    request.ManualNumber = state_.ManualNumber;
    request.CopyToNumGen = station_.Settings().CopyToNumGen == 1;
    request.CoeffDir = station_.Folders().CoeffDir;
    request.SharedDir = SharedNumberFolder(station_.Folders().ProgramDir);
    request.NumberDir = station_.Folders().NumberDir;
    // The journal issues the number (its server, when the station shares one) and records it.
    request.Issuer = station_.Register().Issuer();
    // Yes/no questions from `GenerateRecord` go through the seam's `Ask`, and the lock options
    // give it the wait dialog. `EndWaiting` then closes the dialog whatever the outcome.
    const GenerateResult result = GenerateRecord(
        request,
        [this](const QString& question) { return seams_.Ask(this, question) == UiSeams::Yes; },
        *this, LockOptions());
    EndWaiting();
    // The numbers are taken whenever generation returns them, even when nothing was saved.
    if (result.Numbers) numbers_ = *result.Numbers;
    if (result.Outcome == GenerateOutcome::Saved) {
        // The journal entry is built from the lines after `Text1251`'s encode and split. Its time
        // is the record's own date and time, or now when `RecordDateTime` finds none.
        const QStringList lines = Text1251::SplitLines(Text1251::EncodeLines(request.Lines));
        station_.Register().Record(CoefficientEntryOf(
            lines, Edit8N->text(), request.Serial, QDir::toNativeSeparators(result.MainPath),
            RecordDateTime(lines).value_or(seams_.Now())));
    }
    // Printing is tried only after a save. A print failure there shows the save text and the print
    // text together.
    if (result.Outcome == GenerateOutcome::Saved && !PrintRecord())
        ShowMessage(SaveFailedText.toString() + u'\n' + PrintFailedText);
    // Both a save and a taken number recompose, so the fields show the next free serial. Other
    // outcomes leave them as they are.
    if (result.Outcome == GenerateOutcome::Saved || result.Outcome == GenerateOutcome::NumberTaken)
        ComposeType();
}

bool NumberPage::PrintRecord()
{
    // The text is captured before the fields are locked. `ShowControls` at the end then restores
    // whatever editability `ControlsFor` allows after `RecordPrinted` has updated `state_`.
    const QStringList lines = RecordLines();
    const QString type = Edit8N->text();
    const QString serial = Edit9N->text();
    Memo1N->setReadOnly(true);
    Edit9N->setReadOnly(true);
    Edit8N->setReadOnly(true);

    QPrinter printer(QPrinter::HighResolution);
    seams_.DefaultPrinter(printer);
    // Font heights are measured against this printer's resolution: the record in 12 points and the
    // second text in 8 points bold, with the current year passed along.
    const PrintLayout layout = RecordPrintLayout(
        lines, type, serial, seams_.Now().date().year(),
        FontPixelHeight(PrintFont{QStringLiteral("Lucida console"), 12, false}, printer),
        FontPixelHeight(PrintFont{QStringLiteral("Times new roman"), 8, true}, printer));
    const bool printed = PrintLayoutOn(printer, layout);
    // Remembered even when the printer failed: "Повт.печать" prints it once the printer is back.
    if (RecordPrinted(state_, type, serial, lines)) ComposeType();
    ShowControls();
    return printed;
}

void NumberPage::BitBtn27NClick()
{
    // For "ReprintLast" the setText calls are not blocked. Setting `Edit9N` runs `SerialTyped` and
    // rewrites the identity line, and `Edit8N` rewrites it again. `SetRecord` then replaces the
    // whole memo with the stored lines.
    switch (ReprintChoiceFor(state_)) {
    case ReprintChoice::Refused:
        ShowMessage(ReprintRefusedText.toString());
        return;
    case ReprintChoice::ReprintLast:
        StartReprint(state_);
        Edit9N->setText(state_.LastPrintedSerial);
        Edit8N->setText(state_.LastPrintedType);
        SetRecord(state_.LastPrintedLines);
        break;
    case ReprintChoice::PrintCurrent:
        break;
    }
    if (!PrintRecord()) ShowMessage(PrintFailedText);
}

void NumberPage::BitBtn23NClick()
{
    // A cancelled file dialog returns an empty path, and nothing changes.
    const QString path =
        seams_.OpenFileName(this, RecordFolder(station_.Folders().CoeffDir, state_.Model),
                            TextFileOpenFilter.toString());
    if (path.isEmpty()) return;
    const std::optional<OpenedRecord> opened = OpenRecordFile(path);
    if (!opened) return; // a file that cannot be read leaves the page as it was
    // The list and cell fields are set with their signals blocked, so `ListBox1NClick` and
    // `ShowCellsAndDateLines` do not rewrite the memo before the file's lines are installed. The
    // station's model is set directly instead.
    ApplyOpenedRecord(state_, *opened);
    {
        const QSignalBlocker blockList(ListBox1N);
        const QSignalBlocker blockOxygen(Edit10N);
        const QSignalBlocker blockNOx(Edit2N);
        ListBox1N->setCurrentRow(state_.Model);
        if (opened->OxygenCell) Edit10N->setText(*opened->OxygenCell);
        if (opened->NOxCell) Edit2N->setText(*opened->NOxCell);
    }
    station_.SetModelItem(state_.Model);
    if (opened->SensorMark) {
        // `setChecked` does not fire clicked, so the setting is written here by hand.
        CheckBox8n->setChecked(*opened->SensorMark);
        station_.Settings().Vernik9 = *opened->SensorMark ? 1 : 0;
    }
    SetRecord(opened->Lines);
    ShowControls();
    ComposeType();
    emit ModelChanged(state_.Model);
}

// ---- what the user is told, and the wait for another workplace ----

void NumberPage::ShowMessage(const QString& text)
{
    seams_.Inform(this, text);
}

NumberLockOptions NumberPage::LockOptions()
{
    // Copies `Lock` and adds a `Waiting` callback. The first call opens a window-modal busy
    // dialog, range 0 to 0, with "Не ждать" as its cancel button. Later calls reuse it. Each call
    // processes events so the dialog paints and a cancel registers. The callback returns false
    // once cancelled, which tells the caller to stop waiting.
    NumberLockOptions options = Lock;
    options.Waiting = [this](const QString& text) {
        if (!waiting_) {
            waiting_ =
                std::make_unique<QProgressDialog>(text, QStringLiteral("Не ждать"), 0, 0, this);
            waiting_->setObjectName(QStringLiteral("NumberFileWait"));
            waiting_->setWindowTitle(QCoreApplication::applicationName());
            waiting_->setWindowModality(Qt::WindowModal);
            waiting_->setMinimumDuration(0);
            // With auto close and auto reset off, the dialog stays open and keeps its cancelled
            // state until `EndWaiting`.
            waiting_->setAutoClose(false);
            waiting_->setAutoReset(false);
            waiting_->show();
        }
        QCoreApplication::processEvents();
        return !waiting_->wasCanceled();
    };
    return options;
}

void NumberPage::EndWaiting()
{
    // Destroying the dialog means the next wait starts with a fresh one, so an earlier cancel does
    // not carry over.
    waiting_.reset();
}
