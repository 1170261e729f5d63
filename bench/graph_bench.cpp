// Figures of the graph's data model (no pass or fail): the cost of one recording tick on a full
// graph, which drops its oldest point(s) and adds the newest, for graphs of 1 000, 10 000 and
// 100 000 points, shifting by one and by percent; and the time to read a .dan file of 32 767
// points.
//   bench_graph [ticks, default 200000]

#include "recording/GraphFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

TReadings Snapshot(int k)
{
    TReadings r;
    r.CO = 0.5 + (k % 100) * 0.01;
    r.CH = 100 + k % 500;
    r.CO2 = 14.0;
    r.O2 = 0.5;
    r.Lambda = 1.0 + (k % 10) * 0.001;
    r.n = 800 + k % 300;
    r.NOx = 150;
    r.Tmas = 85;
    return r;
}

double NanosecondsPerTick(int32_t total, bool byOne, int ticks)
{
    GraphSettings s;
    s.TotalPoints = total;
    s.PointsOnScreen = 250;
    s.ShiftByOne = byOne;
    GraphModel graph;
    graph.ClearGraph(QDate(2024, 3, 5), s.PointsOnScreen);
    const QTime start(8, 0);
    for (int k = 0; k <= total; ++k) // fill it
        graph.Tick(Snapshot(k), start, s);
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < ticks; ++k)
        graph.Tick(Snapshot(k), start.addMSecs(k), s);
    return double(timer.nsecsElapsed()) / ticks;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int ticks = argc > 1 ? std::max(1, atoi(argv[1])) : 200000;

    std::printf("one tick on a full graph (%d ticks each)\n", ticks);
    for (int32_t total : {1000, 10000, 100000})
        std::printf("  %6d points: by one %7.0f ns, by percent %7.0f ns\n", total,
                    NanosecondsPerTick(total, true, ticks),
                    NanosecondsPerTick(total, false, ticks));

    GraphModel graph;
    graph.ClearGraph(QDate(2024, 3, 5), 250);
    for (int k = 0; k < 32767; ++k)
        graph.AppendPoint(ScaledPoint(Snapshot(k), DefaultFullScales, QTime(0, 0).addSecs(k)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("g.dan"));
    if (!SaveDanFile(path, graph, DefaultFullScales, {QStringLiteral("A1"), QStringLiteral("B")}))
        return 1;
    const int reads = 20;
    QElapsedTimer timer;
    timer.start();
    qsizetype points = 0;
    for (int i = 0; i < reads; ++i) {
        GraphModel loaded;
        const DanLoad load = LoadDanFile(path, DefaultFullScales);
        LoadIntoGraph(loaded, load, 250);
        points += loaded.GraphPointCount();
    }
    std::printf("reading a .dan of 32767 points into a graph: %.2f ms (%lld points)\n",
                double(timer.nsecsElapsed()) / reads / 1e6, static_cast<long long>(points / reads));
    timer.restart();
    for (int i = 0; i < reads; ++i)
        if (!SaveDanFile(path, graph, DefaultFullScales, {})) return 1;
    std::printf("writing it: %.2f ms\n", double(timer.nsecsElapsed()) / reads / 1e6);
    return 0;
}
