#include "EngineFixture.h"
#include "link/ExchangeTestAccess.h"

#include <QThread>

TEST_F(Engine, ListOneCyclesWithItsSpecialPositions)
{
    EXPECT_EQ(poll(), (Request{5, 7, 0, {5, 0, 255}})) << "identity first";
    Inside(engine).IdentityRequested = false;
    const std::vector<Request> expected = {
        {47, 0, 65, {255}},       {47, 0, 69, {255}},        {42, 7, 69, {1, 1, 255}},
        {42, 7, 69, {2, 1, 255}}, {42, 7, 69, {3, 1, 255}},  {42, 7, 69, {4, 1, 255}},
        {42, 7, 69, {5, 1, 255}}, {42, 7, 69, {6, 2, 255}},  {42, 7, 69, {7, 1, 255}},
        {42, 7, 69, {6, 1, 255}}, {42, 7, 69, {16, 1, 255}}, {42, 7, 69, {6, 3, 255}},
        {7, 7, 69, {2, 0, 255}},  {47, 0, 65, {255}},
    };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(poll(), expected[i]) << "poll " << i + 1;
    EXPECT_EQ(Inside(engine).PollPosition, 1);
}

TEST_F(Engine, CommandsAreOneShotAndTheLastOneWins)
{
    Inside(engine).IdentityRequested = false;
    Inside(engine).PendingCommand = InstrumentCommand::Pump;
    Inside(engine).PendingCommand =
        InstrumentCommand::Zero; // pressed before the tick: only the zero goes out
    EXPECT_EQ(poll(), (Request{47, 18, 0, {255}}));
    EXPECT_EQ(Inside(engine).PendingCommand, InstrumentCommand::None);
    EXPECT_EQ(poll().object, 47) << "then the list goes on at position 1";
    EXPECT_EQ(Inside(engine).PollPosition, 1);

    Inside(engine).NextFuelType = 1;
    Inside(engine).PendingCommand = InstrumentCommand::FuelType;
    EXPECT_EQ(poll(), (Request{42, 5, 65, {6, 3, '1', 0, 255}}));
    Inside(engine).PendingCommand = InstrumentCommand::Pump;
    EXPECT_EQ(poll(), (Request{47, 26, 65, {255}}));
    Inside(engine).IdentityRequested = true;
    Inside(engine).PendingCommand = InstrumentCommand::Zero;
    EXPECT_EQ(poll().method, 18) << "a command goes before the identity";
    EXPECT_EQ(poll().object, 5);
}

TEST_F(Engine, SignalsSkipDisabledPositions)
{
    Inside(engine).IdentityRequested = false;
    Inside(engine).ExchangeMode = PollMode::Signals;
    std::vector<int> positions;
    for (int i = 0; i < 3; ++i)
        positions.push_back((poll(), Inside(engine).PollPosition));
    // Nothing enabled: the skip runs to the end of the list, which is asked, then starts over.
    EXPECT_EQ(positions, (std::vector<int>{1, 34, 1}));

    Inside(engine).SignalEnabled[5] = Inside(engine).SignalEnabled[20] = true;
    Inside(engine).PollPosition = 0;
    positions.clear();
    std::vector<int> objects;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(poll().object);
        positions.push_back(Inside(engine).PollPosition);
    }
    // Skipping stops at the end of the list, which is asked even though it is off.
    EXPECT_EQ(positions, (std::vector<int>{5, 20, 34, 5}));
    EXPECT_EQ(objects, (std::vector<int>{42, 42, 51, 42}));
    EXPECT_EQ(system.Send.Data[0], 2);
}

