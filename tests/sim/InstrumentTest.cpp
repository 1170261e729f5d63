// The simulated analyser seen through its requests and answers, with the clock in the test's hand.

#include "Instrument.h"

#include "common/Text1251.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using k7sim::Instrument;
using k7sim::Message;

namespace {

const QDateTime Start(QDate(2026, 3, 9), QTime(8, 0, 0));

QDateTime At(double seconds)
{
    return Start.addMSecs(static_cast<qint64>(seconds * 1000));
}

Message Request(uint8_t object, uint8_t method, std::vector<uint8_t> data, uint16_t value = 0)
{
    return Message{object, method, value, std::move(data)};
}

Message Ask(uint8_t group, uint8_t item)
{
    return Request(42, 7, {group, item, 255});
}

// The answer's text where the program takes it from: data index 2 for groups 1..7 of object 42
// and for the printer clock, index 1 otherwise; up to the closing 0, which must be there.
QString TextOf(const Message& answer)
{
    const size_t from = (answer.object == 42 && answer.Byte(0) <= 7) || answer.object == 14 ? 2 : 1;
    std::string bytes;
    size_t i = from;
    for (; i < answer.data.size() && answer.data[i] != 0; ++i)
        bytes += char(answer.data[i]);
    EXPECT_LT(i, answer.data.size()) << "text without its closing 0";
    return Text1251::Decode(QByteArray::fromStdString(bytes));
}

} // namespace

TEST(Instrument, AnswersEachRequestTheProgramSends)
{
    const QString number = QStringLiteral(R"(\d+\.\d+)");
    const QString whole = QStringLiteral(R"(\d+)");
    struct Case {
        const char* what;
        Message request;
        std::vector<uint8_t> lead; // data bytes before the text
        QString text;              // whole-text pattern
        int16_t value;
    };
    const Case cases[] = {
        {"identity", Request(5, 7, {5, 0, 255}), {5}, QStringLiteral("К-72 №001234"), 0},
        {"identity, short request",
         Request(5, 7, {5, 255}),
         {5},
         QStringLiteral("К-72 №001234"),
         0},
        {"CO", Ask(1, 1), {1, 1}, number, 0},
        {"CH", Ask(2, 1), {2, 1}, whole, 0},
        {"CO2", Ask(3, 1), {3, 1}, number, 0},
        {"O2", Ask(4, 1), {4, 1}, number, 0},
        {"n", Ask(5, 1), {5, 1}, whole, 0},
        {"oil temperature", Ask(6, 1), {6, 1}, number, 0},
        {"Lambda", Ask(6, 2), {6, 2}, number, 0},
        {"fuel type", Ask(6, 3), {6, 3}, QStringLiteral("БЕНЗ"), 0},
        {"NOx", Ask(7, 1), {7, 1}, whole, 0},
        {"NOx amplitude", Ask(7, 3), {7, 3}, whole, 0},
        {"reference amplitude, group above 7", Ask(8, 1), {8}, number, 0},
        {"cell temperature", Ask(12, 1), {12}, number, 0},
        {"reference gain", Ask(13, 1), {13}, QStringLiteral("132"), 0},
        {"corrected CO", Ask(16, 1), {16}, number, 0},
        {"CO gain", Ask(1, 19), {1, 19}, QStringLiteral("128"), 0},
        {"CH reference gas 1", Ask(2, 7), {2, 7}, QStringLiteral("480"), 0},
        {"CO2 reference gas 3", Ask(3, 9), {3, 9}, QStringLiteral("14.00"), 0},
        {"fuel command", Request(42, 5, {6, 3, '2', 0, 255}), {6, 3}, QStringLiteral("П.ГАЗ"), 2},
        {"cell power", Request(51, 7, {3, 1, 255}), {3}, number, 0},
        {"cell temperature, object 51", Request(51, 7, {4, 1, 255}), {4}, number, 0},
        {"status", Request(7, 7, {2, 0, 255}), {2}, QStringLiteral("0"), 0},
        {"pump state", Request(47, 0, {255}, 65), {255}, QString(), 0},
        {"printer date", Request(14, 7, {9, 1, 255}), {9, 1}, QStringLiteral("09.03.26"), 0},
        {"printer time, old address",
         Request(14, 7, {7, 2, 255}),
         {7, 2},
         QStringLiteral("08:00:05"),
         0},
        {"header character 0", Request(24, 3, {0, 0, 255}), {0}, QString(), int16_t(0xCE)}, // 'О'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Instrument instrument(1, Start);
        const auto answer = instrument.Answer(c.request, At(5));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->object, c.request.object);
        EXPECT_EQ(answer->method, c.request.method);
        EXPECT_EQ(answer->SignedValue(), c.value);
        ASSERT_GE(answer->data.size(), c.lead.size() + 1);
        EXPECT_TRUE(std::equal(c.lead.begin(), c.lead.end(), answer->data.begin()));
        const QString text = TextOf(*answer);
        EXPECT_TRUE(
            QRegularExpression(QRegularExpression::anchoredPattern(c.text)).match(text).hasMatch())
            << text.toStdString();
    }
}

