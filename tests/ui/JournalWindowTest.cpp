// The station's journal in the program, on the workplace's own SQLite journal: what " Отчет ",
// "ПРОТОКОЛ" and " НОМЕР " record, the window "Журнал" (found as the user types, opened as
// "Открыть" opens a file, fetched page by page, exported, imported), its options, and a journal
// that cannot be written.
#include "JournalUiFixture.h"
#include "common/Text1251.h"
#include "journal/JournalCsv.h"
#include "journal/JournalSpill.h"
#include "ui/JournalPanel.h"
#include "ui/dialogs/JournalOptionsDialog.h"
#include "ui/pages/NumberPage.h"
#include "ui/pages/ProtocolPage.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <set>

namespace {

// Each test starts its own quiet window. `user()` drives that same window and its seams the way a
// user would. `journal()` reads the station's journal directly, to check what the window recorded.
// `text()` puts a file in the test folder's "Text" subfolder, where the saves and the import below
// keep their protocols.
struct JournalUi : Window {
    void SetUp() override { startQuiet(); }
    Workplace user() { return {*w, seams}; }
    Journal& journal() { return w->Home().Register(); }
    QString text(const QString& name) const { return dir.filePath(u"Text/"_s + name); }
};

// A protocol recorded straight into the journal, as the report page records one.
ProtocolEntry Protocol(const QString& vehicle, const QString& owner, const QDateTime& at)
{
    // The cells stay empty, so entries differ only in vehicle, owner and time. The same arguments
    // always build the same entry, which lets the export test rebuild exactly what it recorded.
    ExhaustReport report;
    report.VehicleNumber = vehicle;
    report.Owner = owner;
    ReportCells cells;
    // The lines come from BuildExhaustReport for the same report, cells and time, so they match
    // what the report page would hold for that protocol.
    return ProtocolEntryOf(report, cells, BuildExhaustReport(report, cells, false, at),
                           u"M1,N1 / Нет"_s, {}, at);
}

} // namespace