TEST_F(Engine, CoefficientPassEndsInSignalModeAndCompletesOnItsLastAnswer)
{
    Inside(engine).IdentityRequested = false;
    Inside(engine).ExchangeMode = PollMode::Coefficients;
    Request last{};
    for (int i = 0; i < 53; ++i)
        last = poll();
    EXPECT_EQ(last.data, (Bytes{12, 1, 255}));
    EXPECT_EQ(Inside(engine).ExchangeMode, PollMode::Signals);
    EXPECT_EQ(Inside(engine).PollPosition, 0);
    EXPECT_TRUE(Inside(engine).CoefficientPassEnding);
    EXPECT_EQ(view.gauge.back(), 100);
    EXPECT_EQ(view.coefficientsRead, 0);

    answer(42, 7, 0, text("1.5", {13}));
    EXPECT_EQ(view.coefficientsRead, 0);
    answer(42, 7, 0, text("36.6", {12}));
    EXPECT_EQ(view.coefficientsRead, 1);
    EXPECT_FALSE(Inside(engine).CoefficientPassEnding);
    EXPECT_EQ(view.gauge.back(), 0);
}

TEST_F(Engine, ACoefficientPassStartsAtItsFirstEntryWhereverTheListStood)
{
    Inside(engine).IdentityRequested = false;
    Inside(engine).ExchangeMode = PollMode::Signals;
    Inside(engine).SignalEnabled.fill(true);
    for (int i = 0; i < 20; ++i)
        poll();
    engine.StartCoefficientPass();
    EXPECT_EQ(poll().data, (Bytes{1, 6, 255}));
    EXPECT_EQ(Inside(engine).PollPosition, 1);
}

TEST_F(Engine, AnswersFillTheReadingsTableWithinItsBounds)
{
    struct Case {
        uint8_t object, method;
        Bytes data;
        int group, item;
        QString text;
    };
    const std::vector<Case> cases = {
        {42, 7, text("0.52", {1, 1}), 1, 1, "0.52"},
        {42, 7, {1, 1, 1, '.', 5, 0}, 1, 1, "1.5"},       // bytes below 10 are digits
        {42, 7, text("36.6", {9}), 9, 1, "36.6"},         // groups above 7: from index 1
        {42, 7, text("1234567", {2, 1}), 2, 1, "123456"}, // six characters at most
        {42, 7, text("0.48", {16, 20}), 16, 1,
         "\x14"
         "0.48"}, // no item byte above group 7
        {42, 7, text("77", {3, 20}), 3, 20, "77"},
    };
    for (const Case& c : cases) {
        table.Reset();
        answer(c.object, c.method, 0, c.data);
        EXPECT_EQ(engine.Readings().At(c.group, c.item), c.text) << c.group << "," << c.item;
    }

    // Positions outside the table and answers of other methods store nothing.
    table.Reset();
    answer(42, 7, 0, text("5", {0, 1}));
    answer(42, 7, 0, text("5", {17}));
    answer(42, 7, 0, text("5", {1, 0}));
    answer(42, 7, 0, text("5", {1, 21}));
    answer(42, 5, 0, text("5", {1, 1}));
    for (int g = 1; g <= 16; ++g)
        for (int i = 1; i <= 21; ++i)
            ASSERT_EQ(engine.Readings().At(g, i), "0") << g << "," << i;
}

TEST_F(Engine, LinkCounterCountsNewKeysOnly)
{
    answer(42, 7, 0, text("1", {1, 1}));
    answer(42, 7, 0, text("2", {1, 1}));
    EXPECT_EQ(engine.State().Answers, 1);
    answer(42, 7, 0, text("3", {2, 1}));
    answer(42, 7, 0, text("4", {1, 1}));
    EXPECT_EQ(engine.State().Answers, 3);
}

TEST_F(Engine, OnlyAnswersThatBringAValueShowTheLinkAlive)
{
    answer(47, 0, 0, {255});             // the pump's state
    answer(7, 7, 0, {2, '0', 0});        // the status
    answer(42, 5, 0, text("1", {6, 3})); // a write acknowledged
    EXPECT_EQ(engine.State().Answers, 0);
    answer(42, 7, 0, text("1.5", {1, 1}));
    answer(51, 7, 0, text("41.0", {4}));
    EXPECT_EQ(engine.State().Answers, 2);
}

