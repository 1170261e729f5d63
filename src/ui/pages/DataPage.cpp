/*
 * Builds the "ДАННЫЕ" page and ties it to the station's `DataRecorder`. The constructor lays out
 * the signal grid, the three mark lists with their presets, and the recording group. It then
 * connects each button, list and field either to a page handler or straight to a recorder setter.
 * The recorder keeps the recording's state: the page pushes the current marks, comment field and
 * comment number into it at construction and on every change, and redraws its buttons and counter
 * in `ShowState` whenever the recorder emits `Changed`. `Start` loads the choices from the
 * settings and `Store` writes them back. `ShowClock` and `ShowSignals` run on the station's
 * `ClockTicked` and `SignalsDue`, and failures reach the user through `ShowMessage`.
 */
#include "ui/pages/DataPage.h"

#include "common/SystemFormats.h"
#include "measure/Grids.h"
#include "recording/DataRecording.h"
#include "station/Station.h"
#include "ui/Accessibility.h"
#include "ui/Colours.h"
#include "ui/GridWidgets.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

namespace {
// These counts match the lists built below: 11 numbered rows, six gas columns, and three extras
// (date, time, comment). Every loop over the settings' mark arrays and `RecordMarks` indexes by
// them, so a list that changes length needs its count changed too.
constexpr int RowMarkCount = 11, ColumnMarkCount = 6, ExtraMarkCount = 3;
// The countdown field starts blue and turns red only when `ShowCountdownColour(true)` is called
// from the clock tick.
constexpr uint32_t CountdownBlue = 0xFF0000, CountdownRed = 0x0000FF; // 0x00BBGGRR
} // namespace