TEST_F(JournalUi, AProtocolSavedIsFoundByItsNumberAndOpensExactlyAsItsFileDoes)
{
    // Each SaveProtocol moves seams.now on by 60 seconds, so the three protocols are a minute
    // apart and the journal's order is their save order.
    Workplace u = user();
    u.SaveProtocol(u"А123ВС77"_s, u"Иванов И.И."_s, u" 0,480"_s, text(u"first.txt"_s));
    u.SaveProtocol(u"А129КК50"_s, u"Петров"_s, u" 1,200"_s, text(u"second.txt"_s));
    u.SaveProtocol(u"В777ОО77"_s, u"Иванова"_s, u" 0,100"_s, text(u"third.txt"_s));
    // None of the three saves may show a message to the user.
    ASSERT_EQ(seams.informed, QStringList());

    JournalWindow* window = u.OpenJournal();
    EXPECT_TRUE(window->isVisible());
    // The last protocol saved comes first, so the first one saved, А123ВС77, is row 2, which the
    // next checks read.
    EXPECT_EQ(Vehicles(window), (QStringList{u"В777ОО77"_s, u"А129КК50"_s, u"А123ВС77"_s}))
        << "newest first";
    EXPECT_EQ(window->CellText(2, JournalColumn::Owner), u"Иванов И.И."_s);
    EXPECT_EQ(window->CellText(2, JournalColumn::Make), u"ВАЗ-2107"_s);
    EXPECT_EQ(window->CellText(2, JournalColumn::Decision1), u"ГОДЕН"_s);
    // The date and time are seams.now after SaveProtocol's first one-minute step, and the time
    // keeps its seconds.
    EXPECT_EQ(window->CellText(2, JournalColumn::Date), u"17.05.2024"_s);
    EXPECT_EQ(window->CellText(2, JournalColumn::Time), u"13:06:01"_s);
    EXPECT_EQ(window->CellText(2, JournalColumn::Category), u"M1,N1 / Нет"_s);
    // Only the file's name is shown, not the full path given to SaveProtocol.
    EXPECT_EQ(window->CellText(2, JournalColumn::File), u"first.txt"_s);
    EXPECT_TRUE(window->StatusText().startsWith(u"Протоколов: 3 — журнал этого рабочего места"_s))
        << window->StatusText().toStdString();

    // The table follows what is typed: blanks, case and Latin look-alikes do not matter.
    TypeInto(window, "Edit1J", u"a12"_s);
    // "a12" is typed with a Latin "a", yet it matches both Cyrillic "А12…" plates; В777ОО77 drops
    // out.
    EXPECT_EQ(Vehicles(window), (QStringList{u"А129КК50"_s, u"А123ВС77"_s}));
    TypeInto(window, "Edit1J", u"А 123"_s);
    // The blank in "А 123" is ignored, which leaves one plate.
    EXPECT_EQ(Vehicles(window), QStringList{u"А123ВС77"_s});
    // The vehicle field is cleared first, so only the owner field narrows the rows that follow.
    TypeInto(window, "Edit1J", QString());
    TypeInto(window, "Edit2J", u"иванов"_s);
    // "иванов" in lower case matches both "Иванов И.И." and "Иванова", still newest first.
    EXPECT_EQ(Vehicles(window), (QStringList{u"В777ОО77"_s, u"А123ВС77"_s}));
    TypeInto(window, "Edit2J", u"Сидоров"_s);
    EXPECT_EQ(window->RowsShown(), 0);
    TypeInto(window, "Edit2J", u"Иванов И"_s);
    // "Иванов И" rules out "Иванова". ASSERT is used because row 0 is opened next.
    ASSERT_EQ(Vehicles(window), QStringList{u"А123ВС77"_s});

    // Opened from the journal, the page and all it feeds are what "Открыть" of the file makes.
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn3g")->click(); // "Стереть"
    // The page was erased just before, so everything read below comes from the journal's copy
    // alone.
    window->SelectRow(0);
    Control<QPushButton>(window, "BitBtn1J")->click();
    const ReportState fromJournal = StateOf(*w);
    EXPECT_EQ(u.userPages()->currentIndex(), PageReport);
    EXPECT_EQ(fromJournal.Report.VehicleNumber, u"А123ВС77"_s);
    // The captured text " 0,480" is kept in the cell without its leading blank.
    EXPECT_EQ(fromJournal.Cells[0][ChCO], u"0,480"_s);

    // The page is erased again, and the same protocol is opened from its file. Every part of
    // ReportState must then match the journal open.
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn3g")->click();
    seams.openFile = text(u"first.txt"_s);
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn2g")->click(); // "Открыть"
    EXPECT_EQ(StateOf(*w), fromJournal);
    EXPECT_EQ(seams.informed, QStringList());
}

TEST_F(JournalUi, ThePrintedProtocolIsRecordedOnceAndSavingItLaterNotesItsFile)
{
    Workplace u = user();
    u.userPages()->setCurrentIndex(PageReport);
    u.Capture(u" 2,000"_s);
    u.Format(u"Е001КХ77"_s, u"Сидоров"_s);
    // With a PDF path set, the print seam prints. It is cleared further down to stand for a
    // cancelled print dialog.
    seams.printToPdf = dir.filePath(u"report.pdf"_s);
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn4g")->click();
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn4g")->click(); // printed again
    seams.saveFile = text(u"saved.txt"_s);
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn1g")->click();

    const Journal::Page page = journal().Protocols({});
    // Printing twice and then saving the same text give one row, not three.
    ASSERT_EQ(page.Rows.size(), 1) << "the same text is one protocol";
    EXPECT_EQ(QFileInfo(page.Rows[0].File).fileName(), u"saved.txt"_s);
    const std::optional<ProtocolEntry> whole = journal().Protocol(page.Rows[0].Id);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->Lines, Part<ReportPage>(*w)->Lines());
    // The hash is taken over the saved file's bytes, so the journal entry can be matched to that
    // file.
    EXPECT_EQ(whole->Hash, ContentHash(FileBytes(seams.saveFile))) << "the file's very bytes";

    // A print dialog cancelled prints nothing and records nothing new.
    u.Capture(u" 2,100"_s);
    // A new capture changes the text, so a print here would be a new protocol. The cancel must
    // leave the count at 1.
    seams.printToPdf.clear();
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn4g")->click();
    EXPECT_EQ(journal().Protocols({}).Rows.size(), 1);
}

