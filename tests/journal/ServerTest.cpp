// The shared journal of several workplaces on a PostgreSQL server: a server that goes away, a
// workplace without the password, and eight workplaces issuing serial numbers at once.

#include "JournalFixtures.h"
#include "reports/ReportFiles.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <set>

namespace {

// Each test gets the shared test server and a database of its own on it. When there is no server,
// SetUp passes the reason to REQUIRE_SERVER. Later server options and row counts use the name kept
// in database.
struct ServerJournal : ::testing::Test {
    void SetUp() override
    {
        QString whyNot;
        server = TestServer::Shared(&whyNot);
        REQUIRE_SERVER(server, whyNot);
        database = server->CreateDatabase();
    }

    QTemporaryDir tmp;
    std::optional<TestServer> server;
    QString database;
};

// A workplace's folder and its journal, with what it was told.
struct Workplace {
    explicit Workplace(const JournalOptions& options)
    {
        // The Problem handler is connected before Open, so problems reported while the journal
        // opens also land in problems.
        QObject::connect(&journal, &Journal::Problem, [this](const QString& m) { problems << m; });
        journal.Open(folder.path(), options);
    }
    // Members are built in declaration order and destroyed in reverse, so the journal is destroyed
    // before its folder is removed.
    QTemporaryDir folder;
    Journal journal;
    QStringList problems;
};

} // namespace

TEST_F(ServerJournal, RecordsWaitWhileTheServerIsAwayAndArriveOnceWhenItReturns)
{
    // The test runs against a server of its own, so pausing it leaves the shared server to the
    // other tests.
    OwnServer fresh;
    REQUIRE_SERVER(fresh.server, fresh.whyNot);
    const TestServer* own = &*fresh.server;
    const QString db = own->CreateDatabase();

    Workplace post(own->Options(db));
    QSignalSpy waiting(&post.journal, &Journal::WaitingChanged);
    // It waits until the server is reachable, so the first two records go straight to the server
    // and are not counted as waiting.
    ASSERT_TRUE(WaitUntil([&] { return post.journal.ServerReachable(); }));
    for (int i = 0; i < 2; ++i)
        post.journal.Record(SampleProtocol(u"А%1АА"_s.arg(i), u"До"_s, Moment(1, 9, i)));
    ASSERT_TRUE(post.journal.WaitForDelivery(10000));

    // From here the server is paused. Records made now have to wait in the workplace's outbox.
    ASSERT_TRUE(own->Run(u"pause"_s));
    // Recording goes on at once, whatever the server does.
    QElapsedTimer took;
    took.start();
    for (int i = 0; i < 3; ++i)
        post.journal.Record(SampleProtocol(u"В%1ВВ"_s.arg(i), u"Во время"_s, Moment(2, 9, i)));
    // Three records are made while the server is paused, and together they must take less than a
    // second.
    EXPECT_LT(took.elapsed(), 1000);
    ASSERT_TRUE(WaitUntil([&] { return !post.journal.ServerReachable(); }));
    // The three records made during the pause wait, and WaitingChanged last reported that same
    // count of 3.
    ASSERT_TRUE(WaitUntil([&] { return post.journal.Waiting() == 3; })) << post.journal.Waiting();
    EXPECT_EQ(waiting.last().at(0).toInt(), 3);
    post.journal.Record(SampleProtocol(u"Г0ГГ"_s, u"Во время"_s, Moment(2, 10)));
    // A fourth offline record must not raise a second problem: the server being away is reported
    // once.
    ASSERT_EQ(post.problems.size(), 1) << "said once, not once a record";
    EXPECT_TRUE(post.problems[0].contains(u"недоступен")) << post.problems[0].toStdString();
    // Meanwhile the workplace finds its own records.
    const Journal::Page meanwhile = post.journal.Protocols({});
    EXPECT_FALSE(meanwhile.Shared);
    EXPECT_EQ(meanwhile.Rows.size(), 6);

    ASSERT_TRUE(own->Run(u"resume"_s));
    ASSERT_TRUE(post.journal.WaitForDelivery(15000)) << post.journal.Waiting();
    EXPECT_EQ(waiting.last().at(0).toInt(), 0);
    EXPECT_EQ(own->Scalar(db, u"SELECT count(*) FROM protocols"_s), 6);
    // In the order they were recorded.
    EXPECT_EQ(own->Scalar(db, u"SELECT count(*) FROM protocols WHERE owner = 'Во время'"_s), 4);

    // The workplace died after the server took a batch but before the outbox let it go: the
    // batch is sent again and adds nothing.
    {
        // The workplace's SQLite file is opened under a separate connection name. Every protocol
        // is queued in the outbox again with kind 0, as if the server's acknowledgements had been
        // lost.
        QSqlDatabase file = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"lost-ack"_s);
        file.setDatabaseName(QDir(post.folder.path()).filePath(u"Journal.db"_s));
        ASSERT_TRUE(file.open());
        QSqlQuery again(file);
        ASSERT_TRUE(again.exec(u"INSERT INTO outbox (kind, id) SELECT 0, id FROM protocols"_s));
        file.close();
    }
    // The connection is removed only after the QSqlDatabase and QSqlQuery objects have gone out of
    // scope, because Qt reports a connection that is still in use.
    QSqlDatabase::removeDatabase(u"lost-ack"_s);
    // A new record sets delivery going. The server ends with 6 + 1 = 7 rows, so the re-sent
    // protocols added nothing.
    post.journal.Record(SampleProtocol(u"Е0ЕЕ"_s, u"После"_s, Moment(3, 9)));
    ASSERT_TRUE(post.journal.WaitForDelivery(10000));
    EXPECT_EQ(own->Scalar(db, u"SELECT count(*) FROM protocols"_s), 7);
    EXPECT_EQ(post.journal.Protocols({}).Rows.size(), 7);
}

