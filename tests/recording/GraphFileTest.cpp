/*
 * Checks the DAN graph file and the text table made from a GraphModel. DanBytes turns a graph into
 * 22-byte records: a header with the point count less one and the date, one record per point, then
 * two text records. ReadDan parses such bytes back into a DanLoad holding points, date, texts, an
 * error and a Refused flag, and LoadIntoGraph applies a load to a model. SaveDanFile, LoadDanFile
 * and SaveGraphText add the file system, GraphTextLines builds the table's lines and
 * ProposedGraphFileName a file name. The fixture pins the C locale so numbers use a decimal point.
 */
#include "recording/GraphFile.h"

#include "TestFiles.h"
#include "common/SystemFormats.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Date given to every graph here and the time of the first recorded point; later points follow one
// second apart.
const QDate Day(2024, 3, 5);
const QTime At(13, 5, 1);

// Cuts record `index` out of a DAN image: 0 is the header, 1 to n the points, then the two text
// records. Past the end mid yields fewer bytes or none.
QByteArray Record(const QByteArray& bytes, qsizetype index)
{
    return bytes.mid(DanRecordBytes * index, DanRecordBytes);
}

int Int16At(const QByteArray& record, int at)
{
    // Reads a little-endian signed 16-bit value: the low byte comes first, and the cast through
    // uint16_t to int16_t makes ff ff read as -1, not 65535.
    return int16_t(uint16_t(uint8_t(record[at]) | (uint8_t(record[at + 1]) << 8)));
}

// A graph whose point i has CH drawn at i % 1000 (stored as twice that).
GraphModel CountingGraph(int points)
{
    GraphModel graph;
    // 250 is the axis width: ClearGraph sets the axis to run from 0 to it, as the model tests
    // check.
    graph.ClearGraph(Day, 250);
    for (int i = 0; i < points; ++i) {
        GraphPoint p;
        // Y is set directly, without scaling, so the file stores CH as twice i % 1000 with the CH
        // full scale 2000; the modulo keeps every stored value within int16 even for 32769 points.
        p.Y[ChCH] = i % 1000;
        // One second per point from midnight; QTime would wrap after a day, which 32769 points
        // never reach.
        p.Time = QTime(0, 0).addSecs(i);
        graph.AppendPoint(p);
    }
    return graph;
}

class GraphFileTest : public ::testing::Test {
protected:
    void SetUp() override { SystemFormats::PinLocale(QLocale::c()); }
    void TearDown() override { SystemFormats::UnpinLocale(); }

    // Builds a graph the way a recording would: ScaledPoint turns each reading into thousandths of
    // its full scale, stamped At plus k seconds.
    static GraphModel Recorded(std::initializer_list<TReadings> readings)
    {
        GraphModel graph;
        graph.ClearGraph(Day, 250);
        int k = 0;
        for (const TReadings& r : readings)
            graph.AppendPoint(ScaledPoint(r, DefaultFullScales, At.addSecs(k++)));
        return graph;
    }

    // A fresh temporary folder per test, removed when the fixture goes.
    QTemporaryDir dir;
};

} // namespace

TEST_F(GraphFileTest, EmptyGraphIsAHeaderAndTwoBlankTexts)
{
    GraphModel graph;
    graph.ClearGraph(Day, 250);
    // The first two bytes, ff ff, are the count -1 of an empty graph; the date field is what
    // ReadDan turns back into Day below.
    const QByteArray header = QByteArray::fromHex("ffff"
                                                  "0000000000000000"
                                                  "e807"
                                                  "000000000000"
                                                  "0305"
                                                  "0000");
    // A blank text record: spaces in text bytes 0 to 11 and 18 to 20, zeros in 12 to 17, where a
    // graph with points leaves its last point's bytes instead.
    const QByteArray blank = QByteArray::fromHex("202020202020202020202020"
                                                 "000000000000"
                                                 "202020"
                                                 "00");
    const auto bytes = DanBytes(graph, DefaultFullScales, {});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, header + blank + blank);

    const DanLoad load = ReadDan(*bytes, DefaultFullScales);
    EXPECT_TRUE(load.Ok());
    EXPECT_TRUE(load.Points.empty());
    EXPECT_EQ(load.Date, Day);
    ASSERT_TRUE(load.Texts);
    // Blank texts read back trimmed to empty strings.
    EXPECT_EQ(load.Texts->VehicleNumber, u""_s);
}