// The recorder belongs to the station and the page only references it, so the page holds no
// recording state of its own.
DataPage::DataPage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetData"), station, seams), recorder_(station.Data())
{
    // Both the clock and the signals are pushed by the station; the page never polls for them.
    connect(&station_, &Station::ClockTicked, this, &DataPage::ShowClock);
    connect(&station_, &Station::SignalsDue, this, &DataPage::ShowSignals);
    // The signals across the page; under them what goes into the file and the recording.
    auto* page = new QVBoxLayout(this);
    SG1 = MakeGrid(QStringLiteral("SG1"), GridHeadings::SignalCols, GridHeadings::SignalRows,
                   QStringLiteral("Сигналы"), this);
    // Only the headings go in here; `ShowSignals` fills the data cells later.
    WriteCells(SG1, GridHeadings::Signal());
    // Rows share the grid's height, and stretch factor 1 below gives the grid the page's spare
    // height over the row of lists and recording.
    SG1->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    FitGridColumns(SG1, SignalColumnSamples());
    page->addWidget(SG1, 1);
    auto* layout = new QHBoxLayout;
    page->addLayout(layout);

    // What goes into the file: the three check lists and their presets.
    auto* marks = new QVBoxLayout;
    QStringList rows;
    // Rows are labelled 1 to 11, and row i-1 of the list is `RowMarks[i-1]`.
    for (int i = 1; i <= RowMarkCount; ++i)
        rows << QString::number(i);
    CheckListBox2 =
        MakeCheckList(QStringLiteral("CheckListBox2"), rows, QStringLiteral("Строки"), this);
    // The column labels are in the order that `ColumnMarks` and `RecordMarks::Columns` index them.
    CheckListBox1 = MakeCheckList(QStringLiteral("CheckListBox1"),
                                  {QStringLiteral("__CO___"), QStringLiteral("__CH___"),
                                   QStringLiteral("__CO2__"), QStringLiteral("__REF__"),
                                   QStringLiteral("__O2___"), QStringLiteral("__NOx__")},
                                  QStringLiteral("Столбцы"), this);
    CheckListBox3 = MakeCheckList(
        QStringLiteral("CheckListBox3"),
        {QStringLiteral(" Дата"), QStringLiteral(" Время"), QStringLiteral(" Коммент.")},
        QStringLiteral("Дата, время, комментарий"), this);
    auto* lists = new QHBoxLayout;
    lists->addWidget(CheckListBox2);
    auto* right = new QVBoxLayout;
    right->addWidget(CheckListBox1);
    right->addWidget(CheckListBox3);
    lists->addLayout(right);
    marks->addLayout(lists);
    auto* presets =
        Named(new QGroupBox(QStringLiteral("    Отметки  "), this), QStringLiteral("GroupBox1Y"));
    auto* presetLayout = new QVBoxLayout(presets);
    // This array and `presetKinds` run in parallel: entry i pairs a button with its preset. The
    // loop below counts to five, so all three must stay the same length.
    const std::pair<QPushButton**, QString> presetButtons[] = {
        {&BitBtn1Y, QStringLiteral("ВСЕ")},
        {&BitBtn2Y, QStringLiteral("Очистить")},
        {&BitBtn3Y, QStringLiteral("Ампл")},
        {&BitBtn4Y, QStringLiteral("Ампл2")},
        {&BitBtn5Y, QStringLiteral("Ампл3")}};
    const MarkPreset presetKinds[] = {MarkPreset::All, MarkPreset::Clear, MarkPreset::Ampl,
                                      MarkPreset::Ampl2, MarkPreset::Ampl3};
    for (int i = 0; i < 5; ++i) {
        // The new button is written into its field through the stored address, which is how
        // `BitBtn1Y`..`BitBtn5Y` get set.
        QPushButton* b = *presetButtons[i].first =
            MakeButton(QStringLiteral("BitBtn%1Y").arg(i + 1), presetButtons[i].second, presets);
        presetLayout->addWidget(b);
        // The preset is captured by value, so each button's lambda keeps its own kind after the
        // loop moves on.
        connect(b, &QPushButton::clicked, this,
                [this, kind = presetKinds[i]] { ApplyPreset(kind); });
    }
    // The presets sit beside the check lists, top-aligned, rather than under them.
    lists->addWidget(presets, 0, Qt::AlignTop);
    marks->addStretch();
    layout->addLayout(marks);

    // The recording itself.
    auto* recording = Named(new QGroupBox(QStringLiteral(" Запись данных в файл "), this),
                            QStringLiteral("GroupBoxZ"));
    // Two columns: the file and its buttons; the comments, gases, timer and clock.
    auto* columns = new QHBoxLayout(recording);
    auto* form = new QVBoxLayout;
    auto* second = new QVBoxLayout;
    columns->addLayout(form);
    columns->addLayout(second);
    auto* fields = new QFormLayout;
    // "Out" is the default name prefix that both `DataFileName` and `CoefficientFileName` take
    // from this field.
    Edit14Z = Named(new QLineEdit(QStringLiteral("Out"), recording), QStringLiteral("Edit14Z"));
    fields->addRow(QStringLiteral("Имя:"), Edit14Z);
    Label29Z = Named(new QLabel(QStringLiteral("Интервал записи, с"), recording),
                     QStringLiteral("Label29Z"));
    ComboBox1Z = Named(new QComboBox(recording), QStringLiteral("ComboBox1Z"));
    // The box is editable so any interval can be typed. `NoInsert` keeps typed values out of the
    // list, and a typed value only takes effect through `ComboBox1ZChange`.
    ComboBox1Z->setEditable(true);
    ComboBox1Z->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1Z->addItems({QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10"),
                          QStringLiteral("30"), QStringLiteral("60")});
    Label29Z->setBuddy(ComboBox1Z);
    // The page filters the label's own events; `eventFilter` turns a mouse release on it into
    // `Label29ZClicked`.
    Label29Z->installEventFilter(this);
    fields->addRow(Label29Z, ComboBox1Z);
    CheckBox3Z =
        Named(new QCheckBox(QStringLiteral("  1 точка"), recording), QStringLiteral("CheckBox3Z"));
    fields->addRow(CheckBox3Z);
    form->addLayout(fields);

    auto* buttons = new QGridLayout;
    BitBtn1Z = MakeButton(QStringLiteral("BitBtn1Z"), QStringLiteral(" Начать"), recording);
    BitBtn4Z = MakeButton(QStringLiteral("BitBtn4Z"), QStringLiteral(" Законч."), recording);
    BitBtn2Z = MakeButton(QStringLiteral("BitBtn2Z"), QStringLiteral(" Пауза"), recording);
    BitBtn3Z = MakeButton(QStringLiteral("BitBtn3Z"), QStringLiteral(" Продолж"), recording);
    BitBtn14Z = MakeButton(QStringLiteral("BitBtn14Z"), QStringLiteral("Открыть"), recording);
    BitBtn10Z = MakeButton(QStringLiteral("BitBtn10Z"), QStringLiteral("КОЭФФ."), recording);
    BitBtn14Z->setToolTip(QStringLiteral("Дописывать в существующий файл"));
    BitBtn10Z->setToolTip(QStringLiteral("Записать таблицу коэффициентов в файл"));
    // Start and Stop share a place, as do Pause and Continue: one of each pair is shown.
    buttons->addWidget(BitBtn1Z, 0, 0);
    // Stop takes the same cell as Start, and Continue below takes the same cell as Pause.
    // `ShowControls` decides which of each pair is visible.
    buttons->addWidget(BitBtn4Z, 0, 0);
    buttons->addWidget(BitBtn2Z, 0, 1);
    buttons->addWidget(BitBtn3Z, 0, 1);
    buttons->addWidget(BitBtn14Z, 1, 0);
    buttons->addWidget(BitBtn10Z, 1, 1);
    form->addLayout(buttons);

    auto* written =
        Named(new QGroupBox(QStringLiteral("          Записано данных       "), recording),
              QStringLiteral("GroupBox7Z"));
    auto* writtenLayout = new QHBoxLayout(written);
    Label7Z = Named(new QLabel(QStringLiteral("0"), written), QStringLiteral("Label7Z"));
    Label7Z->setAlignment(Qt::AlignCenter);
    Label7Z->setAccessibleName(QStringLiteral("Записано данных"));
    writtenLayout->addWidget(Label7Z);
    form->addWidget(written);
    form->addStretch();

    auto* comment = new QHBoxLayout;
    Edit15Z = Named(new QLineEdit(recording), QStringLiteral("Edit15Z"));
    Edit15Z->setAccessibleName(QStringLiteral("Комментарий"));
    SpinEdit10Z = Named(new QSpinBox(recording), QStringLiteral("SpinEdit10Z"));
    // The full int range means the comment number is never clamped by the box.
    SpinEdit10Z->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    SpinEdit10Z->setValue(1);
    SpinEdit10Z->setAccessibleName(QStringLiteral("Номер комментария"));
    BitBtn5Z = MakeButton(QStringLiteral("BitBtn5Z"), QStringLiteral("Коммент."), recording);
    BitBtn5Z->setToolTip(QStringLiteral("Следующая запись с комментарием"));
    comment->addWidget(Edit15Z, 1);
    comment->addWidget(SpinEdit10Z);
    comment->addWidget(BitBtn5Z);
    second->addLayout(comment);
    ListBox2Z = Named(new QListWidget(recording), QStringLiteral("ListBox2Z"));
    ListBox2Z->setAccessibleName(QStringLiteral("Газы"));
    // The gas list is kept between four and six text lines tall.
    ListBox2Z->setMinimumHeight(ListBox2Z->fontMetrics().height() * 4);
    ListBox2Z->setMaximumHeight(ListBox2Z->fontMetrics().height() * 6);
    second->addWidget(ListBox2Z);

    auto* countdown = Named(new QGroupBox(QStringLiteral("      Таймер   "), recording),
                            QStringLiteral("GroupBox5Z"));
    auto* countdownLayout = new QHBoxLayout(countdown);
    SpinEdit11Z = Named(new QSpinBox(countdown), QStringLiteral("SpinEdit11Z"));
    // The countdown length is 1 to 100000 seconds, default 30; `Start` replaces it with the stored
    // value.
    SpinEdit11Z->setRange(1, 100000);
    SpinEdit11Z->setValue(30);
    SpinEdit11Z->setAccessibleName(QStringLiteral("Длительность, с"));
    // The two leading spaces match the prefix that `BitBtn5Click` writes.
    Edit16Z = Named(new QLineEdit(QStringLiteral("  0"), countdown), QStringLiteral("Edit16Z"));
    Edit16Z->setReadOnly(true);
    Edit16Z->setAccessibleName(QStringLiteral("Осталось, с"));
    WidthInDigits(Edit16Z, 7);
    BitBtn5 = MakeButton(QStringLiteral("BitBtn5"), QStringLiteral("OK"), countdown);
    BitBtn5->setToolTip(QStringLiteral("Следующий газ"));
    countdownLayout->addWidget(SpinEdit11Z);
    countdownLayout->addWidget(Edit16Z);
    countdownLayout->addWidget(BitBtn5);
    second->addWidget(countdown);
    ShowCountdownColour(false);

    auto* clock = new QFormLayout;
    Edit3Z = Named(new QLineEdit(recording), QStringLiteral("Edit3Z"));
    Edit3Z->setReadOnly(true);
    Edit3Z->setProperty(ShowsProperty, QStringLiteral("Дата"));
    Edit6Z = Named(new QLineEdit(recording), QStringLiteral("Edit6Z"));
    Edit6Z->setReadOnly(true);
    Edit6Z->setProperty(ShowsProperty, QStringLiteral("Время"));
    clock->addRow(QStringLiteral("Дата"), Edit3Z);
    clock->addRow(QStringLiteral("Время"), Edit6Z);
    second->addLayout(clock);
    second->addStretch();
    recording->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);

    layout->addWidget(recording, 0, Qt::AlignTop);
    layout->addStretch();

    connect(BitBtn1Z, &QPushButton::clicked, this, [this] { BitBtn1ZClick(); });
    connect(BitBtn2Z, &QPushButton::clicked, this, [this] { BitBtn2ZClick(); });
    connect(BitBtn3Z, &QPushButton::clicked, this, [this] { BitBtn3ZClick(); });
    connect(BitBtn4Z, &QPushButton::clicked, this, [this] { BitBtn4ZClick(); });
    connect(BitBtn14Z, &QPushButton::clicked, this, [this] { BitBtn14ZClick(); });
    connect(BitBtn10Z, &QPushButton::clicked, this, [this] { BitBtn10ZClick(); });
    connect(BitBtn5Z, &QPushButton::clicked, this, [this] { BitBtn5ZClick(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(ListBox2Z, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ListBox2ZClick(ListBox2Z->row(item)); });
    // The one-point choice goes straight to the recorder, with no page handler in between.
    connect(CheckBox3Z, &QCheckBox::toggled, &recorder_, &DataRecorder::SetOnePoint);
    // What a record holds follows the lists, the comment field and its number as they change.
    for (QListWidget* list : {CheckListBox1, CheckListBox2, CheckListBox3})
        connect(list, &QListWidget::itemChanged, &recorder_,
                [this] { recorder_.SetMarks(Marks()); });
    connect(Edit15Z, &QLineEdit::textChanged, &recorder_, &DataRecorder::SetCommentField);
    connect(SpinEdit10Z, &QSpinBox::valueChanged, &recorder_, &DataRecorder::SetCommentNumber);
    // These connections only fire on change, so the recorder is given the starting values once
    // here.
    recorder_.SetMarks(Marks());
    recorder_.SetCommentField(Edit15Z->text());
    recorder_.SetCommentNumber(SpinEdit10Z->value());
    // An interval takes effect when it is chosen from the list or its typing is finished.
    connect(ComboBox1Z, &QComboBox::textActivated, this,
            [this](const QString& text) { ComboBox1ZChange(text); });
    // `textActivated` covers a pick from the list, and `editingFinished` covers typing ended by
    // Enter or loss of focus. Both go through `ComboBox1ZChange`.
    connect(ComboBox1Z->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { ComboBox1ZChange(ComboBox1Z->currentText()); });
    connect(&recorder_, &DataRecorder::Changed, this, [this] { ShowState(); });
    connect(&recorder_, &DataRecorder::Failed, this,
            [this](const QString& text) { ShowMessage(text); });
    // This sets the buttons and counter for the recorder's state at construction.
    ShowState();
}

void DataPage::ShowAtScale(double scale)
{
    Page::ShowAtScale(scale);
    // The scale changes the font, so the column widths are refitted after the base class rescales.
    FitGridColumns(SG1, SignalColumnSamples());
}

void DataPage::Start()
{
    const TProgramSettings& s = station_.Settings();
    for (int i = 0; i < RowMarkCount; ++i)
        SetTicked(CheckListBox2, i, s.RowMarks[i]);
    for (int i = 0; i < ColumnMarkCount; ++i)
        SetTicked(CheckListBox1, i, s.ColumnMarks[i]);
    for (int i = 0; i < ExtraMarkCount; ++i)
        SetTicked(CheckListBox3, i, s.ExtraMarks[i]);
    // The stored interval goes to the recorder directly, without `EnterInterval`'s parsing.
    // Setting the edit text in code emits neither `textActivated` nor `editingFinished`.
    recorder_.SetIntervalSeconds(s.RecordInterval);
    ComboBox1Z->setEditText(QString::number(s.RecordInterval));
    CheckBox3Z->setChecked(s.OnePoint != 0);
    // `setChecked` emits `toggled` only when the state changes, so the recorder is also told here
    // in case the box already matched.
    recorder_.SetOnePoint(s.OnePoint != 0);
    SpinEdit11Z->setValue(s.CountdownSeconds);
    ListBox2Z->clear();
    // The built-in gas list is used when the station has none.
    ListBox2Z->addItems(station_.GasList().isEmpty() ? BuiltInGasList() : station_.GasList());
    // The list starts on its first item: the first gas step ("OK") takes the one after it.
    if (ListBox2Z->count() > 0) ListBox2Z->setCurrentRow(0);
    ShowState();
}

// The interval and the one-point choice are read back from the recorder, not the widgets, so text
// typed but never entered is not stored.
void DataPage::Store(TProgramSettings& settings) const
{
    for (int i = 0; i < RowMarkCount; ++i)
        settings.RowMarks[i] = Ticked(CheckListBox2, i);
    for (int i = 0; i < ColumnMarkCount; ++i)
        settings.ColumnMarks[i] = Ticked(CheckListBox1, i);
    for (int i = 0; i < ExtraMarkCount; ++i)
        settings.ExtraMarks[i] = Ticked(CheckListBox3, i);
    settings.CountdownSeconds = SpinEdit11Z->value();
    settings.RecordInterval = recorder_.IntervalSeconds();
    settings.OnePoint = recorder_.OnePoint() ? 1 : 0;
}

void DataPage::ShowClock(const QDateTime& now)
{
    // `ClockTick` gives a value only when the countdown has something to show. Its text is
    // optional, so the colour can change while the number stays.
    const std::optional<GasCountdown::Show> show = recorder_.ClockTick(now);
    SetFieldText(Edit6Z, recorder_.TimeText());
    SetFieldText(Edit3Z, recorder_.DateText());
    if (show) {
        if (show->Text) SetFieldText(Edit16Z, *show->Text);
        ShowCountdownColour(show->Red);
    }
}

void DataPage::ShowSignals()
{
    // The ticks are read fresh on each call, so a changed mark shows at the next signals tick.
    std::array<bool, RowMarkCount> rows{};
    std::array<bool, ColumnMarkCount> columns{};
    for (int i = 0; i < RowMarkCount; ++i)
        rows[i] = Ticked(CheckListBox2, i);
    for (int i = 0; i < ColumnMarkCount; ++i)
        columns[i] = Ticked(CheckListBox1, i);
    const ExchangeState& s = station_.Link().State();
    // `wanted` starts as a copy of the link's enabled signals and is handed to `SignalGridCells`.
    // Whatever it holds afterwards is sent back to the link as the signals to request.
    auto wanted = s.SignalEnabled;
    WriteCells(SG1, SignalGridCells(station_.Link().Readings(), rows, columns, s.CellPowerText,
                                    s.CellTemperatureText, wanted));
    station_.Link().SetSignalsWanted(wanted);
}

void DataPage::ResetSelection()
{
    ResetGridSelection(SG1);
}

RecordMarks DataPage::Marks() const
{
    // This builds a snapshot of all three lists' ticks, in the same index order `Start` and
    // `Store` use.
    RecordMarks m;
    for (int i = 0; i < RowMarkCount; ++i)
        m.Rows[i] = Ticked(CheckListBox2, i);
    for (int i = 0; i < ColumnMarkCount; ++i)
        m.Columns[i] = Ticked(CheckListBox1, i);
    for (int i = 0; i < ExtraMarkCount; ++i)
        m.Extras[i] = Ticked(CheckListBox3, i);
    return m;
}

void DataPage::ApplyColours(const TProgramSettings& s)
{
    // `AnalysisColours` keeps pairs, font at 2i and back at 2i+1. For example, pair 3 (the time
    // field) uses indices 6 and 7.
    const auto pair = [&s](int i, std::initializer_list<QWidget*> targets) {
        for (QWidget* w : targets)
            PaintField(w, s.AnalysisColours[2 * i], s.AnalysisColours[2 * i + 1]);
    };
    pair(0, {SG1});
    pair(1, {CheckListBox1, CheckListBox2, CheckListBox3});
    pair(3, {Edit6Z});
    pair(4, {Edit3Z});
    // The gas list, the comment and its number take the separate choice colours instead of an
    // analysis pair.
    for (QWidget* w : std::initializer_list<QWidget*>{ListBox2Z, Edit15Z, SpinEdit10Z})
        PaintField(w, s.ChoiceFontColour, s.ChoiceBackColour);
}

void DataPage::SetMarks(const RecordMarks& m)
{
    for (int i = 0; i < RowMarkCount; ++i)
        SetTicked(CheckListBox2, i, m.Rows[i]);
    for (int i = 0; i < ColumnMarkCount; ++i)
        SetTicked(CheckListBox1, i, m.Columns[i]);
    for (int i = 0; i < ExtraMarkCount; ++i)
        SetTicked(CheckListBox3, i, m.Extras[i]);
}

QString DataPage::DataFolder() const
{
    // Data files, coefficient exports and the "Открыть" dialog all start in the station's output
    // folder.
    return station_.Folders().OutputDir;
}

// The buttons, the counter and the record timer as the recording's state says.
void DataPage::ShowControls(const RecordingControls& c)
{
    BitBtn1Z->setVisible(c.StartShown);
    BitBtn4Z->setVisible(c.StopShown);
    BitBtn2Z->setVisible(c.PauseShown);
    BitBtn2Z->setEnabled(c.PauseEnabled);
    BitBtn3Z->setVisible(c.ContinueShown);
    Edit14Z->setEnabled(c.PrefixEnabled);
    BitBtn14Z->setEnabled(c.OpenEnabled);
}

// Controls and the written-records counter are both redrawn from the recorder on each `Changed`.
void DataPage::ShowState()
{
    ShowControls(recorder_.Controls());
    Label7Z->setText(QString::number(recorder_.Counter()));
}

void DataPage::ShowMessage(const QString& text)
{
    seams_.Warn(this, text);
}

// Only the background changes with the state, and the text is always white. Returning early when
// the colour already matches avoids resetting the palette on every tick.
void DataPage::ShowCountdownColour(bool red)
{
    QPalette p = Edit16Z->palette();
    const QColor back = ToQColor(red ? CountdownRed : CountdownBlue);
    if (p.color(QPalette::Base) == back) return;
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Text, Qt::white);
    Edit16Z->setPalette(p);
}

