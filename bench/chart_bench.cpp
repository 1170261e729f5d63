// Figures of the graph page's chart (no pass or fail), offscreen at 1000 × 600 pixels, for graphs
// of 1 000, 10 000 and 100 000 points: one recording tick on a full graph (the model's tick and
// the chart following it), a repaint with `PointsOnScreen` (250) positions visible and with the
// whole graph visible, opening a .dan file of 32 767 points onto the chart, and the memory a
// full 100 000-point graph takes above an empty one.
//   bench_chart [ticks, default 500]

#include "recording/GraphFile.h"
#include "ui/GraphChart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

TReadings Snapshot(int k)
{
    TReadings r;
    r.CO = 0.5 + (k % 100) * 0.01;
    r.CH = 100 + k % 500;
    r.CO2 = 14.0 - (k % 37) * 0.05;
    r.O2 = 0.5 + (k % 13) * 0.1;
    r.Lambda = 1.0 + (k % 10) * 0.001;
    r.n = 800 + k % 300;
    r.NOx = 150 + k % 77;
    r.Tmas = 85 + (k % 20) * 0.5;
    return r;
}

long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

double Ms(const QElapsedTimer& t, int count)
{
    return double(t.nsecsElapsed()) / count / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? std::max(1, atoi(argv[1])) : 500;

    std::printf("%9s %16s %18s %18s\n", "points", "tick when full", "repaint 250 shown",
                "repaint all shown");
    for (int32_t points : {1000, 10000, 100000}) {
        GraphSettings s;
        s.TotalPoints = points - 1; // full at `points`
        s.PointsOnScreen = 250;
        s.ShiftByOne = true;
        GraphModel model;
        model.ClearGraph(QDate(2024, 3, 5), s.PointsOnScreen);
        GraphChart chart;
        chart.resize(1000, 600);
        const QTime start(8, 0);
        for (int k = 0; k < points; ++k)
            model.Tick(Snapshot(k), start.addSecs(k), s);
        chart.Rebuild(model);
        chart.replot(QCustomPlot::rpImmediateRefresh);

        QElapsedTimer t;
        t.start();
        for (int k = 0; k < ticks; ++k) {
            model.Tick(Snapshot(k), start.addSecs(k), s);
            chart.Follow(model);
        }
        const double tick = Ms(t, ticks);

        const int repaints = 20;
        t.restart();
        for (int k = 0; k < repaints; ++k)
            chart.replot(QCustomPlot::rpImmediateRefresh);
        const double shown = Ms(t, repaints);

        chart.xAxis->setRange(0, points + 1);
        t.restart();
        for (int k = 0; k < repaints; ++k)
            chart.replot(QCustomPlot::rpImmediateRefresh);
        const double all = Ms(t, repaints);
        std::printf("%9d %13.3f ms %15.2f ms %15.2f ms\n", points, tick, shown, all);
    }

    {
        GraphModel graph;
        graph.ClearGraph(QDate(2024, 3, 5), 250);
        for (int k = 0; k < 32767; ++k)
            graph.AppendPoint(ScaledPoint(Snapshot(k), DefaultFullScales, QTime(0, 0).addSecs(k)));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("g.dan"));
        if (!SaveDanFile(path, graph, DefaultFullScales, {})) return 1;
        GraphChart chart;
        chart.resize(1000, 600);
        const int opens = 10;
        QElapsedTimer t;
        t.start();
        for (int k = 0; k < opens; ++k) {
            GraphModel loaded;
            LoadIntoGraph(loaded, LoadDanFile(path, DefaultFullScales), 250);
            chart.Rebuild(loaded);
            chart.replot(QCustomPlot::rpImmediateRefresh);
            chart.Rebuild(graph); // the chart must not point at the model going away
        }
        std::printf("opening a .dan of 32 767 points onto the chart, drawn: %.1f ms\n",
                    Ms(t, opens));
    }

    {
        GraphSettings s;
        s.TotalPoints = 100000;
        GraphModel model;
        model.ClearGraph(QDate(2024, 3, 5), s.PointsOnScreen);
        GraphChart chart;
        chart.resize(1000, 600);
        chart.Rebuild(model);
        chart.replot(QCustomPlot::rpImmediateRefresh);
        const long before = ResidentKb();
        const QTime start(8, 0);
        for (int k = 0; k <= s.TotalPoints; ++k) {
            model.Tick(Snapshot(k), start.addSecs(k), s);
            chart.Follow(model);
        }
        chart.replot(QCustomPlot::rpImmediateRefresh);
        std::printf("memory of a full 100 000-point graph above an empty one: %.1f MB\n",
                    (ResidentKb() - before) / 1024.0);
    }
    return 0;
}
