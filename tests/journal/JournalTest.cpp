// The journal's behaviour as a station sees it, the same on the workplace's own SQLite file and
// on a shared PostgreSQL server.

#include "JournalFixtures.h"
#include "common/Text1251.h"
#include "reports/CoefficientRecords.h"
#include "reports/ReportFiles.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <set>

namespace {

// The two stores every JournalStore test runs on; Name turns them into the test names' suffixes.
enum class Store { Local, Server };

class JournalStore : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        // The locale is pinned for the whole test and unpinned in TearDown.
        SystemFormats::PinLocale(QLocale(QLocale::Russian, QLocale::Russia));
        ASSERT_TRUE(tmp.isValid());
        // Only the Server case needs the shared server. Each test gets a fresh database, so
        // ServerRows counts only rows this test wrote. REQUIRE_SERVER skips the test outside CI
        // and fails it under CI.
        if (GetParam() == Store::Server) {
            QString whyNot;
            server = TestServer::Shared(&whyNot);
            REQUIRE_SERVER(server, whyNot);
            database = server->CreateDatabase();
            options = server->Options(database);
        }
        // In the Local case `options` stays default, so the journal writes its own SQLite file in
        // tmp.
        OpenJournal();
    }
    void TearDown() override { SystemFormats::UnpinLocale(); }

    void OpenJournal()
    {
        ASSERT_TRUE(journal.Open(tmp.path(), options));
        if (GetParam() == Store::Server) {
            // Waits for the server connection. On a timeout the Problem messages collected so far
            // explain why.
            ASSERT_TRUE(WaitUntil([&] { return journal.ServerReachable(); }))
                << problems.join(u'\n').toStdString();
        }
    }
    // Everything recorded is where the queries look: on the server when there is one.
    void Settle() { ASSERT_TRUE(journal.WaitForDelivery(10000)); }

    // Walks the pages seven rows at a time, passing each page's Next key to the following call
    // until Next is empty. With 23 rows that is pages of 7, 7, 7 and 2. Every page must report no
    // error and be Shared exactly when a server is used.
    QVector<ProtocolEntry> All(const JournalFilter& filter = {})
    {
        QVector<ProtocolEntry> rows;
        std::optional<ProtocolKey> after;
        do {
            const Journal::Page page = journal.Protocols(filter, after, 7);
            EXPECT_TRUE(page.Error.isEmpty()) << page.Error.toStdString();
            EXPECT_EQ(page.Shared, GetParam() == Store::Server);
            rows += page.Rows;
            after = page.Next;
        } while (after);
        return rows;
    }

    qint64 ServerRows(const char* table)
    {
        // Counts through the administrator's connection in this test's database. The table name is
        // spliced into the SQL and comes only from literals in these tests.
        return server->Scalar(database, u"SELECT count(*) FROM "_s + QLatin1String(table));
    }

    QTemporaryDir tmp;
    std::optional<TestServer> server;
    QString database;
    JournalOptions options;
    Journal journal;
    QStringList problems;
    // Members initialise in declaration order, so `journal` and `problems` exist when this
    // connection is made, and Problem messages are collected from construction on.
    QMetaObject::Connection said =
        QObject::connect(&journal, &Journal::Problem, [this](const QString& m) { problems << m; });
};

std::string Name(const ::testing::TestParamInfo<Store>& info)
{
    return info.param == Store::Local ? "SQLite" : "PostgreSQL";
}

} // namespace

