#include "recording/DataLines.h"
#include "recording/DataRecording.h"

#include "TestFiles.h"
#include "common/SystemFormats.h"
#include "common/Text1251.h"
#include "link/Exchange.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QDateTime Evening{QDate(2023, 12, 7), QTime(22, 46, 18)};

RecordMarks Marks(std::initializer_list<int> rows, std::initializer_list<int> columns,
                  std::array<bool, 3> extras = {})
{
    RecordMarks m;
    for (int r : rows)
        m.Rows[r - 1] = true;
    for (int c : columns)
        m.Columns[c - 1] = true;
    m.Extras = extras;
    return m;
}

// Every signal position holds a text naming it, with blanks around as the analyser pads them.
ReadingsTable NamedSignals()
{
    ReadingsTable table;
    for (int p = 1; p <= Line::Polling::SignalsCount; ++p) {
        const PollPair key = PollingLists::At(PollMode::Signals, p);
        table.Set(key.Group, key.Item, u" s"_s + QString::number(p));
    }
    return table;
}

} // namespace

TEST(DataLinesTest, FileNames)
{
    EXPECT_EQ(DataFileName(u"Out"_s, Evening), u"Out_12-07_22-46-18.txt"_s);
    EXPECT_EQ(DataFileName(u"  "_s, Evening), u"12-07_22-46-18.txt"_s);
    EXPECT_EQ(CoefficientFileName(u" Out "_s, Evening), u"Out_12-07_22-46-18_koeff.txt"_s);
    // After Open the field holds a full path: the next file still lies in the output folder.
    EXPECT_EQ(DataFileName(u"/home/u/Output/a.txt"_s, Evening), u"a.txt_12-07_22-46-18.txt"_s);
}

