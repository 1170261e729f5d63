// The journal of a station of several workplaces in the program: two windows on one PostgreSQL
// server (the one tests/journal/pg.sh starts for the run) share their protocols and take their
// serial numbers from it; a server that goes away leaves the records waiting, counted in the
// status bar, until it returns.
#include "JournalFixtures.h"
#include "JournalUiFixture.h"
#include "reports/CoefficientRecords.h"
#include "ui/JournalPanel.h"
#include "ui/pages/NumberPage.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <set>

namespace {

// A workplace of the station: its own working folder with Journal.ini naming the server, its
// window, and its scripted desktop.
struct Post {
    Post(const TestServer& server, const QString& database, const QString& name, bool service)
    {
        folder = root.filePath(u"Zorg_Lite"_s);
        QDir().mkpath(folder);
        TProgramSettings s;
        s.StartLinkAtStartup = 0;
        if (service) { // the service engineer's " НОМЕР "
            s.ServiceMode = TProgramSettings::ServiceModeOn;
            s.DebugPages = TProgramSettings::DebugPagesOn;
            s.LastViewUser = 0;
        }
        EXPECT_TRUE(WriteSettingsFile(folder, s));
        EXPECT_EQ(WriteJournalOptions(folder, server.Options(database, name)), QString());
        w = std::make_unique<TForm1>(folder, seams);
        seams.defaultPrinterPdf = root.filePath(u"printed.pdf"_s);
    }
    Journal& journal() { return w->Home().Register(); }
    Workplace user() { return {*w, seams}; }
    QString serial() { return Control<QLineEdit>(Part<NumberPage>(*w), "Edit9N")->text(); }

    QTemporaryDir root;
    QString folder;
    ScriptedSeams seams;
    std::unique_ptr<TForm1> w;
};

struct SharedJournal : testing::Test {
    void SetUp() override
    {
        SystemFormats::PinLocale(QLocale(QLocale::Russian, QLocale::Russia));
        QString whyNot;
        server = TestServer::Shared(&whyNot);
        REQUIRE_SERVER(server, whyNot);
        database = server->CreateDatabase();
    }
    std::optional<TestServer> server;
    QString database;
};

} // namespace