TEST_P(JournalStore, ARecordedProtocolIsFoundByItsPrefixAndReadsBackWhole)
{
    const ProtocolEntry wanted = SampleProtocol(u"а123вс 77"_s, u"Иванов И.И."_s, Moment(4, 10));
    // Recorded before the spy exists, so the count of 1 belongs to `wanted` alone.
    journal.Record(SampleProtocol(u"В456ОР 99"_s, u"Петров"_s, Moment(4, 11)));
    QSignalSpy recorded(&journal, &Journal::Recorded);
    EXPECT_EQ(journal.Record(wanted), wanted.Id);
    EXPECT_EQ(recorded.count(), 1);
    // Shares the prefix "А12" with `wanted`, which is why that prefix finds two protocols.
    journal.Record(SampleProtocol(u"А124ВС"_s, u"Сидоров"_s, Moment(5, 9)));
    Settle();

    // Typed in small letters, in Latin, with blanks: the plate's number all the same.
    for (const QString& typed : {u"А123"_s, u"a123"_s, u"А 12 3 В"_s, u"а123вс77"_s}) {
        // The first filter field is the vehicle prefix. Small letters, a Latin "a", blanks inside,
        // and the plate without its space must all find "а123вс 77", stored as typed.
        const QVector<ProtocolEntry> found = All({typed, {}, {}, {}});
        ASSERT_EQ(found.size(), 1) << typed.toStdString();
        EXPECT_EQ(found[0].Id, wanted.Id);
        EXPECT_EQ(found[0].VehicleNumber, u"а123вс 77"_s);
        EXPECT_TRUE(found[0].Lines.isEmpty()) << "the table's rows come without their text";
    }
    EXPECT_EQ(All({u"А12"_s, {}, {}, {}}).size(), 2);

    // Protocol(id) reads the whole entry, Lines included, unlike the rows of the list.
    const std::optional<ProtocolEntry> opened = journal.Protocol(wanted.Id);
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, wanted);
    // Opening it in the report page reads what the protocol said.
    ExhaustReport report;
    ReportCells cells;
    ParseExhaustReport(opened->Lines, report, cells);
    EXPECT_EQ(report.VehicleNumber, u"а123вс 77"_s);
    // SampleProtocol puts values[row] followed by the column number into cells[column][row]: row 2
    // is "14,2" and column 1 appends "1".
    EXPECT_EQ(cells[1][2], u"14,21"_s);
    if (server) {
        EXPECT_EQ(ServerRows("protocols"), 3);
    }
}

TEST_P(JournalStore, TextsAreStoredAndFoundAsTyped)
{
    // Quotes, the CSV's separator, SQL of an attacker, LIKE's wildcards, backslashes, Cyrillic.
    const QStringList texts = {
        u"О'Брайен"_s,
        u"\"Рога; и копыта\""_s,
        u"'); DROP TABLE protocols; --"_s,
        u"x' OR '1'='1"_s,
        u"100%_ок"_s,
        u"C:\\Путь\\к"_s,
        u"Ёжиков Пётр"_s,
    };
    // Each text serves as both vehicle number and owner, so both filters are tried on it.
    QVector<ProtocolEntry> recorded;
    for (int i = 0; i < texts.size(); ++i) {
        recorded << SampleProtocol(texts[i], texts[i], Moment(1, 8, i));
        journal.Record(recorded.back());
    }
    // A text that only LIKE's wildcards would take for "100%_ок".
    journal.Record(SampleProtocol(u"100xyок"_s, u"100xyок"_s, Moment(2, 8)));
    // A protocol printed before the vehicle's data were entered.
    const ProtocolEntry blank = SampleProtocol({}, {}, Moment(2, 9));
    // A protocol with empty vehicle and owner must still be stored and read back whole.
    journal.Record(blank);
    Settle();
    EXPECT_EQ(journal.Protocol(blank.Id), blank);

    for (const ProtocolEntry& entry : recorded) {
        const QString& text = entry.Owner;
        // Filtering by vehicle prefix and by owner prefix must each find exactly one row. Quotes,
        // wildcards and backslashes are therefore matched as plain characters, and "100%_ок" does
        // not take "100xyок".
        for (const JournalFilter& filter :
             {JournalFilter{text, {}, {}, {}}, JournalFilter{{}, text, {}, {}}}) {
            const QVector<ProtocolEntry> found = All(filter);
            ASSERT_EQ(found.size(), 1) << text.toStdString();
            EXPECT_EQ(found[0].VehicleNumber, text);
            EXPECT_EQ(found[0].Owner, text);
        }
        EXPECT_EQ(journal.Protocol(entry.Id), entry);
    }
    // Seven texts, plus the wildcard decoy and the blank protocol, make nine.
    EXPECT_EQ(All().size(), texts.size() + 2);
}