TEST(DataLinesTest, HeaderLines)
{
    const struct {
        const char* what;
        RecordMarks marks;
        QString interval;
        QString header;
    } cases[] = {
        {"nothing ticked", RecordMarks{}, u"1"_s, u"Коммент.\tИнтервал=1с.\t"_s},
        {"REF rows 1 and 2", Marks({1, 2}, {4}), u"1"_s, u"ОпАмпКорр\tКоммент.\tИнтервал=1с.\t"_s},
        {"channel before row", Marks({1, 3}, {1, 3}), u"5"_s,
         u"CO_%\tCO_АМПЛ.СИГН.\tCO2_%\tCO2_АМПЛ.СИГН.\tКоммент.\tИнтервал=5с.\t"_s},
        {"single rows, thermostat, swapped extras", Marks({5, 10, 11}, {}, {true, true, false}),
         u"0,5"_s,
         u"ТЕМП.КЮВ.\tЛЯМБДА\tТст_мощн.\tТст_темпер.\tВремя\tДата\tКоммент.\tИнтервал=0,5с.\t"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeaderLine(c.marks, c.interval), c.header) << c.what;
    const QStringList all = HeaderLine(RecordMarks::All(), u"1"_s).split(u'\t');
    EXPECT_EQ(all.size(), 6 * 4 - 1 + 6 + 2 + 2 + 2 + 1); // the last TAB leaves an empty tail
    EXPECT_EQ(all.count(u"ОпАмпКорр"_s), 1);
    EXPECT_FALSE(all.contains(u"REF_%"_s));
}

TEST(DataLinesTest, RecordLines)
{
    const ReadingsTable table = NamedSignals();
    const RecordSource fresh{table, std::nullopt, std::nullopt, u"   22:46:18"_s, u" 07.12.2023"_s};
    const RecordSource answered{table, u" 45 %"_s, u"40.1 "_s, u""_s, u""_s};
    const struct {
        const char* what;
        RecordMarks marks;
        const RecordSource& source;
        std::optional<QString> comment;
        QString line;
    } cases[] = {
        {"nothing ticked, no comment", RecordMarks{}, fresh, std::nullopt, u""_s},
        {"nothing ticked, comment due", RecordMarks{}, fresh, u"1"_s, u"1\t"_s},
        {"REF row 2 only", Marks({1, 2}, {4}), fresh, std::nullopt, u"s14\t"_s},
        {"channel then row", Marks({1, 2}, {1, 2}), fresh, std::nullopt, u"s1\ts2\ts5\ts6\t"_s},
        {"single rows", Marks({5, 10}, {}), fresh, std::nullopt, u"s25\ts30\t"_s},
        {"thermostat before reply, time then date", Marks({11}, {}, {true, true, true}), fresh,
         u"пауза"_s, u" мощн.\tтемпер\t22:46:18\t07.12.2023\tпауза\t"_s},
        {"thermostat as sent, untrimmed", Marks({11}, {}), answered, std::nullopt,
         u" 45 %\t40.1 \t"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataRecordLine(c.marks, c.source, c.comment), c.line) << c.what;
}

// After "Связь" or a device that came back the table holds "0" until the answers arrive: such a
// value is left empty in the record, never stored as a reading of 0.
TEST(DataLinesTest, ValuesNotReceivedSinceTheLinkCameUpAreEmpty)
{
    ReadingsTable table = NamedSignals();
    table.Reset();
    const PollPair co = PollingLists::At(PollMode::Signals, 1);
    const RecordSource source{table, std::nullopt, std::nullopt, u""_s, u""_s};
    const RecordMarks marks = Marks({1}, {1, 2});
    EXPECT_EQ(DataRecordLine(marks, source, std::nullopt), u"\t\t"_s);
    table.Set(co.Group, co.Item, u" 0 "_s); // a 0 that was sent is kept
    EXPECT_EQ(DataRecordLine(marks, source, std::nullopt), u"0\t\t"_s);
}

TEST(DataLinesTest, CommentRules)
{
    EXPECT_EQ(CommentValue(u"  "_s, 1), u"1"_s);
    EXPECT_EQ(CommentValue(u" N2 "_s, 7), u"N2"_s);
    bool oneShot = true;
    EXPECT_TRUE(CommentDue(true, oneShot));
    EXPECT_TRUE(oneShot); // the ticked item leaves the request for later
    EXPECT_TRUE(CommentDue(false, oneShot));
    EXPECT_FALSE(CommentDue(false, oneShot));
}

TEST(DataLinesTest, Presets)
{
    RecordMarks m = RecordMarks::All();
    ApplyPreset(MarkPreset::Ampl3, m);
    EXPECT_EQ(m, Marks({2, 3, 5}, {1, 2, 3, 4}));
    ApplyPreset(MarkPreset::Ampl2, m);
    EXPECT_EQ(m, Marks({1, 2, 3, 5, 11}, {1, 2, 3, 4}));
    m.Extras[2] = true;
    ApplyPreset(MarkPreset::All, m);
    EXPECT_EQ(m, RecordMarks::All());
    m.Extras[2] = false;
    ApplyPreset(MarkPreset::All, m);
    EXPECT_FALSE(m.Extras[2]); // the comment item is left alone
    ApplyPreset(MarkPreset::Clear, m);
    EXPECT_EQ(m, RecordMarks{});

    const QStringList gases = BuiltInGasList();
    ASSERT_EQ(gases.size(), 13);
    EXPECT_EQ(gases[3], u"N2 мокрый"_s);
    EXPECT_EQ(NextGasIndex(11, 13), 12);
    EXPECT_EQ(NextGasIndex(12, 13), 0);
}

TEST(DataLinesTest, CoefficientLines)
{
    GridCells grid = GridHeadings::Coefficient();
    grid.push_back({1, 1, u" 1.2345 "_s});
    const QStringList lines = CoefficientLines(grid, u" ПГС1 "_s);
    ASSERT_EQ(lines.size(), 18);
    EXPECT_EQ(lines[0],
              u"Наименов.   \tCO          \tCH          \tCO2         \tREF         \t"_s);
    EXPECT_EQ(lines[1].left(26), u"КОЭФ.УСИЛ.  \t1.2345      \t"_s);
    EXPECT_EQ(lines[16], u""_s);
    EXPECT_EQ(lines[17], u"КОММЕНТАРИЙ:  ПГС1"_s);
}

TEST(DataLinesTest, IntervalEntry)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    EXPECT_EQ(ParseIntervalEntry(u"0,5"_s, russian), (IntervalEntry{500, 0}));
    EXPECT_EQ(ParseIntervalEntry(u"30"_s, russian), (IntervalEntry{30000, 30}));
    EXPECT_EQ(ParseIntervalEntry(u"2.5"_s, QLocale::c()), (IntervalEntry{2500, 2}));
    for (const QString& bad : {u"abc"_s, u""_s, u"-1"_s, u"1e12"_s})
        EXPECT_FALSE(ParseIntervalEntry(bad, russian)) << bad.toStdString();
    EXPECT_EQ(RecordTimerInterval(true, 0), 1);
    EXPECT_FALSE(RecordTimerFires(RecordTimerInterval(false, 0)));
}

class DataRecorderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    RecordingMessageSink sink;
    DataRecorder recorder;
    // What the recorder says of its file goes where the window would show it.
    const QMetaObject::Connection told = QObject::connect(
        &recorder, &DataRecorder::Failed, [this](const QString& text) { sink.ShowMessage(text); });
    ReadingsTable table = NamedSignals();
    RecordSource source{table, std::nullopt, std::nullopt, u"22:46:18"_s, u"07.12.2023"_s};
    const RecordMarks co = Marks({1}, {1});

    QString OutputFile(const QString& name) const { return dir.filePath(u"Output/"_s + name); }
    QStringList Lines(const QString& path) const { return Text1251::SplitLines(FileBytes(path)); }
    bool Tick(const QString& comment = {}) { return recorder.Tick(co, source, comment, 1); }
};

