// Figures of the journal (no pass or fail), with a million protocols in it: the prefix search of
// a vehicle number, one protocol recorded, the first page of the table (what the window shows
// first) and the next one, on the workplace's SQLite file and on a PostgreSQL server; and the
// serial numbers eight workplaces issue per second through one server, with the duplicates
// found among them (there must be none).
//   bench_journal [--rows N] [--server DIR] [--seconds S] [--folder F]
// DIR is a server tests/journal/pg.sh started (scripts/bench.sh starts one); without it only the
// SQLite figures are printed. F keeps the SQLite journal for the next run, which then does not
// fill it again. The goals: search <= 20 ms, insert <= 5 ms, first rows <= 200 ms,
// >= 200 numbers/s.

#include "JournalFill.h"
#include "common/SystemFormats.h"
#include "journal/Journal.h"
#include "journal/JournalStore.h"
#include "reports/ExhaustReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;
using bench::Fill;
using bench::Median;
using bench::PlateLetters;
using bench::Sample;

namespace {

double Worst(int times, const std::function<void(int)>& call)
{
    double worst = 0;
    for (int k = 0; k < times; ++k) {
        QElapsedTimer timer;
        timer.start();
        call(k);
        worst = std::max(worst, timer.nsecsElapsed() / 1e6);
    }
    return worst;
}

QString Prefix(int k, int length)
{
    QString prefix = PlateLetters.mid((k * 5) % 12, 1);
    if (length > 1) prefix += u"%1"_s.arg((k * 7) % 100, 2, 10, QChar(u'0')).left(length - 1);
    return prefix;
}

void Figures(Journal& journal, const char* where)
{
    int found = 0;
    const double search3 = Median(100, [&](int k) {
        found += journal.Protocols({Prefix(k, 3), {}, {}, {}}, {}, 50).Rows.size();
    });
    const double search3Worst = Worst(100, [&](int k) {
        journal.Protocols({Prefix(k + 1000, 3), {}, {}, {}}, {}, 50);
    });
    const double search1 = Median(12, [&](int k) {
        journal.Protocols({Prefix(k, 1), {}, {}, {}}, {}, 50);
    });
    const double owner = Median(50, [&](int k) {
        journal.Protocols({{}, u"владелец %1"_s.arg(k * 97 % 50000), {}, {}}, {}, 50);
    });
    Journal::Page first;
    const double firstPage = Median(20, [&](int) { first = journal.Protocols({}, {}, 200); });
    const double nextPage = Median(20, [&](int) { journal.Protocols({}, first.Next, 200); });
    const double opened = Median(50, [&](int k) { journal.Protocol(first.Rows[k % 200].Id); });
    std::printf("  %s: vehicle prefix of 3 (50 rows) %.2f ms (worst of 100: %.2f ms, %d rows "
                "found), of 1: %.2f ms; owner %.2f ms\n",
                where, search3, search3Worst, found, search1, owner);
    std::printf("  %s: first page of 200 rows %.2f ms, the next %.2f ms, one protocol opened "
                "%.2f ms\n",
                where, firstPage, nextPage, opened);
}

int Issue(const QString& dir, int seconds)
{
    Journal journal;
    journal.Open(dir, ReadJournalOptions(dir));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        const NumberFileResult result =
            journal.IssueNumber(dir, NumberSeries::K7, std::nullopt, [](int32_t) { return true; });
        if (result.Status != NumberFileStatus::Done) {
            std::fprintf(stderr, "bench_journal: %s\n", qPrintable(result.Error));
            return 1;
        }
        std::printf("%d\n", result.Number);
    }
    return 0;
}

struct Server {
    JournalOptions Options;
    QString Password;
};

std::optional<Server> ReadServer(const QString& dir)
{
    QFile file(dir + u"/server.txt"_s);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    Server server;
    QString admin, adminPassword;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) continue;
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (key == "PG_HOST") server.Options.Host = value;
        if (key == "PG_PORT") server.Options.Port = value.toInt();
        if (key == "PG_USER") server.Options.User = value;
        if (key == "PG_PASSWORD") server.Password = value;
    }
    server.Options.PasswordVariable = u"ZORG_BENCH_JOURNAL_PASSWORD"_s;
    qputenv("ZORG_BENCH_JOURNAL_PASSWORD", server.Password.toUtf8());
    return server;
}