TEST_P(JournalStore, PagesRunNewestFirstWithoutGapsOrRepeats)
{
    // 23 protocols over five days, three of them at one and the same second.
    QVector<ProtocolEntry> recorded;
    for (int i = 0; i < 23; ++i) {
        // The first three share 10 March 12:00:00. The rest use day 6+i%5, hour 8+i%9 and minute
        // i; for example i=7 gives 8 March 15:07.
        const QDateTime at = i < 3 ? Moment(10, 12) : Moment(6 + i % 5, 8 + i % 9, i);
        recorded << SampleProtocol(u"К%1ММ"_s.arg(i, 3, 10, QChar(u'0')),
                                   i % 2 ? u"Петров"_s : u"Смирнова"_s, at);
        journal.Record(recorded.back());
    }
    Settle();
    // The expected order is newest moment first, with equal moments ordered by id descending. The
    // three same-second rows check that paging uses the id as well as the time.
    std::sort(recorded.begin(), recorded.end(), [](const auto& a, const auto& b) {
        return std::pair(a.At, a.Id) > std::pair(b.At, b.Id);
    });

    const QVector<ProtocolEntry> all = All();
    ASSERT_EQ(all.size(), recorded.size());
    for (int i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].Id, recorded[i].Id) << "row " << i;

    struct Case {
        JournalFilter Filter;
        std::function<bool(const ProtocolEntry&)> Passes;
    };
    // The cases check that an owner prefix ignores case, that a date range includes both ends,
    // that a vehicle prefix combines with an upper-case owner and a start date, and that an end
    // date before every record gives nothing.
    const std::vector<Case> cases = {
        {{{}, u"петр"_s, {}, {}}, [](const auto& e) { return e.Owner == u"Петров"; }},
        {{{}, {}, QDate(2024, 3, 7), QDate(2024, 3, 8)},
         [](const auto& e) {
             return e.At.date() >= QDate(2024, 3, 7) && e.At.date() <= QDate(2024, 3, 8);
         }},
        {{u"К01"_s, u"СМИРНОВА"_s, QDate(2024, 3, 6), {}},
         [](const auto& e) {
             return e.VehicleNumber.startsWith(u"К01") && e.Owner == u"Смирнова" &&
                    e.At.date() >= QDate(2024, 3, 6);
         }},
        {{{}, {}, {}, QDate(2024, 3, 1)}, [](const auto&) { return false; }},
    };
    for (const Case& c : cases) {
        QStringList expected, found;
        for (const ProtocolEntry& e : recorded)
            if (c.Passes(e)) expected << e.Id;
        for (const ProtocolEntry& e : All(c.Filter))
            found << e.Id;
        // Comparing lists checks the filtered order, not only membership.
        EXPECT_EQ(found, expected) << c.Filter.OwnerPrefix.toStdString();
    }
}

TEST_P(JournalStore, ATextPrintedThenSavedIsOneRecordWithItsFile)
{
    const ProtocolEntry printed = SampleProtocol(u"Т001ТТ"_s, u"Орлов"_s, Moment(3, 9));
    ProtocolEntry saved = printed;
    // A new id but the same text. Record returns the first record's id, and a repeat changes
    // nothing, so only one row exists, with the saved file's path.
    saved.Id = MakeEntryId();
    saved.File = u"/station/Text/Т001ТТ_Орлов_03-03_09-00-00.txt"_s;

    const QString id = journal.Record(printed);
    EXPECT_EQ(journal.Record(saved), id) << "the same text is the record made when it was printed";
    EXPECT_EQ(journal.Record(saved), id);
    Settle();
    const QVector<ProtocolEntry> rows = All();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].File, saved.File);
    if (server) {
        EXPECT_EQ(ServerRows("protocols"), 1);
        EXPECT_EQ(server->Scalar(database, u"SELECT count(*) FROM protocols WHERE file <> ''"_s),
                  1);
    }
}

