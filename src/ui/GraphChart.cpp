#include "ui/GraphChart.h"

#include "common/SystemFormats.h"
#include "ui/Colours.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr double AxisBottom = 30, AxisTop = 1030;
constexpr int ClickSlack = 3; // pixels a press may move and still be a click

} // namespace

// Time labels at point positions, as many as fit side by side when written upright.
class TimeLabelTicker : public QCPAxisTicker {
public:
    const GraphModel* Model = nullptr;
    int Room = 10; // labels that fit across the axis

protected:
    double getTickStep(const QCPRange& range) override
    {
        const double width = std::max(1.0, range.size());
        return std::max(1.0, std::ceil(width / std::max(1, Room)));
    }
    int getSubTickCount(double) override { return 0; }
    QVector<double> createTickVector(double step, const QCPRange& range) override
    {
        QVector<double> ticks;
        const double first = std::ceil(std::max(0.0, range.lower) / step) * step;
        for (double x = first; x <= range.upper; x += step)
            ticks << x;
        return ticks;
    }
    QString getTickLabel(double tick, const QLocale&, QChar, int) override
    {
        if (!Model) return {};
        const auto position = int32_t(std::lround(tick));
        if (Model->GraphPointCount() == 0)
            return position == 0 ? EmptyGraphLabel.toString() : QString();
        const auto index = Model->IndexAt(position);
        return index ? Model->Label(*index) : QString();
    }
};

QString LegendTitle(Channel channel, const FullScales& scales)
{
    const int32_t fs = ScaleOf(scales, channel);
    const QString n = QString::number(fs);
    switch (channel) {
    case ChCO:
        return QStringLiteral("CO : ") + n + QStringLiteral(" %");
    case ChCH:
        return QStringLiteral("CH:") + n + QStringLiteral("ppm");
    case ChCO2:
        return QStringLiteral("CO2 : ") + n + QStringLiteral(" %");
    case ChO2:
        return QStringLiteral("O2 : ") + n + QStringLiteral(" %");
    case ChN:
        return QStringLiteral("n: ") + n + QStringLiteral("об\\мин");
    case ChLambda:
        return QStringLiteral("lam.: ") + SystemFormats::Fixed(fs / 10.0, 2);
    case ChNOx:
        return QStringLiteral("NOx: ") + n + QStringLiteral("ppm");
    case ChOil:
    case ChannelCount:
        break;
    }
    return QStringLiteral("Tмас: ") + n + QStringLiteral("град");
}

GraphChart::GraphChart(QWidget* parent) : QCustomPlot(parent)
{
    setObjectName(QStringLiteral("Chart3"));
    setAccessibleName(QStringLiteral("График"));
    setNoAntialiasingOnDrag(true);
    setPlottingHint(QCP::phCacheLabels, true);
    for (int c = 0; c < ChannelCount; ++c) {
        QCPGraph* g = addGraph();
        g->setAdaptiveSampling(true);
        g->setName(LegendTitle(Channel(c), DefaultFullScales));
        series_[size_t(c)] = g;
    }
    cursor_ = addGraph();
    cursor_->setPen(QPen(Qt::red, 2));
    cursor_->removeFromLegend();

    ticker_ = QSharedPointer<TimeLabelTicker>::create();
    xAxis->setTicker(ticker_);
    xAxis->setTickLabelRotation(-90);
    xAxis->setSubTicks(false);
    xAxis->setRange(0, 250);
    yAxis->setRange(AxisBottom, AxisTop);
    yAxis->setSubTicks(false);

    plotLayout()->insertRow(0);
    title_ = new QCPTextElement(this, QString());
    plotLayout()->addElement(0, 0, title_);
    legend->setVisible(true);
    axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);

    setInteractions(QCP::iRangeDrag);
    axisRect()->setRangeDrag(Qt::Horizontal);
    connect(xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this](const QCPRange& r) {
                if (!settingAxis_) emit Panned(r.lower, r.upper);
            });
    connect(this, &QCustomPlot::legendClick, this, [this] { emit LegendClicked(); });
    connect(this, &QCustomPlot::axisClick, this, [this] { emit AxisClicked(); });
}

void GraphChart::Rebuild(const GraphModel& model)
{
    model_ = &model;
    ticker_->Model = &model;
    droppedSeen_ = model.DroppedAtFront();
    const qsizetype n = model.GraphPointCount();
    for (int c = 0; c < ChannelCount; ++c) {
        QVector<QCPGraphData> data(n);
        for (qsizetype i = 0; i < n; ++i)
            data[i] = QCPGraphData(model.Position(i), model.Point(i).Y[size_t(c)]);
        series_[size_t(c)]->data()->set(data, true);
    }
    ShowAxis(model);
}

