// The pages of both views, the button columns and the status bar.
#include "ui/MainWindow.h"

#include "ui/Accessibility.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

struct ChannelCaption {
    const char* name;
    const char* unit;
    const char* shows;
};
// Channel order: CO, CH, CO2, O2, n, Lambda, NOx, Tмас.
const ChannelCaption Channels[ChannelCount] = {
    {"  CO", "%", "CO, %"},     {"CH", "ppm", "CH, ppm"},     {"CO2", "%", "CO2, %"},
    {"O2", "%", "O2, %"},       {"n", "об/мин", "n, об/мин"}, {"Lambda", "", "Lambda"},
    {"NOx", "ppm", "NOx, ppm"}, {"Tмас", "°C", "Tмас, °C"},
};

template <class W> W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

QTableWidget* grid(const QString& name, int cols, int rows, const QString& shows, QWidget* parent)
{
    auto* g = named(new QTableWidget(rows, cols, parent), name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setProperty(ShowsProperty, shows);
    // The columns share the width: texts change every tick and must not make the grid jump.
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    g->horizontalHeader()->setMinimumSectionSize(48);
    g->setMinimumWidth(cols * 56);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            g->setItem(r, c, new QTableWidgetItem);
    // Row 0 and column 0 hold the headings.
    QFont bold = g->font();
    bold.setBold(true);
    for (int c = 0; c < cols; ++c)
        g->item(0, c)->setFont(bold);
    for (int r = 0; r < rows; ++r)
        g->item(r, 0)->setFont(bold);
    return g;
}

QListWidget* checkList(const QString& name, const QStringList& items, const QString& shows,
                       QWidget* parent)
{
    auto* list = named(new QListWidget(parent), name);
    list->setProperty(ShowsProperty, shows);
    int widest = 0;
    for (const QString& text : items) widest = std::max(widest, list->fontMetrics().horizontalAdvance(text));
    list->setFixedWidth(widest + 48); // the check box, the frame and a margin
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    return list;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    return named(new QPushButton(caption, parent), name);
}

} // namespace

void TForm1::BuildPages()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* userArea = named(new QWidget(central), QStringLiteral("UserArea"));
    auto* userLayout = new QHBoxLayout(userArea);
    userLayout->setContentsMargins(0, 0, 0, 0);
    PageControl2 = named(new QTabWidget(userArea), QStringLiteral("PageControl2"));
    PageControl2->addTab(BuildReadingsPage(), QStringLiteral("Показания"));
    PageControl2->addTab(BuildReportPage(), QStringLiteral(" Отчет "));
    PageControl2->addTab(BuildGraphPage(), QStringLiteral("График"));
    PageControl2->addTab(BuildPrinterPage(), QStringLiteral("Принтер"));
    PageControl2->addTab(BuildNormsPage(), QStringLiteral("Нормы"));
    auto* column = new QVBoxLayout;
    column->addWidget(BuildReadingButtons());
    column->addWidget(BuildReportButtons());
    column->addStretch();
    userLayout->addWidget(PageControl2, 1);
    userLayout->addLayout(column);

    PageControl1 = named(new QTabWidget(central), QStringLiteral("PageControl1"));
    PageControl1->addTab(BuildDataPage(), QStringLiteral("ДАННЫЕ"));
    PageControl1->addTab(BuildCoefficientPage(), QStringLiteral("КОЭФФ."));
    PageControl1->addTab(BuildProtocolPage(), QStringLiteral("ПРОТОКОЛ"));
    PageControl1->addTab(BuildAnalysisPage(), QStringLiteral("АНАЛИЗ"));
    PageControl1->addTab(BuildDebugPage(), QStringLiteral("Отладка"));
    PageControl1->addTab(BuildStructurePage(), QStringLiteral("Структура"));
    PageControl1->addTab(BuildNumberPage(), QStringLiteral(" НОМЕР "));

    layout->addWidget(userArea, 1);
    layout->addWidget(PageControl1, 1);
    setCentralWidget(central);

    connect(PageControl2, &QTabWidget::currentChanged, this, [this] {
        if (!building_) PageControl2Change();
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (!building_) PageControl1Change();
    });
}