TEST_F(Engine, PumpFuelAndCellStates)
{
    const auto pump = [&](int16_t value) { answer(47, 0, static_cast<uint16_t>(value), {255}); };
    pump(-1);
    EXPECT_EQ(Inside(engine).PumpState, PumpStatus::Running);
    EXPECT_EQ(view.pumpState, PumpStatus::Running);
    pump(4);
    EXPECT_EQ(Inside(engine).PumpState, PumpStatus::Zeroing);
    EXPECT_EQ(view.pumpState, PumpStatus::Zeroing);
    pump(0);
    EXPECT_EQ(Inside(engine).PumpState, PumpStatus::Zeroing)
        << "one idle answer after another state is not enough";
    pump(0);
    EXPECT_EQ(Inside(engine).PumpState, PumpStatus::Idle);
    EXPECT_EQ(Inside(engine).PumpStateRaw, 0);

    answer(42, 7, 2, {6, 3, 0xCF, '.', 0xC3, 0xC0, 0xC7, 0}); // "П.ГАЗ"
    EXPECT_EQ(Inside(engine).FuelType, 2);
    EXPECT_EQ(Inside(engine).NextFuelType, 0);
    EXPECT_EQ(view.fuelType, 2);
    EXPECT_EQ(engine.Readings().At(6, 3), QStringLiteral("П.ГАЗ"));
    answer(42, 7, 1, text("1", {6, 3}));
    EXPECT_EQ(Inside(engine).FuelType, 2) << "a one-character text does not set the fuel";

    answer(51, 7, 0, text("12.25", {3}));
    answer(51, 7, 0, text("41.0", {4}));
    EXPECT_EQ(Inside(engine).CellPowerText, QStringLiteral("12.25"));
    EXPECT_EQ(Inside(engine).CellTemperatureText, QStringLiteral("41.0"));
    EXPECT_EQ(engine.Readings().At(3, 1), "0") << "object 51 answers stay out of the table";
}

TEST_F(Engine, IdentityAnswerSetsTheCaptionOnce)
{
    answer(5, 7, 0, {5, 0xCA, '-', '7', '2', ' ', 1, 2, 0});
    EXPECT_EQ(view.identities, std::vector<QString>{QStringLiteral("К-72 12")});
    EXPECT_FALSE(Inside(engine).IdentityRequested);
    EXPECT_EQ(engine.State().Answers, 0) << "the identity is not counted as a reading";

    Inside(engine).IdentityRequested = true;
    answer(5, 7, 0, {5, 0});
    EXPECT_EQ(view.identities.back(), QString());
}

TEST_F(Engine, TicksRearmThePollAndReportTheRing)
{
    ExchangeTestAccess::PollTick(engine);
    EXPECT_EQ(ExchangeTestAccess::Timer1(engine).interval(), 1000);
    answer(42, 7, 0, text("1", {1, 1}));
    ExchangeTestAccess::Timer1(engine).setInterval(1000);
    // An answer waiting in the ring re-arms the poll at once: 1 ms after method 7, else 2 ms.
    for (uint8_t b : [] {
             TProtokol f;
             f.SetMessage(42, 7, 0, {2, 1, '5', 0});
             return f.Encode(0xFA, 0);
         }())
        system.Receive.PutByte(b);
    ExchangeTestAccess::ReceiveTick(engine);
    EXPECT_EQ(ExchangeTestAccess::Timer1(engine).interval(), 1);
    for (uint8_t b : [] {
             TProtokol f;
             f.SetMessage(47, 0, 0, {255});
             return f.Encode(0xFA, 0);
         }())
        system.Receive.PutByte(b);
    ExchangeTestAccess::ReceiveTick(engine);
    EXPECT_EQ(ExchangeTestAccess::Timer1(engine).interval(), 2);

    Inside(engine).ExchangeMechanism = Mechanism::Old; // nothing plugged in: nothing is sent
    ExchangeTestAccess::PollTick(engine);
    EXPECT_EQ(ExchangeTestAccess::Timer1(engine).interval(), 100);
}

