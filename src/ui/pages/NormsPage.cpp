/*
 * Shows the norms chosen by vehicle group, neutralisation system and idle mode: a grid of norm
 * values, three lists to choose them, an inline editor for one norm, and a diagram of bar charts
 * that compares live readings with norm marks. The choice lives in the station's settings
 * (`NormGroup`, `NormRow`, `NormIdleMode`). Each list click writes to the settings and redraws,
 * and grid changes go on through `ShowNormGrid` to `ShowNormBars`. Each `TimerDia` tick reads the
 * link's readings, may switch between minimum and raised idle norms, and redraws only what
 * changed. `Start` must run after construction to select the lists and set the interval;
 * `SetDiagramRunning` starts and stops the ticks.
 */
#include "ui/pages/NormsPage.h"

#include "common/SystemFormats.h"
#include "measure/ChannelCaptions.h"
#include "measure/Grids.h"
#include "measure/NormGrid.h"
#include "measure/PageLayout.h"
#include "station/Station.h"
#include "ui/Accessibility.h"
#include "ui/Colours.h"
#include "ui/GridWidgets.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"
#include "ui/dialogs/CategoriesDialog.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <qcustomplot.h>

namespace {

// The grid row that holds the norm values. `BitBtn8kClick` edits this row, and its first cell gets
// the plain font.
constexpr int ValueRow = 2;
// Used when the settings hold no positive interval.
constexpr int FallbackInterval = 1000; // ms
// The value bar stands at key 1 of a 0..2 key range, the norm marks span the whole range.
constexpr double BarKey = 1, KeyEnd = 2, BarWidth = 1.1;

// Scroll bars are turned off and the list is fitted to its entries, so every entry stays visible.
QListWidget* MakeList(const QString& name, const QStringList& items, const QString& shows,
                      QWidget* parent)
{
    auto* list = Named(new QListWidget(parent), name);
    list->setProperty(ShowsProperty, shows);
    list->addItems(items);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FitListToEntries(list, true);
    return list;
}

// Example: an interval of 0 or −50 in the settings gives 1000 ms.
int DiagramInterval(const TProgramSettings& settings)
{
    return settings.DiagramInterval > 0 ? settings.DiagramInterval : FallbackInterval;
}

void SelectRow(QListWidget* list, int row)
{
    // The blocker keeps the `currentRowChanged` handlers, which write to the settings and redraw,
    // from firing for a row set in code.
    const QSignalBlocker quiet(list);
    // The clamp keeps a stored index inside the list; a saved 7 in a three-entry list selects row
    // 2.
    list->setCurrentRow(std::clamp(row, 0, list->count() - 1));
}

// A chart whose background colour fills its whole cell, axes included, as a chart panel does;
// the plot itself keeps the window's colour between the charts.
class ChartRect : public QCPAxisRect {
public:
    using QCPAxisRect::QCPAxisRect;

protected:
    void draw(QCPPainter* painter) override
    {
        // `mOuterRect` takes in the margins where the axes are drawn, so the colour fills the
        // whole cell before the axes are painted over it.
        painter->fillRect(mOuterRect, backgroundBrush());
        QCPAxisRect::draw(painter);
    }
};

QFont Sized(QFont font, double factor, bool bold)
{
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

} // namespace

// A title or foot text on a coloured band, the foot in a frame.
class NormsPage::ChartText : public QCPTextElement {
public:
    using QCPTextElement::QCPTextElement;
    // Painted under the text on every draw; `DrawCharts` sets the title's fill to its chart's
    // background.
    QColor Fill;
    QPen Frame = Qt::NoPen;

protected:
    void draw(QCPPainter* painter) override
    {
        painter->fillRect(mOuterRect, Fill);
        if (Frame.style() != Qt::NoPen) {
            painter->setPen(Frame);
            painter->setBrush(Qt::NoBrush);
            painter->setAntialiasing(false);
            // Without antialiasing, and one pixel in from the right and bottom, the frame stays on
            // the cell's own pixels.
            painter->drawRect(mOuterRect.adjusted(0, 0, -1, -1)); // inside the cell
        }
        QCPTextElement::draw(painter);
    }
};

NormsPage::NormsPage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetNorms"), station, seams)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    StringGrid5n = MakeGrid(QStringLiteral("StringGrid5n"), GridHeadings::NormCols,
                            GridHeadings::NormRows, QStringLiteral("Нормы"), this);
    // Its columns, rows and font follow the page's size (`FitGrid`).
    SizedByPage(StringGrid5n, true);
    // Fixed sections with a 1-pixel minimum let `FitGrid` set any width or height, however small.
    StringGrid5n->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid5n->horizontalHeader()->setMinimumSectionSize(1);
    StringGrid5n->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid5n->verticalHeader()->setMinimumSectionSize(1);
    StringGrid5n->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid5n->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    WriteCells(StringGrid5n, GridHeadings::Norms());
    StringGrid5n->item(ValueRow, 0)->setFont(StringGrid5n->font()); // a value, not a heading
    // Only valid columns are kept, so losing the current cell (column −1) leaves the last chosen
    // column for editing.
    connect(StringGrid5n, &QTableWidget::currentCellChanged, this, [this](int, int column) {
        if (column >= 0) selectedColumn_ = column;
    });
    // The context-menu entry does the same as the "Изменить" button.
    ChangeCellItem = Named(new QAction(QStringLiteral("Изменить ячейку"), StringGrid5n),
                           QStringLiteral("ChangeCellItem"));
    connect(ChangeCellItem, &QAction::triggered, this, [this] { BitBtn8kClick(); });
    StringGrid5n->addAction(ChangeCellItem);
    StringGrid5n->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(StringGrid5n);

    // Turns a list of name views into the strings the list widgets take.
    const auto items = [](const auto& names) {
        QStringList list;
        for (QStringView name : names)
            list << name.toString();
        return list;
    };
    ListBox1k = MakeList(QStringLiteral("ListBox1k"), items(NormGroupNames),
                         QStringLiteral("Нормы: группа ТС"), this);
    ListBox2k = MakeList(QStringLiteral("ListBox2k"), items(NormSystemNames),
                         QStringLiteral("Нормы: система нейтрализации"), this);
    ListBox3k = MakeList(QStringLiteral("ListBox3k"),
                         {QStringLiteral("минимальные"), QStringLiteral("повышенные"),
                          QStringLiteral("авто-перекл.")},
                         QStringLiteral("Нормы: режим холостого хода"), this);
    // These fire for mouse and keyboard moves alike; changes made in code go through `SelectRow`,
    // which silences them.
    connect(ListBox1k, &QListWidget::currentRowChanged, this, [this] { ListBox1kClick(); });
    connect(ListBox2k, &QListWidget::currentRowChanged, this, [this] { ListBox2kClick(); });
    connect(ListBox3k, &QListWidget::currentRowChanged, this, [this] { ListBox3kClick(); });

    Edit7 = Named(new QLineEdit(this), QStringLiteral("Edit7"));
    Edit7->setReadOnly(true);
    // Edit7 only reports which idle norms are in force, so it takes no focus or input.
    Edit7->setFocusPolicy(Qt::NoFocus);
    Edit7->setProperty(ShowsProperty, QStringLiteral("Нормы холостого хода в силе"));
    Edit7->setFont(Sized(Edit7->font(), 1.0, true));
    auto* mode = new QVBoxLayout;
    mode->addWidget(ListBox3k);
    mode->addWidget(Edit7);
    mode->addStretch();

    BitBtn8k = MakeButton(QStringLiteral("BitBtn8k"), QStringLiteral("Изменить"), this);
    Edit2k = Named(new QLineEdit(this), QStringLiteral("Edit2k"));
    Edit2k->setProperty(ShowsProperty, QStringLiteral("Новое значение нормы"));
    // Edit2k stays hidden until `BitBtn8kClick` swaps it in for the button; the event filter turns
    // Enter, Escape and double-click into accept or cancel.
    Edit2k->hide();
    Edit2k->installEventFilter(this);
    BitBtn10 = MakeButton(QStringLiteral("BitBtn10"), QStringLiteral("Категории"), this);
    connect(BitBtn8k, &QPushButton::clicked, this, [this] { BitBtn8kClick(); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { BitBtn10Click(); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BitBtn8k);
    buttons->addWidget(Edit2k);
    buttons->addWidget(BitBtn10);
    buttons->addStretch();

    auto* choices = new QHBoxLayout;
    choices->addWidget(ListBox1k, 0, Qt::AlignTop);
    choices->addWidget(ListBox2k, 0, Qt::AlignTop);
    choices->addLayout(mode);
    choices->addLayout(buttons);
    choices->addStretch();
    layout->addLayout(choices);
    FitChoices();

    // Creates `ChartNorms`, so it must run before the next line adds that widget.
    BuildDiagram();
    layout->addWidget(ChartNorms, 1);

    TimerDia.setObjectName(QStringLiteral("TimerDia"));
    // A placeholder; `Start` sets the interval from the settings.
    TimerDia.setInterval(FallbackInterval);
    connect(&TimerDia, &QTimer::timeout, this, [this] { TimerDiaTimer(); });
}

void NormsPage::BuildDiagram()
{
    ChartNorms = Named(new QCustomPlot(this), QStringLiteral("ChartNorms"));
    ChartNorms->setAccessibleName(QStringLiteral("Диаграмма показаний и норм"));
    SizedByPage(ChartNorms);
    QLocale locale = SystemFormats::Locale();
    // Without group separators, the scale shows 2000 as the value fields do.
    locale.setNumberOptions(QLocale::OmitGroupSeparator); // "2000" as the readings show it
    ChartNorms->setLocale(locale);
    const QColor window = palette().color(QPalette::Base);
    ChartNorms->setBackground(window);
    QCPLayoutGrid* grid = ChartNorms->plotLayout();
    // Clearing removes the default axis rect, so the grid holds only the cells added below.
    grid->clear();
    grid->setRowSpacing(0);
    grid->setMargins(QMargins(0, 0, 1, 1)); // the last frames' edges inside the plot

    // What changes at every tick has a buffered layer of its own, so a tick that changes only the
    // values redraws only that layer.
    ChartNorms->addLayer(QStringLiteral("values"), ChartNorms->layer(QStringLiteral("main")));
    values_ = ChartNorms->layer(QStringLiteral("values"));
    // A buffered layer can be replotted alone with `values_->replot()`, as `TimerDiaTimer` does.
    values_->setMode(QCPLayer::lmBuffered);

    for (int ch = 0; ch < NormCharts; ++ch) {
        auto* title = new ChartText(ChartNorms, QString::fromUtf8(ChannelCaptions[ch].Shows));
        title->Fill = window;
        auto* rect = new ChartRect(ChartNorms);
        // Only the top and bottom margins follow the labels; `ScaleDiagram` fixes the side
        // margins.
        rect->setAutoMargins(QCP::msTop | QCP::msBottom);
        rect->axis(QCPAxis::atTop)->setVisible(false);
        auto* foot = new ChartText(ChartNorms, QString());
        foot->Fill = window;
        foot->Frame = QPen(palette().color(QPalette::Mid));
        // In the layout first: the plot's items look for their axis rect there.
        grid->addElement(0, ch, title);
        grid->addElement(1, ch, rect);
        grid->addElement(2, ch, foot);

        QCPAxis* keys = rect->axis(QCPAxis::atBottom);
        keys->setRange(0, KeyEnd);
        keys->setTicks(false);
        keys->setTickLabels(false);
        keys->grid()->setVisible(false);

        QCPAxis* scale = rect->axis(QCPAxis::atLeft);
        // Left scale and right mark axis share the range `0..NormChartScales[ch]`, so a bar and a
        // mark of the same value line up.
        scale->setRange(0, NormChartScales[ch]);
        scale->ticker()->setTickCount(5);
        scale->setSubTicks(false);
        scale->setPadding(2);

        QCPAxis* marks = rect->axis(QCPAxis::atRight);
        marks->setVisible(true);
        marks->setRange(0, NormChartScales[ch]);
        // A text ticker puts labels only at the values `DrawMarks` supplies.
        marks->setTicker(QSharedPointer<QCPAxisTickerText>(new QCPAxisTickerText));
        marks->setSubTicks(false);
        marks->setTickLengthIn(0);
        marks->setTickLengthOut(4);
        marks->setPadding(2);

        auto* bar = new QCPBars(keys, scale);
        bar->setWidth(BarWidth);
        bar->setPen(QPen(palette().color(QPalette::Text)));
        // One data point per bar; `DrawCharts` changes its value in place through `data.begin()`.
        bar->data()->add(QCPBarsData(BarKey, 0));
        bar->setLayer(values_);
        // The foot's text changes with the readings, so it is drawn on the buffered values layer.
        foot->setLayer(values_);
        // The marks on top of the bar, clipped to their own chart.
        for (QCPItemLine*& line : markLines_[ch]) {
            // `MaxMarks` lines per chart are made once and hidden; `DrawMarks` shows and places as
            // many as there are marks.
            line = new QCPItemLine(ChartNorms);
            line->setClipAxisRect(rect);
            for (QCPItemPosition* end : {line->start, line->end})
                end->setAxes(keys, marks);
            line->setVisible(false);
            line->setLayer(values_);
        }

        // Both arrays hold the same title; `titles_` keeps the `ChartText` type, so its `Fill` can
        // be set.
        ChartTitles[ch] = titles_[ch] = title;
        ChartRects[ch] = rect;
        ValueBars[ch] = bar;
        ChartFeet[ch] = foot;
    }
    // The title and foot rows take almost no stretch, so the charts get nearly all the extra
    // height.
    grid->setRowStretchFactors({0.001, 1, 0.001});
    ScaleDiagram();
}

void NormsPage::ShowAtScale(double scale)
{
    // The lists and buttons are fitted before the grid and diagram, and a single replot follows.
    Page::ShowAtScale(scale);
    FitChoices();
    FitGrid();
    ScaleDiagram();
    Replot();
}

void NormsPage::resizeEvent(QResizeEvent* event)
{
    Page::resizeEvent(event);
    // Only the grid is sized by hand; the diagram follows the layout.
    FitGrid();
}

void NormsPage::FitChoices()
{
    SizedByPage(Edit7);
    // The idle-mode field is exactly as wide as the mode list above it.
    Edit7->setFixedWidth(ListBox3k->width());
    // The two buttons and the edit that takes a button's place alike, as wide as the wider caption.
    const QFontMetrics metrics = BitBtn8k->fontMetrics();
    const int caption = std::max(metrics.horizontalAdvance(BitBtn8k->text()),
                                 metrics.horizontalAdvance(BitBtn10->text()));
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn8k, Edit2k, BitBtn10}) {
        SizedByPage(w);
        // Example: with a wider caption of 80 pixels and an average character of 7, each of the
        // three is 80 + 28 = 108 pixels wide.
        w->setFixedWidth(caption + 4 * metrics.averageCharWidth());
    }
}

