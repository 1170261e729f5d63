// The link's facade against k7sim's instrument in this process (MemoryAnalyser): what the pages
// ask for reaches the analyser, and what it answers lands where the pages look and is told by
// the link's signals. No pseudo-terminal: these run on every system.

#include "link/AnalyserLink.h"
#include "MemoryAnalyser.h"
#include "link/ExchangeTestAccess.h"
#include "link/FrameLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

bool RunUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// What the link's signals said.
struct Told {
    QStringList identities;
    std::vector<int> progress;
    int coefficientsRead = 0;
    std::vector<PrinterJob> jobsDone;
    std::vector<ReceiveFault> faults;
    std::optional<std::pair<int, PumpStatus>> status;
    int probeChanges = 0, polls = 0;
    QStringList frames, notes;
    std::vector<int> results; // the value words of the method results

    explicit Told(AnalyserLink& link)
    {
        QObject::connect(&link, &AnalyserLink::IdentityRead,
                         [this](const QString& text) { identities << text; });
        QObject::connect(&link, &AnalyserLink::Progress,
                         [this](int percent) { progress.push_back(percent); });
        QObject::connect(&link, &AnalyserLink::CoefficientsRead, [this] { ++coefficientsRead; });
        QObject::connect(&link, &AnalyserLink::PrinterJobDone,
                         [this](PrinterJob job) { jobsDone.push_back(job); });
        QObject::connect(&link, &AnalyserLink::ReceiveStopped,
                         [this](ReceiveFault fault) { faults.push_back(fault); });
        QObject::connect(&link, &AnalyserLink::StatusRead, [this](int fuel, PumpStatus pump) {
            status = {fuel, pump};
        });
        QObject::connect(&link, &AnalyserLink::ProbeChanged, [this] { ++probeChanges; });
        QObject::connect(&link, &AnalyserLink::Polled, [this] { ++polls; });
        QObject::connect(&link, &AnalyserLink::FrameLogged,
                         [this](const QString& line) { frames << line; });
        QObject::connect(&link, &AnalyserLink::Note,
                         [this](const QString& text) { notes << text; });
        QObject::connect(&link, &AnalyserLink::MethodResultRead, [this](const TProtokol& frame) {
            results.push_back(frame.SignedValue());
        });
    }
};

k7sim::LineOptions Unpaced()
{
    k7sim::LineOptions options;
    options.pace = false; // the long printer jobs stay short
    return options;
}

// The analyser on COM1, the link started on it by "Связь" as the program does.
struct Link : testing::Test {
    k7sim::MemoryAnalyser analyser{Unpaced()};
    AnalyserLink link;
    Told told{link};

    void start()
    {
        link.UsePort(analyser.MakePort(1));
        link.PressLink(PortChoice::Fixed, 1, 0);
        link.Start();
    }
};

} // namespace