void DataPage::BitBtn1ZClick()
{
    // A recording can only start from idle.
    if (recorder_.State() != RecordingState::Idle) return;
    // `ShowState` puts the real controls back if the user declines to overwrite.
    ShowControls(ControlsFor(RecordingState::Recording)); // while the question is asked
    const QDir folder(DataFolder());
    // The name depends on the current moment, so this first name is the one checked for an
    // existing file.
    QString path = folder.filePath(DataFileName(Edit14Z->text(), seams_.Now()));
    if (QFileInfo::exists(path) &&
        seams_.Ask(this, RecordTexts::OverwriteQuestion(QDir::toNativeSeparators(path))) !=
            UiSeams::Yes) {
        ShowState();
        seams_.Inform(this, RecordTexts::NotSaved());
        return;
    }
    // The question may have taken a while: the name is that of the moment the file is made.
    path = folder.filePath(DataFileName(Edit14Z->text(), seams_.Now()));
    // The header takes the interval as the box's text shows it, not the recorder's value.
    recorder_.Start(path, HeaderLine(Marks(), ComboBox1Z->currentText()));
}

void DataPage::BitBtn2ZClick()
{
    // `Pause` may return a comment, and that comment then replaces the comment field.
    if (const std::optional<QString> comment = recorder_.Pause()) Edit15Z->setText(*comment);
}