TEST_F(ServerJournal, AWorkplaceWithoutThePasswordCannotReadOrWriteTheSharedJournal)
{
    Workplace office(server->Options(database, u"Пост 1"_s));
    ASSERT_TRUE(WaitUntil([&] { return office.journal.ServerReachable(); }));
    const ProtocolEntry shared = SampleProtocol(u"Р100РР"_s, u"Общий"_s, Moment(5, 9));
    office.journal.Record(shared);
    // A workplace with the password delivers one protocol, so the strangers have a shared record
    // they must not see.
    ASSERT_TRUE(office.journal.WaitForDelivery(10000));

    QTemporaryDir files;
    const QString readable = files.path() + u"/pgpass"_s;
    // The line is in libpq password-file format: wildcards for host, port and database, then the
    // real user and password. ReadOther makes the file readable by others, and libpq ignores a
    // password file with such permissions.
    ASSERT_TRUE(PutFile(readable, u"*:*:*:%1:%2\n"_s.arg(server->User, server->Password).toUtf8()));
    QFile::setPermissions(readable, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    struct Case {
        const char* What;
        std::function<void(JournalOptions&)> Change;
    };
    // There are three ways of lacking a usable password. In each one the stranger's journal must
    // fail to log in.
    const std::vector<Case> cases = {
        {"no password anywhere", [](JournalOptions& o) { o.PasswordVariable = u"ZORG_NOT_SET"_s; }},
        {"a wrong password",
         [](JournalOptions& o) {
             qputenv("ZORG_WRONG_PASSWORD", "guess");
             o.PasswordVariable = u"ZORG_WRONG_PASSWORD"_s;
         }},
        {"a password file others may read",
         [&](JournalOptions& o) {
             o.PasswordVariable = u"ZORG_NOT_SET"_s;
             o.PasswordFile = readable;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        JournalOptions options = server->Options(database, u"Чужой"_s);
        c.Change(options);
        Workplace stranger(options);
        stranger.journal.Record(SampleProtocol(u"Х999ХХ"_s, u"Чужой"_s, Moment(6, 9)));
        // The stranger waits until it reports a problem. The problem must be one of PostgreSQL's
        // two authentication failures, and its record stays waiting (1).
        ASSERT_TRUE(WaitUntil([&] { return !stranger.problems.isEmpty(); }));
        EXPECT_TRUE(stranger.problems.join(u'\n').contains(u"password authentication failed") ||
                    stranger.problems.join(u'\n').contains(u"no password supplied"))
            << stranger.problems.join(u'\n').toStdString();
        EXPECT_EQ(stranger.journal.Waiting(), 1);

        // Reads fall back to the stranger's local journal. It sees only its own record, and the
        // shared protocol cannot be found by id.
        const Journal::Page page = stranger.journal.Protocols({});
        EXPECT_FALSE(page.Shared);
        ASSERT_EQ(page.Rows.size(), 1) << "its own record only";
        EXPECT_NE(page.Rows[0].Id, shared.Id);
        EXPECT_FALSE(stranger.journal.Protocol(shared.Id));
        QTemporaryDir numbers;
        bool used = false;
        // Without a server no number is issued. The status is Unavailable, the callback never
        // runs, and no number file is created in the folder.
        const NumberFileResult issued = stranger.journal.IssueNumber(
            numbers.path(), NumberSeries::K7, std::nullopt, [&](int32_t) { return used = true; });
        EXPECT_EQ(issued.Status, NumberFileStatus::Unavailable);
        EXPECT_TRUE(issued.Error.startsWith(u"Сервер журнала")) << issued.Error.toStdString();
        EXPECT_EQ(NumberFileMessage(issued), issued.Error);
        EXPECT_FALSE(used);
        EXPECT_FALSE(QFile::exists(NumberFilePath(numbers.path())));
    }
    // After all three cases the server still holds only the shared protocol and no issued numbers.
    EXPECT_EQ(server->Scalar(database, u"SELECT count(*) FROM protocols"_s), 1);
    EXPECT_EQ(server->Scalar(database, u"SELECT count(*) FROM numbers"_s), 0);
}

// Two workplaces of one station hold copies of the same protocols: what one of them recorded or
// imported is already in the shared journal when the other imports, and only the new is added.
TEST_F(ServerJournal, AnImportAddsOnlyWhatNoWorkplaceHasSentToTheServer)
{
    const ProtocolEntry first = SampleProtocol(u"Е777КХ"_s, u"Кузнецов"_s, Moment(12, 14, 30, 5));
    const ProtocolEntry second = SampleProtocol(u"М001АА"_s, u"Попова"_s, Moment(13, 9));
    const ProtocolEntry third = SampleProtocol(u"О123ОО"_s, u"Орлов"_s, Moment(14, 10));
    // Makes the working folders under home and saves each given protocol's report lines as
    // TextDir/<vehicle number>.txt, which ImportFolders reads.
    const auto folders = [](const QString& home, const QVector<const ProtocolEntry*>& saved) {
        ProgramFolders made(home + u"/"_s);
        made.MakeWorkingFolders();
        for (const ProtocolEntry* entry : saved)
            EXPECT_TRUE(SaveReportLines(made.TextDir + u"/"_s + entry->VehicleNumber + u".txt"_s,
                                        entry->Lines));
        return made;
    };

    Workplace one(server->Options(database, u"Пост 1"_s));
    Workplace two(server->Options(database, u"Пост 2"_s));
    ASSERT_TRUE(WaitUntil([&] { return one.journal.ServerReachable(); }));
    ASSERT_TRUE(WaitUntil([&] { return two.journal.ServerReachable(); }));
    // The first workplace records second and imports only first. The import's counts are {1, 0,
    // 0}.
    one.journal.Record(second); // saved on the first workplace
    EXPECT_EQ(one.journal.ImportFolders(folders(one.folder.path(), {&first})).Protocols,
              (ImportCounts{1, 0, 0}));
    ASSERT_TRUE(one.journal.WaitForDelivery(10000));

    // The second workplace imports first, second and third. The first two already reached the
    // server from workplace one, so the counts are {1, 2, 0}. Only one protocol is new, the server
    // ends with 3 rows, and just 1 of them is attributed to 'Пост 2'.
    const ImportResult imported =
        two.journal.ImportFolders(folders(two.folder.path(), {&first, &second, &third}));
    EXPECT_EQ(imported.Protocols, (ImportCounts{1, 2, 0}));
    ASSERT_TRUE(two.journal.WaitForDelivery(10000));
    EXPECT_EQ(server->Scalar(database, u"SELECT count(*) FROM protocols"_s), 3);
    EXPECT_EQ(
        server->Scalar(database, u"SELECT count(*) FROM protocols WHERE workplace = 'Пост 2'"_s),
        1);
}

TEST_F(ServerJournal, AnUnreachableServerIssuesNoNumber)
{
    JournalOptions options = server->Options(database);
    // With port 1 and a one-second connect timeout, the connection fails quickly.
    options.Port = 1; // nothing listens there
    options.ConnectTimeout = 1;
    Workplace post(options);
    QTemporaryDir numbers;
    // The number file starts with Lors last at 7, and number 8 is asked for.
    NumberRecord start;
    start.SetLast(NumberSeries::Lors, 7);
    ASSERT_TRUE(PutFile(NumberFilePath(numbers.path()), start.Bytes()));
    bool used = false;
    const NumberFileResult issued = post.journal.IssueNumber(numbers.path(), NumberSeries::Lors, 8,
                                                             [&](int32_t) { return used = true; });
    EXPECT_EQ(issued.Status, NumberFileStatus::Unavailable);
    EXPECT_TRUE(issued.Error.contains(u"номер не выдан")) << issued.Error.toStdString();
    EXPECT_FALSE(used);
    // A failed issue leaves the number file byte for byte as it was.
    EXPECT_EQ(FileBytes(NumberFilePath(numbers.path())), start.Bytes());
}

TEST_F(ServerJournal, EightWorkplacesIssueDistinctNumbersWithoutGaps)
{
    constexpr int Workplaces = 8;
    constexpr int Each = 1000;
    // Each workplace is a process with its own folder; the helper issues numbers and prints them.
    std::vector<std::unique_ptr<QProcess>> processes;
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    for (int w = 0; w < Workplaces; ++w) {
        folders.push_back(std::make_unique<QTemporaryDir>());
        JournalOptions options = server->Options(database, u"Пост %1"_s.arg(w + 1));
        ASSERT_TRUE(WriteJournalOptions(folders.back()->path(), options).isEmpty());
        auto process = std::make_unique<QProcess>();
        // The helper's stderr is forwarded to the test's own output, so its stdout carries only
        // the issued numbers.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Each helper process is given "issue", its folder (holding the options written above) and
        // the count of numbers to issue.
        process->start(QStringLiteral(JOURNAL_HELPER),
                       {u"issue"_s, folders.back()->path(), QString::number(Each)});
        processes.push_back(std::move(process));
    }
    // A multiset keeps duplicates, so the distinct count below can expose a number issued twice.
    std::multiset<qint64> issued;
    for (auto& process : processes) {
        ASSERT_TRUE(process->waitForFinished(120000));
        EXPECT_EQ(process->exitCode(), 0);
        for (const QByteArray& line : process->readAllStandardOutput().split('\n'))
            if (!line.isEmpty()) issued.insert(line.toLongLong());
    }
    // 8 × 1000 = 8000 values, all distinct, with smallest 1 and largest 8000, can only be exactly
    // 1..8000. Together these checks rule out both repeats and gaps.
    ASSERT_EQ(issued.size(), std::size_t(Workplaces * Each));
    EXPECT_EQ(std::set<qint64>(issued.begin(), issued.end()).size(), issued.size())
        << "a number issued twice";
    EXPECT_EQ(*issued.begin(), 1);
    EXPECT_EQ(*issued.rbegin(), Workplaces * Each) << "a number skipped";
    EXPECT_EQ(server->Scalar(database, u"SELECT count(DISTINCT number) FROM numbers"_s),
              Workplaces * Each);
    // The server's K7 counter ends at the last number issued, 8000.
    EXPECT_EQ(server->Scalar(database, u"SELECT last FROM counters WHERE series = 'K7'"_s),
              Workplaces * Each);
}