void NormsPage::FitGrid()
{
    const NormGridMetrics m = NormGridMetricsFor(width(), height());
    QFont font = StringGrid5n->font();
    font.setPixelSize(m.FontPixels);
    // The font is set only when it changes, so repeated resizes don't trigger a fresh layout.
    if (font != StringGrid5n->font()) StringGrid5n->setFont(font);
    for (int c = 0; c < StringGrid5n->columnCount(); ++c)
        StringGrid5n->setColumnWidth(c, m.ColumnWidth);
    for (int r = 0; r < StringGrid5n->rowCount(); ++r)
        StringGrid5n->setRowHeight(r, m.RowHeight);
    // As wide as the page gives (its columns may leave a few pixels free), exactly three rows high.
    StringGrid5n->setFixedHeight(m.RowHeight * StringGrid5n->rowCount() +
                                 2 * StringGrid5n->frameWidth());
}

// The diagram's texts in the page's font: the titles as it is, the feet larger, the scales
// smaller.
void NormsPage::ScaleDiagram()
{
    // Title at the page font's size, foot at 1.25 times and scale labels at 0.85, as the comment
    // above the method says.
    const QFont titleFont = Sized(font(), 1.0, true);
    const QFont footFont = Sized(font(), 1.25, true);
    const QFont tickFont = Sized(font(), 0.85, false);
    const QFontMetrics tickMetrics(tickFont);
    // Fixed side margins: every chart as wide as the others, and no new layout when the marks
    // change.
    const int space = tickMetrics.averageCharWidth();
    // The left margin fits four digits, the right one a "0,000" label, each plus two average
    // characters.
    const int leftMargin = tickMetrics.horizontalAdvance(QStringLiteral("0000")) + 2 * space;
    const int rightMargin = tickMetrics.horizontalAdvance(QStringLiteral("0,000")) + 2 * space;
    ChartNorms->plotLayout()->setColumnSpacing(space);
    // Example: a 20-pixel foot line gives 4 pixels of padding above and below, and never less than
    // 1.
    const int pad = std::max(1, QFontMetrics(footFont).height() / 5);
    for (int ch = 0; ch < NormCharts; ++ch) {
        titles_[ch]->setFont(titleFont);
        ChartFeet[ch]->setFont(footFont);
        ChartFeet[ch]->setMargins(QMargins(2, pad, 2, pad));
        ChartRects[ch]->setMargins(QMargins(leftMargin, 0, rightMargin, 0));
        // A chart narrows with its page down to a bar of a few pixels.
        ChartRects[ch]->setMinimumSize(QSize(tickMetrics.height(), tickMetrics.height()));
        // Room above and below for half of the scale's end labels.
        const int half = tickMetrics.height() / 2 + 1;
        ChartRects[ch]->setMinimumMargins(QMargins(0, half, 0, half));
        for (QCPAxis::AxisType side : {QCPAxis::atLeft, QCPAxis::atRight})
            ChartRects[ch]->axis(side)->setTickLabelFont(tickFont);
    }
    // The diagram never gets shorter than eight lines of the foot font.
    ChartNorms->setMinimumHeight(8 * QFontMetrics(footFont).height());
}