TEST_F(DataRecorderTest, StartMakesTheFolderAndEveryLineReachesTheDisk)
{
    const QString path = OutputFile(DataFileName(u"Out"_s, Evening));
    ASSERT_TRUE(recorder.Start(path, HeaderLine(co, u"1"_s)));
    EXPECT_EQ(recorder.Controls(), ControlsFor(RecordingState::Recording));
    EXPECT_TRUE(Tick());
    // Read while the file is still open: nothing may wait in a buffer.
    EXPECT_EQ(FileBytes(path), Text1251::Encode(u"CO_%\tКоммент.\tИнтервал=1с.\t\r\ns1\t\r\n"_s));

    const auto shown = recorder.Pause();
    EXPECT_EQ(shown, u"пауза"_s);
    EXPECT_FALSE(recorder.TimerRuns());
    recorder.Continue();
    EXPECT_TRUE(Tick(*shown));
    EXPECT_TRUE(Tick(*shown)); // once only
    EXPECT_EQ(recorder.Counter(), 3);
    EXPECT_EQ(Lines(path), (QStringList{u"CO_%\tКоммент.\tИнтервал=1с.\t"_s, u"s1\t"_s, u""_s,
                                        u"s1\tпауза\t"_s, u"s1\t"_s}));
    recorder.Stop();
    EXPECT_EQ(recorder.Counter(), 0);
    EXPECT_EQ(recorder.Controls(), ControlsFor(RecordingState::Idle));

    // Appending writes an empty line and no header; the counter starts again.
    ASSERT_TRUE(recorder.Open(path));
    EXPECT_EQ(recorder.Counter(), 0);
    EXPECT_TRUE(Tick());
    EXPECT_EQ(Lines(path).mid(5), (QStringList{u""_s, u"s1\t"_s}));
    EXPECT_TRUE(sink.shown.isEmpty());
}

TEST_F(DataRecorderTest, OnePointWritesOneRecordPerContinue)
{
    recorder.SetOnePoint(true);
    const QString path = OutputFile(u"one.txt"_s);
    ASSERT_TRUE(recorder.Start(path, u"h\t"_s));
    EXPECT_EQ(recorder.TimerInterval(), 1);
    EXPECT_TRUE(Tick());
    EXPECT_EQ(recorder.State(), RecordingState::Paused);
    EXPECT_FALSE(Tick()); // a late timer event while paused
    recorder.Continue();
    EXPECT_TRUE(Tick());
    EXPECT_EQ(Lines(path), (QStringList{u"h\t"_s, u""_s, u"s1\t"_s, u""_s, u"s1\t"_s}));
    EXPECT_EQ(recorder.Counter(), 2);
}

TEST_F(DataRecorderTest, ZeroIntervalNeverRunsTheTimer)
{
    recorder.SetIntervalSeconds(1);
    ASSERT_TRUE(recorder.Start(OutputFile(u"a.txt"_s), u"h\t"_s));
    ASSERT_TRUE(recorder.EnterInterval(u"0,5"_s, QLocale(QLocale::Russian, QLocale::Russia)));
    EXPECT_EQ(recorder.TimerInterval(), 500);
    EXPECT_TRUE(recorder.TimerRuns());
    EXPECT_FALSE(recorder.EnterInterval(u"x"_s, QLocale::c()));
    EXPECT_EQ(recorder.TimerInterval(), 500);
    recorder.Stop();
    ASSERT_TRUE(recorder.Start(OutputFile(u"b.txt"_s), u"h\t"_s));
    EXPECT_EQ(recorder.TimerInterval(), 0);
    EXPECT_FALSE(recorder.TimerRuns());
}