TEST_F(JournalUi, TheTableFetchesAPageAtATimeAndExportsEveryRowThatPassesTheFilter)
{
    // More protocols than two pages, from two owners on two days.
    const QDateTime first(QDate(2024, 3, 1), QTime(8, 0));
    // There are 450 protocols, ten minutes apart. One in three (i % 3 == 0) belongs to the fleet
    // owner. The others have an owner with a semicolon and quotes, which the CSV must quote.
    // arg(i, 3, 10, '0') pads the number: i = 7 gives "Т007ТТ".
    for (int i = 0; i < 450; ++i)
        journal().Record(Protocol(u"Т%1ТТ"_s.arg(i, 3, 10, QChar(u'0')),
                                  i % 3 == 0 ? u"Автопарк"_s : u"Частник; \"Юг\""_s,
                                  first.addSecs(i * 600)));
    JournalWindow* window = user().OpenJournal();
    // Only the first page is fetched. The newest protocol, i = 449, is at the top.
    EXPECT_EQ(window->RowsShown(), ProtocolPager::DefaultPageSize) << "the first page only";
    EXPECT_TRUE(window->StatusText().startsWith(u"Протоколов: 200+"_s));
    EXPECT_EQ(window->CellText(0, JournalColumn::Vehicle), u"Т449ТТ"_s);

    // Scrolled to the end, the table asks for the next page, and so on to the last.
    auto* table = Control<QTableView>(window, "StringGridJ");
    // Each scroll to the bottom fetches one more page: first to 400 rows, then the last 50 to make
    // 450. Pages here are 200 rows, as the status's "200+" shows.
    for (int expected : {400, 450}) {
        table->scrollToBottom();
        ASSERT_TRUE(WaitUntil([&] { return window->RowsShown() == expected; }, 5000))
            << window->RowsShown();
    }
    // The oldest protocol is last.
    EXPECT_EQ(window->CellText(449, JournalColumn::Vehicle), u"Т000ТТ"_s);
    EXPECT_TRUE(window->StatusText().startsWith(u"Протоколов: 450 —"_s));

    // The owner and a range of days: the export holds every row that passes, though the table
    // fetched only the first page of them.
    TypeInto(window, "Edit2J", u"част"_s);
    // "част" matches the owner case-insensitively. Both day bounds are switched on. TimerJTimer is
    // then called directly, so the filter is applied at once without waiting for the typing pause.
    Control<QCheckBox>(window, "CheckBox1J")->setChecked(true);
    Control<QDateEdit>(window, "DateTimePicker1J")->setDate(QDate(2024, 3, 1));
    Control<QCheckBox>(window, "CheckBox2J")->setChecked(true);
    Control<QDateEdit>(window, "DateTimePicker2J")->setDate(QDate(2024, 3, 3));
    window->TimerJTimer();
    QVector<ProtocolEntry> expected;
    // The expected rows are rebuilt newest first. Steps of ten minutes from 08:00 give 96
    // protocols on the first day and 144 on each of the next two, so i runs from 0 to 383. Of
    // those, 256 are not the fleet owner's, which is more than one page. expected[0] is i = 383.
    for (int i = 449; i >= 0; --i) {
        const QDateTime at = first.addSecs(i * 600);
        if (i % 3 != 0 && at.date() <= QDate(2024, 3, 3))
            expected << Protocol(u"Т%1ТТ"_s.arg(i, 3, 10, QChar(u'0')), u"Частник; \"Юг\""_s, at);
    }
    ASSERT_GT(expected.size(), ProtocolPager::DefaultPageSize);
    EXPECT_EQ(window->RowsShown(), ProtocolPager::DefaultPageSize);
    EXPECT_EQ(window->CellText(0, JournalColumn::Vehicle), expected[0].VehicleNumber);

    seams.saveFile = dir.filePath(u"журнал.csv"_s);
    Control<QPushButton>(window, "BitBtn3J")->click();
    // The name proposed to the save dialog ends in ".csv".
    EXPECT_TRUE(seams.proposedSave.endsWith(u".csv"_s));
    const QStringList lines = Text1251::SplitLines(FileBytes(seams.saveFile));
    ASSERT_EQ(lines.size(), expected.size() + 1) << "the heading and every row that passes";
    EXPECT_TRUE(lines[0].startsWith(u"Дата;Время;№ автомобиля;Марка;Владелец;"_s));
    // The first row's date, its time in the system's long format, and its vehicle are the first
    // three fields.
    EXPECT_EQ(lines[1].section(u';', 0, 2),
              u"03.03.2024;%1;%2"_s.arg(SystemFormats::LongTime(expected[0].At.time()),
                                        expected[0].VehicleNumber));
    // The field is quoted and its inner quotes are doubled, so the semicolon stays inside one
    // field.
    EXPECT_TRUE(lines[1].contains(u";\"Частник; \"\"Юг\"\"\";"_s)) << "quoted as a field";
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(lines[i + 1].contains(expected[i].VehicleNumber)) << i;
    // After the export, the table also holds every row that passes the filter.
    EXPECT_EQ(window->RowsShown(), expected.size());

    // A file that cannot be written is said, and nothing else happens.
    seams.saveFile = dir.filePath(u"no-such-folder/журнал.csv"_s);
    // The folder does not exist. Exactly one message follows, and it says the table was not saved.
    Control<QPushButton>(window, "BitBtn3J")->click();
    ASSERT_EQ(seams.informed.size(), 1);
    EXPECT_TRUE(seams.informed[0].startsWith(u"Таблица не сохранена: "_s));
}