TEST_P(JournalStore, ImportingTheFoldersTwiceAddsNothingTheSecondTime)
{
    // The folders are rooted in a station subfolder of tmp and created before any files are put
    // there.
    ProgramFolders folders(tmp.path() + u"/station/"_s);
    folders.MakeWorkingFolders();
    folders.MakeServiceFolders();
    // Two protocols the report page saved, one of them also recorded when it was saved, and a
    // text that is no protocol.
    const ProtocolEntry first = SampleProtocol(u"Е777КХ"_s, u"Кузнецов"_s, Moment(12, 14, 30, 5));
    const ProtocolEntry second = SampleProtocol(u"М001АА"_s, u"Попова"_s, Moment(13, 9));
    ASSERT_TRUE(SaveReportLines(folders.TextDir + u"/first.txt"_s, first.Lines));
    ASSERT_TRUE(SaveReportLines(folders.TextDir + u"/second.txt"_s, second.Lines));
    ASSERT_TRUE(PutFile(folders.TextDir + u"/notes.txt"_s, "not a protocol\r\n"));
    // `second` is already in the journal, so importing its file finds it present.
    journal.Record(second);
    // A calibration protocol and a coefficient record.
    ProtocolHeader header{u"Орг"_s, u"Адрес"_s, u"K73.01"_s, u"1234"_s, QDate(2024, 3, 1)};
    CalibrationTable table = EmptyCalibrationTable();
    table[CalibrationParameter::CO][1][CalibrationColumn::Deviation] = u"-1,25"_s;
    ASSERT_TRUE(Text1251::WriteLines(folders.ProtokolDir + u"/K73_1234.txt"_s,
                                     BuildCalibrationProtocol(table, header)));
    RecordHead head{u" К73.01"_s, u"1234"_s,         u"19999"_s,     u"220999"_s,
                    false,        QDate(2024, 3, 2), QTime(15, 4, 5)};
    ASSERT_TRUE(Text1251::WriteLines(folders.CoeffDir + u"/K72/K72_1234.txt"_s,
                                     BuildCalibrationRecord(head, CoefficientRows{})));

    const ImportResult once = journal.ImportFolders(folders);
    // Read as new, already present and unreadable, the protocol counts are first.txt new,
    // second.txt present, and notes.txt unreadable. The second import gives 0 new, all 4 present
    // and notes.txt again unreadable.
    EXPECT_EQ(once.Protocols, (ImportCounts{1, 1, 1}));
    EXPECT_EQ(once.Calibrations, (ImportCounts{1, 0, 0}));
    EXPECT_EQ(once.Coefficients, (ImportCounts{1, 0, 0}));
    EXPECT_EQ(once.UnreadableFiles,
              QStringList{QDir::toNativeSeparators(folders.TextDir + u"/notes.txt"_s)});
    const ImportResult twice = journal.ImportFolders(folders);
    EXPECT_EQ(twice.Total(), (ImportCounts{0, 4, 1}));
    Settle();

    const QVector<ProtocolEntry> found = All({u"Е777"_s, {}, {}, {}});
    ASSERT_EQ(found.size(), 1);
    // The moment comes from the protocol's text, 12 March 14:30:05, not from the time of the
    // import.
    EXPECT_EQ(found[0].At, first.At) << "the time the protocol says";
    EXPECT_EQ(found[0].Decision2, first.Decision2);
    EXPECT_EQ(found[0].Cells, first.Cells);
    EXPECT_TRUE(found[0].File.endsWith(u"first.txt"));
    EXPECT_EQ(All().size(), 2);

    // The prefix "123" matches serial "1234" of both the calibration protocol and the coefficient
    // record.
    const QVector<InstrumentEntry> instruments = journal.Instruments(u"123"_s);
    ASSERT_EQ(instruments.size(), 2);
    const auto calibration =
        std::find_if(instruments.begin(), instruments.end(),
                     [](const auto& e) { return e.Kind == InstrumentKind::CalibrationProtocol; });
    ASSERT_NE(calibration, instruments.end());
    EXPECT_EQ(calibration->Type, u"K73.01"_s);
    // The table was filled at [CO][1][Deviation], and the entry reads it back as Deviation[1][CO].
    EXPECT_EQ(calibration->Deviation[1][CalibrationParameter::CO], u"-1,25"_s);
    const auto record = std::find_if(instruments.begin(), instruments.end(), [](const auto& e) {
        return e.Kind == InstrumentKind::CoefficientRecord;
    });
    ASSERT_NE(record, instruments.end());
    // The record's moment is the date and time of its head.
    EXPECT_EQ(record->At, QDateTime(QDate(2024, 3, 2), QTime(15, 4, 5)));
    if (server) {
        EXPECT_EQ(ServerRows("protocols"), 2);
        EXPECT_EQ(ServerRows("instruments"), 2);
    }
}