QWidget* TForm1::BuildReadingsPage()
{
    auto* page = named(new QWidget, QStringLiteral("TabSheetReadings"));
    auto* layout = new QGridLayout(page);
    QFont big = page->font();
    big.setPointSize(26);
    big.setBold(true);
    QFont caption = page->font();
    caption.setPointSize(16);
    caption.setBold(true);
    for (int ch = 0; ch < ChannelCount; ++ch) {
        auto* name = new QLabel(QString::fromUtf8(Channels[ch].name), page);
        name->setFont(caption);
        auto* edit = named(new QLineEdit(page), QStringLiteral("Edit%1v").arg(8 + ch));
        edit->setReadOnly(true);
        edit->setFont(big);
        edit->setMinimumWidth(160);
        edit->setProperty(ShowsProperty, QString::fromUtf8(Channels[ch].shows));
        auto* unit = new QLabel(QString::fromUtf8(Channels[ch].unit), page);
        unit->setFont(caption);
        name->setBuddy(edit);
        if (ch == ChCO) LabelCOv = named(name, QStringLiteral("LabelCOv"));
        ReadingEdits[ch] = edit;
        const int row = ch % 4, col = (ch / 4) * 3;
        layout->addWidget(name, row, col, Qt::AlignRight);
        layout->addWidget(edit, row, col + 1);
        layout->addWidget(unit, row, col + 2);
    }
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(4, 1);
    return page;
}

QWidget* TForm1::BuildReportPage()
{
    auto* page = named(new QWidget, QStringLiteral("TabSheetReport"));
    auto* layout = new QVBoxLayout(page);
    auto* memo = named(new QPlainTextEdit(page), QStringLiteral("Memo10"));
    memo->setReadOnly(true);
    memo->setProperty(ShowsProperty, QStringLiteral("Протокол проверки"));
    layout->addWidget(memo);
    return page;
}

QWidget* TForm1::BuildGraphPage()
{
    auto* page = named(new QWidget, QStringLiteral("TabSheetGraph"));
    auto* layout = new QVBoxLayout(page);
    auto* chartArea = named(new QWidget(page), QStringLiteral("Chart1"));
    chartArea->setMinimumHeight(120);
    layout->addWidget(chartArea, 1);
    auto* fields = new QGridLayout;
    for (int ch = 0; ch < ChannelCount; ++ch) {
        auto* name = new QLabel(QString::fromUtf8(Channels[ch].shows), page);
        auto* edit = named(new QLineEdit(page), QStringLiteral("Edit%1g").arg(1 + ch));
        edit->setReadOnly(true);
        edit->setProperty(ShowsProperty, QString::fromUtf8(Channels[ch].shows));
        name->setBuddy(edit);
        if (ch == ChCO) LabelCOg = named(name, QStringLiteral("LabelCOg"));
        GraphEdits[ch] = edit;
        fields->addWidget(name, 0, ch);
        fields->addWidget(edit, 1, ch);
    }
    layout->addLayout(fields);
    return page;
}