// ---- start-up, the timer and the options ----

void NormsPage::Start()
{
    // `SelectRow` keeps the click handlers quiet, so the idle mode and the grid are worked out
    // explicitly below.
    SelectRow(ListBox1k, station_.Settings().NormGroup);
    SelectRow(ListBox2k, station_.Settings().NormRow);
    SelectRow(ListBox3k, station_.Settings().NormIdleMode);
    normRaised_ = RaisedForIdleMode(IdleMode());
    ShowIdleMode();
    ShowNormGrid();
    TimerDia.setInterval(DiagramInterval(station_.Settings()));
}

void NormsPage::SetDiagramRunning(bool on)
{
    if (!on) {
        TimerDia.stop();
        return;
    }
    TimerDia.setInterval(DiagramInterval(station_.Settings()));
    // An already running timer is left running; only the interval is refreshed.
    if (!TimerDia.isActive()) TimerDia.start();
}

void NormsPage::ApplyOptions()
{
    TimerDia.setInterval(DiagramInterval(station_.Settings()));
    ShowNormBars();
}

NormIdleMode NormsPage::IdleMode() const
{
    // Stored values outside 0..2, the three entries of ListBox3k, are clamped to the nearest mode.
    return NormIdleMode(std::clamp(station_.Settings().NormIdleMode, 0, 2));
}