TEST_F(JournalUi, ImportRecordsTheFoldersOnceAndReprintPrintsTheKeptText)
{
    // Protocols saved before the journal was kept: their files are all there is.
    const ProtocolEntry old =
        Protocol(u"Х100ХХ"_s, u"Старый"_s, QDateTime(QDate(2023, 1, 9), QTime(10, 0)));
    // The files are written in the 1251 encoding: one real protocol's lines and one line that is
    // not a protocol.
    ASSERT_TRUE(Text1251::WriteLines(text(u"old.txt"_s), old.Lines));
    ASSERT_TRUE(Text1251::WriteLines(text(u"not-a-protocol.txt"_s), {u"список покупок"_s}));

    // The import reports one protocol added and names the one file it could not read.
    Control<QAction>(w.get(), "N_JournalImport")->trigger();
    ASSERT_EQ(seams.informed.size(), 1);
    EXPECT_TRUE(seams.informed[0].startsWith(u"Добавлено в журнал: протоколов — 1,"_s))
        << seams.informed[0].toStdString();
    EXPECT_TRUE(seams.informed[0].contains(u"Не прочитано файлов: 1 (not-a-protocol.txt)."_s));
    JournalWindow* window = user().OpenJournal();
    // A second import adds nothing, because the same protocol is counted as already in the
    // journal.
    Control<QPushButton>(window, "BitBtn4J")->click(); // again, from the window
    EXPECT_TRUE(seams.informed[1].contains(u"протоколов — 0,"_s));
    EXPECT_TRUE(seams.informed[1].contains(u"Уже были в журнале: 1."_s));
    ASSERT_EQ(Vehicles(window), QStringList{u"Х100ХХ"_s});

    seams.printToPdf = dir.filePath(u"again.pdf"_s);
    window->SelectRow(0);
    // The reprint uses the journal's kept text. The message count stays at 2 from the two imports.
    Control<QPushButton>(window, "BitBtn2J")->click();
    EXPECT_TRUE(QFileInfo(seams.printToPdf).size() > 0);
    EXPECT_EQ(seams.informed.size(), 2) << "printed without a word";
}