TEST(Instrument, IgnoresWhatItDoesNotKnow)
{
    const Message unknown[] = {
        Request(99, 7, {1, 1, 255}),         // no such object
        Request(5, 7, {4, 0, 255}),          // object 5 asked for something else than identity
        Request(42, 7, {17, 1, 255}),        // group 17
        Request(42, 7, {1, 0, 255}),         // item 0
        Request(42, 5, {1, 1, '1', 0, 255}), // a write other than the fuel type
        Request(51, 7, {5, 1, 255}),         // object 51 has only 3 and 4
        Request(14, 9, {9, 1, 255}),         // printer method it does not have
    };
    Instrument instrument(1, Start);
    for (const Message& request : unknown)
        EXPECT_FALSE(instrument.Answer(request, At(1)))
            << int(request.object) << "/" << int(request.method);
}

TEST(Instrument, FuelCommandChangesTheFuelTheReadingsReport)
{
    Instrument instrument(1, Start);
    for (char code : {'1', '2', '0'}) {
        const auto set = instrument.Answer(Request(42, 5, {6, 3, uint8_t(code), 0, 255}), At(1));
        ASSERT_TRUE(set);
        const auto read = instrument.Answer(Ask(6, 3), At(2));
        EXPECT_EQ(read->value, code - '0');
        EXPECT_EQ(TextOf(*read), Text1251::Decode(Instrument::FuelName(code - '0')));
        EXPECT_GT(TextOf(*read).size(), 1) << "the program takes the code only with a longer text";
    }
    const auto bad = instrument.Answer(Request(42, 5, {6, 3, '7', 0, 255}), At(3));
    EXPECT_EQ(bad->value, 0) << "an unknown code keeps the fuel in force";
}

