// The workplace's own journal file: a program killed while it writes, a file that is no journal,
// a journal that cannot be written and the spill file of its records; the options file, the
// password sources and the CSV export.

#include "JournalFixtures.h"
#include "common/Text1251.h"
#include "journal/JournalCsv.h"
#include "journal/JournalSpill.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>
#include <set>

namespace {

// The path where the Journal keeps its SQLite file inside a workplace folder. The tests compare it
// with the path that a Problem message names, and with the ".bad" copy set beside it.
QString JournalPath(const QTemporaryDir& dir)
{
    return QDir(dir.path()).filePath(QLatin1String(JournalFileName));
}

// The journal's own check of the whole file: "ok" when every page is sound.
QString IntegrityOf(const QString& path)
{
    // The inner block destroys `db` and the query before removeDatabase runs, because
    // removeDatabase expects no QSqlDatabase or QSqlQuery of that connection to remain. `result`
    // stays empty when the file cannot be opened.
    QString result;
    {
        // Uses a connection of its own name, so the check does not touch any connection the
        // Journal holds, and the name is freed again at the end.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"integrity"_s);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            result = query.exec(u"PRAGMA integrity_check"_s) && query.next()
                         ? query.value(0).toString()
                         : query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(u"integrity"_s);
    return result;
}

// A journal of `count` protocols, closed.
void FillJournal(const QString& path, int count)
{
    // The journal is opened on the file's folder with default options, so it writes to the local
    // file. Callers change the file's bytes only after this returns and `journal` has been
    // destroyed.
    Journal journal;
    journal.Open(QFileInfo(path).path(), {});
    // Minute is i/60 and second is i%60, all on 1 March at hour 1. For example i=125 gives
    // 01:02:05, so 300 protocols get distinct moments up to 01:04:59.
    for (int i = 0; i < count; ++i)
        journal.Record(SampleProtocol(u"А%1"_s.arg(i), u"Б"_s, Moment(1, 1, i / 60, i % 60)));
}

} // namespace

// Three rounds run on one folder. Each round reopens the journal that the previous kill left
// behind, and each round kills later than the one before.
TEST(JournalFile, AProgramKilledWhileItWritesLosesNoCommittedRecord)
{
    QTemporaryDir dir;
    for (int round = 0; round < 3; ++round) {
        // The helper records protocols in a loop and prints each id once it is written.
        QProcess writer;
        writer.start(QStringLiteral(JOURNAL_HELPER), {u"write"_s, dir.path()});
        ASSERT_TRUE(writer.waitForStarted());
        QByteArray out;
        // Reads until the helper has printed 150+50*round ids (150, 200, then 250), or until 10
        // seconds pass with no output. A helper that stops printing ends the loop early with fewer
        // ids.
        while (out.count('\n') < 150 + 50 * round && writer.waitForReadyRead(10000))
            out += writer.readAllStandardOutput();
        // processId() is 0 once the process has exited, so a positive value shows the helper was
        // still writing when SIGKILL is sent. SIGKILL cannot be caught, so the helper never gets
        // to close its journal.
        ASSERT_GT(writer.processId(), 0) << "the writer ended by itself";
        ::kill(pid_t(writer.processId()), SIGKILL);
        // Reaps the helper, then reads what it printed between the last read and the kill.
        writer.waitForFinished();
        out += writer.readAllStandardOutput();

        Journal journal;
        QSignalSpy problems(&journal, &Journal::Problem);
        // Reopening must succeed without a Problem signal, meaning the kill left nothing the
        // journal takes for damage.
        ASSERT_TRUE(journal.Open(dir.path(), {}));
        EXPECT_EQ(problems.count(), 0);
        // The helper prints an id only after Recorded fired for it, so every printed id must read
        // back. The final newline leaves an empty last piece, which is skipped.
        for (const QByteArray& line : out.split('\n')) {
            if (line.isEmpty()) continue;
            EXPECT_TRUE(journal.Protocol(QString::fromLatin1(line)))
                << "lost: " << line.constData();
        }
        journal.Close();
        // After Close the whole file must also pass SQLite's own check.
        EXPECT_EQ(IntegrityOf(JournalPath(dir)), u"ok"_s);
    }
}

TEST(JournalFile, AFileThatIsNoJournalIsPutAsideAndANewOneBegun)
{
    // What labels the trace, Make turns the path into the unusable file, and Said is a phrase the
    // Problem message must contain.
    struct Case {
        const char* What;
        std::function<void(const QString& path)> Make;
        QString Said;
    };
    // Builds an SQLite file from raw statements under its own connection name, which is released
    // after the block as in IntegrityOf. A failing ASSERT here returns only from the lambda, not
    // from the test.
    const auto sqlite = [](const QString& path, const QStringList& statements) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"maker"_s);
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            for (const QString& sql : statements)
                ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase(u"maker"_s);
    };
    const std::vector<Case> cases = {
        {"garbage", [](const QString& path) { PutFile(path, QByteArray(5000, 'x')); },
         u"повреждён"_s},
        {"another program's database",
         [&](const QString& path) {
             sqlite(path, {u"CREATE TABLE customers (name TEXT)"_s,
                           u"INSERT INTO customers VALUES ('Иванов')"_s});
         },
         u"не является журналом"_s},
        {"a journal of a newer program",
         [&](const QString& path) {
             // Sets the journal's own application_id and user_version 99, giving a file the
             // journal recognises as its kind but of a newer schema.
             sqlite(path, {u"CREATE TABLE protocols (id TEXT)"_s,
                           u"PRAGMA application_id = %1"_s.arg(JournalApplicationId),
                           u"PRAGMA user_version = 99"_s});
         },
         u"более новой версией"_s},
        {"a journal cut short",
         [](const QString& path) {
             // Three hundred protocols spread the file over many pages, and halving its size cuts
             // off the later ones. FillJournal has already let go of the file.
             FillJournal(path, 300);
             QFile file(path);
             ASSERT_TRUE(file.resize(file.size() / 2));
         },
         u"повреждён"_s},
        {"a journal whose newest records are damaged",
         [](const QString& path) {
             FillJournal(path, 300);
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // Keeps the first 4096 bytes, which hold SQLite's header, and overwrites every byte
             // after them with 'Z'.
             file.seek(4096);
             file.write(QByteArray(file.size() - 4096, 'Z'));
         },
         u"повреждён"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        QTemporaryDir dir;
        const QString path = JournalPath(dir);
        c.Make(path);
        // The bytes are taken before Open, to prove the journal moves the file aside unchanged
        // instead of repairing or truncating it.
        const QByteArray before = FileBytes(path);

        Journal journal;
        QSignalSpy problems(&journal, &Journal::Problem);
        // Open still succeeds. It renames the bad file to path + ".bad", begins a new journal, and
        // emits exactly one Problem naming the reason and the ".bad" path in native separators.
        ASSERT_TRUE(journal.Open(dir.path(), {}));
        ASSERT_EQ(problems.count(), 1);
        const QString said = problems[0][0].toString();
        EXPECT_TRUE(said.contains(c.Said)) << said.toStdString();
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(path + u".bad"_s)))
            << said.toStdString();
        EXPECT_EQ(FileBytes(path + u".bad"_s), before) << "kept as it was";

        // The new journal must take records at once and list only this one, with nothing carried
        // over from the bad file.
        const ProtocolEntry entry = SampleProtocol(u"Н001НН"_s, u"Новый"_s, Moment(9, 9));
        journal.Record(entry);
        EXPECT_EQ(journal.Protocols({}).Rows.size(), 1);
        EXPECT_EQ(journal.Protocol(entry.Id), entry);
        journal.Close();
        // The next start finds a sound journal and says nothing.
        Journal again;
        QSignalSpy quiet(&again, &Journal::Problem);
        ASSERT_TRUE(again.Open(dir.path(), {}));
        EXPECT_EQ(quiet.count(), 0);
        EXPECT_EQ(again.Protocols({}).Rows.size(), 1);
    }
}