TEST_F(JournalUi, CalibrationProtocolsCoefficientRecordsAndSerialNumbersAreRecorded)
{
    // A service engineer's workplace: the adjustment view with the debug pages.
    TProgramSettings s;
    s.StartLinkAtStartup = 0;
    s.ServiceMode = TProgramSettings::ServiceModeOn;
    s.DebugPages = TProgramSettings::DebugPagesOn;
    s.LastViewUser = 0;
    const QString program = dir.filePath(u"Zorg_Lite"_s);
    QDir().mkpath(program);
    ASSERT_TRUE(WriteSettingsFile(program, s));
    w = std::make_unique<TForm1>(program, seams);
    seams.defaultPrinterPdf = dir.filePath(u"printed.pdf"_s);

    auto* numbers = Part<NumberPage>(*w);
    // Each click issues the next number, 1 and then 2.
    numbers->BitBtn22NClick(); // "ГЕНЕРИРОВАТЬ": the record filed, number 1 issued
    numbers->BitBtn22NClick(); // and number 2
    Control<QPushButton>(Part<ProtocolPage>(*w), "BitBtn11PRO")->click();
    ASSERT_EQ(seams.informed, QStringList());

    // A set is used, so the order the journal returns the numbers in does not matter.
    std::set<qint64> issued;
    for (const NumberEntry& n : journal().Numbers()) {
        EXPECT_EQ(n.Series, NumberSeries::K7);
        issued.insert(n.Number);
    }
    EXPECT_EQ(issued, (std::set<qint64>{1, 2}));

    const QVector<InstrumentEntry> instruments = journal().Instruments({});
    // Three entries: two coefficient records from the two generations, and one protocol from
    // BitBtn11PRO.
    ASSERT_EQ(instruments.size(), 3);
    int records = 0, protocols = 0;
    for (const InstrumentEntry& e : instruments) {
        if (e.Kind == InstrumentKind::CoefficientRecord) {
            ++records;
            EXPECT_EQ(e.Type, u"К73.01"_s);
            EXPECT_EQ(e.Lines, Text1251::SplitLines(FileBytes(e.File))) << "the file filed";
        } else {
            ++protocols;
            EXPECT_EQ(e.Serial, u"3"_s) << "the next number heads the protocol";
            EXPECT_EQ(e.Lines, Part<ProtocolPage>(*w)->Lines());
            EXPECT_TRUE(QFile::exists(e.File)) << e.File.toStdString();
            // Parsing the stored lines again must give the stored deviation, so the field and the
            // text agree.
            EXPECT_EQ(e.Deviation, CalibrationEntryFromLines(e.Lines)->Deviation);
        }
    }
    EXPECT_EQ(records, 2);
    EXPECT_EQ(protocols, 1);
}