namespace {
// As much of the self-describing mechanism as these tests need: it always sends, and an answer
// of method 0 is an error reply.
struct ErrorReplies : OldMechanism {
    TProtokol& received;
    explicit ErrorReplies(TProtokol& r) : received(r) {}
    bool PollOld() override { return true; }
    int DispatchOld() override
    {
        return received.Method == 0 ? ExchangeEngine::ErrorAnswer : ExchangeEngine::ReceiveOk;
    }
};
} // namespace

TEST_F(Engine, ARejectedAnswerIsFollowedByTheNextRequestOnceTheLineIsQuiet)
{
    const Bytes good = reply(42, 7, 0, text("0.5", {1, 1}));
    Bytes damaged = good;
    damaged[9] ^= 0x04; // a text byte changed: the checksum fails
    Bytes cut;          // a byte lost: the frame waits for a checksum that never comes
    for (size_t i = 0; i < good.size(); ++i)
        if (i != 9) cut.push_back(good[i]);
    Bytes overlong = good;
    overlong[6] = 0x3F; // a damaged length byte: the frame waits for 63 data bytes
    const int quiet = ExchangeEngine::QuietInterval, second = ExchangeEngine::PollInterval;
    struct Case {
        const char* what;
        Bytes bytes;
        int interval; // of the polling tick once they are in
        Mechanism mechanism = Mechanism::New;
    };
    // A frame that stopped half-way is waited for as long as the link pauses: after the good
    // answer of the second case, which came without a pause, that is the quiet time too.
    const std::vector<Case> cases = {
        {"nothing at all", {}, second},
        {"an accepted answer", good, 1},
        {"a bad checksum", damaged, quiet},
        {"a lost byte", cut, quiet},
        {"a damaged length byte", overlong, quiet},
        {"garbage", {0x13, 0x37, 0xFA}, quiet},
        {"an error reply", reply(42, 0, 0, {1, 1, 255}), quiet, Mechanism::Old},
    };
    ErrorReplies old{system.Receive};
    engine.SetOldMechanism(&old);
    Inside(engine).IdentityRequested = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Inside(engine).ExchangeMechanism = c.mechanism;
        const uint64_t rejected = engine.State().RejectedAnswers;
        ExchangeTestAccess::PollTick(engine);
        const int position = Inside(engine).PollPosition;
        pour(c.bytes);
        ExchangeTestAccess::ReceiveTick(engine);
        ExchangeTestAccess::ReceiveTick(engine); // a tick without bytes changes nothing
        EXPECT_EQ(ExchangeTestAccess::Timer1(engine).interval(), c.interval);

        // The next request, as after an unanswered one: the list moves on. What was left of a
        // rejected answer is gone, so the answer to it is taken at once.
        ExchangeTestAccess::PollTick(engine);
        EXPECT_EQ(engine.State().RejectedAnswers - rejected, c.interval == quiet ? 1u : 0u);
        if (c.mechanism == Mechanism::New) {
            EXPECT_EQ(Inside(engine).PollPosition, position % Line::Polling::ReadingsCount + 1);
        }
        pour(good);
        ExchangeTestAccess::ReceiveTick(engine);
        EXPECT_EQ(ExchangeTestAccess::Timer1(engine).interval(), 1);
    }
    EXPECT_EQ(engine.Readings().At(1, 1), "0.5");
}

