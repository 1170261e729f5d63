#include "ui/dialogs/OptionsDialog.h"

#include "station/Station.h"
#include "ui/Accessibility.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstring>

namespace {

// The eight series colour samples and their buttons, in the settings' order (n before lambda).
struct SeriesControl {
    const char *Sample, *Button, *Caption, *Shows;
};
constexpr SeriesControl SeriesControls[8] = {
    {"Edit1", "Button1", "CO", "Цвет графика CO"},
    {"Edit2", "Button2", "CH", "Цвет графика CH"},
    {"Edit3", "Button3", "CO2", "Цвет графика CO2"},
    {"Edit4", "Button4", "O2", "Цвет графика O2"},
    {"Edit5", "Button5", "n", "Цвет графика n"},
    {"Edit6", "Button6", "Lamb", "Цвет графика Lambda"},
    {"Edit18", "Button17", "NOx", "Цвет графика NOx"},
    {"Edit19", "Button18", "Тмас", "Цвет графика Тмас"},
};

const QStringList AlarmItems = {QStringLiteral("отключена"), QStringLiteral("цвет шрифта"),
                                QStringLiteral("цвет фона"), QStringLiteral("цвет диаграммы"),
                                QStringLiteral("диаграмма и шрифт")};
const QStringList WhenFullItems = {QStringLiteral("сдвигать,стирая начало"),
                                   QStringLiteral("останавливать с сообщением")};

QGroupBox* RadioGroup(const QString& name, const QString& caption, const QStringList& items,
                      QButtonGroup*& group, QWidget* parent)
{
    auto* box = Named(new QGroupBox(caption, parent), name);
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    return box;
}

int IndexOf(const char* control)
{
    const auto numbers = OptionNumbers();
    for (size_t i = 0; i < numbers.size(); ++i)
        if (std::strcmp(numbers[i].Control, control) == 0) return int(i);
    return -1;
}

void SelectRadio(QButtonGroup* group, int index)
{
    if (QAbstractButton* b = group->button(index)) b->setChecked(true);
}

} // namespace

