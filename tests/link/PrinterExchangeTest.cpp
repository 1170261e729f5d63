/*
 * Drives the exchange engine in printer mode through the fixture's poll() and answer() helpers.
 * The cases cover the idle cycle of alternating date and time reads, the 64-step header read, the
 * 128-step header write and the step-by-step clock setting, each with the progress gauge and
 * finished jobs the view records. PollPosition and PrinterTask carry a job from one poll to the
 * next. The last cases check how a stray or late answer meets a job that is starting or ending,
 * and that a pending identity request still goes first.
 */
#include "EngineFixture.h"
#include "link/ExchangeTestAccess.h"

namespace {
struct Printer : Engine {
    void SetUp() override
    {
        // The identity request is cleared so that the first poll already belongs to the printer
        // cycle, and the last case shows it would otherwise go first.
        Inside(engine).IdentityRequested = false;
        Inside(engine).ExchangeMode = PollMode::Printer;
    }
};
} // namespace

TEST_F(Printer, AsksDateAndTimeInTurnAndSortsTheAnswers)
{
    std::vector<Bytes> data;
    for (int i = 0; i < 4; ++i)
        data.push_back(poll().data);
    // Address 9 alternates between method 1 and method 2, and the answers below show the first
    // fills the date text and the second the time text.
    EXPECT_EQ(data, (std::vector<Bytes>{{9, 1, 255}, {9, 2, 255}, {9, 1, 255}, {9, 2, 255}}));
    EXPECT_EQ(system.Send.Object, 14);
    EXPECT_EQ(system.Task, 9);

    // The leading space and the trailing carriage return are expected to be trimmed off the stored
    // text.
    answer(14, 7, 0, text(" 12.12.26\r", {9, 1}));
    answer(14, 7, 0, text("13:05:01 ", {9, 2}));
    EXPECT_EQ(Inside(engine).PrinterDateText, "12.12.26");
    EXPECT_EQ(Inside(engine).PrinterTimeText, "13:05:01");
    // An answer from address 7 with method 1 is still stored as the time, so the third answer
    // overwrites the earlier time.
    answer(14, 7, 0, text("01.01.00", {7, 1})); // not our printer's address: the time field
    EXPECT_EQ(Inside(engine).PrinterTimeText, "01.01.00");
    EXPECT_EQ(engine.State().Answers, 3);
}

TEST_F(Printer, ReadsTheHeaderIn64StepsWithAClimbingGauge)
{
    // Each step asks object 24, method 3, for header byte p. The answer's value fills
    // PrinterHeader[p] only when it comes from object 24.
    engine.ReadPrinterHeader();
    for (int p = 0; p < 64; ++p) {
        ASSERT_EQ(poll(), (Request{24, 3, 0, {static_cast<uint8_t>(p), 0, 255}})) << p;
        if (p == 10) answer(42, 7, 0, text("1", {1, 1})); // other objects do not advance the job
        answer(24, 3, static_cast<uint16_t>(0xC0 + p), {static_cast<uint8_t>(p)});
    }
    EXPECT_EQ(Inside(engine).PrinterHeader[0], 0xC0);
    EXPECT_EQ(Inside(engine).PrinterHeader[63], 0xC0 + 63);
    EXPECT_EQ(Inside(engine).PrinterTask, 0);
    EXPECT_EQ(Inside(engine).PollPosition, 0);
    ASSERT_EQ(view.gauge.size(), 64u);
    EXPECT_EQ(view.gauge.front(), 3);
    // Step p is expected to show 100·(p+2)/64 rounded half to even. At p = 62 this is 6400/64 =
    // 100, and the final entry drops back to 0 once the job ends.
    EXPECT_EQ(view.gauge[1], 5) << "(100 + 200) / 64 = 4.6875";
    EXPECT_EQ(view.gauge[6], 12) << "800 / 64 = 12.5, halves to even";
    EXPECT_EQ(view.gauge[22], 38) << "2400 / 64 = 37.5, halves to even";
    EXPECT_EQ(view.gauge[62], 100);
    EXPECT_EQ(view.gauge.back(), 0);
    EXPECT_EQ(view.jobsDone, std::vector<PrinterJob>{PrinterJob::ReadHeader});
}