TEST(JournalFile, AJournalFoundDamagedWhileInUseIsPutAsideAndTheRecordKept)
{
    QTemporaryDir dir;
    const QString path = JournalPath(dir);
    FillJournal(path, 300);
    Journal journal;
    QSignalSpy problems(&journal, &Journal::Problem);
    // Opening the sound 300-protocol file raises no Problem; the damage is done afterwards, while
    // the journal holds the file open.
    ASSERT_TRUE(journal.Open(dir.path(), {}));
    EXPECT_EQ(problems.count(), 0);
    // The disk damages the pages behind the journal's back.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(4096);
        file.write(QByteArray(file.size() - 4096, 'Z'));
    }
    const ProtocolEntry entry = SampleProtocol(u"Я001ЯЯ"_s, u"После"_s, Moment(20, 9));
    // The damage is found only when this Record writes. The result is one Problem, the file moved
    // to ".bad", and the record written into a fresh journal rather than left waiting.
    journal.Record(entry);
    ASSERT_EQ(problems.count(), 1);
    EXPECT_TRUE(problems[0][0].toString().contains(u"повреждён"))
        << problems[0][0].toString().toStdString();
    EXPECT_TRUE(QFile::exists(path + u".bad"_s));
    // Waiting() counts records not yet written. A value of 0 with a single listed protocol shows
    // the entry went into the new file.
    EXPECT_EQ(journal.Waiting(), 0);
    EXPECT_EQ(journal.Protocol(entry.Id), entry);
    EXPECT_EQ(journal.Protocols({}).Rows.size(), 1);
}

