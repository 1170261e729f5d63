#include "ui/pages/StructurePage.h"

#include "link/DeviceFiles.h"
#include "link/MethodCall.h"
#include "measure/LinkDisplay.h"
#include "reports/ReportFiles.h"
#include "station/Station.h"
#include "ui/Accessibility.h"
#include "ui/Seams.h"
#include "ui/StructureModel.h"
#include "ui/Widgets.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString DescriptionFilter = QStringLiteral("Описание приборов (*.prb)");
constexpr int RecordingInterval = 10000;

QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent)
{
    return Named(new QLabel(text, parent), name);
}

} // namespace

StructurePage::StructurePage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetStructure"), station, seams)
{
    auto* outer = new QVBoxLayout(this);
    Panel6 = Named(new QWidget(this), QStringLiteral("Panel6"));
    auto* layout = new QHBoxLayout(Panel6);
    layout->setContentsMargins(0, 0, 0, 0);

    TreeView1 = Named(new QTreeView(Panel6), QStringLiteral("TreeView1"));
    TreeView1->setProperty(ShowsProperty, QStringLiteral("Структура прибора"));
    model_ = new StructureModel(station_.Link().Tree(), TreeView1);
    TreeView1->setModel(model_);
    TreeView1->setHeaderHidden(true);
    TreeView1->setUniformRowHeights(true); // thousands of variables scroll smoothly
    connect(TreeView1, &QTreeView::expanded, this,
            [this](const QModelIndex& i) { TreeView1Expanded(model_->Node(i)); });
    connect(TreeView1, &QTreeView::collapsed, this,
            [this](const QModelIndex& i) { TreeView1Collapsed(model_->Node(i)); });
    connect(TreeView1, &QTreeView::clicked, this, [this] { TreeView1Click(); });
    connect(TreeView1, &QTreeView::doubleClicked, this, [this] { TreeView1DblClick(); });
    layout->addWidget(TreeView1, 3);

    auto* side = new QVBoxLayout;
    auto* state = new QFormLayout;
    Label1 = MakeLabel(QStringLiteral("Label1"), QStringLiteral("Не подключен"), Panel6);
    state->addRow(QStringLiteral("Порт:"), Label1);
    Label2 = MakeLabel(QStringLiteral("Label2"), QString(), Panel6);
    state->addRow(QStringLiteral("Задача:"), Label2);
    auto* cursor = new QHBoxLayout;
    Label3 = MakeLabel(QStringLiteral("Label3"), QStringLiteral("0"), Panel6);
    Label4 = MakeLabel(QStringLiteral("Label4"), QStringLiteral("0"), Panel6);
    Label13 = MakeLabel(QStringLiteral("Label13"), QStringLiteral("0"), Panel6);
    Label3->setToolTip(QStringLiteral("Номер объекта в списке"));
    Label4->setToolTip(QStringLiteral("Переменная верхнего уровня"));
    Label13->setToolTip(QStringLiteral("Переменная второго уровня"));
    for (QLabel* l : {Label3, Label4, Label13}) {
        l->setMinimumWidth(40);
        cursor->addWidget(l);
    }
    cursor->addStretch();
    state->addRow(QStringLiteral("Курсор:"), cursor);
    Label9 = MakeLabel(QStringLiteral("Label9"), QStringLiteral("Ошибки"), Panel6);
    state->addRow(QString(), Label9);
    side->addLayout(state);

    auto* call = new QGroupBox(QStringLiteral("Вызов метода"), Panel6);
    auto* callLayout = new QVBoxLayout(call);
    Label10 = MakeLabel(QStringLiteral("Label10"), QStringLiteral("Объект"), call);
    Label11 = MakeLabel(QStringLiteral("Label11"), QStringLiteral("Метод"), call);
    Label11->setWordWrap(true);
    callLayout->addWidget(Label10);
    callLayout->addWidget(Label11);
    StringGrid1 = Named(new QTableWidget(0, 2, call), QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->horizontalHeader()->setMinimumSectionSize(1);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setProperty(ShowsProperty, QStringLiteral("Параметры метода"));
    callLayout->addWidget(StringGrid1, 1);
    auto* run = new QHBoxLayout;
    Button1 = MakeButton(QStringLiteral("Button1"), QStringLiteral("Выполнить"), call);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    run->addWidget(Button1);
    RESL = MakeLabel(QStringLiteral("RESL"), QStringLiteral("Результат"), call);
    RESL->setTextInteractionFlags(Qt::TextSelectableByMouse);
    run->addWidget(RESL, 1);
    callLayout->addLayout(run);
    Edit1 = Named(new QLineEdit(call), QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setProperty(ShowsProperty, QStringLiteral("Текст результата"));
    callLayout->addWidget(Edit1);
    side->addWidget(call, 1);

    Label6 = MakeLabel(QStringLiteral("Label6"), QStringLiteral("Записано"), Panel6);
    side->addWidget(Label6);
    layout->addLayout(side, 2);
    outer->addWidget(Panel6);

    Timer3.setObjectName(QStringLiteral("Timer3")); // a child of the page, found by its name
    Timer3.setInterval(RecordingInterval);
    connect(&Timer3, &QTimer::timeout, this, [this] { Timer3Timer(); });

    // What the link reports: the connection the probing made, the discovery task and cursor
    // after each poll, the count of damaged frames, a method's result.
    const AnalyserLink* link = &station_.Link();
    connect(link, &AnalyserLink::ProbeChanged, this, [this] {
        const QString text = DisplayOf(station_.Link().Probe()).ConnectionLabel;
        if (!text.isEmpty()) ShowConnection(text);
    });
    connect(link, &AnalyserLink::Polled, this, &StructurePage::ShowTask);
    connect(link, &AnalyserLink::ErrorCount, this, &StructurePage::ShowErrorCount);
    connect(link, &AnalyserLink::MethodResultRead, this, &StructurePage::ShowMethodResult);
}

StructurePage::~StructurePage()
{
    // The model's nodes outlive the page; they must stop reporting to its item model.
    TreeView1->setModel(nullptr);
    delete model_;
}

void StructurePage::Start()
{
    StringGrid1->setColumnWidth(0, 25);
    StringGrid1->setColumnWidth(1, 250);
    Timer3.stop();
}

void StructurePage::ShowAtScale(double scale)
{
    Page::ShowAtScale(scale);
    // The type column keeps its proportion; the values take the rest of the grid's width.
    StringGrid1->setColumnWidth(0, int(std::lround(25 * scale)));
    StringGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}

void StructurePage::SetShown(bool on)
{
    Panel6->setVisible(on);
}

void StructurePage::ShowConnection(const QString& text)
{
    Label1->setText(text);
}

void StructurePage::ShowTask(int task, int objectIndex, int path0, int path1)
{
    // Reported with every request; mostly the same as the last time.
    const std::array<int, 4> shown{task, objectIndex, path0, path1};
    if (shown == taskShown_) return;
    taskShown_ = shown;
    const QString name = OldExchange::TaskName(task);
    if (Label2->text() != name) Label2->setText(name);
    const QString texts[] = {QString::number(objectIndex), QString::number(path0),
                             QString::number(path1)};
    QLabel* labels[] = {Label3, Label4, Label13};
    for (int i = 0; i < 3; ++i)
        if (labels[i]->text() != texts[i]) labels[i]->setText(texts[i]);
}

void StructurePage::ShowErrorCount(int count)
{
    if (count == errorsShown_) return; // reported after every look at the line
    errorsShown_ = count;
    Label9->setText(QStringLiteral("Ошибки %1").arg(count));
}

// ---- the tree ----

void StructurePage::TreeView1Expanded(TreeNode* node)
{
    if (!node) return;
    node->Expanded = true;
    // A variable just expanded is asked for at once rather than at the next polling second.
    station_.Link().PollNow();
}

void StructurePage::TreeView1Collapsed(TreeNode* node)
{
    if (node) node->Expanded = false;
}

void StructurePage::ShowChoice(const CallChoice& c)
{
    station_.Link().SelectCall(c);
    if (!c.Method) return; // no method 5: the grid stays as it was
    const int rows = static_cast<int>(c.Names.size());
    StringGrid1->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        auto* name = new QTableWidgetItem(c.Names[row]);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        StringGrid1->setItem(row, 0, name);
        if (!StringGrid1->item(row, 1)) StringGrid1->setItem(row, 1, new QTableWidgetItem);
        if (c.Values[row]) StringGrid1->item(row, 1)->setText(*c.Values[row]);
    }
    Label10->setText(c.ObjectCaption);
    Label11->setText(c.MethodCaption);
}

void StructurePage::TreeView1Click()
{
    if (const auto c =
            PrepareVariableCall(station_.Link().Model(), model_->Node(TreeView1->currentIndex())))
        ShowChoice(*c);
}

void StructurePage::TreeView1DblClick()
{
    if (const auto c =
            ChooseMethod(station_.Link().Model(), model_->Node(TreeView1->currentIndex())))
        ShowChoice(*c);
}

// ---- calls ----

void StructurePage::Button1Click()
{
    QStringList values;
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
        const QTableWidgetItem* cell = StringGrid1->item(row, 1);
        values << (cell ? cell->text() : QString());
    }
    const CallSent sent = station_.Link().ExecuteCall(values);
    if (!sent.Error.isEmpty()) {
        seams_.Warn(this, sent.Error);
        return;
    }
    if (sent.Composed) RESL->setText(QStringLiteral("жду"));
}