// A database of the station's role for one part of the benchmark.
bool MakeDatabase(const Server& server, const QString& name)
{
    JournalOptions options = server.Options;
    options.Database = u"postgres"_s;
    bool made = false;
    {
        if (!OpenServerConnection(u"bench-make"_s, options, server.Password).isEmpty())
            return false;
        QSqlDatabase db = QSqlDatabase::database(u"bench-make"_s);
        QSqlQuery query(db);
        query.exec(u"DROP DATABASE IF EXISTS "_s + name);
        made = query.exec(u"CREATE DATABASE "_s + name);
        if (!made) std::printf("  CREATE DATABASE: %s\n", qPrintable(query.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(u"bench-make"_s);
    return made;
}

bool WaitReachable(Journal& journal)
{
    QElapsedTimer clock;
    clock.start();
    while (!journal.ServerReachable() && clock.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return journal.ServerReachable();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"--issue") return Issue(args[2], args[3].toInt());
    int rows = 1000000;
    int seconds = 10;
    QString serverDir;
    QString folder;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--rows") rows = std::max(1000, args[i + 1].toInt());
        if (args[i] == u"--server") serverDir = args[i + 1];
        if (args[i] == u"--seconds") seconds = std::max(1, args[i + 1].toInt());
        if (args[i] == u"--folder") folder = args[i + 1];
    }
    SystemFormats::PinLocale(QLocale(QLocale::Russian, QLocale::Russia));
    QTemporaryDir temporary(QDir::current().filePath(u"bench-journal-XXXXXX"_s));
    if (!folder.isEmpty()) QDir().mkpath(folder);
    const QString dir = folder.isEmpty() ? temporary.path() : folder;
    const QString path = QDir(dir).filePath(QLatin1String(JournalFileName));

    std::printf("the journal with %d protocols\n", rows);
    {
        // SQLite: the file made and filled, then opened as the program opens it.
        {
            Journal make;
            make.Open(dir, {});
        }
        QElapsedTimer timer;
        timer.start();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"fill"_s);
            db.setDatabaseName(path);
            db.open();
            QSqlQuery count(db);
            count.exec(u"SELECT count(*) FROM protocols"_s);
            count.next();
            if (count.value(0).toInt() < rows) {
                count.finish();
                QSqlQuery(db).exec(u"PRAGMA synchronous = OFF"_s);
                if (!Fill(db, Dialect::SQLite, rows)) return 1;
                std::printf("  SQLite: filled in %.1f s, %.0f MB\n", timer.nsecsElapsed() / 1e9,
                            QFileInfo(path).size() / 1e6);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(u"fill"_s);
        Journal journal;
        timer.restart();
        journal.Open(dir, {});
        std::printf("  SQLite: opened in %.1f ms\n", timer.nsecsElapsed() / 1e6);
        const double insert = Median(200, [&](int k) {
            journal.Record(
                Sample(u"Т%1ТТ77"_s.arg(k, 3, 10, QChar(u'0')), QDateTime::currentDateTime()));
        });
        std::printf("  SQLite: one protocol recorded (written and synced) %.2f ms\n", insert);
        Figures(journal, "SQLite");
    }

    if (serverDir.isEmpty()) return 0;
    const std::optional<Server> server = ReadServer(serverDir);
    if (!server) {
        std::printf("no server in %s\n", qPrintable(serverDir));
        return 1;
    }
    {
        // PostgreSQL: the schema made by a workplace, the rows by the server itself.
        const QString name = u"bench_journal"_s;
        if (!MakeDatabase(*server, name)) return 1;
        JournalOptions options = server->Options;
        options.Database = name;
        QTemporaryDir workplace(QDir::current().filePath(u"bench-workplace-XXXXXX"_s));
        Journal journal;
        journal.Open(workplace.path(), options);
        if (!WaitReachable(journal)) {
            std::printf("  PostgreSQL: the server was not reached\n");
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        {
            OpenServerConnection(u"fill"_s, options, server->Password);
            QSqlDatabase db = QSqlDatabase::database(u"fill"_s);
            if (!Fill(db, Dialect::Postgres, rows)) return 1;
            QSqlQuery(db).exec(u"ANALYZE protocols"_s);
            QSqlQuery size(db);
            size.exec(u"SELECT pg_database_size(current_database())"_s);
            size.next();
            std::printf("  PostgreSQL: filled in %.1f s, %.0f MB\n", timer.nsecsElapsed() / 1e9,
                        size.value(0).toDouble() / 1e6);
            const double insert = Median(200, [&](int k) {
                ProtocolEntry entry =
                    Sample(u"Р%1РР77"_s.arg(k, 3, 10, QChar(u'0')), QDateTime::currentDateTime());
                entry.Id = MakeEntryId();
                entry.Workplace = u"Пост 1"_s;
                db.transaction();
                StoreEntry(db, entry);
                db.commit();
            });
            std::printf("  PostgreSQL: one protocol stored on the server (one transaction) "
                        "%.2f ms\n",
                        insert);
            db.close();
        }
        QSqlDatabase::removeDatabase(u"fill"_s);
        const double recorded = Median(50, [&](int k) {
            journal.Record(
                Sample(u"Х%1ХХ77"_s.arg(k, 3, 10, QChar(u'0')), QDateTime::currentDateTime()));
            journal.WaitForDelivery(10000);
        });
        std::printf("  PostgreSQL: one protocol recorded and delivered through the outbox "
                    "%.2f ms\n",
                    recorded);
        Figures(journal, "PostgreSQL");
    }
    {
        // Eight workplaces issuing numbers at once.
        const QString name = u"bench_numbers"_s;
        if (!MakeDatabase(*server, name)) return 1;
        std::vector<std::unique_ptr<QTemporaryDir>> folders;
        std::vector<std::unique_ptr<QProcess>> workplaces;
        for (int w = 0; w < 8; ++w) {
            folders.push_back(std::make_unique<QTemporaryDir>());
            JournalOptions options = server->Options;
            options.Database = name;
            options.Workplace = u"Пост %1"_s.arg(w + 1);
            WriteJournalOptions(folders.back()->path(), options);
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(QCoreApplication::applicationFilePath(),
                           {u"--issue"_s, folders.back()->path(), QString::number(seconds)});
            workplaces.push_back(std::move(process));
        }
        std::multiset<qint64> numbers;
        for (auto& process : workplaces) {
            process->waitForFinished(seconds * 1000 + 60000);
            for (const QByteArray& line : process->readAllStandardOutput().split('\n'))
                if (!line.isEmpty()) numbers.insert(line.toLongLong());
        }
        const std::set<qint64> distinct(numbers.begin(), numbers.end());
        const qint64 gaps =
            distinct.empty() ? 0
                             : *distinct.rbegin() - *distinct.begin() + 1 - qint64(distinct.size());
        std::printf("eight workplaces on one server: %zu numbers in %d s, %.0f numbers/s, "
                    "duplicates %zu, gaps %lld\n",
                    numbers.size(), seconds, double(numbers.size()) / seconds,
                    numbers.size() - distinct.size(), gaps);
    }
    return 0;
}