TEST_F(GraphFileTest, PointRecordsHoldTheScaledValuesAndReadBackTruncated)
{
    const GraphModel graph = Recorded({{.CO = 1.23,
                                        .CH = 1999,
                                        .CO2 = 14.5,
                                        .O2 = 0.8,
                                        .Lambda = 1.013,
                                        .n = 850,
                                        .NOx = 123,
                                        .Tmas = 85.6},
                                       {.CO = 0.015, .CH = 5, .Lambda = 0}});
    // 1.23 of the CO full scale 5 is drawn at 246 thousandths, and 1999 of the CH full scale 2000
    // at 999.5.
    EXPECT_EQ(graph.Point(0).Y[ChCO], 246);
    EXPECT_EQ(graph.Point(0).Y[ChCH], 999.5);

    const QByteArray bytes = *DanBytes(graph, DefaultFullScales, {});
    // Five records: the header, two points, then the number and owner text records.
    ASSERT_EQ(bytes.size(), 22 * 5);
    // The header count is the points less one: two points give 1.
    EXPECT_EQ(Int16At(Record(bytes, 0), 0), 1);
    const QByteArray first = Record(bytes, 1);
    // Slots in file order CO, CH, CO2, O2, lambda, n, NOx, Tmas: CO, CO2, O2 and Tmas in
    // hundredths, lambda in thousandths, CH, n and NOx as they are; 14.5 becomes 1450, for
    // example.
    const int stored[] = {123, 1999, 1450, 80, 1013, 850, 123, 8560};
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(Int16At(first, 2 * s), stored[s]) << "slot " << s;
    // Bytes 16 and 17 are zero, and bytes 18 to 20 hold At as hour, minute and second.
    EXPECT_EQ(first.mid(16, 6), QByteArray::fromHex("0000"
                                                    "0d0501"
                                                    "00"));
    // 0.015 % is drawn at 3 and stored as 1.5 hundredths: halves round to even.
    EXPECT_EQ(Int16At(Record(bytes, 2), 0), 2);
    // The text records keep what the last point left in bytes 12 to 17.
    EXPECT_EQ(Record(bytes, 3).mid(12, 6), Record(bytes, 2).mid(12, 6));

    const DanLoad load = ReadDan(bytes, DefaultFullScales);
    ASSERT_TRUE(load.Ok());
    ASSERT_EQ(load.Points.size(), 2u);
    // Read back in channel order, which puts n before lambda, as thousandths with the fraction
    // dropped: n 850 of 6000 is 141.7, read as 141, and lambda 1.013 of 2.0 is 506.5, read as 506.
    const std::array<double, ChannelCount> read = {246, 999, 725, 32, 141, 506, 30, 856};
    EXPECT_EQ(load.Points[0].Y, read);
    EXPECT_EQ(load.Points[0].Time, At);
    EXPECT_EQ(load.Points[1].Time, At.addSecs(1));
}

TEST_F(GraphFileTest, VehicleTextsAreFifteenWindows1251Characters)
{
    struct Case {
        QString Number, Owner;
        QByteArray Stored; // the number's 15 bytes
        QString ReadNumber, ReadOwner;
    };
    // A number over 15 characters is cut to 15. A short one is padded with spaces on writing and
    // trimmed on reading, and an owner of spaces reads back empty. Cyrillic goes out as one
    // Windows-1251 byte per character.
    const Case cases[] = {
        {u"AB1234567890CDEFGHIJ"_s, u"Owner"_s, "AB1234567890CDE", u"AB1234567890CDE"_s,
         u"Owner"_s},
        {u"X1"_s, u"   "_s, "X1             ", u"X1"_s, u""_s},
        {u"А123ВС 77"_s, u"Иванов И.И."_s,
         "\xC0"
         "123\xC2\xD1 77      ",
         u"А123ВС 77"_s, u"Иванов И.И."_s},
    };
    for (const Case& c : cases) {
        GraphModel graph = Recorded({{.CO = 1}});
        const QByteArray bytes = *DanBytes(graph, DefaultFullScales, {c.Number, c.Owner});
        const QByteArray number = Record(bytes, 2);
        // The number's 15 bytes sit around bytes 12 to 17, which a text record leaves to the last
        // point: 12 bytes before them, 3 after.
        EXPECT_EQ(number.left(12) + number.mid(18, 3), c.Stored);
        const DanLoad load = ReadDan(bytes, DefaultFullScales);
        ASSERT_TRUE(load.Texts);
        EXPECT_EQ(load.Texts->VehicleNumber, c.ReadNumber);
        EXPECT_EQ(load.Texts->Owner, c.ReadOwner);
    }
}