// An adapter that hands an answer over in pieces: the wait for the rest of a begun frame starts
// generous, learns the link's pauses from good answers and from the late rest of a frame given up,
// learns nothing from a lost byte, and stays between the quiet time and the polling second.
TEST_F(Engine, AFrameThatStopsIsWaitedForAsLongAsTheLinkPauses)
{
    Inside(engine).IdentityRequested = false;
    ExchangeTestAccess::Timer2(engine).start();
    const Bytes good = reply(42, 7, 0, text("0.5", {1, 1}));
    const Bytes first(good.begin(), good.begin() + 6), rest(good.begin() + 6, good.end());
    Bytes lost = good;
    lost.erase(lost.begin() + 9);
    const auto interval = [&] { return ExchangeTestAccess::Timer1(engine).interval(); };
    // The rest's own time on the line (10 bits a byte at 9600 baud) is no pause.
    const auto pauseOf = [&](int ms) { return ms - rest.size() * 10000.0 / 9600; };

    ExchangeTestAccess::PollTick(engine);
    pour(first);
    ExchangeTestAccess::ReceiveTick(engine);
    EXPECT_EQ(interval(), ExchangeEngine::FirstFrameWait) << "nothing learned yet";
    QThread::msleep(40);
    pour(rest);
    ExchangeTestAccess::ReceiveTick(engine);
    EXPECT_EQ(interval(), 1) << "the answer was taken";
    EXPECT_GE(engine.LearnedPause(), pauseOf(40) - 0.5);
    EXPECT_LT(engine.LearnedPause(), pauseOf(40) + 50);
    const int learned = engine.FrameWait();
    EXPECT_GE(learned, 3 * (pauseOf(40) - 0.5));

    // A lost byte: the frame is given up after the learned wait and teaches nothing.
    ExchangeTestAccess::PollTick(engine);
    pour(lost);
    ExchangeTestAccess::ReceiveTick(engine);
    EXPECT_EQ(interval(), learned);
    ExchangeTestAccess::PollTick(engine); // the wait ran out
    EXPECT_EQ(engine.State().CutFrames, 1u);
    pour(good);
    ExchangeTestAccess::ReceiveTick(engine);
    EXPECT_EQ(engine.FrameWait(), learned);

    // The link's pauses grew beyond the wait: the frame is given up, but its rest comes after all
    // and teaches the longer pause.
    ExchangeTestAccess::PollTick(engine);
    pour(first);
    ExchangeTestAccess::ReceiveTick(engine);
    QThread::msleep(static_cast<unsigned long>(learned + 30));
    ExchangeTestAccess::PollTick(engine); // the wait ran out: the next request
    EXPECT_EQ(engine.State().CutFrames, 2u);
    pour(rest);
    ExchangeTestAccess::ReceiveTick(engine);
    EXPECT_GE(engine.LearnedPause(), pauseOf(learned + 30) - 0.5);
    EXPECT_GE(engine.FrameWait(), 3 * (learned + 20));
    EXPECT_LE(engine.FrameWait(), ExchangeEngine::MaxFrameWait);

    // A link that stopped pausing: once the paused answers are out of the memory, the quiet time.
    for (int i = 0; i < ExchangeEngine::PauseMemory; ++i) {
        ExchangeTestAccess::PollTick(engine);
        pour(good);
        ExchangeTestAccess::ReceiveTick(engine);
    }
    EXPECT_EQ(engine.FrameWait(), ExchangeEngine::QuietInterval);
    engine.RestartLink();
    EXPECT_EQ(engine.FrameWait(), ExchangeEngine::FirstFrameWait) << "another adapter, maybe";
}

TEST_F(Engine, BytesThatCameWhileTheProgramWasHeldUpAreTakenBeforeTheNextRequest)
{
    Inside(engine).IdentityRequested = false;
    ExchangeTestAccess::Timer2(engine).start(); // receiving, as in the program
    ExchangeTestAccess::PollTick(engine);
    const int position = Inside(engine).PollPosition;
    const Bytes good = reply(42, 7, 0, text("0.5", {1, 1}));
    pour(Bytes(good.begin(), good.begin() + 5));
    ExchangeTestAccess::ReceiveTick(engine);
    ASSERT_EQ(ExchangeTestAccess::Timer1(engine).interval(), engine.FrameWait());

    // The frame wait ran out while the rest of the answer was already waiting.
    pour(Bytes(good.begin() + 5, good.end()));
    ExchangeTestAccess::PollTick(engine);
    EXPECT_EQ(Inside(engine).PollPosition, position) << "no request went out";
    EXPECT_EQ(ExchangeTestAccess::Timer1(engine).interval(), 1);
    EXPECT_EQ(engine.Readings().At(1, 1), "0.5");
    EXPECT_EQ(engine.State().RejectedAnswers, 0u);
}