void StructurePage::ShowMethodResult(const TProtokol& frame)
{
    const TMetod* method = station_.Link().Model().SelectedMethod;
    if (!method) return;
    const CallResult r = ReadCallResult(frame, *method, StringGrid1->rowCount());
    RESL->setText(r.Value);
    for (int row = 0; row < static_cast<int>(r.Values.size()); ++row) {
        if (!r.Values[row]) continue;
        if (!StringGrid1->item(row, 1)) StringGrid1->setItem(row, 1, new QTableWidgetItem);
        StringGrid1->item(row, 1)->setText(*r.Values[row]);
    }
    Edit1->setText(r.Text);
}

void StructurePage::N8Click()
{
    station_.Link().RequestTypes();
}

// ---- description files ----

void StructurePage::N4Click()
{
    if (station_.Link().Model().Task != OldExchange::SearchSystem) {
        seams_.Inform(this, QStringLiteral("СИСТЕМА ЗАГРУЖАЕТСЯ!"));
        return;
    }
    const QString path =
        seams_.OpenFileName(this, station_.Folders().ProgramDir, DescriptionFilter);
    if (path.isEmpty()) return;
    // Its notes go to the debug log.
    const DeviceFileResult r = station_.Link().OpenDescription(path);
    if (!r.Ok) {
        seams_.Warn(this, QStringLiteral("Описание %1 не прочитано: %2")
                              .arg(QDir::toNativeSeparators(path), r.Error));
        return;
    }
    if (!r.Read.Message.isEmpty()) seams_.Inform(this, r.Read.Message);
    station_.Link().DescriptionLoaded();
}