TEST_F(Printer, WritesTheHeaderTwiceIn128Steps)
{
    std::array<int32_t, 64> header{};
    for (int i = 0; i < 64; ++i)
        header[i] = 0x100 + 'A' + i % 26; // the low byte is sent
    engine.WritePrinterHeader(header);
    for (int p = 0; p < 128; ++p) {
        const Request r = poll();
        ASSERT_EQ(r.data,
                  (Bytes{static_cast<uint8_t>(p), static_cast<uint8_t>('A' + p % 64 % 26), 0, 255}))
            << p;
        answer(24, 2, 0, {static_cast<uint8_t>(p)});
    }
    EXPECT_EQ(Inside(engine).PrinterTask, 0);
    // The write gauge follows the same rule as the read gauge with 128 steps instead of 64, so
    // step p shows 100·(p+2)/128.
    EXPECT_EQ(view.gauge[0], 2) << "200 / 128 = 1.5625";
    EXPECT_EQ(view.gauge[14], 12) << "1600 / 128 = 12.5, halves to even";
    EXPECT_EQ(view.jobsDone, std::vector<PrinterJob>{PrinterJob::WriteHeader});
}

TEST_F(Printer, SetsTheClockStepByStep)
{
    const char digits[] = "261212130501"; // YY MM DD hh mm ss, two characters each
    std::array<uint8_t, 12> clock{};
    std::copy(digits, digits + 12, clock.begin());
    engine.SetPrinterClock(clock);
    std::vector<Bytes> sent;
    // The cap of nine polls stops the loop even if the job never ends. The loop also stops as soon
    // as PrinterTask leaves 1.
    for (int i = 0; i < 9 && Inside(engine).PrinterTask == 1; ++i) {
        sent.push_back(poll().data);
        answer(14, 5, 0, {7});
    }
    // After the hold frame each field goes out with its two characters swapped. Year "26" is sent
    // as '6','2' and month "12" as '2','1'. The last two frames are identical because step 8
    // repeats the previous frame.
    const std::vector<Bytes> expected = {
        {7, 9, '6', '4', 0, 255}, {7, 3, '6', '2', 0, 255},      {7, 4, '2', '1', 0, 255},
        {7, 5, '2', '1', 0, 255}, {7, 6, '3', '1', 0, 255},      {7, 7, '5', '0', 0, 255},
        {7, 8, '1', '0', 0, 255}, {7, 9, '1', '9', '2', 0, 255}, {7, 9, '1', '9', '2', 0, 255},
    };
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(Inside(engine).PrinterTask, 0);
    EXPECT_EQ(view.jobsDone, std::vector<PrinterJob>{PrinterJob::SetClock});
    EXPECT_EQ(view.gauge.front(), 20);
    EXPECT_EQ(view.gauge.back(), 0);
}

TEST_F(Printer, ADateReadInFlightWhenTheClockJobStartsIsNotTakenForItsFirstStep)
{
    poll(); // the date read goes out
    std::array<uint8_t, 12> clock{};
    clock.fill('0');
    engine.SetPrinterClock(clock); // "Время" pressed before its answer came
    // This is the answer to the date read. It must leave PollPosition at 0, so the clock job does
    // not take it as the reply to its first step.
    answer(14, 7, 0, text("12.12.26", {9, 1}));
    EXPECT_EQ(Inside(engine).PollPosition, 0);
    EXPECT_EQ(poll().data, (Bytes{7, 9, '6', '4', 0, 255})) << "the hold frame goes out first";
    answer(14, 5, 0, {7, 9, 0});
    EXPECT_EQ(poll().data, (Bytes{7, 3, '0', '0', 0, 255}));
}

TEST_F(Printer, ALateAnswerToTheRepeatedClockFrameSendsTheClosingFrame)
{
    // The job is put straight at its last steps so that only the end of the sequence runs.
    Inside(engine).PrinterTask = 1;
    Inside(engine).PollPosition = 8;
    poll(); // step 8: the previous frame again, now at step 9
    EXPECT_EQ(Inside(engine).PollPosition, 9);
    // With no answer to the repeated frame, the next poll sends the closing frame {7, 9, '0'} and
    // clears system.Task.
    EXPECT_EQ(poll().data, (Bytes{7, 9, '0', 0, 255})) << "no answer came: step 9";
    EXPECT_EQ(system.Task, 0);
    answer(14, 5, 0, {7});
    EXPECT_EQ(Inside(engine).PrinterTask, 0);
}

TEST_F(Printer, IdentityGoesFirstInPrinterModeToo)
{
    Inside(engine).IdentityRequested = true;
    // The identity request goes to object 5, method 7, with data {5, 0, 255}.
    EXPECT_EQ(poll(), (Request{5, 7, 0, {5, 0, 255}}));
}