// Every quantity the program polls, sampled over two engine cycles: a short digit text within
// the display bounds, and the signals within the self-check's default limits.
TEST(Instrument, ReadingsStayPlausibleAndFollowTheEngine)
{
    struct Range {
        uint8_t group, item;
        double low, high;
        bool whole;
    };
    const Range ranges[] = {
        {1, 1, 0.05, 1.0, false}, {2, 1, 30, 400, true},   {3, 1, 10, 16, false},
        {4, 1, 0.1, 1.5, false},  {5, 1, 700, 2600, true}, {6, 1, 20, 100, false},
        {6, 2, 0.95, 1.1, false}, {7, 1, 20, 500, true},   {16, 1, 0.05, 1.0, false},
        {1, 3, 2.5, 3.5, false},  {2, 3, 2.5, 3.5, false}, {3, 3, 2.5, 3.5, false},
        {8, 1, 2.5, 3.5, false},  {4, 3, 2.5, 3.5, false}, {7, 3, 25, 2000, true},
        {12, 1, 15, 50, false},   {11, 1, 95, 110, false}, {13, 1, 1, 254, true},
        {1, 19, 1, 254, true},    {2, 19, 1, 254, true},   {3, 19, 1, 254, true},
    };
    const QRegularExpression digits(QStringLiteral(R"(^\d+(\.\d+)?$)"));
    const QRegularExpression wholeDigits(QStringLiteral(R"(^\d+$)"));
    Instrument instrument(3, Start);
    double nLow = 1e9, nHigh = 0;
    for (const Range& r : ranges) {
        QString previous;
        int changes = 0;
        for (double t = 0; t < 2 * Instrument::EngineCycleSeconds; t += 0.5) {
            const auto answer = instrument.Answer(Ask(r.group, r.item), At(t));
            ASSERT_TRUE(answer);
            const QString text = TextOf(*answer);
            ASSERT_LE(text.size(), 6) << text.toStdString();
            ASSERT_TRUE((r.whole ? wholeDigits : digits).match(text).hasMatch())
                << int(r.group) << "," << int(r.item) << ": " << text.toStdString();
            const double v = text.toDouble();
            EXPECT_GE(v, r.low) << int(r.group) << "," << int(r.item) << " at " << t;
            EXPECT_LE(v, r.high) << int(r.group) << "," << int(r.item) << " at " << t;
            if (r.group == 5) nLow = std::min(nLow, v), nHigh = std::max(nHigh, v);
            changes += !previous.isEmpty() && text != previous;
            previous = text;
        }
        if (r.group <= 7 && r.item == 1) {
            EXPECT_GT(changes, 10) << "live reading " << int(r.group);
        }
    }
    EXPECT_LT(nLow, 900) << "idle speed reached";
    EXPECT_GT(nHigh, 2400) << "raised idle speed reached";
}

TEST(Instrument, SeedDecidesTheDrift)
{
    Instrument a(5, Start), b(5, Start), c(6, Start);
    int differ = 0;
    for (int t = 0; t < 20; ++t) {
        const auto ta = TextOf(*a.Answer(Ask(1, 1), At(t)));
        EXPECT_EQ(ta, TextOf(*b.Answer(Ask(1, 1), At(t))));
        differ += ta != TextOf(*c.Answer(Ask(1, 1), At(t)));
    }
    EXPECT_GT(differ, 10);
}

TEST(Instrument, PumpAndZeroStateFollowCommandsAndTime)
{
    Instrument instrument(1, Start);
    struct Step {
        double t;
        uint8_t method; // 0 read, 26 pump, 18 zero
        int16_t state;
    };
    const Step steps[] = {
        {0, 0, Instrument::Idle},
        {1, 26, Instrument::PumpRunning},
        {30, 0, Instrument::PumpRunning},
        {31, 26, Instrument::Idle}, // a second press stops it
        {32, 26, Instrument::PumpRunning},
        {32 + Instrument::PumpSeconds - 1, 0, Instrument::PumpRunning},
        {32 + Instrument::PumpSeconds, 0, Instrument::Idle}, // stops by itself
        {100, 26, Instrument::PumpRunning},
        {101, 18, Instrument::Zeroing}, // zeroing takes over from the pump
        {105, 26, Instrument::Zeroing}, // and a pump press does not interrupt it
        {101 + Instrument::ZeroSeconds - 1, 0, Instrument::Zeroing},
        {101 + Instrument::ZeroSeconds, 0, Instrument::Idle},
    };
    for (const Step& s : steps) {
        const auto answer = instrument.Answer(Request(47, s.method, {255}, 65), At(s.t));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->SignedValue(), s.state) << "at " << s.t << " s, method " << int(s.method);
        EXPECT_EQ(answer->data, (std::vector<uint8_t>{255, 0}));
    }
}

TEST(Instrument, ZeroAdjustmentShowsCleanAir)
{
    Instrument instrument(1, Start);
    instrument.Answer(Request(47, 18, {255}), At(10));
    EXPECT_EQ(TextOf(*instrument.Answer(Ask(1, 1), At(12))), "0.000");
    EXPECT_EQ(TextOf(*instrument.Answer(Ask(2, 1), At(12))), "0");
    EXPECT_EQ(TextOf(*instrument.Answer(Ask(4, 1), At(12))), "20.90");
    EXPECT_NE(TextOf(*instrument.Answer(Ask(1, 1), At(10 + Instrument::ZeroSeconds))), "0.000");
}