TEST(JournalFile, AJournalThatCannotBeWrittenKeepsTheRecordsAndSaysSoOnce)
{
    QTemporaryDir dir;
    // Something else holds the journal's name: nothing can be written there.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QLatin1String(JournalFileName)));
    Journal journal;
    QSignalSpy problems(&journal, &Journal::Problem);
    QSignalSpy recorded(&journal, &Journal::Recorded);
    // Open reports failure, yet Record still returns each entry's id and holds the entry back.
    EXPECT_FALSE(journal.Open(dir.path(), {}));
    QVector<ProtocolEntry> entries;
    for (int i = 0; i < 3; ++i) {
        entries << SampleProtocol(u"С%1СС"_s.arg(i), u"Ждёт"_s, Moment(7, 9, i));
        EXPECT_EQ(journal.Record(entries.back()), entries.back().Id);
    }
    // One Problem for the failed open and the three held records shows the journal reports the
    // failure once; the message names the journal's path. Recorded never fires while nothing is
    // written.
    ASSERT_EQ(problems.count(), 1);
    EXPECT_TRUE(problems[0][0].toString().contains(QDir::toNativeSeparators(JournalPath(dir))));
    EXPECT_EQ(recorded.count(), 0);
    EXPECT_EQ(journal.Waiting(), 3);

    // The way is clear again: the next record goes after the ones that waited.
    ASSERT_TRUE(QDir(dir.path()).rmdir(QLatin1String(JournalFileName)));
    entries << SampleProtocol(u"С3СС"_s, u"Ждёт"_s, Moment(7, 10));
    // With the directory gone, this Record writes the three held entries and then its own.
    // Recorded fires four times, Waiting drops to 0, and no second Problem appears.
    journal.Record(entries.back());
    EXPECT_EQ(journal.Waiting(), 0);
    EXPECT_EQ(recorded.count(), 4);
    for (const ProtocolEntry& entry : entries)
        EXPECT_EQ(journal.Protocol(entry.Id), entry);
    EXPECT_EQ(problems.count(), 1);
}