TEST_F(GraphFileTest, AGraphBeyondTheHeaderCountIsRefusedOrCutToItsNewestPoints)
{
    const QString path = dir.filePath(u"long.dan"_s);
    // Content written beforehand shows that a refused save leaves the file as it was.
    ASSERT_TRUE(PutFile(path, "old"));
    // One point over the limit. DanMaxPoints is 32768, because the header stores points less one
    // in a signed 16-bit field whose top is 32767.
    const GraphModel graph = CountingGraph(DanMaxPoints + 1);

    const GraphFileResult refused = SaveDanFile(path, graph, DefaultFullScales, {});
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.TooManyPoints);
    EXPECT_TRUE(refused.Error.contains(u"32768"_s)) << qPrintable(refused.Error);
    EXPECT_EQ(FileBytes(path), "old");
    // DanBytes refuses the same graph by returning no value.
    EXPECT_FALSE(DanBytes(graph, DefaultFullScales, {}));

    // KeepNewest drops the oldest surplus point and writes the rest.
    ASSERT_TRUE(SaveDanFile(path, graph, DefaultFullScales, {}, DanOverflow::KeepNewest));
    const QByteArray bytes = FileBytes(path);
    // DanMaxPoints point records plus the header and the two text records.
    EXPECT_EQ(bytes.size(), DanRecordBytes * (DanMaxPoints + 3));
    EXPECT_EQ(Int16At(bytes, 0), 32767);
    const DanLoad load = LoadDanFile(path, DefaultFullScales);
    ASSERT_TRUE(load.Ok()) << qPrintable(load.Error);
    ASSERT_EQ(qsizetype(load.Points.size()), DanMaxPoints);
    EXPECT_EQ(load.Points.front().Y[ChCH], 1); // point 0 left out
    // The newest point, i = 32768, had CH drawn at 32768 % 1000 = 768.
    EXPECT_EQ(load.Points.back().Y[ChCH], DanMaxPoints % 1000);

    // Exactly DanMaxPoints points fit without KeepNewest and fill the count field to its top.
    const auto exact = DanBytes(CountingGraph(DanMaxPoints), DefaultFullScales, {});
    ASSERT_TRUE(exact);
    EXPECT_EQ(Int16At(*exact, 0), 32767);
}

TEST_F(GraphFileTest, BadFilesLoadWhatTheyCanOrAreRefused)
{
    const QByteArray good = *DanBytes(Recorded({{.CO = 1}, {.CO = 2}, {.CO = 3}}),
                                      DefaultFullScales, {u"A1"_s, u"B"_s});
    // Byte 18 of a point record is its hour; record 2 is the second point.
    QByteArray badTime = good;
    badTime[2 * DanRecordBytes + 18] = char(24);
    QByteArray negative = good;
    negative[0] = char(0xFE); // −2: minus one point
    negative[1] = char(0xFF);
    // A count of 32767 claims far more points than the file holds.
    QByteArray huge = good;
    huge[0] = char(0xFF);
    huge[1] = char(0x7F);
    QByteArray trailing = good + QByteArray(5000, 'x');

    struct Case {
        const char* Name;
        QByteArray Bytes;
        bool Refused;
        size_t Points;
        bool Texts;
    };
    // A refused load carries nothing. Other damaged files keep the points read before the fault
    // and report an error. Only a whole file with both text records loads with no error, and bytes
    // after them are ignored.
    const Case cases[] = {
        {"empty", {}, true, 0, false},
        {"shorter than a header", good.left(21), true, 0, false},
        {"count below -1", negative, true, 0, false},
        {"count beyond the file", huge, false, 3, false},
        {"cut in a point", good.left(3 * DanRecordBytes + 5), false, 2, false},
        {"texts missing", good.left(4 * DanRecordBytes), false, 3, false},
        {"hour 24 in point 2", badTime, false, 1, false},
        {"bytes after the texts", trailing, false, 3, true},
    };
    for (const Case& c : cases) {
        const DanLoad load = ReadDan(c.Bytes, DefaultFullScales);
        EXPECT_EQ(load.Refused, c.Refused) << c.Name;
        EXPECT_EQ(load.Points.size(), c.Points) << c.Name;
        EXPECT_EQ(bool(load.Texts), c.Texts) << c.Name;
        EXPECT_EQ(load.Error.isEmpty(), c.Texts) << c.Name << ": " << qPrintable(load.Error);
    }

    GraphModel graph = Recorded({{.CO = 4}});
    // A refused load leaves the graph and its axis untouched.
    LoadIntoGraph(graph, ReadDan(negative, DefaultFullScales), 250);
    EXPECT_EQ(graph.GraphPointCount(), 1); // refused: the graph stays
    // A partial load replaces the points with what was read, here only the first point, CO 1 of 5
    // drawn at 200, and sets the axis width to the given 300.
    LoadIntoGraph(graph, ReadDan(badTime, DefaultFullScales), 300);
    ASSERT_EQ(graph.GraphPointCount(), 1);
    EXPECT_EQ(graph.Point(0).Y[ChCO], 200);
    EXPECT_EQ(graph.AxisMax(), 300);
}