// The header job of the program writes entries 0..63 twice (positions 0..127) and reads 0..63.
TEST(Instrument, PrinterHeaderWrittenIsReadBack)
{
    Instrument instrument(1, Start);
    std::vector<uint8_t> header(64, ' ');
    const QByteArray line = Text1251::Encode(u"СТО «Мотор» г.Тверь");
    std::copy(line.begin(), line.end(), header.begin());
    header[line.size()] = 0;
    header[63] = 0;
    for (int p = 0; p < 128; ++p) {
        const uint8_t c = header[p % 64];
        const auto answer = instrument.Answer(Request(24, 2, {uint8_t(p), c, 0, 255}), At(1));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->data[0], p);
    }
    std::vector<uint8_t> read;
    for (int p = 0; p < 64; ++p) {
        const auto answer = instrument.Answer(Request(24, 3, {uint8_t(p), 0, 255}), At(2));
        ASSERT_TRUE(answer);
        read.push_back(uint8_t(answer->value));
    }
    EXPECT_EQ(read, header);
}

namespace {

// The program's clock job: hold, the six fields as two digits each (the decimal value of the
// field's BCD byte, high digit first), release (sent twice when answers come in time).
std::vector<Message> ClockJob(int second, int minute, int hour, int day, int month, int year)
{
    std::vector<Message> job{Request(14, 5, {7, 9, '6', '4', 0, 255})};
    const int fields[] = {second, minute, hour, day, month, year};
    for (int k = 0; k < 6; ++k) {
        const int bcd = (fields[k] / 10) * 16 + fields[k] % 10;
        job.push_back(Request(
            14, 5, {7, uint8_t(k + 3), uint8_t('0' + bcd / 10), uint8_t('0' + bcd % 10), 0, 255}));
    }
    job.push_back(Request(14, 5, {7, 9, '1', '9', '2', 0, 255}));
    job.push_back(job.back());
    return job;
}

QString PrinterText(Instrument& instrument, uint8_t which, double t)
{
    return TextOf(*instrument.Answer(Request(14, 7, {9, which, 255}), At(t)));
}

} // namespace

TEST(Instrument, PrinterClockTakesTheTimeTheProgramSets)
{
    // The steps 30 ms apart and off the whole second, with and without the first step (the
    // hold), which an answer still in flight when the job starts can make the program skip.
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "not held");
        Instrument instrument(1, Start);
        std::vector<Message> job = ClockJob(7, 5, 14, 21, 11, 25); // 21.11.25 14:05:07
        ASSERT_EQ(job[3].data[2], '2') << "14 hours go out as 20, the decimal value of 0x14";
        if (!held) job.erase(job.begin());
        double t = 10.47;
        for (size_t i = 0; i < job.size(); ++i, t += 0.03) {
            const auto answer = instrument.Answer(job[i], At(t));
            ASSERT_TRUE(answer) << "step " << i;
            EXPECT_EQ(answer->method, 5);
            if (held && i == 4) {
                EXPECT_EQ(PrinterText(instrument, 2, t), "08:00:10") << "not applied while held";
            }
        }
        EXPECT_EQ(PrinterText(instrument, 1, t + 2), "21.11.25");
        EXPECT_EQ(PrinterText(instrument, 2, t + 2), "14:05:09") << "and the clock runs on";
    }

    // A single field written without holding the clock takes effect at once; an impossible
    // date is refused.
    Instrument instrument(1, Start);
    instrument.Answer(Request(14, 5, {7, 5, '3', '5', 0, 255}), At(12.5)); // 0x23: 23 hours
    EXPECT_EQ(PrinterText(instrument, 2, 12.9), "23:00:12");
    instrument.Answer(Request(14, 5, {7, 7, '1', '9', 0, 255}), At(13)); // 0x13: month 13
    EXPECT_EQ(PrinterText(instrument, 1, 13), "09.03.26");
}