TEST_F(JournalUi, TheOptionsAreWrittenToJournalIniAndTakeEffectOnOk)
{
    // The settings file's bytes are taken now, to show later that the options dialog leaves that
    // file alone.
    const QByteArray settings = FileBytes(dir.filePath(u"ZORG_LITE.dat"_s));
    qputenv("ZORG_TEST_OPTIONS_PASSWORD", "secret-of-the-station");
    // The destructor unsets the variable when the test ends, even if an ASSERT returns early.
    struct Unset {
        ~Unset() { qunsetenv("ZORG_TEST_OPTIONS_PASSWORD"); }
    } unset;

    JournalOptions typed;
    typed.Host = u"127.0.0.1"_s;
    typed.Port = 1; // nothing answers there
    typed.Database = u"station"_s;
    typed.User = u"post2"_s;
    typed.PasswordVariable = u"ZORG_TEST_OPTIONS_PASSWORD"_s;
    typed.PasswordFile = dir.filePath(u"pgpass"_s);
    typed.Workplace = u"Пост 2"_s;
    typed.ConnectTimeout = 2;
    QString passwordShown;
    seams.onExec = [&](QDialog& d) {
        Control<QLineEdit>(&d, "Edit11J")->setText(typed.Host);
        Control<QSpinBox>(&d, "SpinEdit11J")->setValue(typed.Port);
        Control<QLineEdit>(&d, "Edit12J")->setText(typed.Database);
        Control<QLineEdit>(&d, "Edit13J")->setText(typed.User);
        Control<QLineEdit>(&d, "Edit14J")->setText(typed.PasswordVariable);
        // The dialog is given the path with native separators, yet the options read back must
        // equal `typed`.
        Control<QLineEdit>(&d, "Edit15J")->setText(QDir::toNativeSeparators(typed.PasswordFile));
        Control<QLineEdit>(&d, "Edit16J")->setText(typed.Workplace);
        Control<QSpinBox>(&d, "SpinEdit12J")->setValue(typed.ConnectTimeout);
        // ShowPasswordSource is called so Label11J is filled before it is read. The label names
        // the variable, not its value.
        static_cast<TJournalOptionsDlg&>(d).ShowPasswordSource();
        passwordShown = Control<QLabel>(&d, "Label11J")->text();
        Control<QPushButton>(&d, "OKBtnJ")->click();
    };
    Control<QAction>(w.get(), "N_JournalOptions")->trigger();
    EXPECT_EQ(seams.executed.last(), u"TJournalOptionsDlg"_s);
    EXPECT_EQ(passwordShown, u"Пароль найден: ZORG_TEST_OPTIONS_PASSWORD"_s);
    EXPECT_EQ(ReadJournalOptions(dir.path()), typed);
    // Journal.ini keeps the options but never the password's value.
    EXPECT_FALSE(FileBytes(dir.filePath(u"Journal.ini"_s)).contains("secret-of-the-station"));
    EXPECT_EQ(journal().Options(), typed) << "the journal was opened again with them";
    // The options are in force even though nothing answers at that port.
    EXPECT_TRUE(journal().UsesServer());
    EXPECT_EQ(FileBytes(dir.filePath(u"ZORG_LITE.dat"_s)), settings) << "not the settings record";

    // Shown again, the dialog holds what is in force; "Отмена" drops what was typed.
    JournalOptions shown;
    seams.onExec = [&](QDialog& d) {
        // The dialog opens with the options in force. The host is cleared and then cancelled, so
        // Journal.ini must stay as it was.
        shown = static_cast<TJournalOptionsDlg&>(d).Typed();
        Control<QLineEdit>(&d, "Edit11J")->clear();
        Control<QPushButton>(&d, "CancelBtnJ")->click();
    };
    Control<QAction>(w.get(), "N_JournalOptions")->trigger();
    EXPECT_EQ(shown, typed);
    EXPECT_EQ(ReadJournalOptions(dir.path()), typed);

    // Back to this workplace alone; a restart keeps it, and the settings record never changed.
    seams.onExec = [&](QDialog& d) {
        // With the host cleared and OK pressed, the journal goes back to this workplace alone.
        Control<QLineEdit>(&d, "Edit11J")->clear();
        Control<QPushButton>(&d, "OKBtnJ")->click();
    };
    Control<QAction>(w.get(), "N_JournalOptions")->trigger();
    EXPECT_FALSE(journal().UsesServer());
    w.reset();
    EXPECT_EQ(FileBytes(dir.filePath(u"ZORG_LITE.dat"_s)).size(), 840);
    // After a restart in the same folder, the server is still off, the workplace name is kept, and
    // the journal opens.
    w = std::make_unique<TForm1>(dir.path(), seams);
    EXPECT_FALSE(journal().UsesServer());
    EXPECT_EQ(journal().Options().Workplace, u"Пост 2"_s);
    EXPECT_TRUE(journal().IsOpen());
}