NormAlarm NormsPage::Alarm() const
{
    return NormAlarm(std::clamp(station_.Settings().AlarmStyle, 0, 4));
}

const NormEntry& NormsPage::SelectedEntry() const
{
    // The entry comes straight from the settings' group and row, so it is always the one the lists
    // show.
    return station_.Norms().Entry(station_.Settings().NormGroup, station_.Settings().NormRow);
}

// ---- the lists ----

void NormsPage::ListBox1kClick()
{
    const int row = ListBox1k->currentRow();
    // Row −1 means the list has no current entry; nothing changes then.
    if (row < 0) return;
    station_.Settings().NormGroup = row;
    EndEdit(); // its text belongs to the entry that was selected
    ShowNormGrid();
}

void NormsPage::ListBox2kClick()
{
    const int row = ListBox2k->currentRow();
    if (row < 0) return;
    station_.Settings().NormRow = row;
    EndEdit();
    ShowNormGrid();
}

void NormsPage::ListBox3kClick()
{
    const int row = ListBox3k->currentRow();
    if (row < 0) return;
    // The idle mode changes only the norm marks, not the grid, so only the bars are redrawn.
    station_.Settings().NormIdleMode = row;
    normRaised_ = RaisedForIdleMode(IdleMode());
    ShowIdleMode();
    ShowNormBars();
}