TEST_F(GraphFileTest, TextTableLinesAndFile)
{
    const GraphModel graph = Recorded({{.CO = 1.23,
                                        .CH = 1999,
                                        .CO2 = 14.5,
                                        .O2 = 0.8,
                                        .Lambda = 0,
                                        .n = 850,
                                        .NOx = 123,
                                        .Tmas = 85.6}});
    // A tab-separated header, one line per point with fixed decimals per channel and the time
    // followed by a space, a blank line, the title lines, then two blank lines.
    const QStringList lines =
        GraphTextLines(graph, DefaultFullScales, {u"ООО «Станция»"_s, u"№ авт.: А1"_s}, {});
    const QStringList expected = {u"CO\tCH\tCO2\tO2\tlamb\tn\tNOx\tTmas\tTime"_s,
                                  u"1.23\t1999\t14.50\t0.80\t0.000\t850\t123\t85.60\t13:05:01 "_s,
                                  u""_s,
                                  u"ООО «Станция»"_s,
                                  u"№ авт.: А1"_s,
                                  u""_s,
                                  u""_s};
    EXPECT_EQ(lines, expected);

    // Under a Russian locale the decimal separator is a comma; TearDown unpins the locale
    // afterwards.
    SystemFormats::PinLocale(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_TRUE(GraphTextLines(graph, DefaultFullScales, {}, {})[1].startsWith(u"1,23\t1999\t"_s));

    const QString path = dir.filePath(u"g.txt"_s);
    // Lines are written in Windows-1251, each one ended by CR LF, the last included.
    ASSERT_TRUE(SaveGraphText(path, {u"А"_s, u"b"_s}));
    EXPECT_EQ(FileBytes(path), "\xC0\r\nb\r\n");
}

TEST_F(GraphFileTest, FailuresCarryTheSystemsReason)
{
    // A path into folders that do not exist makes every write and the read fail with the system's
    // message.
    const QString missing = dir.filePath(u"no/such/folder/g"_s);
    const GraphModel graph = Recorded({{.CO = 1}});
    const GraphFileResult dan = SaveDanFile(missing + u".dan"_s, graph, DefaultFullScales, {});
    EXPECT_FALSE(dan);
    // TooManyPoints stays false, so a caller can tell a failed write from a graph that is too
    // long.
    EXPECT_FALSE(dan.TooManyPoints);
    EXPECT_FALSE(dan.Error.isEmpty());
    const GraphFileResult txt = SaveGraphText(missing + u".txt"_s, {u"x"_s});
    EXPECT_FALSE(txt);
    EXPECT_FALSE(txt.Error.isEmpty());
    const DanLoad load = LoadDanFile(missing + u".dan"_s, DefaultFullScales);
    EXPECT_TRUE(load.Refused);
    EXPECT_FALSE(load.Error.isEmpty());
}

TEST_F(GraphFileTest, ProposedNameLeavesOutBlankTexts)
{
    const QDateTime now(Day, At);
    // Non-blank texts are joined by underscores with month-day and hour-minute-second, and the
    // slash in the number becomes an underscore.
    EXPECT_EQ(ProposedGraphFileName({u"А1/2"_s, u"Иванов"_s}, now),
              u"А1_2_Иванов_03-05_13-05-01"_s);
    // Fifteen spaces, the width of a stored blank number, count as blank.
    EXPECT_EQ(ProposedGraphFileName({QString(15, u' '), u""_s}, now), u"03-05_13-05-01"_s);
}
