#include "ui/pages/DataPage.h"

#include "common/SystemFormats.h"
#include "measure/Grids.h"
#include "station/Station.h"
#include "ui/Accessibility.h"
#include "ui/GridWidgets.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int RowMarkCount = 11, ColumnMarkCount = 6, ExtraMarkCount = 3;
}

DataPage::DataPage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetData"), station, seams)
{
    auto* layout = new QHBoxLayout(this);
    SG1 = MakeGrid(QStringLiteral("SG1"), GridHeadings::SignalCols, GridHeadings::SignalRows,
                   QStringLiteral("Сигналы"), this);
    WriteCells(SG1, GridHeadings::Signal());
    SG1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    SG1->resizeRowsToContents();
    layout->addWidget(SG1, 1);

    auto* recording = Named(new QGroupBox(QStringLiteral(" Запись данных в файл "), this),
                            QStringLiteral("GroupBoxZ"));
    auto* form = new QVBoxLayout(recording);
    QStringList rows;
    for (int i = 1; i <= RowMarkCount; ++i)
        rows << QString::number(i);
    CheckListBox2 =
        MakeCheckList(QStringLiteral("CheckListBox2"), rows, QStringLiteral("Строки"), recording);
    CheckListBox1 = MakeCheckList(QStringLiteral("CheckListBox1"),
                                  {QStringLiteral("__CO___"), QStringLiteral("__CH___"),
                                   QStringLiteral("__CO2__"), QStringLiteral("__REF__"),
                                   QStringLiteral("__O2___"), QStringLiteral("__NOx__")},
                                  QStringLiteral("Столбцы"), recording);
    CheckListBox3 = MakeCheckList(
        QStringLiteral("CheckListBox3"),
        {QStringLiteral(" Дата"), QStringLiteral(" Время"), QStringLiteral(" Коммент.")},
        QStringLiteral("Дата, время, комментарий"), recording);
    auto* lists = new QHBoxLayout;
    lists->addWidget(CheckListBox2);
    lists->addWidget(CheckListBox1);
    lists->addWidget(CheckListBox3);
    form->addLayout(lists);

    auto* fields = new QFormLayout;
    Label29Z = Named(new QLabel(QStringLiteral("Интервал записи, с"), recording),
                     QStringLiteral("Label29Z"));
    ComboBox1Z = Named(new QComboBox(recording), QStringLiteral("ComboBox1Z"));
    ComboBox1Z->addItems({QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10"),
                          QStringLiteral("30"), QStringLiteral("60")});
    Label29Z->setBuddy(ComboBox1Z);
    Label29Z->installEventFilter(this);
    fields->addRow(Label29Z, ComboBox1Z);
    CheckBox3Z =
        Named(new QCheckBox(QStringLiteral("  1 точка"), recording), QStringLiteral("CheckBox3Z"));
    fields->addRow(CheckBox3Z);
    SpinEdit11Z = Named(new QSpinBox(recording), QStringLiteral("SpinEdit11Z"));
    SpinEdit11Z->setRange(1, 100000);
    auto* timerLabel = new QLabel(QStringLiteral("      Таймер   "), recording);
    timerLabel->setBuddy(SpinEdit11Z);
    fields->addRow(timerLabel, SpinEdit11Z);
    Edit3Z = Named(new QLineEdit(recording), QStringLiteral("Edit3Z"));
    Edit3Z->setReadOnly(true);
    Edit3Z->setProperty(ShowsProperty, QStringLiteral("Дата"));
    Edit6Z = Named(new QLineEdit(recording), QStringLiteral("Edit6Z"));
    Edit6Z->setReadOnly(true);
    Edit6Z->setProperty(ShowsProperty, QStringLiteral("Время"));
    fields->addRow(QStringLiteral("Дата"), Edit3Z);
    fields->addRow(QStringLiteral("Время"), Edit6Z);
    form->addLayout(fields);

    auto* interval = new QGroupBox(QStringLiteral("  Интервал индикации,  мс.  "), this);
    auto* intervalLayout = new QFormLayout(interval);
    SpinEdit2Ind = Named(new QSpinBox(interval), QStringLiteral("SpinEdit2Ind"));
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
}

void DataPage::Start()
{
    const TProgramSettings& s = station_.Settings;
    for (int i = 0; i < RowMarkCount; ++i)
        SetTicked(CheckListBox2, i, s.RowMarks[i]);
    for (int i = 0; i < ColumnMarkCount; ++i)
        SetTicked(CheckListBox1, i, s.ColumnMarks[i]);
    for (int i = 0; i < ExtraMarkCount; ++i)
        SetTicked(CheckListBox3, i, s.ExtraMarks[i]);
    SpinEdit2Ind->setValue(s.IndIntervalSlow);
    const int comboIndex = ComboBox1Z->findText(QString::number(s.RecordInterval));
    ComboBox1Z->setCurrentIndex(comboIndex >= 0 ? comboIndex : 0); // "1" when it cannot be shown
    CheckBox3Z->setChecked(s.OnePoint != 0);
    SpinEdit11Z->setValue(s.CountdownSeconds);
}

void DataPage::Store(TProgramSettings& settings) const
{
    for (int i = 0; i < RowMarkCount; ++i)
        settings.RowMarks[i] = Ticked(CheckListBox2, i);
    for (int i = 0; i < ColumnMarkCount; ++i)
        settings.ColumnMarks[i] = Ticked(CheckListBox1, i);
    for (int i = 0; i < ExtraMarkCount; ++i)
        settings.ExtraMarks[i] = Ticked(CheckListBox3, i);
    settings.CountdownSeconds = SpinEdit11Z->value();
}

void DataPage::ShowClock(const QDateTime& now)
{
    SetFieldText(Edit6Z, QStringLiteral("   ") + SystemFormats::LongTime(now.time()));
    SetFieldText(Edit3Z, QStringLiteral(" ") + SystemFormats::ShortDate(now.date()));
}

void DataPage::ShowSignals()
{
    std::array<bool, RowMarkCount> rows{};
    std::array<bool, ColumnMarkCount> columns{};
    for (int i = 0; i < RowMarkCount; ++i)
        rows[i] = Ticked(CheckListBox2, i);
    for (int i = 0; i < ColumnMarkCount; ++i)
        columns[i] = Ticked(CheckListBox1, i);
    const ExchangeState& s = station_.Engine.State();
    auto wanted = s.SignalEnabled;
    WriteCells(SG1, SignalGridCells(station_.Table, rows, columns, s.CellPowerText,
                                    s.CellTemperatureText, wanted));
    station_.Engine.SetSignalsWanted(wanted);
}

void DataPage::ResetSelection()
{
    ResetGridSelection(SG1);
}

bool DataPage::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == Label29Z && type == QEvent::MouseButtonRelease) {
        emit Label29ZClicked();
    } else if (watched == SpinEdit2Ind && type == QEvent::KeyRelease) {
        // Keys that would leave the interval empty or nonsensical bring it to its minimum.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool keypad = key->modifiers() & Qt::KeypadModifier;
        switch (key->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Space:
        case Qt::Key_Delete:
        case Qt::Key_Minus:
        case Qt::Key_Equal:
            SpinEdit2Ind->setValue(SpinEdit2Ind->minimum());
            break;
        case Qt::Key_Plus:
            if (keypad) SpinEdit2Ind->setValue(SpinEdit2Ind->minimum());
            break;
        default:
            break;
        }
    }
    return Page::eventFilter(watched, event);
}