TEST_P(JournalStore, IssuedNumbersAreRecordedAndWrittenToTheNumberFile)
{
    QTemporaryDir numbers;
    NumberRecord start;
    // The number file says the last K7 issued is 41, so 42 is next.
    start.SetLast(NumberSeries::K7, 41);
    ASSERT_TRUE(PutFile(NumberFilePath(numbers.path()), start.Bytes()));

    QList<int32_t> used;
    const auto use = [&](int32_t n) {
        used << n;
        return true;
    };
    NumberFileResult issued = journal.IssueNumber(numbers.path(), NumberSeries::K7, 42, use);
    EXPECT_EQ(issued.Status, NumberFileStatus::Done) << issued.Error.toStdString();
    EXPECT_EQ(issued.Number, 42);
    // A number the user did not see is not issued; the next free one is said.
    issued = journal.IssueNumber(numbers.path(), NumberSeries::K7, 42, use);
    EXPECT_EQ(issued.Status, NumberFileStatus::Taken);
    EXPECT_EQ(issued.Number, 43);
    // Work that failed uses no number: the next one is the same.
    issued = journal.IssueNumber(numbers.path(), NumberSeries::K7, std::nullopt,
                                 [](int32_t) { return false; });
    EXPECT_EQ(issued.Status, NumberFileStatus::NotUsed);
    issued = journal.IssueNumber(numbers.path(), NumberSeries::K7, std::nullopt, use);
    EXPECT_EQ(issued.Number, 43);
    EXPECT_EQ(used, (QList<int32_t>{42, 43}));
    EXPECT_EQ(ReadNumberFile(numbers.path()).Last(NumberSeries::K7), 43);

    // The coefficient record's "ГЕНЕРИРОВАТЬ" through the journal.
    GenerateRequest request;
    request.Lines = {u"record"_s};
    request.Model = NumberModel::K73;
    request.Serial = u"44"_s;
    request.CoeffDir = numbers.path() + u"/DbKoeff"_s;
    request.NumberDir = numbers.path();
    // The Issuer comes from the journal, so the number GenerateRecord takes, 44, is recorded too.
    request.Issuer = journal.Issuer();
    RecordingMessageSink messages;
    const GenerateResult generated = GenerateRecord(
        request, [](const QString&) { return true; }, messages);
    EXPECT_EQ(generated.Outcome, GenerateOutcome::Saved)
        << messages.shown.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(generated.MainPath));

    Settle();
    QList<qint64> listed;
    for (const NumberEntry& n : journal.Numbers())
        listed << n.Number;
    std::sort(listed.begin(), listed.end());
    // Sorted, the journal lists 42 and 43 issued directly, and 44 from GenerateRecord.
    EXPECT_EQ(listed, (QList<qint64>{42, 43, 44}));
    if (server) {
        EXPECT_EQ(ServerRows("numbers"), 3);
    }
}

// Each TEST_P runs once per store, with Name's suffix.
INSTANTIATE_TEST_SUITE_P(Journal, JournalStore, ::testing::Values(Store::Local, Store::Server),
                         Name);