QWidget* TForm1::BuildPrinterPage()
{
    auto* page = named(new QWidget, QStringLiteral("TabSheetPrinter"));
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    StringGrid2p = grid(QStringLiteral("StringGrid2p"), GridHeadings::ClockCols,
                        GridHeadings::ClockRows, QStringLiteral("Дата и время."), page);
    StringGrid2p->setToolTip(QStringLiteral("Дата и время."));
    StringGrid2p->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    StringGrid2p->setMaximumHeight(110);
    left->addWidget(StringGrid2p);
    Memo1p = named(new QPlainTextEdit(page), QStringLiteral("Memo1p"));
    Memo1p->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1p->setProperty(ShowsProperty, QStringLiteral("Заголовок принтера"));
    Memo1p->setPlainText(QStringLiteral("ООО\nОМБРИКС \nпроизводит  \n\"ЗОРГАЛ\""));
    left->addWidget(Memo1p, 1);
    auto* buttons = new QVBoxLayout;
    PrinterOpen = button(QStringLiteral("BitBtnOpenP"), QStringLiteral("Открыть"), page);
    PrinterSave = button(QStringLiteral("BitBtnSaveP"), QStringLiteral("Сохранить"), page);
    PrinterTime = button(QStringLiteral("BitBtnTimeP"), QStringLiteral("Время"), page);
    PrinterRead = button(QStringLiteral("BitBtnReadP"), QStringLiteral("Прочитать"), page);
    PrinterWrite = button(QStringLiteral("BitBtnWriteP"), QStringLiteral("Записать"), page);
    for (QPushButton* b : {PrinterOpen, PrinterSave, PrinterTime, PrinterRead, PrinterWrite})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget* TForm1::BuildNormsPage()
{
    auto* page = named(new QWidget, QStringLiteral("TabSheetNorms"));
    auto* layout = new QVBoxLayout(page);
    StringGrid5n = grid(QStringLiteral("StringGrid5n"), GridHeadings::NormCols,
                        GridHeadings::NormRows, QStringLiteral("Нормы"), page);
    StringGrid5n->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    StringGrid5n->setMaximumHeight(110);
    layout->addWidget(StringGrid5n);
    layout->addStretch();
    return page;
}

QWidget* TForm1::BuildReadingButtons()
{
    Panel26g = named(new QWidget, QStringLiteral("Panel26g"));
    auto* layout = new QVBoxLayout(Panel26g);
    layout->setContentsMargins(0, 0, 0, 0);
    BitBtn23v = button(QStringLiteral("BitBtn23v"), QStringLiteral("Насос"), Panel26g);
    BitBtn24v = button(QStringLiteral("BitBtn24v"), QStringLiteral("Ноль"), Panel26g);
    BitBtn1v = button(QStringLiteral("BitBtn1v"), QStringLiteral("БЕНЗ"), Panel26g);
    BitBtn17v = button(QStringLiteral("BitBtn17v"), QStringLiteral("COкор"), Panel26g);
    BitBtn18v = button(QStringLiteral("BitBtn18v"), QStringLiteral("Стоп"), Panel26g);
    BitBtn25v = button(QStringLiteral("BitBtn25v"), QStringLiteral("Зап.Nмин"), Panel26g);
    BitBtn26v = button(QStringLiteral("BitBtn26v"), QStringLiteral("Зап.Nпов"), Panel26g);
    connect(BitBtn23v, &QPushButton::clicked, this, [this] { BitBtn23vClick(); });
    connect(BitBtn24v, &QPushButton::clicked, this, [this] { BitBtn24vClick(); });
    connect(BitBtn1v, &QPushButton::clicked, this, [this] { BitBtn1vClick(); });
    connect(BitBtn17v, &QPushButton::clicked, this, [this] { BitBtn17vClick(); });
    connect(BitBtn18v, &QPushButton::clicked, this, [this] { BitBtn18vClick(); });
    connect(BitBtn25v, &QPushButton::clicked, this, [this] { BitBtn25vClick(); });
    connect(BitBtn26v, &QPushButton::clicked, this, [this] { BitBtn26vClick(); });
    for (QPushButton* b : {BitBtn23v, BitBtn24v, BitBtn1v, BitBtn17v, BitBtn18v})
        layout->addWidget(b);
    layout->addSpacing(12);
    auto* record =
        named(new QLabel(QStringLiteral("Запись:"), Panel26g), QStringLiteral("Label33g"));
    layout->addWidget(record);
    layout->addWidget(BitBtn25v);
    layout->addWidget(BitBtn26v);
    CheckBox9g =
        named(new QCheckBox(QStringLiteral("повторная"), Panel26g), QStringLiteral("CheckBox9g"));
    layout->addWidget(CheckBox9g);
    return Panel26g;
}

QWidget* TForm1::BuildReportButtons()
{
    Panel25g = named(new QWidget, QStringLiteral("Panel25g"));
    auto* layout = new QVBoxLayout(Panel25g);
    layout->setContentsMargins(0, 0, 0, 0);
    ReportSave = button(QStringLiteral("BitBtnSave25g"), QStringLiteral("Сохранить"), Panel25g);
    ReportOpen = button(QStringLiteral("BitBtnOpen25g"), QStringLiteral("Открыть"), Panel25g);
    ReportClear = button(QStringLiteral("BitBtnClear25g"), QStringLiteral("Стереть"), Panel25g);
    ReportPrint = button(QStringLiteral("BitBtnPrint25g"), QStringLiteral("Печать"), Panel25g);
    ReportFormat = button(QStringLiteral("BitBtnFormat25g"), QStringLiteral("Оформить"), Panel25g);
    for (QPushButton* b : {ReportSave, ReportOpen, ReportClear, ReportPrint, ReportFormat})
        layout->addWidget(b);
    return Panel25g;
}

QWidget* TForm1::BuildDataPage()
{
    auto* page = named(new QWidget, QStringLiteral("TabSheetData"));
    auto* layout = new QHBoxLayout(page);
    SG1 = grid(QStringLiteral("SG1"), GridHeadings::SignalCols, GridHeadings::SignalRows,
               QStringLiteral("Сигналы"), page);
    layout->addWidget(SG1, 1);

    auto* recording = named(new QGroupBox(QStringLiteral(" Запись данных в файл "), page),
                            QStringLiteral("GroupBoxZ"));
    auto* form = new QVBoxLayout(recording);
    QStringList rows;
    for (int i = 1; i <= 11; ++i)
        rows << QString::number(i);
    CheckListBox2 =
        checkList(QStringLiteral("CheckListBox2"), rows, QStringLiteral("Строки"), recording);
    CheckListBox1 =
        checkList(QStringLiteral("CheckListBox1"),
                  {QStringLiteral("__CO___"), QStringLiteral("__CH___"), QStringLiteral("__CO2__"),
                   QStringLiteral("__REF__"), QStringLiteral("__O2___"), QStringLiteral("__NOx__")},
                  QStringLiteral("Столбцы"), recording);
    CheckListBox3 =
        checkList(QStringLiteral("CheckListBox3"),
                  {QStringLiteral(" Дата"), QStringLiteral(" Время"), QStringLiteral(" Коммент.")},
                  QStringLiteral("Дата, время, комментарий"), recording);
    auto* lists = new QHBoxLayout;
    lists->addWidget(CheckListBox2);
    lists->addWidget(CheckListBox1);
    lists->addWidget(CheckListBox3);
    form->addLayout(lists);

    auto* fields = new QFormLayout;
    Label29Z = named(new QLabel(QStringLiteral("Интервал записи, с"), recording),
                     QStringLiteral("Label29Z"));
    ComboBox1Z = named(new QComboBox(recording), QStringLiteral("ComboBox1Z"));
    ComboBox1Z->addItems({QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10"),
                          QStringLiteral("30"), QStringLiteral("60")});
    Label29Z->setBuddy(ComboBox1Z);
    Label29Z->installEventFilter(this);
    fields->addRow(Label29Z, ComboBox1Z);
    CheckBox3Z =
        named(new QCheckBox(QStringLiteral("  1 точка"), recording), QStringLiteral("CheckBox3Z"));
    fields->addRow(CheckBox3Z);
    SpinEdit11Z = named(new QSpinBox(recording), QStringLiteral("SpinEdit11Z"));
    SpinEdit11Z->setRange(1, 100000);
    auto* timerLabel = new QLabel(QStringLiteral("      Таймер   "), recording);
    timerLabel->setBuddy(SpinEdit11Z);
    fields->addRow(timerLabel, SpinEdit11Z);
    Edit3Z = named(new QLineEdit(recording), QStringLiteral("Edit3Z"));
    Edit3Z->setReadOnly(true);
    Edit3Z->setProperty(ShowsProperty, QStringLiteral("Дата"));
    Edit6Z = named(new QLineEdit(recording), QStringLiteral("Edit6Z"));
    Edit6Z->setReadOnly(true);
    Edit6Z->setProperty(ShowsProperty, QStringLiteral("Время"));
    fields->addRow(QStringLiteral("Дата"), Edit3Z);
    fields->addRow(QStringLiteral("Время"), Edit6Z);
    form->addLayout(fields);

    auto* interval = new QGroupBox(QStringLiteral("  Интервал индикации,  мс.  "), page);
    auto* intervalLayout = new QFormLayout(interval);
    SpinEdit2Ind = named(new QSpinBox(interval), QStringLiteral("SpinEdit2Ind"));
    SpinEdit2Ind->setRange(100, 5000);
    SpinEdit2Ind->setSingleStep(100);
    SpinEdit2Ind->installEventFilter(this);
    auto* dataLabel = new QLabel(QStringLiteral("Данные"), interval);
    dataLabel->setBuddy(SpinEdit2Ind);
    intervalLayout->addRow(dataLabel, SpinEdit2Ind);
    form->addWidget(interval);
    form->addStretch();
    recording->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    layout->addWidget(recording);
    return page;
}

QWidget* TForm1::BuildCoefficientPage()
{
    auto* page = named(new QWidget, QStringLiteral("TabSheetCoefficients"));
    auto* layout = new QVBoxLayout(page);
    SG2 = grid(QStringLiteral("SG2"), GridHeadings::CoefficientCols, GridHeadings::CoefficientRows,
               QStringLiteral("Коэффициенты"), page);
    SG2->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(SG2);
    return page;
}

QWidget* TForm1::BuildProtocolPage()
{
    return named(new QWidget, QStringLiteral("TabSheetProtocol"));
}

QWidget* TForm1::BuildAnalysisPage()
{
    auto* page = named(new QWidget, QStringLiteral("TabSheetAnalysis"));
    auto* layout = new QVBoxLayout(page);
    auto* box = new QGroupBox(QStringLiteral(" Настройки анализа "), page);
    auto* grid = new QGridLayout(box);
    grid->addWidget(named(new QLabel(QStringLiteral("MIN"), box), QStringLiteral("Label22A")), 0,
                    1);
    Label23A = named(new QLabel(QStringLiteral("MAX"), box), QStringLiteral("Label23A"));
    Label23A->installEventFilter(this);
    grid->addWidget(Label23A, 0, 2);
    layout->addWidget(box);
    layout->addStretch();
    return page;
}

QWidget* TForm1::BuildDebugPage()
{
    auto* page = named(new QWidget, QStringLiteral("TabSheetDebug"));
    auto* outer = new QVBoxLayout(page);
    Panel7 = named(new QWidget(page), QStringLiteral("Panel7"));
    auto* layout = new QHBoxLayout(Panel7);
    Memo1 = named(new QPlainTextEdit(Panel7), QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setProperty(ShowsProperty, QStringLiteral("Журнал кадров"));
    layout->addWidget(Memo1, 1);
    auto* side = new QVBoxLayout;
    ListBox1 = named(new QListWidget(Panel7), QStringLiteral("ListBox1"));
    ListBox1->addItems({QStringLiteral("показания"), QStringLiteral("сигналы"),
                        QStringLiteral("коэффициенты"), QStringLiteral("принтер")});
    ListBox1->setProperty(ShowsProperty, QStringLiteral("Список опроса"));
    connect(ListBox1, &QListWidget::itemClicked, this,
            [this] { Engine->ExchangeMode = ListBox1->currentRow() + 1; });
    side->addWidget(ListBox1);
    auto* mechanism =
        named(new QGroupBox(QStringLiteral("Механизм"), Panel7), QStringLiteral("RadioGroup1"));
    RadioGroup1 = mechanism;
    auto* mechanismLayout = new QVBoxLayout(mechanism);
    auto* group = new QButtonGroup(mechanism);
    for (int i = 0; i < 2; ++i) {
        auto* b = named(
            new QRadioButton(i == 0 ? QStringLiteral("OLD") : QStringLiteral("NEW"), mechanism),
            QStringLiteral("RadioGroup1_%1").arg(i));
        group->addButton(b, i);
        mechanismLayout->addWidget(b);
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        Engine->ExchangeMechanism = id == 0 ? Mechanism::Old : Mechanism::New;
    });
    side->addWidget(mechanism);
    layout->addLayout(side);
    outer->addWidget(Panel7);
    return page;
}

QWidget* TForm1::BuildStructurePage()
{
    auto* page = named(new QWidget, QStringLiteral("TabSheetStructure"));
    auto* outer = new QVBoxLayout(page);
    Panel6 = named(new QWidget(page), QStringLiteral("Panel6"));
    auto* layout = new QHBoxLayout(Panel6);
    TreeView1 = named(new QTreeView(Panel6), QStringLiteral("TreeView1"));
    TreeView1->setProperty(ShowsProperty, QStringLiteral("Структура прибора"));
    TreeView1->setModel(new QStandardItemModel(TreeView1));
    TreeView1->setHeaderHidden(true);
    layout->addWidget(TreeView1, 1);
    auto* side = new QVBoxLayout;
    Label1 = named(new QLabel(QStringLiteral("Не подключен"), Panel6), QStringLiteral("Label1"));
    side->addWidget(Label1);
    StringGrid1 = named(new QTableWidget(0, 2, Panel6), QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setProperty(ShowsProperty, QStringLiteral("Параметры метода"));
    side->addWidget(StringGrid1, 1);
    layout->addLayout(side, 1);
    outer->addWidget(Panel6);
    return page;
}

QWidget* TForm1::BuildNumberPage()
{
    auto* page = named(new QWidget, QStringLiteral("TabSheetNumber"));
    auto* outer = new QVBoxLayout(page);
    Panel4 = named(new QWidget(page), QStringLiteral("Panel4"));
    auto* layout = new QVBoxLayout(Panel4);
    Memo1N = named(new QPlainTextEdit(Panel4), QStringLiteral("Memo1N"));
    Memo1N->setReadOnly(true);
    Memo1N->setProperty(ShowsProperty, QStringLiteral("Коэффициенты прибора"));
    layout->addWidget(Memo1N);
    outer->addWidget(Panel4);
    return page;
}

void TForm1::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    Panel2S = named(new QWidget(bar), QStringLiteral("Panel2S"));
    auto* layout = new QHBoxLayout(Panel2S);
    layout->setContentsMargins(0, 0, 0, 0);
    BitBtn1S = button(QStringLiteral("BitBtn1S"), QStringLiteral("Связь"), Panel2S);
    BitBtn1S->setToolTip(QStringLiteral("соединение с прибором"));
    connect(BitBtn1S, &QPushButton::clicked, this, [this] { BitBtn1SClick(); });
    Label1S =
        named(new QLabel(QStringLiteral("   не подключен"), Panel2S), QStringLiteral("Label1S"));
    Label1S->setMinimumWidth(180);
    Label1S->setCursor(Qt::PointingHandCursor);
    Label1S->installEventFilter(this);
    Gauge1S = named(new QProgressBar(Panel2S), QStringLiteral("Gauge1S"));
    Gauge1S->setRange(0, 100);
    Gauge1S->setValue(0);
    Gauge1S->setMaximumWidth(160);
    Gauge1S->setProperty(ShowsProperty, QStringLiteral("Поиск прибора"));
    Label2S = named(new QLabel(Panel2S), QStringLiteral("Label2S"));
    Label2S->installEventFilter(this);
    Label2S->hide();
    layout->addWidget(BitBtn1S);
    layout->addWidget(Label1S);
    layout->addWidget(Gauge1S);
    layout->addWidget(Label2S, 1);
    bar->addWidget(Panel2S, 1);

    Panel3S = named(new QWidget(bar), QStringLiteral("Panel3S"));
    auto* printerLayout = new QHBoxLayout(Panel3S);
    printerLayout->setContentsMargins(0, 0, 0, 0);
    Label3S = named(new QLabel(Panel3S), QStringLiteral("Label3S"));
    printerLayout->addWidget(Label3S, 1);
    Panel3S->hide();
    bar->addWidget(Panel3S, 1);

    SpeedButtonView = button(QStringLiteral("SpeedButtonView"), QStringLiteral("нал\\пол"), bar);
    SpeedButtonView->setToolTip(QStringLiteral("наладчик \\ пользователь"));
    connect(SpeedButtonView, &QPushButton::clicked, this, [this] { SwitchViewClick(); });
    bar->addPermanentWidget(SpeedButtonView);
}