void GraphChart::Follow(const GraphModel& model)
{
    if (model_ != &model) return Rebuild(model);
    const qsizetype n = model.GraphPointCount();
    const auto dropped = qsizetype(model.DroppedAtFront() - droppedSeen_);
    QCPGraphDataContainer& first = *series_[0]->data();
    const qsizetype had = first.size();
    if (dropped < 0 || dropped > had) return Rebuild(model);

    // The points that stay keep their positions while their values move left; the last two of
    // them and all after may differ from what the chart holds, so they are written anew.
    const qsizetype kept = had - dropped;
    const qsizetype from = std::max<qsizetype>(0, std::min(kept, n) - 2);
    if (from > 0 && (first.at(int(from - 1))->key != model.Position(from - 1) ||
                     first.constBegin()->key != model.Position(0)))
        return Rebuild(model); // positions were renumbered (the total was lowered)
    for (int c = 0; c < ChannelCount; ++c) {
        QCPGraphDataContainer& data = *series_[size_t(c)]->data();
        if (dropped > 0) {
            const auto d = data.begin();
            for (qsizetype i = 0; i < kept; ++i)
                d[i].value = d[i + dropped].value;
        }
        if (from == 0)
            data.clear();
        else if (from < data.size())
            data.removeAfter(data.at(int(from - 1))->key); // the keys after it

        for (qsizetype i = from; i < n; ++i)
            data.add(QCPGraphData(model.Position(i), model.Point(i).Y[size_t(c)]));
    }
    droppedSeen_ = model.DroppedAtFront();
    ShowAxis(model);
}

void GraphChart::ShowAxis(const GraphModel& model)
{
    settingAxis_ = true;
    xAxis->setRange(model.AxisMin(), model.AxisMax());
    settingAxis_ = false;
    FitLabels();
}

void GraphChart::FitLabels()
{
    // Upright labels stand one text height apart at the least.
    const int pitch = QFontMetrics(xAxis->tickLabelFont()).height() + 4;
    ticker_->Room = std::max(1, axisRect()->width() / pitch);
}

void GraphChart::ApplyLook(const ChartLook& look)
{
    for (int c = 0; c < ChannelCount; ++c) {
        QCPGraph* g = series_[size_t(c)];
        g->setPen(QPen(ToQColor(look.SeriesColour[size_t(c)]), std::max(1, look.LineWidth)));
        g->setName(LegendTitle(Channel(c), look.FullScale));
        g->setVisible(!look.SeriesHidden[size_t(c)]);
    }
    backColour_ = ToQColor(look.BackColour);
    SetBackColour(backColour_);
    const QColor font = ToQColor(look.FontColour);
    for (QCPAxis* axis : {xAxis, yAxis}) {
        axis->setTickLabelColor(font);
        axis->setLabelColor(font);
    }
    title_->setTextColor(font);
    legend->setVisible(!look.LegendHidden);
}

void GraphChart::UseFont(const QFont& font)
{
    for (QCPAxis* axis : {xAxis, yAxis}) {
        axis->setTickLabelFont(font);
        axis->setLabelFont(font);
    }
    // The legend's line samples and gaps in proportion to its text.
    const int line = QFontMetrics(font).height();
    legend->setFont(font);
    legend->setIconSize(2 * line, line);
    legend->setIconTextPadding(line / 2);
    legend->setRowSpacing(0);
    legend->setMargins(QMargins(line / 2, line / 4, line / 2, line / 4));
    for (int i = 0; i < legend->itemCount(); ++i)
        if (QCPAbstractLegendItem* item = legend->item(i)) item->setFont(font);
    QFont bold = font;
    bold.setBold(true);
    title_->setFont(bold);
    FitLabels();
    replot(rpQueuedReplot);
}

void GraphChart::SetBackColour(const QColor& colour)
{
    setBackground(colour);
    axisRect()->setBackground(colour);
    legend->setBrush(colour);
}

void GraphChart::ShowOnWhite(bool white)
{
    SetBackColour(white ? QColor(Qt::white) : backColour_);
}

bool GraphChart::PaintOn(QPaintDevice& device, QSize size)
{
    QCPPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    toPainter(&painter, size.width(), size.height());
    painter.end();
    return true;
}

void GraphChart::SetSeriesVisible(Channel channel, bool visible)
{
    series_[size_t(channel)]->setVisible(visible);
}

void GraphChart::SetTitle(const QStringList& lines)
{
    title_->setText(lines.join(QLatin1Char('\n')));
}

QStringList GraphChart::TitleLines() const
{
    return title_->text().split(QLatin1Char('\n'));
}

void GraphChart::ShowCursor(int32_t position)
{
    cursor_->data()->set({QCPGraphData(position, 0), QCPGraphData(position, 1000)}, true);
    // Two points at one key: drawn as the vertical line between them.
    cursor_->setLineStyle(QCPGraph::lsLine);
}

void GraphChart::HideCursor()
{
    cursor_->data()->clear();
}

bool GraphChart::CursorShown() const
{
    return !cursor_->data()->isEmpty();
}

void GraphChart::mousePressEvent(QMouseEvent* event)
{
    pressedAt_ = event->pos();
    QCustomPlot::mousePressEvent(event);
}

void GraphChart::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = (event->pos() - pressedAt_).manhattanLength() <= ClickSlack;
    const QPoint at = event->pos();
    QCustomPlot::mouseReleaseEvent(event);
    if (click && event->button() == Qt::LeftButton && axisRect()->rect().contains(at) &&
        !(legend->visible() && legend->outerRect().contains(at)))
        emit PlotClicked(xAxis->pixelToCoord(at.x()));
}

void GraphChart::resizeEvent(QResizeEvent* event)
{
    QCustomPlot::resizeEvent(event);
    FitLabels();
}