// ---- the grid and its editing ----

void NormsPage::ShowNormGrid()
{
    // The grid's cells and tooltip come from the group and entry; the bars are redrawn to match.
    const NormGridView view = NormGridFor(station_.Settings().NormGroup, SelectedEntry());
    WriteCells(StringGrid5n, view.Cells);
    StringGrid5n->setToolTip(view.Hint);
    ShowNormBars();
}

void NormsPage::BitBtn8kClick()
{
    // Some groups cannot be edited, and for those only the reason is shown.
    const QString refusal = NormEditRefusal(station_.Settings().NormGroup);
    if (!refusal.isEmpty()) {
        seams_.Inform(this, refusal);
        return;
    }
    // The column is fixed when editing starts, so later clicks in the grid don't change which norm
    // is saved.
    editColumn_ = selectedColumn_;
    const QTableWidgetItem* cell = StringGrid5n->item(ValueRow, editColumn_);
    BitBtn8k->hide();
    // A column with no cell starts the editor empty.
    Edit2k->setText(cell ? cell->text().trimmed() : QString());
    Edit2k->show();
    Edit2k->setFocus();
    Edit2k->selectAll();
}

void NormsPage::Edit2kAccept()
{
    // An editor that is already closed has nothing to accept, so a second Enter or double-click
    // does nothing.
    if (Edit2k->isHidden()) return;
    // The text is read before `EndEdit` hides the editor.
    const QString text = Edit2k->text();
    EndEdit();
    const int group = station_.Settings().NormGroup, row = station_.Settings().NormRow;
    const NormEdit edit = EditNormEntry(SelectedEntry(), group, editColumn_, text);
    if (!edit.Refusal.isEmpty()) {
        seams_.Inform(this, edit.Refusal);
        return;
    }
    // Without a new entry, or when the station does not store it, the grid is left unchanged and
    // no message is shown.
    if (!edit.Entry || !station_.Norms().SetUserEntry(group, row, *edit.Entry)) return;
    ShowNormGrid();
}