TEST_F(Link, EveryAnswerLandsWhereThePagesLook)
{
    start();
    EXPECT_TRUE(link.PortOpen());
    EXPECT_EQ(link.Probe().Port, ProbeStatus::PortState::Open);
    EXPECT_GT(told.probeChanges, 0);

    // Identity, then the readings list.
    ASSERT_TRUE(RunUntil([&] { return !link.State().IdentityRequested; }));
    EXPECT_EQ(told.identities, QStringList{QStringLiteral("К-72 №001234")});
    ASSERT_TRUE(RunUntil([&] { return link.Readings().At(16, 1) != "0"; }));
    RunUntil([] { return false; }, 200);
    const QRegularExpression number(QStringLiteral(R"(^\d+(\.\d+)?$)"));
    for (auto [group, item] :
         {std::pair{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {6, 2}, {7, 1}, {16, 1}})
        EXPECT_TRUE(number.match(link.Readings().At(group, item)).hasMatch())
            << group << "," << item << ": " << link.Readings().At(group, item).toStdString();
    EXPECT_EQ(link.Readings().At(6, 3), QStringLiteral("БЕНЗ"));
    EXPECT_GT(link.State().Answers, 0u);
    EXPECT_GT(told.polls, 0);

    // Commands: the fuel button asks for the next fuel, pump and zero show in the pump state.
    link.Command(InstrumentCommand::FuelType);
    EXPECT_TRUE(RunUntil([&] { return link.State().FuelType == 1; }));
    EXPECT_TRUE(RunUntil([&] { return link.Readings().At(6, 3) == QStringLiteral("ПРОП"); }));
    link.Command(InstrumentCommand::Pump);
    EXPECT_TRUE(RunUntil([&] { return link.State().PumpState == PumpStatus::Running; }));
    EXPECT_TRUE(told.status && told.status->second == PumpStatus::Running);
    link.Command(InstrumentCommand::Zero);
    EXPECT_TRUE(RunUntil([&] { return link.State().PumpState == PumpStatus::Zeroing; }));

    // A coefficient pass, its progress climbing and back to 0, then the signals with the cell
    // thermostat.
    link.StartCoefficientPass();
    ASSERT_TRUE(RunUntil([&] { return told.coefficientsRead == 1; }));
    EXPECT_EQ(link.Readings().At(1, 19), "128");
    EXPECT_EQ(link.Readings().At(2, 7), "480");
    EXPECT_EQ(link.Readings().At(13, 1), "132");
    ASSERT_FALSE(told.progress.empty());
    EXPECT_EQ(*std::max_element(told.progress.begin(), told.progress.end()), 100);
    EXPECT_EQ(told.progress.back(), 0);
    std::array<bool, 35> all;
    all.fill(true);
    link.SetSignalsWanted(all);
    EXPECT_TRUE(RunUntil([&] { return link.State().CellTemperatureText.has_value(); }));
    EXPECT_TRUE(number.match(link.State().CellPowerText.value_or("")).hasMatch());

    // The printer: its clock, a header written and read back, the clock set.
    link.SetMode(PollMode::Printer);
    const QRegularExpression date(QStringLiteral(R"(^\d\d\.\d\d\.\d\d$)"));
    EXPECT_TRUE(RunUntil([&] { return date.match(link.State().PrinterDateText).hasMatch(); }));
    std::array<int32_t, 64> header{};
    for (int i = 0; i < 63; ++i)
        header[i] = i % 22 == 21 ? 0 : 0xC0 + i % 32; // "АБВ..."
    link.WritePrinterHeader(header);
    ASSERT_TRUE(RunUntil([&] { return link.State().PrinterTask == 0; }));
    Inside(link).PrinterHeader.fill(0); // what is read back must come from the printer
    link.ReadPrinterHeader();
    ASSERT_TRUE(RunUntil([&] { return told.jobsDone.size() == 2; }));
    EXPECT_EQ(told.jobsDone,
              (std::vector<PrinterJob>{PrinterJob::WriteHeader, PrinterJob::ReadHeader}));
    EXPECT_EQ(link.State().PrinterHeader, header);

    const int clock[6] = {50, 59, 23, 24, 12, 31}; // 24.12.31 23:59:50
    std::array<uint8_t, 12> digits{};
    for (int k = 0; k < 6; ++k) {
        const int bcd = clock[k] / 10 * 16 + clock[k] % 10;
        digits[2 * k] = uint8_t('0' + bcd % 10);
        digits[2 * k + 1] = uint8_t('0' + bcd / 10);
    }
    link.SetPrinterClock(digits);
    ASSERT_TRUE(RunUntil([&] { return link.State().PrinterTask == 0; }));
    EXPECT_EQ(told.jobsDone.back(), PrinterJob::SetClock);
    EXPECT_TRUE(RunUntil([&] { return link.State().PrinterDateText == "24.12.31"; }));
    EXPECT_TRUE(RunUntil([&] { return link.State().PrinterTimeText.startsWith("23:59:5"); }));

    EXPECT_TRUE(told.faults.empty());
    EXPECT_EQ(link.Model().Receive.ChecksumErrors, 0);
    EXPECT_EQ(analyser.Line().Answers(), analyser.Line().Requests())
        << "it knew every request the program sent";
}

// "OLD": the link learns the instrument, polls an expanded variable at once, runs a method and
// logs its frames with what the mechanism took from them.
TEST_F(Link, TheOldMechanismLearnsTheInstrumentAndRunsItsMethods)
{
    link.SetMechanism(Mechanism::Old);
    start();
    ASSERT_TRUE(RunUntil([&] { return link.Model().Task == OldExchange::PollVariables; }));
    const k7sim::Description& described = analyser.Line().Analyser().Describes();
    ASSERT_EQ(link.Model().Objects.Count(), static_cast<int>(described.objects.size()));
    EXPECT_EQ(link.Model().MethodNames, described.methodNames);
    EXPECT_EQ(link.Tree().ChildCount(), link.Model().Objects.Count());
    EXPECT_TRUE(told.notes.isEmpty()) << told.notes.join(u'\n').toStdString();

    // An expanded leaf is asked for at once and gets its value.
    link.SetDebugLog(true);
    const TEObject* values = link.Model().FindObject(42);
    ASSERT_TRUE(values);
    const TVar* speed = link.Model().FindVariable(link.Model().FindVariable(values, 5), 1);
    ASSERT_TRUE(speed && speed->Node);
    speed->Node->Expanded = true;
    const int polls = told.polls;
    link.PollNow();
    EXPECT_EQ(told.polls, polls + 1) << "polled without waiting for the tick";
    ASSERT_TRUE(RunUntil([&] { return !speed->Node->Child(0)->Caption().isEmpty(); }));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d+$)"))
                    .match(speed->Node->Child(0)->Caption())
                    .hasMatch());
    ASSERT_FALSE(told.frames.isEmpty());
    const QString value = speed->Node->Child(0)->Caption();
    EXPECT_TRUE(
        std::any_of(told.frames.begin(), told.frames.end(),
                    [&](const QString& line) { return line.split(u'\t').value(9) == value; }))
        << "the frame log's text is what the mechanism took: "
        << told.frames.join(u'\n').toStdString();

    // A method of the settings object with typed parameters: its value word comes back.
    const TEObject* settings = link.Model().FindObject(k7sim::Described::Settings);
    ASSERT_TRUE(settings && settings->Node);
    settings->Node->Expanded = true;
    const TMetod* check = link.Model().FindMethod(settings, k7sim::Described::Check);
    ASSERT_TRUE(check);
    const auto choice = ChooseMethod(link.Model(), check->Node);
    ASSERT_TRUE(choice);
    link.SelectCall(*choice);
    EXPECT_EQ(link.Model().SelectedMethod, check);
    ASSERT_TRUE(link.ExecuteCall({QStringLiteral("5"), QStringLiteral("513"), QStringLiteral("AB")})
                    .Composed);
    ASSERT_TRUE(RunUntil([&] { return !told.results.empty(); }));
    EXPECT_EQ(told.results.back(), 518);
}