void StructurePage::N5Click()
{
    if (station_.Link().Model().Task != OldExchange::PollVariables) {
        seams_.Inform(this, QStringLiteral("СИСТЕМА НЕ ЗАГРУЖЕНА!"));
        return;
    }
    const QString path = seams_.SaveFileName(this, station_.Folders().ProgramDir, DescriptionFilter,
                                             QStringLiteral("prb"));
    if (path.isEmpty()) return;
    const QString error = station_.Link().SaveDescription(path);
    if (!error.isEmpty())
        seams_.Warn(this, QStringLiteral("Описание %1 не записано: %2")
                              .arg(QDir::toNativeSeparators(path), error));
}

// ---- the tree recording ----

void StructurePage::ShowRecords()
{
    Label6->setText(QStringLiteral("Записано %1").arg(recorder_.RecordsWritten()));
}

void StructurePage::N9Click()
{
    if (recorder_.Recording()) return;
    // The system's name comes from the instrument: it names one file in the working folder.
    const QString name = SafeFileName(
        QStringLiteral("output_") + station_.Link().Model().SystemName() + QStringLiteral(".txt"));
    if (!recorder_.Start(station_.Folders().ProgramDir + name)) {
        seams_.Inform(this, QStringLiteral("Запись невозможна"));
        return;
    }
    ShowRecords();
    Timer3.start();
}

void StructurePage::N10Click()
{
    recorder_.Stop();
    Timer3.stop();
}

void StructurePage::PauseTreeRecording(bool paused)
{
    if (paused)
        Timer3.stop();
    else if (recorder_.Recording())
        Timer3.start();
}

void StructurePage::Timer3Timer()
{
    if (!recorder_.Recording() || !station_.Link().PortOpen() || station_.Demonstration()) return;
    if (!recorder_.Write(station_.Link().Model())) {
        Timer3.stop();
        seams_.Inform(this, QStringLiteral("Запись невозможна: %1").arg(recorder_.Error()));
    }
    ShowRecords();
}