void NormsPage::Edit2kCancel()
{
    EndEdit();
}

void NormsPage::EndEdit()
{
    if (Edit2k->isHidden()) return;
    // Focus goes back to the button only if the editor had it, so focus held elsewhere is not
    // taken away.
    const bool hadFocus = Edit2k->hasFocus();
    Edit2k->hide();
    BitBtn8k->show();
    if (hadFocus) BitBtn8k->setFocus();
}

bool NormsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit2k) {
        if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                Edit2kAccept();
                // Returning true consumes the key, so Enter or Escape does not reach the editor or
                // the page as well.
                return true;
            case Qt::Key_Escape:
                Edit2kCancel();
                return true;
            default:
                break;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            Edit2kAccept();
            return true;
        }
    }
    return Page::eventFilter(watched, event);
}

// ---- the categories ----

TForm8* NormsPage::Categories()
{
    // The dialog is made on first use, owned by the page, and reused afterwards.
    if (!categories_) categories_ = new TForm8(this);
    return categories_;
}

void NormsPage::BitBtn10Click()
{
    TForm8* dialog = Categories();
    dialog->FormShow(station_.Settings().NormGroup);
    // Only an accepted dialog changes the group; the grid is redrawn either way.
    if (seams_.Exec(*dialog)) {
        station_.Settings().NormGroup = dialog->ChosenGroup();
        SelectRow(ListBox1k, station_.Settings().NormGroup);
        EndEdit();
    }
    ShowNormGrid();
}