TEST_F(DataRecorderTest, FailedOpenIsToldAndStaysIdle)
{
    const QString path = OutputFile(u"taken.txt"_s);
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the file should be
    EXPECT_FALSE(recorder.Start(path, u"h\t"_s));
    EXPECT_EQ(recorder.State(), RecordingState::Idle);
    EXPECT_FALSE(Tick());
    EXPECT_EQ(recorder.Counter(), 0);
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_TRUE(sink.shown[0].startsWith(u"Данные не записаны в файл "_s))
        << sink.shown[0].toStdString();
    EXPECT_FALSE(sink.shown[0].endsWith(u": "_s)); // the system's reason follows

    EXPECT_FALSE(WriteRecordFile(path, {u"x"_s}, sink));
    EXPECT_EQ(sink.shown.size(), 2);
}

TEST_F(DataRecorderTest, FailedWritesAreToldOnceAndNotCounted)
{
    if (!QFileInfo::exists(u"/dev/full"_s)) GTEST_SKIP() << "no /dev/full here";
    ASSERT_TRUE(recorder.Open(u"/dev/full"_s));
    EXPECT_EQ(sink.shown.size(), 1); // the empty line of Open already failed
    EXPECT_FALSE(Tick());
    EXPECT_FALSE(Tick());
    EXPECT_EQ(recorder.Counter(), 0);
    EXPECT_EQ(sink.shown.size(), 1);
}

// The record timer is the recorder's: it runs while records are due and writes what the page
// forwarded (the ticks, the comment, the clock's texts) with the readings of the source.
TEST_F(DataRecorderTest, TheTimerWritesWhatThePageHoldsAndFollowsTheState)
{
    SystemFormats::PinLocale(QLocale(QLocale::Russian, QLocale::Russia));
    const std::shared_ptr<void> unpin(nullptr, [](void*) { SystemFormats::UnpinLocale(); });
    int changes = 0;
    QObject::connect(&recorder, &DataRecorder::Changed, [&changes] { ++changes; });
    recorder.SetReadings([this] { return RecordReadings{&table, u" 45 %"_s, std::nullopt}; });
    recorder.SetMarks(Marks({1, 11}, {1}, {true, true, true}));
    recorder.SetCommentField(u"  "_s); // blank: the number beside it is the comment
    recorder.SetCommentNumber(7);
    EXPECT_FALSE(recorder.ClockTick(Evening)); // no gas step counts down
    EXPECT_EQ(recorder.TimeText(), u"   22:46:18"_s);
    EXPECT_EQ(recorder.DateText(), u" 07.12.2023"_s);
    EXPECT_FALSE(recorder.Recording());

    const QString path = OutputFile(u"timer.txt"_s);
    ASSERT_TRUE(recorder.Start(path, u"h\t"_s));
    EXPECT_TRUE(recorder.Recording());
    EXPECT_EQ(recorder.TimerZap().interval(), 1000);
    recorder.TimerZapTimer();
    EXPECT_EQ(recorder.Counter(), 1);
    EXPECT_EQ(Lines(path).value(1), u"s1\t 45 %\tтемпер\t22:46:18\t07.12.2023\t7\t"_s);

    recorder.Pause();
    EXPECT_FALSE(recorder.Recording());
    recorder.Continue();
    EXPECT_TRUE(recorder.Recording());

    // " Законч." also ends a gas step's countdown.
    recorder.BeginGasStep(3, Evening.time());
    EXPECT_TRUE(recorder.CommentRequested());
    EXPECT_EQ(recorder.ClockTick(Evening.addSecs(1))->Text, u"  2"_s);
    recorder.Stop();
    EXPECT_FALSE(recorder.Recording());
    EXPECT_FALSE(recorder.ClockTick(Evening.addSecs(2)));
    EXPECT_GE(changes, 4);
}

TEST(GasCountdownTest, CountsDownAcrossMidnightAndTurnsRed)
{
    GasCountdown countdown;
    EXPECT_FALSE(countdown.Tick(10));
    countdown.Begin(3, SecondsOfDay(QTime(23, 59, 59)));
    EXPECT_EQ(countdown.Tick(0)->Text, u"  2"_s); // midnight passed: one second
    EXPECT_EQ(countdown.Tick(2)->Text, u"  0"_s);
    const auto red = countdown.Tick(3);
    EXPECT_TRUE(red->Red);
    EXPECT_FALSE(red->Text);
    countdown.Stop();
    EXPECT_FALSE(countdown.Tick(4));
}