void DataPage::BitBtn3ZClick()
{
    recorder_.Continue();
}

void DataPage::BitBtn4ZClick()
{
    recorder_.Stop();
    // Stopping returns the countdown field to blue.
    ShowCountdownColour(false);
}

void DataPage::EndRecording()
{
    // This only stops when something is open, so calling it at exit with no recording does
    // nothing.
    if (recorder_.State() != RecordingState::Idle) BitBtn4ZClick();
}

void DataPage::BitBtn14ZClick()
{
    if (recorder_.State() != RecordingState::Idle) return;
    const QString path =
        seams_.OpenFileName(this, DataFolder(), QStringLiteral("текстовые файлы (*.txt)"));
    // A cancelled dialog gives an empty path, and anything that is not an existing file is
    // ignored.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    // The name field then shows the full path of the appended file in native separators.
    Edit14Z->setText(QDir::toNativeSeparators(path));
    recorder_.Open(path);
}

void DataPage::BitBtn10ZClick()
{
    const QString path =
        QDir(DataFolder()).filePath(CoefficientFileName(Edit14Z->text(), seams_.Now()));
    if (QFileInfo::exists(path) &&
        seams_.Ask(this, RecordTexts::OverwriteQuestion(QDir::toNativeSeparators(path))) !=
            UiSeams::Yes) {
        seams_.Inform(this, RecordTexts::NotSaved());
        return;
    }
    // With no provider set, an empty grid is exported.
    const GridCells cells = CoefficientCells ? CoefficientCells() : GridCells{};
    // The page itself is the message sink, so write failures reach `ShowMessage`.
    WriteRecordFile(path, CoefficientLines(cells, Edit15Z->text()), *this);
}

