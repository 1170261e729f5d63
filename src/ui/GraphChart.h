#pragma once
// `Chart3`, the graph page's chart: eight channel lines over a time axis of point positions, the
// time labels of the points written bottom to top (only as many as fit), a red cursor line, a
// two-line title and the legend. It mirrors a `GraphModel`: after a recording tick only the
// points that changed are touched, so a tick costs the same at 1 000 or 100 000 points.

#include "measure/Readings.h"
#include "recording/GraphModel.h"

#include <qcustomplot.h>

#include <array>
#include <cstdint>

class TimeLabelTicker;

// How the chart looks, as the settings keep it (colours 0x00BBGGRR, display channel order).
struct ChartLook {
    std::array<uint32_t, ChannelCount> SeriesColour{};
    std::array<bool, ChannelCount> SeriesHidden{};
    FullScales FullScale = DefaultFullScales;
    uint32_t BackColour = 0xFFFFFF;
    uint32_t FontColour = 0;
    int LineWidth = 2;
    bool LegendHidden = false;
};

// The legend title of a channel: "CO : 5 %", "CH:2000ppm", "lam.: 2.00" ...
QString LegendTitle(Channel channel, const FullScales& scales);

class GraphChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit GraphChart(QWidget* parent = nullptr);

    // The model's points after a tick: the lines follow with the least work.
    void Follow(const GraphModel& model);
    // The model's points from scratch (a cleared or loaded graph, new full scales).
    void Rebuild(const GraphModel& model);
    // The time axis from the model (after a tick moved it, or the settings changed its width).
    void ShowAxis(const GraphModel& model);

    void ApplyLook(const ChartLook& look);
    // The texts of the axes, the legend and the title in `font` (the title bold).
    void UseFont(const QFont& font);
    // The chart on white (pictures, paper) or on its own background colour again.
    void ShowOnWhite(bool white);
    // Draws the whole chart at `size` onto a foreign device (a printer, a metafile) as vectors;
    // false when the device could not be painted on.
    bool PaintOn(QPaintDevice& device, QSize size);
    void SetSeriesVisible(Channel channel, bool visible);
    void SetTitle(const QStringList& lines);
    QStringList TitleLines() const;

    // The red line at `position` from 0 to 1000, or none.
    void ShowCursor(int32_t position);
    void HideCursor();
    bool CursorShown() const;

    // The chart's channel line and its data, for checks and pictures.
    QCPGraph* Series(Channel channel) const { return series_[size_t(channel)]; }

signals:
    // A click (not a drag) on the plot area at time-axis value `x`.
    void PlotClicked(double x);
    void LegendClicked();
    void AxisClicked();
    // The user dragged the time axis.
    void Panned(double min, double max);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitLabels();
    void SetBackColour(const QColor& colour);

    std::array<QCPGraph*, ChannelCount> series_{};
    QCPGraph* cursor_ = nullptr;
    QCPTextElement* title_ = nullptr;
    QSharedPointer<TimeLabelTicker> ticker_;
    const GraphModel* model_ = nullptr;
    QColor backColour_ = Qt::white;
    int64_t droppedSeen_ = 0;
    QPoint pressedAt_;
    bool settingAxis_ = false;
};