// ---- the diagram ----

void NormsPage::ShowIdleMode()
{
    const IdleModeLook look = IdleModeShown(normRaised_);
    SetFieldText(Edit7, look.Text);
    const QColor colour = ToQColor(look.Colour);
    // The palette is replaced only when the colour differs, with the text forced to black on the
    // new base.
    if (Edit7->palette().color(QPalette::Base) != colour) {
        QPalette p = Edit7->palette();
        p.setColor(QPalette::Base, colour);
        p.setColor(QPalette::Text, Qt::black);
        Edit7->setPalette(p);
    }
}

void NormsPage::ShowNormBars()
{
    const NormEntry& entry = SelectedEntry();
    // The marks depend on the entry and on whether the raised idle norms are in force.
    bars_ = NormBarsFor(entry, normRaised_);
    // The charts' look follows the norms at once, not only at the next tick.
    charts_ = Judged(entry);
    DrawMarks();
    DrawCharts();
    Replot();
}

void NormsPage::TimerDiaTimer()
{
    try {
        readings_ = ReadReadings(station_.Link().Readings(), station_.COCorrected());
        const NormEntry& entry = SelectedEntry();
        // May switch between minimum and raised norms from the engine speed `readings_.n`, the
        // mode and the entry.
        const bool raised = NextNormRaised(IdleMode(), normRaised_, readings_.n, entry);
        if (raised != normRaised_) {
            normRaised_ = raised;
            ShowIdleMode();
            // A mode switch redraws everything with the new marks, so the rest of the tick is
            // skipped.
            ShowNormBars(); // judges and draws with the marks of the new mode
            return;
        }
        const auto charts = Judged(entry);
        if (charts == charts_) return; // steady readings cost no drawing
        // Only the colour fields are compared; if those match, just the value bars and foot texts
        // changed.
        const bool sameLook = std::equal(charts.begin(), charts.end(), charts_.begin(),
                                         [](const NormChart& a, const NormChart& b) {
                                             return a.Bar == b.Bar && a.Foot == b.Foot &&
                                                    a.Background == b.Background &&
                                                    a.Title == b.Title;
                                         });
        charts_ = charts;
        DrawCharts();
        // A change in values only replots the buffered values layer; a change in colours replots
        // the whole plot.
        if (sameLook)
            values_->replot();
        else
            Replot();
    } catch (const std::exception&) {
        // A failed tick leaves the diagram as it was; the next one starts afresh.
    }
}