TPagesDlg::TPagesDlg(Station& station, UiSeams& seams, QWidget* parent)
    : QDialog(parent), station_(station), seams_(seams)
{
    setObjectName(QStringLiteral("TPagesDlg"));
    setWindowTitle(QStringLiteral("Опции"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = Named(new QTabWidget(this), QStringLiteral("PageControl1"));
    PageControl1->addTab(BuildScalePage(), QStringLiteral("Масштаб"));
    PageControl1->addTab(BuildGraphPage(), QStringLiteral("График"));
    PageControl1->addTab(BuildReadingsPage(), QStringLiteral("Показания"));
    PageControl1->addTab(BuildNormsPage(), QStringLiteral("Нормы"));
    layout->addWidget(PageControl1, 1);

    Panel2 = Named(new QWidget(this), QStringLiteral("Panel2"));
    Panel2->installEventFilter(this);
    auto* bar = new QHBoxLayout(Panel2);
    bar->setContentsMargins(0, 4, 0, 0);
    Button24 =
        MakeButton(QStringLiteral("Button24"), QStringLiteral("Настройки по умолчанию."), Panel2);
    Button24->setToolTip(QStringLiteral("Восстановить все исходные настройки"));
    OKBtn = MakeButton(QStringLiteral("OKBtn"), QStringLiteral("OK"), Panel2);
    OKBtn->setDefault(true);
    CancelBtn = MakeButton(QStringLiteral("CancelBtn"), QStringLiteral("Отмена"), Panel2);
    bar->addWidget(Button24);
    bar->addStretch();
    bar->addWidget(OKBtn);
    bar->addWidget(CancelBtn);
    layout->addWidget(Panel2);

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(Button24, &QPushButton::clicked, this, [this] { Button24Click(); });

    Timer5.setObjectName(QStringLiteral("Timer5"));
    Timer5.setSingleShot(true);
    Timer5.setInterval(GestureMs);
    connect(&Timer5, &QTimer::timeout, this, [this] { Timer5Timer(); });
}

QSpinBox* TPagesDlg::MakeNumber(int index, QWidget* parent)
{
    const OptionNumber& n = OptionNumbers()[size_t(index)];
    auto* spin = Named(new QSpinBox(parent), QString::fromLatin1(n.Control));
    spin->setRange(n.Min, n.Max);
    spin->setSingleStep(n.Step);
    spin->setAccessibleName(QString::fromUtf8(n.Caption));
    if (n.KeyFilter) spin->installEventFilter(this);
    SpinEdits[size_t(index)] = spin;
    return spin;
}

QSpinBox* TPagesDlg::Number(const char* control) const
{
    const int index = IndexOf(control);
    return index < 0 ? nullptr : SpinEdits[size_t(index)];
}

QPushButton* TPagesDlg::ColourButton(const QString& name, const QString& caption, QLineEdit* sample,
                                     ColourPart part, QWidget* parent)
{
    QPushButton* b = MakeButton(name, caption, parent);
    connect(b, &QPushButton::clicked, this,
            [this, sample, part] { ColourButtonClick(sample, part); });
    return b;
}

QWidget* TPagesDlg::BuildScalePage()
{
    auto* page = Named(new QWidget, QStringLiteral("TabSheet1"));
    auto* layout = new QHBoxLayout(page);
    auto* scales =
        Named(new QGroupBox(QStringLiteral("Вся шкала"), page), QStringLiteral("GroupBoxScale"));
    auto* scaleForm = new QFormLayout(scales);
    const auto numbers = OptionNumbers();
    for (int i = 0; i < int(numbers.size()); ++i) {
        if (numbers[size_t(i)].Page != OptionsPage::Scale) continue;
        QSpinBox* spin = MakeNumber(i, scales);
        scaleForm->addRow(QString::fromUtf8(numbers[size_t(i)].Caption), spin);
    }
    layout->addWidget(scales);

    auto* colours = Named(new QGroupBox(QStringLiteral("Цвет графиков"), page),
                          QStringLiteral("GroupBoxSeries"));
    auto* grid = new QGridLayout(colours);
    for (int ch = 0; ch < 8; ++ch) {
        const SeriesControl& c = SeriesControls[ch];
        QLineEdit* sample = MakeColourSample(QString::fromLatin1(c.Sample), QString(),
                                             QString::fromUtf8(c.Shows), colours);
        sample->setMinimumWidth(60);
        SeriesSamples[size_t(ch)] = sample;
        grid->addWidget(ColourButton(QString::fromLatin1(c.Button), QString::fromUtf8(c.Caption),
                                     sample, ColourPart::Back, colours),
                        ch, 0);
        grid->addWidget(sample, ch, 1);
    }
    layout->addWidget(colours, 1);
    return page;
}

QWidget* TPagesDlg::BuildGraphPage()
{
    auto* page = Named(new QWidget, QStringLiteral("TabSheet2"));
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    auto* form = new QFormLayout;
    const auto numbers = OptionNumbers();
    for (int i = 0; i < int(numbers.size()); ++i) {
        if (numbers[size_t(i)].Page != OptionsPage::Graph) continue;
        QSpinBox* spin = MakeNumber(i, page);
        auto* label = new QLabel(QString::fromUtf8(numbers[size_t(i)].Caption), page);
        label->setBuddy(spin);
        if (spin->objectName() == QLatin1String("SpinEdit6")) {
            LabelTotalPoints = Named(label, QStringLiteral("LabelTotalPoints"));
            label->installEventFilter(this);
        }
        form->addRow(label, spin);
    }
    CheckBox1 = Named(new QCheckBox(QStringLiteral("Сдвиг на одну точку"), page),
                      QStringLiteral("CheckBox1"));
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    form->addRow(CheckBox1);
    top->addLayout(form);

    auto* side = new QVBoxLayout;
    RadioGroup3 =
        RadioGroup(QStringLiteral("RadioGroup3"), QStringLiteral("По заполнении всего графика :"),
                   WhenFullItems, whenFull_, page);
    side->addWidget(RadioGroup3);
    CheckBox3 = Named(new QCheckBox(QStringLiteral("показывать легенду"), page),
                      QStringLiteral("CheckBox3"));
    side->addWidget(CheckBox3);
    auto* look =
        Named(new QGroupBox(QStringLiteral("Цвет графика"), page), QStringLiteral("GroupBoxChart"));
    auto* lookLayout = new QGridLayout(look);
    Edit7 = MakeColourSample(QStringLiteral("Edit7"), QStringLiteral("   График"),
                             QStringLiteral("Цвет фона и шрифта графика"), look);
    lookLayout->addWidget(Edit7, 0, 0, 1, 2);
    lookLayout->addWidget(ColourButton(QStringLiteral("Button7"), QStringLiteral("фон графика"),
                                       Edit7, ColourPart::Back, look),
                          1, 0);
    lookLayout->addWidget(ColourButton(QStringLiteral("Button9"), QStringLiteral("шрифт"), Edit7,
                                       ColourPart::Font, look),
                          1, 1);
    side->addWidget(look);
    side->addStretch();
    top->addLayout(side, 1);
    layout->addLayout(top);

    Memo9 = Named(new QPlainTextEdit(page), QStringLiteral("Memo9"));
    Memo9->setReadOnly(true);
    Memo9->setProperty(ShowsProperty, QStringLiteral("Размер файла и время заполнения графика"));
    Memo9->setMaximumHeight(Memo9->fontMetrics().lineSpacing() * 3 + 12);
    layout->addWidget(Memo9);
    for (const char* control : {"SpinEdit3", "SpinEdit6"})
        connect(Number(control), &QSpinBox::valueChanged, this, [this] { ShowFillEstimate(); });
    return page;
}

QWidget* TPagesDlg::BuildReadingsPage()
{
    auto* page = Named(new QWidget, QStringLiteral("TabSheet3"));
    auto* layout = new QGridLayout(page);
    auto* interval = new QFormLayout;
    interval->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    LabelIntervalP = Named(new QLabel(QStringLiteral("Интервал индикации , мсек"), page),
                           QStringLiteral("LabelIntervalP"));
    LabelIntervalP->installEventFilter(this);
    interval->addRow(LabelIntervalP);
    interval->addRow(QStringLiteral("Показания"), MakeNumber(IndexOf("SpinEdit1"), page));
    layout->addLayout(interval, 0, 0);

    // A sample with its "ШРИФТ" and, where there is one, "ФОН" button.
    int row = 0;
    const auto pair = [&](const QString& caption, QLineEdit*& sample, const QString& name,
                          const QString& text, const QString& fontButton,
                          const QString& backButton) {
        auto* box = new QGroupBox(caption, page);
        auto* boxLayout = new QGridLayout(box);
        sample = MakeColourSample(name, text, caption, box);
        boxLayout->addWidget(sample, 0, 0, 1, 2);
        boxLayout->addWidget(
            ColourButton(fontButton, QStringLiteral("ШРИФТ"), sample, ColourPart::Font, box), 1, 0);
        if (!backButton.isEmpty())
            boxLayout->addWidget(
                ColourButton(backButton, QStringLiteral("ФОН"), sample, ColourPart::Back, box), 1,
                1);
        layout->addWidget(box, row / 2 + 1, row % 2);
        ++row;
        return boxLayout;
    };
    QGridLayout* readings =
        pair(QStringLiteral("Цвет показаний"), Edit14, QStringLiteral("Edit14"),
             QStringLiteral("   Лм"), QStringLiteral("Button19"), QStringLiteral("Button20"));
    CheckBox4 =
        Named(new QCheckBox(QStringLiteral("Цвет как у графиков")), QStringLiteral("CheckBox4"));
    readings->addWidget(CheckBox4, 2, 0, 1, 2);
    // The labels' background is only kept: nothing shows it but this sample.
    pair(QStringLiteral("Цвет обознач."), Edit15, QStringLiteral("Edit15"), QStringLiteral("   Но"),
         QStringLiteral("Button21"), QString());
    pair(QStringLiteral("Цвет отчета"), Edit12, QStringLiteral("Edit12"), QStringLiteral("   Ик"),
         QStringLiteral("Button15"), QStringLiteral("Button16"));
    pair(QStringLiteral("Цвет заголовка"), Edit10, QStringLiteral("Edit10"),
         QStringLiteral("   Де"), QStringLiteral("Button11"), QStringLiteral("Button12"));
    pair(QStringLiteral("Цвет дата/время"), Edit11, QStringLiteral("Edit11"),
         QStringLiteral("   Жз"), QStringLiteral("Button13"), QStringLiteral("Button14"));
    layout->setRowStretch(layout->rowCount(), 1);
    return page;
}

QWidget* TPagesDlg::BuildNormsPage()
{
    auto* page = Named(new QWidget, QStringLiteral("TabSheet4"));
    auto* layout = new QGridLayout(page);
    auto* interval = new QFormLayout;
    interval->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    LabelIntervalN = Named(new QLabel(QStringLiteral("Интервал индикации , мсек"), page),
                           QStringLiteral("LabelIntervalN"));
    LabelIntervalN->installEventFilter(this);
    interval->addRow(LabelIntervalN);
    interval->addRow(QStringLiteral("Диаграмма"), MakeNumber(IndexOf("SpinEdit2"), page));
    layout->addLayout(interval, 0, 0);

    auto* pointers = new QGridLayout;
    LabelPointers =
        Named(new QLabel(QStringLiteral("Цвет указателей"), page), QStringLiteral("LabelPointers"));
    LabelPointers->installEventFilter(this);
    Edit8 = MakeColourSample(QStringLiteral("Edit8"), QString(),
                             QStringLiteral("Цвет указателей нормы"), page);
    pointers->addWidget(LabelPointers, 0, 0, 1, 2);
    pointers->addWidget(Edit8, 1, 0);
    pointers->addWidget(ColourButton(QStringLiteral("Button8"), QStringLiteral("нормы"), Edit8,
                                     ColourPart::Back, page),
                        1, 1);
    layout->addLayout(pointers, 1, 0, Qt::AlignTop);

    RadioGroup2 = RadioGroup(QStringLiteral("RadioGroup2"),
                             QStringLiteral("Сигнализация превышения"), AlarmItems, alarm_, page);
    connect(alarm_, &QButtonGroup::idClicked, this, [this](int id) { RadioGroup2Click(id); });
    layout->addWidget(RadioGroup2, 0, 1, 2, 1);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(1, 1);
    return page;
}

// ---- the settings and the controls ----

void TPagesDlg::ShowSettings(const TProgramSettings& s)
{
    TProgramSettings values = s;
    const auto numbers = OptionNumbers();
    for (size_t i = 0; i < numbers.size(); ++i)
        SpinEdits[i]->setValue(numbers[i].At(values));
    SelectRadio(alarm_, s.AlarmStyle);
    SetSampleColour(Edit8, ColourPart::Back, s.PointerColour);
    SelectRadio(whenFull_, s.StopWhenFull);
    CheckBox3->setChecked(s.LegendHidden == 0);
    SetSampleColours(Edit7, s.ChartFontColour, s.ChartBackColour);
    for (int ch = 0; ch < 8; ++ch)
        SetSampleColour(SeriesSamples[size_t(ch)], ColourPart::Back, s.SeriesColour[ch]);
    SetSampleColours(Edit14, s.ReadingsFontColour, s.ReadingsBackColour);
    SetSampleColours(Edit15, s.LabelsFontColour, s.LabelsBackColour);
    CheckBox4->setChecked(s.ReadingsLikeGraphs != 0);
    SetSampleColours(Edit12, s.ReportFontColour, s.ReportBackColour);
    SetSampleColours(Edit10, s.HeaderFontColour, s.HeaderBackColour);
    SetSampleColours(Edit11, s.DateTimeFontColour, s.DateTimeBackColour);
    // Loading the box acts as a click on it.
    CheckBox1->setChecked(s.ShiftByOne());
    CheckBox1Click();
    ShowFillEstimate();
}

void TPagesDlg::StoreControls(TProgramSettings& s) const
{
    const auto numbers = OptionNumbers();
    for (size_t i = 0; i < numbers.size(); ++i)
        numbers[i].At(s) = SpinEdits[i]->value();
    s.AlarmStyle = RadioGroup2Index();
    s.PointerColour = SampleColour(Edit8, ColourPart::Back);
    s.SetShiftByOne(CheckBox1->isChecked());
    s.StopWhenFull = RadioGroup3Index();
    s.LegendHidden = CheckBox3->isChecked() ? 0 : 1;
    s.ChartFontColour = SampleColour(Edit7, ColourPart::Font);
    s.ChartBackColour = SampleColour(Edit7, ColourPart::Back);
    for (int ch = 0; ch < 8; ++ch)
        s.SeriesColour[ch] = SampleColour(SeriesSamples[size_t(ch)], ColourPart::Back);
    s.ReadingsFontColour = SampleColour(Edit14, ColourPart::Font);
    s.ReadingsBackColour = SampleColour(Edit14, ColourPart::Back);
    s.LabelsFontColour = SampleColour(Edit15, ColourPart::Font);
    s.LabelsBackColour = SampleColour(Edit15, ColourPart::Back);
    s.ReadingsLikeGraphs = CheckBox4->isChecked() ? 1 : 0;
    s.ReportFontColour = SampleColour(Edit12, ColourPart::Font);
    s.ReportBackColour = SampleColour(Edit12, ColourPart::Back);
    s.HeaderFontColour = SampleColour(Edit10, ColourPart::Font);
    s.HeaderBackColour = SampleColour(Edit10, ColourPart::Back);
    s.DateTimeFontColour = SampleColour(Edit11, ColourPart::Font);
    s.DateTimeBackColour = SampleColour(Edit11, ColourPart::Back);
}

int TPagesDlg::RadioGroup2Index() const
{
    return std::max(0, alarm_->checkedId());
}

int TPagesDlg::RadioGroup3Index() const
{
    return std::max(0, whenFull_->checkedId());
}

// ---- handlers ----

void TPagesDlg::FormShow()
{
    ShowSettings(station_.Settings());
    Timer5.stop();
    gestureArmed_ = false;
}

void TPagesDlg::ShowPage(int page)
{
    PageControl1->setCurrentIndex(page);
}

void TPagesDlg::OKBtnClick()
{
    for (QSpinBox* spin : SpinEdits)
        spin->interpretText(); // what is still being typed counts
    // Nothing is stored that would stop the graph or a timer.
    TProgramSettings trial = station_.Settings();
    StoreControls(trial);
    const QString problem = OptionsProblem(trial);
    if (!problem.isEmpty()) {
        seams_.Inform(this, problem);
        return;
    }
    StoreControls(station_.Settings());
    emit Applied();
    accept();
}

void TPagesDlg::CancelBtnClick()
{
    reject();
}

void TPagesDlg::Panel2DblClick()
{
    emit Applied();
}

void TPagesDlg::Button24Click()
{
    if (seams_.Ask(this, QStringLiteral("Вы действительно хотите восстановить значения по "
                                        "умолчанию ?")) != UiSeams::Yes)
        return;
    TProgramSettings defaults = station_.Settings();
    StoreControls(defaults); // what is not reset keeps what the controls show
    LoadOptionDefaults(defaults);
    ShowSettings(defaults);
}

void TPagesDlg::CheckBox1Click()
{
    const bool on = CheckBox1->isChecked();
    Number("SpinEdit5")->setEnabled(!on);
    station_.Settings().SetShiftByOne(on);
    if (!on) emit ShiftByOneCleared();
}

void TPagesDlg::RadioGroup2Click(int item)
{
    station_.Settings().AlarmStyle = item;
    emit AlarmStyleChanged();
}

void TPagesDlg::ShowFillEstimate()
{
    const FillEstimate e =
        GraphFillEstimate(Number("SpinEdit6")->value(), Number("SpinEdit3")->value());
    Memo9->setPlainText(e.SizeLine + QLatin1Char('\n') + e.TimeLine);
}

void TPagesDlg::ColourButtonClick(QLineEdit* sample, ColourPart part)
{
    ChooseSampleColour(seams_, this, sample, part);
}

void TPagesDlg::IntervalLabelDblClick()
{
    gestureArmed_ = true;
    Timer5.start();
}

void TPagesDlg::Timer5Timer()
{
    gestureArmed_ = false;
}

void TPagesDlg::TotalPointsLabelClick()
{
    if (!gestureArmed_) return;
    station_.Folders().MakeServiceFolders();
    TProgramSettings& s = station_.Settings();
    s.ServiceMode = s.ServiceMode == TProgramSettings::ServiceModeOn
                        ? TProgramSettings{}.ServiceMode
                        : TProgramSettings::ServiceModeOn;
    emit ServiceModeChanged();
}

bool TPagesDlg::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonDblClick) {
        if (watched == LabelIntervalP || watched == LabelIntervalN || watched == LabelPointers)
            IntervalLabelDblClick();
        else if (watched == Panel2)
            Panel2DblClick();
    } else if (type == QEvent::MouseButtonRelease && watched == LabelTotalPoints) {
        TotalPointsLabelClick();
    } else if (type == QEvent::KeyRelease) {
        auto* spin = qobject_cast<QSpinBox*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (spin && KeyResetsToMinimum(key->key(), key->modifiers() & Qt::KeypadModifier)) {
            spin->setValue(spin->minimum());
            spin->selectAll();
        }
        // Enter in the graph's interval or total points shows the estimate at once.
        if (spin && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            spin->interpretText();
            ShowFillEstimate();
        }
    }
    return QDialog::eventFilter(watched, event);
}