TEST_F(JournalUi, AServerThatDoesNotAnswerKeepsTheRecordsWaitingInTheStatusBar)
{
    JournalOptions away;
    away.Host = u"127.0.0.1"_s;
    away.Port = 1; // nothing listens there
    away.ConnectTimeout = 1;
    // An empty result means the options were accepted, although the server cannot be reached.
    ASSERT_EQ(w->Home().SetJournalOptions(away), QString());
    auto* panel = Part<JournalPanel>(*w);
    EXPECT_EQ(panel->WaitingText(), QString()) << "hidden while nothing waits";

    Workplace u = user();
    u.SaveProtocol(u"К001КК01"_s, u"Ждущий"_s, u" 0,500"_s, text(u"waits.txt"_s));
    u.SaveProtocol(u"К002КК01"_s, u"Ждущий"_s, u" 0,600"_s, text(u"waits-too.txt"_s));
    // Both saves wait for the server, and the panel counts them.
    EXPECT_EQ(panel->WaitingText(), u"В журнал не отправлено: 2"_s);
    // The problem appears only once the connection attempt fails, so the test waits for it.
    ASSERT_TRUE(WaitUntil([&] { return !panel->ProblemText().isEmpty(); }));
    EXPECT_TRUE(panel->ProblemText().startsWith(u"Журнал: Сервер журнала 127.0.0.1 недоступен"_s))
        << panel->ProblemText().toStdString();
    EXPECT_EQ(seams.informed, QStringList()) << "the status bar says it; nothing stops the work";

    // Meanwhile the window shows this workplace's own protocols, and says why.
    JournalWindow* window = u.OpenJournal();
    // The window falls back to the local journal, which holds both protocols.
    EXPECT_EQ(window->RowsShown(), 2);
    EXPECT_TRUE(window->StatusText().contains(u"сервер 127.0.0.1 недоступен"_s));
}

TEST_F(JournalUi, AJournalThatCannotBeWrittenIsSaidAndItsRecordsReachTheNextStart)
{
    // Something else holds the journal's name at the start.
    w.reset();
    // The database and its WAL and SHM files are removed so that a folder can take the journal's
    // name.
    for (const QString& file : {u"Journal.db"_s, u"Journal.db-wal"_s, u"Journal.db-shm"_s})
        QFile::remove(dir.filePath(file));
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"Journal.db"_s));
    w = std::make_unique<TForm1>(dir.path(), seams);
    // The start's message appears only at FormShow. It names the blocked path with native
    // separators.
    w->FormShow(QSize(1024, 768)); // the start's message, once the window is there
    ASSERT_EQ(seams.informed.size(), 1);
    EXPECT_TRUE(seams.informed[0].contains(QDir::toNativeSeparators(dir.filePath(u"Journal.db"_s))))
        << seams.informed[0].toStdString();

    Workplace u = user();
    u.SaveProtocol(u"М500ММ99"_s, u"Позже"_s, u" 0,300"_s, text(u"later.txt"_s));
    EXPECT_TRUE(QFile::exists(text(u"later.txt"_s))) << "the save itself is not held up";
    // The save adds no second message; the problem is only shown in the status bar.
    EXPECT_EQ(seams.informed.size(), 1) << "said once, not once a record";
    auto* panel = Part<JournalPanel>(*w);
    EXPECT_EQ(panel->WaitingText(), u"В журнал не отправлено: 1"_s);
    EXPECT_FALSE(panel->ProblemText().isEmpty());

    // The close keeps the record and says where.
    seams.answers = {UiSeams::No}; // the graph and report questions, if any
    // Closing writes the waiting record to Journal.spill and adds one message that names that
    // file.
    ASSERT_TRUE(w->FormCloseQuery());
    ASSERT_EQ(seams.informed.size(), 2);
    EXPECT_TRUE(seams.informed[1].contains(u"Journal.spill"_s)) << seams.informed[1].toStdString();
    w.reset();
    const QVector<JournalEntry> kept = ParseSpill(FileBytes(dir.filePath(u"Journal.spill"_s)));
    ASSERT_EQ(kept.size(), 1);

    // The way is clear: the next start writes it, as it was, and lets the spill file go.
    ASSERT_TRUE(QDir(dir.path()).rmdir(u"Journal.db"_s));
    // Once the folder is gone, the next start writes the spilled entry with the same id and lines,
    // and removes Journal.spill.
    w = std::make_unique<TForm1>(dir.path(), seams);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"Journal.spill"_s)));
    const Journal::Page page = journal().Protocols({});
    ASSERT_EQ(page.Rows.size(), 1);
    EXPECT_EQ(page.Rows[0].Id, IdOf(kept[0]));
    EXPECT_EQ(journal().Protocol(page.Rows[0].Id)->Lines, std::get<ProtocolEntry>(kept[0]).Lines);
}