// Searching the marked ports: a port without a device is skipped, the analyser's port answers,
// and the search stops there.
TEST_F(Link, TheSearchFindsTheAnalyserAmongTheMarkedPorts)
{
    PortMap map;
    for (int n = 1; n <= 64; ++n)
        map.Set(n, n == 5 ? k7sim::MemoryAnalyser::DeviceName
                          : QStringLiteral("/nonexistent/zorg-none-%1").arg(n));
    link.UsePort(std::make_unique<TSerial>(map, analyser.Devices()));
    link.PressLink(PortChoice::Polled, 1, (1 << 1) | (1 << 4)); // COM2 and COM5
    link.Start();
    EXPECT_TRUE(link.Searching());
    EXPECT_EQ(link.Port()->PortNumber(), 5) << "COM2 has no device";
    EXPECT_EQ(link.Probe().Tried.value(2).second.isEmpty(), false) << "COM2 said why";
    ASSERT_TRUE(RunUntil([&] { return link.State().Answers > 0; }));
    LinkTestAccess::Probe(link).TimerSwzTimer();
    EXPECT_TRUE(link.Probe().Answered);
    EXPECT_FALSE(link.Searching());
    EXPECT_TRUE(link.PortOpen());
}

// The adapter pulled: the port closes, the same device is watched for, and when it is back the
// conversation starts afresh with the identity.
TEST_F(Link, APulledAnalyserIsWaitedForAndTheConversationStartsAfreshWhenItIsBack)
{
    start();
    ASSERT_TRUE(RunUntil([&] { return link.State().Answers > 0; }));
    ASSERT_EQ(told.identities.size(), 1);

    analyser.Unplug();
    ASSERT_TRUE(RunUntil([&] { return !link.PortOpen(); }, 2000));
    EXPECT_EQ(link.Probe().Port, ProbeStatus::PortState::Gone);
    EXPECT_FALSE(link.Searching()) << "no new search: the same device is awaited";
    RunUntil([] { return false; }, 600);
    EXPECT_FALSE(link.PortOpen()) << "still gone";

    analyser.PlugIn();
    ASSERT_TRUE(RunUntil([&] { return link.PortOpen(); }, 2000));
    EXPECT_EQ(link.Probe().Port, ProbeStatus::PortState::Open);
    ASSERT_TRUE(RunUntil([&] { return told.identities.size() == 2; }));
    EXPECT_FALSE(link.State().IdentityRequested);
}