std::array<NormChart, NormCharts> NormsPage::Judged(const NormEntry& entry) const
{
    auto charts = JudgeReadings(readings_, entry, normRaised_, Alarm());
    // Channels not received, and stale readings, are marked in the charts after they are judged.
    MarkUnknownReadings(charts, readings_, entry, normRaised_,
                        ChannelsReceived(station_.Link().Readings(), station_.COCorrected()),
                        station_.ReadingsStale());
    return charts;
}

void NormsPage::DrawMarks()
{
    const QColor pointer = ToQColor(station_.Settings().PointerColour);
    const QPen pen(pointer, 2);
    for (int ch = 0; ch < NormCharts; ++ch) {
        const std::vector<NormMark>& marks = bars_.Marks[ch];
        QCPAxis* axis = ChartRects[ch]->axis(QCPAxis::atRight);
        QMap<double, QString> ticks;
        for (const NormMark& m : marks)
            ticks.insert(m.Value, m.Label);
        auto ticker = axis->ticker().staticCast<QCPAxisTickerText>();
        // The ticks are replaced only when they differ, which avoids rebuilding the axis on every
        // call.
        if (ticker->ticks() != ticks) ticker->setTicks(ticks);
        axis->setTickLabelColor(pointer);
        axis->setTickPen(pen);
        for (int i = 0; i < MaxMarks; ++i) {
            QCPItemLine* line = markLines_[ch][i];
            // Lines beyond the number of marks are hidden; a mark past `MaxMarks` gets a label but
            // no line.
            const bool shown = i < int(marks.size());
            line->setVisible(shown);
            if (!shown) continue;
            line->setPen(pen);
            line->start->setCoords(0, marks[i].Value);
            // Each mark line spans the chart's full key range, 0 to `KeyEnd`, at the mark's value.
            line->end->setCoords(KeyEnd, marks[i].Value);
        }
    }
}

void NormsPage::DrawCharts()
{
    const QColor window = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    // A title in the window's colour would leave its chart nameless; it is dimmed instead, so
    // "no norm in force" still differs from the red of a norm in force.
    const QColor dimmed = palette().color(QPalette::Disabled, QPalette::Text);
    for (int ch = 0; ch < NormCharts; ++ch) {
        const NormChart& c = charts_[ch];
        // `asWindow` chooses what `Window` means for each part: the window colour for the bar,
        // background and foot, and the dimmed text colour for the title.
        const auto colour = [&](ChartColour part, const QColor& asWindow) -> QColor {
            switch (part) {
            case ChartColour::Quantity:
                return ToQColor(station_.Settings().SeriesColour[ch]);
            case ChartColour::Window:
                return asWindow;
            case ChartColour::Plain:
                return text;
            case ChartColour::Red:
                return ToQColor(Bgr::Red);
            case ChartColour::White:
                return Qt::white;
            case ChartColour::Stale:
                return dimmed;
            }
            return text;
        };
        QCPBarsDataContainer& data = *ValueBars[ch]->data();
        // Each value and colour is written only when it differs, so unchanged charts leave their
        // layers untouched.
        if (data.begin()->value != c.Value) data.begin()->value = c.Value;
        const QColor bar = colour(c.Bar, window);
        if (ValueBars[ch]->brush().color() != bar) ValueBars[ch]->setBrush(bar);
        const QColor background = colour(c.Background, window);
        if (ChartRects[ch]->backgroundBrush().color() != background)
            ChartRects[ch]->setBackground(QBrush(background));
        if (ChartFeet[ch]->text() != c.FootText) ChartFeet[ch]->setText(c.FootText);
        ChartFeet[ch]->setTextColor(colour(c.Foot, window));
        ChartTitles[ch]->setTextColor(colour(c.Title, dimmed));
        titles_[ch]->Fill = background; // the title is on the chart
    }
}

void NormsPage::Replot()
{
    // The plot's buffers are redrawn now, and the widget's repaint is queued.
    ChartNorms->replot(QCustomPlot::rpQueuedRefresh);
}
