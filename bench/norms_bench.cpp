// Figures of the norm diagram on "Нормы" (no pass or fail), on the offscreen platform with the page
// at 1000 x 700: one TimerDia tick with readings that change every tick, the same with the
// window's repaint that follows, a tick with steady readings, and for comparison the same charts
// drawn as seven plots instead of one.
//   bench_norms [ticks, default 500]

#include "common/SystemFormats.h"
#include "measure/ChannelCaptions.h"
#include "station/Station.h"
#include "ui/Seams.h"
#include "ui/pages/NormsPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <qcustomplot.h>

namespace {

// Readings that change every tick: `wide` sweeps them across the norms (the look of the charts
// and the idle mode change often), otherwise they wander within the norms of minimum idle.
void SetReadings(Station& s, int i, bool wide)
{
    const auto set = [&](Line::ValueKey key, const QString& text) {
        s.Link().Table().Set(key.Group, key.Item, text);
    };
    if (wide) {
        set(Line::Key::CO, QString::number(0.2 + (i % 45) * 0.1, 'f', 2));
        set(Line::Key::CH, QString::number(50 + (i * 37) % 1900));
        set(Line::Key::Speed, QString::number(700 + (i * 53) % 3000));
    } else {
        set(Line::Key::CO, QString::number(1.0 + (i % 20) * 0.01, 'f', 2));
        set(Line::Key::CH, QString::number(100 + i % 50));
        set(Line::Key::Speed, QString::number(800 + i % 60));
    }
    set(Line::Key::CO2, QString::number(10 + (i % 50) * 0.1, 'f', 2));
    set(Line::Key::O2, QString::number((i % 30) * 0.1, 'f', 2));
    set(Line::Key::Lambda, QString::number(0.9 + (i % 20) * 0.01, 'f', 3));
    set(Line::Key::NOx, QString::number((i * 11) % 4000));
}

// Mean microseconds of `run(i)` over `count` calls, after a few to warm up.
double MeanMicroseconds(int count, const std::function<void(int)>& run)
{
    for (int i = 0; i < 10; ++i)
        run(i);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i)
        run(i + 10);
    return t.nsecsElapsed() / 1e3 / count;
}

// The same seven charts, one plot each: a title, the value bar, the norm axis and a foot text.
struct SevenPlots {
    QWidget host;
    std::array<QCustomPlot*, NormCharts> plots{};
    std::array<QCPBars*, NormCharts> bars{};
    std::array<QCPTextElement*, NormCharts> feet{};

    SevenPlots()
    {
        auto* layout = new QHBoxLayout(&host);
        for (int ch = 0; ch < NormCharts; ++ch) {
            auto* plot = new QCustomPlot(&host);
            plot->plotLayout()->insertRow(0);
            plot->plotLayout()->addElement(
                0, 0, new QCPTextElement(plot, QString::fromUtf8(ChannelCaptions[ch].Shows)));
            plot->plotLayout()->addElement(2, 0, feet[ch] = new QCPTextElement(plot, "0"));
            plot->xAxis->setRange(0, 2);
            plot->xAxis->setTicks(false);
            plot->yAxis->setRange(0, NormChartScales[ch]);
            plot->yAxis2->setVisible(true);
            plot->yAxis2->setRange(0, NormChartScales[ch]);
            bars[ch] = new QCPBars(plot->xAxis, plot->yAxis);
            bars[ch]->data()->add(QCPBarsData(1, 0));
            layout->addWidget(plot);
            plots[ch] = plot;
        }
        host.resize(1000, 480);
        host.show();
    }
    void Draw(const std::array<NormChart, NormCharts>& charts)
    {
        for (int ch = 0; ch < NormCharts; ++ch) {
            bars[ch]->data()->begin()->value = charts[ch].Value;
            bars[ch]->setBrush(charts[ch].Violated ? Qt::red : Qt::blue);
            feet[ch]->setText(charts[ch].FootText);
            plots[ch]->replot(QCustomPlot::rpQueuedRefresh);
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SystemFormats::PinLocale(QLocale(QLocale::Russian, QLocale::Russia));
    const int ticks = argc > 1 ? std::max(1, atoi(argv[1])) : 500;

    QTemporaryDir dir;
    Station station(dir.path());
    SystemSeams seams;
    station.Settings().NormIdleMode = 2; // the automatic switching works at the ticks too
    NormsPage page(station, seams);
    page.Start();
    page.resize(1000, 700);
    page.show();
    QApplication::processEvents();

    for (bool wide : {false, true}) {
        const char* what = wide ? "readings crossing the norms" : "readings within the norms";
        const double tick = MeanMicroseconds(ticks, [&](int i) {
            SetReadings(station, i, wide);
            page.TimerDiaTimer();
        });
        const double painted = MeanMicroseconds(ticks, [&](int i) {
            SetReadings(station, i, wide);
            page.TimerDiaTimer();
            QApplication::processEvents(); // the queued repaint of the plot
        });
        std::printf("one TimerDia tick, %s: %.0f us; with the window's repaint: %.0f us "
                    "(means of %d)\n",
                    what, tick, painted, ticks);
    }
    SetReadings(station, 0, false);
    const double steady = MeanMicroseconds(ticks, [&](int) { page.TimerDiaTimer(); });
    std::printf("one tick, readings steady (nothing to draw): %.1f us mean of %d\n", steady, ticks);

    SevenPlots seven;
    QApplication::processEvents();
    const NormEntry entry = station.Norms().Entry(0, 0);
    const double sevenTick = MeanMicroseconds(ticks, [&](int i) {
        SetReadings(station, i, true);
        seven.Draw(JudgeReadings(ReadReadings(station.Link().Readings(), false), entry, false,
                                 NormAlarm::FootText));
        QApplication::processEvents();
    });
    std::printf("for comparison, seven plots of one chart each, every chart redrawn, with repaint: "
                "%.0f us mean of %d\n",
                sevenTick, ticks);
    return 0;
}