TEST(JournalSpillFile, KeepsEveryKindOfRecordWholeAndLeavesOutWhatIsNotOne)
{
    InstrumentEntry calibration;
    calibration.Id = MakeEntryId();
    calibration.At = Moment(8, 9);
    calibration.Workplace = u"Пост 2"_s;
    calibration.Type = u"К72.01"_s;
    calibration.Serial = u"1234"_s;
    calibration.Deviation[1][2] = u"-1,25"_s;
    // Lines include Cyrillic, an empty line and a line with leading blanks, and Hash is taken from
    // them, so the spill must keep every line exactly.
    calibration.Lines = {u"Протокол"_s, QString(), u"  ERROR"_s};
    calibration.Hash = LinesHash(calibration.Lines);
    // A copy differing only in id, Kind and File, so the spill must keep those fields apart for
    // two otherwise equal entries.
    InstrumentEntry record = calibration;
    record.Id = MakeEntryId();
    record.Kind = InstrumentKind::CoefficientRecord;
    record.File = u"C:\\Zorg\\DbKoeff\\K72\\K72_1234.txt"_s;
    NumberEntry number;
    number.Id = MakeEntryId();
    number.At = Moment(8, 10);
    number.Workplace = u"Пост 2"_s;
    number.Series = NumberSeries::Lors;
    // The largest int32 value, so a number narrowed or rounded on its way through the spill text
    // would show.
    number.Number = 2147483647;
    const QVector<JournalEntry> entries = {
        SampleProtocol(u"А1 \"2\";3"_s, u"Владелец\nс переводом строки"_s, Moment(8, 8)),
        calibration, record, number};
    // SpillText followed by ParseSpill must give back the same entries, in order, including the
    // protocol with a quote, a semicolon and a newline in its texts.
    EXPECT_EQ(ParseSpill(SpillText(entries)), entries);

    struct Case {
        const char* What;
        QByteArray Text;
        int Kept;
    };
    // Kept is the number of entries ParseSpill returns. Non-JSON text and a bare object give none.
    // In the list, only the last entry (known kind, with an id) survives. A protocol whose cells
    // are one row of one cell is dropped whole.
    for (const Case& c :
         {Case{"not JSON", "протокол", 0}, Case{"an object, not a list", R"({"kind":"number"})", 0},
          Case{"an unknown kind and one without an id",
               R"([{"kind":"other","id":"x","at":"2024-03-08 10:00:00"},)"
               R"({"kind":"number","at":"2024-03-08 10:00:00","series":"K7",)"
               R"("number":"5"},)"
               R"({"kind":"number","id":"n","at":"2024-03-08 10:00:00",)"
               R"("series":"K7","number":"5"}])",
               1},
          Case{"cells that are not a whole table",
               R"([{"kind":"protocol","id":"p","at":"2024-03-08 10:00:00",)"
               R"("cells":[["1"]]}])",
               0}}) {
        EXPECT_EQ(ParseSpill(c.Text).size(), c.Kept) << c.What;
    }
}

TEST(JournalOptionsFile, KeepsTheOptionsButNeverAPassword)
{
    QTemporaryDir dir;
    // Without an options file the defaults come back, and the defaults do not use a server.
    EXPECT_EQ(ReadJournalOptions(dir.path()), JournalOptions{}) << "defaults without a file";
    EXPECT_FALSE(JournalOptions{}.UsesServer());

    JournalOptions options;
    options.Host = u"journal.station.local"_s;
    options.Port = 6543;
    options.Database = u"to_2024"_s;
    options.User = u"пост"_s;
    options.PasswordFile = u"/etc/zorg/pgpass"_s;
    options.PasswordVariable = u"STATION_SECRET"_s;
    options.Workplace = u"Пост 2 = левый"_s;
    options.ConnectTimeout = 7;
    // WriteJournalOptions returns an error text, empty on success. Reading back must give every
    // field, including a workplace name containing " = ".
    ASSERT_TRUE(WriteJournalOptions(dir.path(), options).isEmpty());
    EXPECT_EQ(ReadJournalOptions(dir.path()), options);
    EXPECT_TRUE(options.UsesServer());

    // A password put into the file by hand is not taken; nonsense keeps the defaults.
    const JournalOptions read = ParseJournalOptions(
        "host = db\npassword=secret\nport=99999\nconnect_timeout=0\nnonsense\n#user=x\n");
    // Blanks around '=' are trimmed. Out-of-range port 99999 falls back to 5432, connect_timeout 0
    // falls back to 3, and the line starting with '#' leaves User at its default. The password
    // line is neither taken nor written back.
    EXPECT_EQ(read.Host, u"db"_s);
    EXPECT_EQ(read.Port, 5432);
    EXPECT_EQ(read.ConnectTimeout, 3);
    EXPECT_EQ(read.User, u"zorg"_s);
    EXPECT_FALSE(JournalOptionsText(read).contains("secret"));
}

