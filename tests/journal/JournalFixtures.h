#pragma once
// What the journal's tests share: sample records made the way the pages make them, and the
// PostgreSQL server the ctest fixture starts (tests/journal/pg.sh), with a database of its own
// for every test.

#include "TestFiles.h"
#include "WaitUntil.h"
#include "common/SystemFormats.h"
#include "journal/Journal.h"
#include "reports/ExhaustReport.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

// The environment variable the tests' workplaces read their password from.
inline constexpr char TestPasswordVariable[] = "ZORG_TEST_JOURNAL_PASSWORD";

// An exhaust test protocol as the report page makes it when it is saved.
inline ProtocolEntry SampleProtocol(const QString& vehicle, const QString& owner,
                                    const QDateTime& at, const QString& file = {})
{
    ExhaustReport report;
    report.VehicleNumber = vehicle;
    report.Owner = owner;
    report.Make = u"ВАЗ-21074"_s;
    report.Vin = u"XTA21074052345678"_s;
    report.Additional = u"пробег 120000"_s;
    report.Decision1 = DecisionFit.toString();
    report.Decision2 = DecisionUnfit.toString();
    ReportCells cells;
    const std::array<const char*, ReportRows> values = {"0,45", "120",  "14,2", "0,8",
                                                        "850",  "1,01", "95",   "87"};
    for (int column = 0; column < ReportColumns; ++column)
        for (int row = 0; row < ReportRows; ++row)
            cells[column][row] = QString::fromLatin1(values[row]) + QString::number(column);
    const QStringList lines = BuildExhaustReport(report, cells, true, at);
    ProtocolEntry entry = ProtocolEntryOf(report, cells, lines, u"M1 бензин"_s, file, at);
    entry.Id = MakeEntryId();
    entry.Workplace = u"Пост 1"_s;
    return entry;
}

inline QDateTime Moment(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second));
}

// A PostgreSQL server of tests/journal/pg.sh, as its server.txt names it.
struct TestServer {
    QString Folder; // the folder pg.sh was given
    QString Host;
    int Port = 0;
    QString User;
    QString Password;
    QString Admin;
    QString AdminPassword;

    // The server in `folder`; nothing, with the reason, when pg.sh could not start one.
    static std::optional<TestServer> In(const QString& folder, QString* whyNot)
    {
        if (folder.isEmpty()) {
            *whyNot = u"no server: run the test through ctest, whose fixture starts one"_s;
            return std::nullopt;
        }
        const QByteArray skip = FileBytes(folder + u"/skip"_s);
        if (!skip.isEmpty()) {
            *whyNot = QString::fromUtf8(skip).trimmed();
            return std::nullopt;
        }
        const QByteArray text = FileBytes(folder + u"/server.txt"_s);
        if (text.isEmpty()) {
            *whyNot = u"no server.txt in "_s + folder;
            return std::nullopt;
        }
        TestServer server;
        server.Folder = folder;
        for (const QByteArray& line : text.split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals < 0) continue;
            const QByteArray key = line.left(equals);
            const QString value = QString::fromUtf8(line.mid(equals + 1));
            if (key == "PG_HOST") server.Host = value;
            if (key == "PG_PORT") server.Port = value.toInt();
            if (key == "PG_USER") server.User = value;
            if (key == "PG_PASSWORD") server.Password = value;
            if (key == "PG_ADMIN") server.Admin = value;
            if (key == "PG_ADMIN_PASSWORD") server.AdminPassword = value;
        }
        return server;
    }
    // The server the ctest fixture started (ZORG_TEST_SERVER names its folder).
    static std::optional<TestServer> Shared(QString* whyNot)
    {
        return In(qEnvironmentVariable("ZORG_TEST_SERVER"), whyNot);
    }

    // A connection as the administrator, to look at what the workplaces wrote.
    QSqlDatabase AdminConnection(const QString& database) const
    {
        const QString name = u"admin-%1-"_s.arg(Port) + database;
        QSqlDatabase db = QSqlDatabase::contains(name)
                              ? QSqlDatabase::database(name)
                              : QSqlDatabase::addDatabase(u"QPSQL"_s, name);
        db.setHostName(Host);
        db.setPort(Port);
        db.setUserName(Admin);
        db.setPassword(AdminPassword);
        db.setDatabaseName(database);
        if (!db.isOpen()) db.open();
        return db;
    }

    // A new database that the station's role owns; its name.
    QString CreateDatabase() const
    {
        const QString name =
            u"journal_"_s + QUuid::createUuid().toString(QUuid::Id128).left(16).toLower();
        QSqlDatabase db = AdminConnection(u"postgres"_s);
        QSqlQuery query(db);
        // A database's name cannot be a bound value; this one is made of hex digits here.
        if (!query.exec(u"CREATE DATABASE %1 OWNER %2"_s.arg(name, User))) {
            ADD_FAILURE() << "CREATE DATABASE: " << query.lastError().text().toStdString();
        }
        return name;
    }

    // One number the administrator reads from the database (a count ...).
    qint64 Scalar(const QString& database, const QString& sql) const
    {
        QSqlDatabase db = AdminConnection(database);
        QSqlQuery query(db);
        if (!query.exec(sql) || !query.next()) {
            ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
            return -1;
        }
        return query.value(0).toLongLong();
    }

    // The options of a workplace of this server; its password in the test's variable.
    JournalOptions Options(const QString& database, const QString& workplace = u"Пост 1"_s) const
    {
        qputenv(TestPasswordVariable, Password.toUtf8());
        // Nothing of the machine's own: libpq reads these when it is given no password.
        qputenv("PGPASSFILE", "/nonexistent/pgpass");
        qunsetenv("PGPASSWORD");
        JournalOptions options;
        options.Host = Host;
        options.Port = Port;
        options.Database = database;
        options.User = User;
        options.PasswordVariable = QString::fromLatin1(TestPasswordVariable);
        options.PasswordFile = u"/nonexistent/pgpass"_s;
        options.Workplace = workplace;
        return options;
    }

    // pg.sh with this server's folder: "pause", "resume", "stop".
    bool Run(const QString& command) const
    {
        return QProcess::execute(QStringLiteral(JOURNAL_PG_SCRIPT), {command, Folder}) == 0;
    }
};

// A server of the test's own, to stop and start again without disturbing the other tests; it is
// stopped when the test ends. `server` is empty, with the reason in `whyNot`, when none started.
struct OwnServer {
    QTemporaryDir dir;
    std::optional<TestServer> server;
    QString whyNot;
    OwnServer()
    {
        if (QProcess::execute(QStringLiteral(JOURNAL_PG_SCRIPT), {u"start"_s, dir.path()}) == 0)
            server = TestServer::In(dir.path(), &whyNot);
        else
            whyNot = u"pg.sh could not start a server in "_s + dir.path();
    }
    ~OwnServer()
    {
        if (server) server->Run(u"stop"_s);
    }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;
};

// Outside CI a machine that cannot run the server skips the test; under CI it fails.
#define REQUIRE_SERVER(server, whyNot)                                                             \
    if (!(server)) {                                                                               \
        if (qEnvironmentVariableIsSet("CI")) FAIL() << (whyNot).toStdString();                     \
        GTEST_SKIP() << (whyNot).toStdString();                                                    \
    }
