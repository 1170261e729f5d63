// Figures of the journal's window (no pass or fail), offscreen, over a workplace's journal of many
// protocols: the window shown with its first rows, a vehicle number typed (one and three
// characters), the next page fetched as the table is scrolled to its end, and the window's rows
// exported. The journal is SQLite, filled once by the database itself.
//   bench_journal_window [--rows N, default 1000000] [--folder F]
// F keeps the journal for the next run (bench_journal's --folder works too), which then does not
// fill it again. The goal: the first rows at once (<= 200 ms), typing answered within a frame or
// two after its pause.

#include "JournalFill.h"
#include "common/SystemFormats.h"
#include "station/Station.h"
#include "ui/Seams.h"
#include "ui/dialogs/JournalWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using bench::Median;

namespace {

double Ms(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SystemFormats::PinLocale(QLocale(QLocale::Russian, QLocale::Russia));
    int rows = 1000000;
    QString folder;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--rows") rows = std::max(1, args[i + 1].toInt());
        if (args[i] == u"--folder") folder = args[i + 1];
    }
    QTemporaryDir temporary;
    const QString dir = folder.isEmpty() ? temporary.path() : folder;
    QDir().mkpath(dir);

    {
        Journal make; // the schema
        make.Open(dir, {});
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"fill"_s);
        db.setDatabaseName(QDir(dir).filePath(QLatin1String(JournalFileName)));
        db.open();
        QSqlQuery count(db);
        count.exec(u"SELECT count(*) FROM protocols"_s);
        count.next();
        const int there = count.value(0).toInt();
        count.finish();
        if (there < rows) {
            QElapsedTimer timer;
            timer.start();
            QSqlQuery(db).exec(u"PRAGMA synchronous = OFF"_s);
            if (!bench::Fill(db, Dialect::SQLite, rows)) return 1;
            std::printf("filled %d protocols in %.1f s\n", rows, timer.nsecsElapsed() / 1e9);
        } else {
            rows = there;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(u"fill"_s);
    std::printf("the journal window over %d protocols (SQLite)\n", rows);

    Station station(dir);
    station.Load();
    SystemSeams seams;
    QElapsedTimer timer;
    timer.start();
    JournalWindow window(station, seams);
    window.show();
    QApplication::processEvents();
    std::printf("  made and shown with its first %d rows: %.1f ms\n", window.RowsShown(),
                Ms(timer));

    auto* vehicle = window.findChild<QLineEdit*>(u"Edit1J"_s);
    auto* table = window.findChild<QTableView*>(u"StringGridJ"_s);
    const auto typed = [&](const QString& text) {
        vehicle->setText(text);
        window.TimerJTimer(); // the pause after typing is over
        QApplication::processEvents();
    };
    for (int length : {1, 3}) {
        int found = 0;
        const double ms = Median(21, [&](int k) {
            QString prefix = bench::PlateLetters.mid((k * 5) % 12, 1);
            if (length > 1) prefix += u"%1"_s.arg((k * 7) % 100, 2, 10, QChar(u'0'));
            typed(prefix);
            found += window.RowsShown();
        });
        std::printf("  a vehicle number of %d character%s typed: the table shows it in %.1f ms "
                    "(%d rows a time on average)\n",
                    length, length > 1 ? "s" : "", ms, found / 21);
    }
    typed({});
    const double next = Median(10, [&](int) {
        table->scrollToBottom();
        QApplication::processEvents();
    });
    std::printf("  scrolled to the end: the next page in %.1f ms (%d rows held)\n", next,
                window.RowsShown());
    return 0;
}