TEST_F(JournalUi, TheWindowItsOptionsAndTheStatusBarNameTheirControls)
{
    w->show();
    JournalWindow* window = user().OpenJournal();
    // Unnamed lists controls without an accessible name; the journal window must have none.
    EXPECT_EQ(Unnamed(window), QStringList());
    EXPECT_EQ(Control<QTableView>(window, "StringGridJ")->accessibleName(), u"Протоколы журнала"_s);
    EXPECT_EQ(Control<QLineEdit>(window, "Edit1J")->accessibleName(), u"№ автомобиля:"_s);
    // Buttons carry their object name as their accessible description.
    EXPECT_EQ(Control<QPushButton>(window, "BitBtn3J")->accessibleDescription(), u"BitBtn3J"_s);

    QStringList unnamed;
    // The dialog is shown so its controls can be checked while it is open.
    seams.onExec = [&](QDialog& d) {
        d.show();
        unnamed = Unnamed(&d);
        EXPECT_EQ(Control<QLineEdit>(&d, "Edit11J")->accessibleName(), u"Сервер:"_s);
        d.hide();
    };
    Control<QPushButton>(window, "BitBtn5J")->click(); // "Настройки"
    EXPECT_EQ(seams.executed, QStringList{u"TJournalOptionsDlg"_s});
    EXPECT_EQ(unnamed, QStringList());
    EXPECT_EQ(Unnamed(w.get()), QStringList()) << "the status bar's labels too";
    EXPECT_EQ(Control<QLabel>(w->statusBar(), "Label2J")->accessibleDescription(), u"Label2J"_s);

    // A long problem in the status bar never makes the window wider than its smallest size.
    const int smallest = w->statusBar()->minimumSizeHint().width();
    // A 400-character problem may widen the status bar's minimum by less than 20 pixels, so the
    // text cannot force the window wider.
    Part<JournalPanel>(*w)->ShowProblem(u"Сервер журнала недоступен: "_s + QString(400, u'x'));
    EXPECT_LT(w->statusBar()->minimumSizeHint().width(), smallest + 20)
        << "no more than the room between the bar's parts";

    // Pictures of the window and its options, kept for a look.
    const QDir pictures(QStringLiteral(ZORG_SCREENSHOT_DIR));
    // The pictures go to the screenshot folder. The journal window is taken at 900 x 420, and the
    // options dialog while it is shown.
    pictures.mkpath(u"."_s);
    window->resize(900, 420);
    window->grab().save(pictures.filePath(u"journal-window.png"_s));
    seams.onExec = [&](QDialog& d) {
        d.show();
        d.grab().save(pictures.filePath(u"journal-options.png"_s));
        d.hide();
    };
    Control<QPushButton>(window, "BitBtn5J")->click();
}