void DataPage::BitBtn5ZClick()
{
    recorder_.RequestComment();
}

void DataPage::ListBox2ZClick(int row)
{
    // An out-of-range row leaves the comment unchanged, but a comment is still requested.
    if (QListWidgetItem* item = ListBox2Z->item(row)) Edit15Z->setText(item->text());
    recorder_.RequestComment();
}

void DataPage::BitBtn5Click()
{
    const int count = ListBox2Z->count();
    if (count > 0) {
        // `Start` puts the list on row 0, so the first step moves to the row `NextGasIndex` gives
        // after it.
        const int next = NextGasIndex(ListBox2Z->currentRow(), count);
        ListBox2Z->setCurrentRow(next);
        Edit15Z->setText(ListBox2Z->item(next)->text());
    }
    QApplication::beep();
    // The countdown starts from the spin box's seconds and the current time, and is shown at once
    // with the same two-space prefix.
    recorder_.BeginGasStep(SpinEdit11Z->value(), seams_.Now().time());
    SetFieldText(Edit16Z, QStringLiteral("  ") + QString::number(recorder_.CountdownRemaining()));
    ShowCountdownColour(false);
}

void DataPage::ComboBox1ZChange(const QString& text)
{
    // The interval is parsed with the system locale. A rejected entry only informs; the recorder
    // keeps its previous interval.
    if (!recorder_.EnterInterval(text, SystemFormats::Locale()))
        seams_.Inform(this, RecordTexts::BadEntry());
}

void DataPage::ApplyPreset(MarkPreset preset)
{
    // The preset starts from the current ticks. The global `::ApplyPreset` is the free function,
    // not this member of the same name.
    RecordMarks m = Marks();
    ::ApplyPreset(preset, m);
    SetMarks(m);
    // In signals mode the grid is redrawn at once; otherwise it follows at the next `SignalsDue`.
    if (station_.Link().State().ExchangeMode == PollMode::Signals) ShowSignals();
}

bool DataPage::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only a mouse release on the interval label counts, and the event is still passed on
    // unconsumed.
    if (watched == Label29Z && type == QEvent::MouseButtonRelease) {
        emit Label29ZClicked();
    }
    return Page::eventFilter(watched, event);
}
