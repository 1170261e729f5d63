// Figures of the pages keeping their proportions (no pass or fail), on the offscreen platform: the
// main window resized in turn through 400 x 300 ... 1600 x 1200 with the view's pages shown at
// the new scale, until every layout has settled, for both views; and one page shown at a new
// scale by itself.
//   bench_layout [rounds, default 5]

#include "common/SystemFormats.h"
#include "ui/MainWindow.h"
#include "ui/Seams.h"
#include "ui/pages/DataPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr QSize Sizes[] = {{400, 300},  {640, 480},  {800, 600},
                           {1024, 768}, {1200, 900}, {1600, 1200}};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZORG_PORTS", "1=/nonexistent/zorg-bench-port");
    QApplication app(argc, argv);
    SystemFormats::PinLocale(QLocale(QLocale::Russian, QLocale::Russia));
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir dir;
    SystemSeams seams;
    TForm1 window(dir.path(), seams);
    window.Home().Settings().ServiceMode = TProgramSettings::ServiceModeOn;
    window.show();
    window.FormShow(QSize(1920, 1440));
    QApplication::processEvents();

    for (const char* view : {"user view", "adjustment view"}) {
        std::vector<double> steps;
        for (int r = 0; r < rounds; ++r)
            for (const QSize size : Sizes) {
                QElapsedTimer clock;
                clock.start();
                window.resize(size);
                window.Panel3DblClick();
                for (int i = 0; i < 4; ++i)
                    QApplication::processEvents();
                steps.push_back(clock.nsecsElapsed() / 1e6);
            }
        std::sort(steps.begin(), steps.end());
        double sum = 0;
        for (double s : steps)
            sum += s;
        std::printf("%s: a new window size laid out and settled: mean %.1f ms, median %.1f ms, "
                    "longest %.1f ms (%zu steps)\n",
                    view, sum / double(steps.size()), steps[steps.size() / 2], steps.back(),
                    steps.size());
        window.SwitchViewClick();
    }

    const int scales = 50;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < scales; ++i)
        window.findChild<DataPage*>()->ShowAtScale(0.5 + i % 10 * 0.15);
    std::printf("\"ДАННЫЕ\" shown at a new scale by itself: %.2f ms (mean of %d)\n",
                clock.nsecsElapsed() / 1e6 / scales, scales);
    return 0;
}