TEST(JournalOptionsFile, ThePasswordComesFromTheVariableElseFromThePasswordFile)
{
    struct Case {
        const char* File;
        std::optional<QString> Password;
    };
    const std::vector<Case> cases = {
        {"db:5432:zorg:zorg:first\n", u"first"_s},
        {"# comment\nother:5432:zorg:zorg:no\n*:*:zorg:*:wild\n", u"wild"_s},
        {"db:5433:zorg:zorg:port\n", std::nullopt},
        {"db:5432:zorg:zorg:with\\:colon\\\\and\\\\back\r\n", u"with:colon\\and\\back"_s},
        {"db:5432:zorg:zorg:has:colons:unescaped\n", u"has:colons:unescaped"_s},
        {"db\\:x:5432:zorg:zorg:escaped host\n", std::nullopt},
        {"db:5432:zorg\n", std::nullopt},
        {"", std::nullopt},
    };
    // The two name arguments are equal, so these cases do not fix which of them is the database
    // and which the user.
    for (const Case& c : cases)
        EXPECT_EQ(PasswordFromPassFile(c.File, u"db"_s, 5432, u"zorg"_s, u"zorg"_s), c.Password)
            << c.File;

    QTemporaryDir dir;
    const QString file = dir.path() + u"/pgpass"_s;
    ASSERT_TRUE(PutFile(file, "*:*:*:*:from-file\n"));
    // Owner-only permissions, because a password file that others may read is refused, as the last
    // check shows.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    JournalOptions options;
    options.Host = u"db"_s;
    options.PasswordFile = file;
    options.PasswordVariable = u"ZORG_TEST_UNSET_VARIABLE"_s;
    // With the variable unset, the password comes from the file. Once the variable is set, it wins
    // over the file.
    EXPECT_EQ(FindServerPassword(options).Password, u"from-file"_s);
    qputenv("ZORG_TEST_SET_VARIABLE", "from-variable");
    options.PasswordVariable = u"ZORG_TEST_SET_VARIABLE"_s;
    EXPECT_EQ(FindServerPassword(options).Password, u"from-variable"_s);
    options.PasswordVariable = u"ZORG_TEST_UNSET_VARIABLE"_s;
    // Adding the group-read bit alone makes FindServerPassword give no password at all.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_FALSE(FindServerPassword(options).Password) << "a file others may read is not used";
}

TEST(JournalCsv, ShownRowsBecomeASpreadsheetTable)
{
    // Russian locale is pinned so dates read as dd.MM.yyyy; Moment(4, 10, 5, 6) becomes
    // "04.03.2024;10:05:06". It is unpinned right after the export.
    SystemFormats::PinLocale(QLocale(QLocale::Russian, QLocale::Russia));
    ProtocolEntry plain = SampleProtocol(u"А123ВС"_s, u"Иванов"_s, Moment(4, 10, 5, 6));
    plain.File = u"Text/А123ВС.txt"_s;
    // A separator in the vehicle number, quotes and a newline in the owner, and a leading blank in
    // Additional each force that field into quotes.
    ProtocolEntry awkward = SampleProtocol(u"В 1;2"_s, u"ООО \"Рога\"\nи копыта"_s, Moment(4, 11));
    awkward.Additional = u" пробел"_s;
    const QByteArray csv = ProtocolsCsv({plain, awkward});
    SystemFormats::UnpinLocale();

    EXPECT_TRUE(csv.startsWith("\xc4\xe0\xf2\xe0;")) << "\"Дата\" in Windows-1251";
    // The text is decoded before splitting. Only CRLF ends a row, so the bare newline inside the
    // quoted owner stays inside its piece.
    const QStringList lines = Text1251::Decode(csv).split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 4); // heading, two rows (one with a line break inside), the end
    EXPECT_TRUE(lines[0].startsWith(u"Дата;Время;№ автомобиля;Марка;Владелец;VIN;Дополнительно;"
                                    u"Решение;Решение 2;Категория;CO Nмин;CH Nмин;"_s))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(u";Тмас Nпов 2;Рабочее место;Файл"_s));
    EXPECT_TRUE(lines[1].startsWith(u"04.03.2024;10:05:06;А123ВС;ВАЗ-21074;Иванов;"_s))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(u";Пост 1;Text/А123ВС.txt"_s));
    // Equal separator counts in the heading and the plain row show one cell per column.
    EXPECT_EQ(lines[0].count(u';'), lines[1].count(u';'));
    // A quoted field keeps its ';', its newline and its leading blank, and each inner quote is
    // doubled.
    EXPECT_TRUE(Text1251::Decode(csv).contains(
        u";\"В 1;2\";ВАЗ-21074;\"ООО \"\"Рога\"\"\nи копыта\";XTA21074052345678;\" пробел\";"_s));
}