TEST_F(SharedJournal, TwoWorkplacesShareTheirProtocolsAndTakeConsecutiveNumbersFromTheServer)
{
    Post first(*server, database, u"Пост 1"_s, true), second(*server, database, u"Пост 2"_s, true);
    for (Post* post : {&first, &second})
        ASSERT_TRUE(WaitUntil([&] { return post->journal().ServerReachable(); }));

    // A protocol saved on the first is in the journal window of the second, and opens there as
    // it was saved.
    first.w->SwitchViewClick(); // to the user view, where " Отчет " is
    Workplace one = first.user();
    one.SaveProtocol(u"С065МК78"_s, u"Общий"_s, u" 0,250"_s, first.root.filePath(u"shared.txt"_s));
    ASSERT_TRUE(first.journal().WaitForDelivery(10000));
    const QStringList saved = Part<ReportPage>(*first.w)->Lines();
    JournalWindow* window = second.user().OpenJournal();
    ASSERT_EQ(Vehicles(window), QStringList{u"С065МК78"_s});
    EXPECT_EQ(window->CellText(0, JournalColumn::Workplace), u"Пост 1"_s);
    EXPECT_TRUE(window->StatusText().contains(u"общий журнал станции"_s))
        << window->StatusText().toStdString();
    window->SelectRow(0);
    Control<QPushButton>(window, "BitBtn1J")->click();
    EXPECT_EQ(Part<ReportPage>(*second.w)->Lines(), saved);

    // Serial numbers issued in turn: a workplace that shows a number the other one took is
    // told the next free one, and issues that.
    std::vector<int> issued;
    for (int turn = 0; turn < 6; ++turn) {
        Post& post = turn % 2 == 0 ? first : second;
        post.seams.informed.clear();
        const int shown = post.serial().toInt();
        Part<NumberPage>(*post.w)->BitBtn22NClick();
        if (!post.seams.informed.isEmpty()) {
            EXPECT_EQ(post.seams.informed.value(0),
                      u"Этот номер уже выдан другим рабочим местом. Следующий номер: %1."_s.arg(
                          issued.empty() ? 1 : issued.back() + 1));
            post.seams.informed.clear();
            Part<NumberPage>(*post.w)->BitBtn22NClick();
        }
        EXPECT_EQ(post.seams.informed, QStringList()) << turn;
        issued.push_back(post.serial().toInt() - 1);
        EXPECT_TRUE(QFile::exists(post.folder + u"/DbKoeff/K72/K72_%1.txt"_s.arg(issued.back())))
            << "turn " << turn << ", shown " << shown;
    }
    EXPECT_EQ(issued, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(server->Scalar(database, u"SELECT count(DISTINCT number) FROM numbers"_s), 6);
    EXPECT_EQ(server->Scalar(database, u"SELECT max(number) FROM numbers"_s), 6);
    for (Post* post : {&first, &second})
        EXPECT_EQ(ReadNumberFile(post->w->Home().Folders().NumberDir).Last(NumberSeries::K7),
                  post == &first ? 5 : 6)
            << "the number file follows what the workplace issued";

    // A workplace that starts now shows the number the server gives next.
    Post third(*server, database, u"Пост 3"_s, true);
    ASSERT_TRUE(WaitUntil([&] { return third.journal().ServerReachable(); }));
    Part<NumberPage>(*third.w)->LoadNumbers();
    Part<NumberPage>(*third.w)->ComposeType();
    EXPECT_EQ(third.serial(), u"7"_s);
}

TEST_F(SharedJournal, TheStatusBarCountsWhatWaitsWhileTheServerIsAwayAndClearsWhenItReturns)
{
    OwnServer fresh;
    REQUIRE_SERVER(fresh.server, fresh.whyNot);
    const TestServer* own = &*fresh.server;
    const QString db = own->CreateDatabase();

    Post post(*own, db, u"Пост 1"_s, false);
    ASSERT_TRUE(WaitUntil([&] { return post.journal().ServerReachable(); }));
    auto* panel = Part<JournalPanel>(*post.w);
    EXPECT_EQ(panel->WaitingText(), QString());
    EXPECT_EQ(panel->ProblemText(), QString());

    ASSERT_TRUE(own->Run(u"pause"_s));
    Workplace u = post.user();
    u.SaveProtocol(u"Р001РР"_s, u"Во время"_s, u" 0,300"_s, post.root.filePath(u"1.txt"_s));
    u.SaveProtocol(u"Р002РР"_s, u"Во время"_s, u" 0,310"_s, post.root.filePath(u"2.txt"_s));
    ASSERT_TRUE(WaitUntil([&] { return !post.journal().ServerReachable(); }));
    EXPECT_EQ(panel->WaitingText(), u"В журнал не отправлено: 2"_s);
    EXPECT_TRUE(panel->ProblemText().startsWith(u"Журнал: Сервер журнала"_s))
        << panel->ProblemText().toStdString();
    EXPECT_EQ(post.seams.informed, QStringList()) << "nothing stops the work";
    JournalWindow* window = u.OpenJournal();
    EXPECT_EQ(window->RowsShown(), 2) << "the workplace finds its own meanwhile";
    EXPECT_TRUE(window->StatusText().contains(u"недоступен"_s));

    ASSERT_TRUE(own->Run(u"resume"_s));
    ASSERT_TRUE(WaitUntil([&] { return panel->WaitingText().isEmpty(); }, 30000))
        << panel->WaitingText().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return panel->ProblemText().isEmpty(); }));
    EXPECT_EQ(own->Scalar(db, u"SELECT count(*) FROM protocols"_s), 2);
    ASSERT_TRUE(WaitUntil([&] { return window->StatusText().contains(u"общий журнал"_s); }))
        << window->StatusText().toStdString();
    EXPECT_EQ(window->RowsShown(), 2);
}
