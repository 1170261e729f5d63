#include "settings/ProgramSettings.h"
#include "settings/StateFiles.h"

#include "TestFiles.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <bit>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <sys/resource.h>

namespace {

// One 32-bit word of the file: where it lies, what a new record holds there and, for a named field,
// how to reach it in the record.
struct Slot {
    const char* name;
    int offset;
    uint32_t byDefault;
    std::function<char*(TProgramSettings&)> field; // empty: not interpreted
};

std::vector<Slot> FileTable()
{
    std::vector<Slot> t;
    const auto array = [&t](const char* name, int offset, std::vector<uint32_t> values,
                            std::function<char*(TProgramSettings&, int)> at) {
        for (int i = 0; i < int(values.size()); ++i)
            t.push_back({name, offset + 4 * i, values[i],
                         [at, i](TProgramSettings& s) { return at(s, i); }});
    };
#define FIELD(f, offset, value)                                                                    \
    t.push_back({#f, offset, uint32_t(value),                                                      \
                 [](TProgramSettings& s) { return reinterpret_cast<char*>(&s.f); }})
#define ARRAY(f, offset, ...)                                                                      \
    array(#f, offset, {__VA_ARGS__},                                                               \
          [](TProgramSettings& s, int i) { return reinterpret_cast<char*>(&s.f[i]); })
#define KEPT(offset, value) t.push_back({"not interpreted", offset, uint32_t(value), {}})
    FIELD(FormatMark, 0, 30);
    KEPT(4, 1);
    FIELD(NormGroup, 8, 0);
    FIELD(NormRow, 12, 0);
    FIELD(NormIdleMode, 16, 0);
    FIELD(AlarmStyle, 20, 1);
    FIELD(ReadingsBackColour, 24, 0xFF9D9D);
    FIELD(PointerColour, 28, 0x004000);
    FIELD(StartLinkAtStartup, 32, 1);
    KEPT(40, 1);
    KEPT(44, 1);
    KEPT(52, 1);
    FIELD(PointsOnScreen, 56, 250);
    FIELD(ShiftPercent, 60, 25);
    FIELD(TotalPoints, 64, 1000);
    FIELD(IndIntervalFast, 68, 1000);
    FIELD(IndIntervalSlow, 72, 1000);
    FIELD(GraphInterval, 76, 1000);
    FIELD(Mechanism, 80, 1);
    FIELD(AdjustmentPage, 84, 0);
    FIELD(FixedPort, 88, 1);
    FIELD(PortChoiceMode, 92, 1);
    FIELD(LineWidth, 96, 2);
    // Font then background: "данные", " отмет.", "коэфф.", " время", "  дата", "таб.коэ.",
    // "  прот.", " отлад." (#RRGGBB of the colour page turned into 0x00BBGGRR).
    ARRAY(AnalysisColours, 128, 0x000000, 0x00FFFF, 0x000000, 0xFFFF00, 0x000000, 0x00FF00,
          0x000000, 0x80FF80, 0x000000, 0x6CB6FF, 0x000000, 0xC0DCC0, 0x000000, 0xF0CAA6, 0xFFFF00,
          0x800000);
    ARRAY(SeriesHidden, 224, 0, 0, 0, 0, 0, 0, 0, 0);
    KEPT(256, 1);
    FIELD(StopWhenFull, 260, 0);
    FIELD(UserPage, 264, 0);
    FIELD(ReadingsFontColour, 288, 0x0000FF);
    FIELD(ChartBackColour, 292, 0xFFD5E7);
    FIELD(LabelsFontColour, 296, 0xFF0000);
    FIELD(LabelsBackColour, 300, 0xC0C0C0);
    KEPT(304, 0x800000);
    FIELD(ReadingsLikeGraphs, 308, 1);
    FIELD(PortAuto, 312, 1);
    FIELD(PortMask, 316, 255);
    FIELD(WindowMaximised, 320, 1);
    FIELD(ServiceMode, 324, 32768);
    FIELD(WindowTop, 332, 0);
    FIELD(WindowLeft, 336, 0);
    FIELD(WindowHeight, 340, 300);
    FIELD(WindowWidth, 344, 400);
    KEPT(348, 1);
    KEPT(352, 2);
    FIELD(DebugPages, 356, 0xFF0000);
    KEPT(360, 10);
    KEPT(364, 10);
    KEPT(368, 478);
    FIELD(CopyToNumGen, 372, 0);
    ARRAY(FullScale, 376, 5, 2000, 20, 25, 20, 6000, 4000, 100);
    FIELD(ShiftByOneWord, 436, TProgramSettings::ShiftByOneOn);
    ARRAY(RowMarks, 440, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
    ARRAY(ColumnMarks, 484, 1, 1, 1, 1, 1, 1);
    ARRAY(ExtraMarks, 508, 1, 1, 1);
    KEPT(520, 1);
    FIELD(OnePoint, 540, 0);
    FIELD(RecordInterval, 544, 1);
    FIELD(LastViewUser, 548, 1);
    FIELD(DiagramInterval, 552, 1000);
    FIELD(ChoiceFontColour, 556, 0x008000);
    FIELD(ChoiceBackColour, 560, 0xFFB7FF);
    FIELD(CountdownSeconds, 564, 30);
    FIELD(LegendHidden, 572, 0);
    FIELD(ChartFontColour, 576, 0xFF0000);
    FIELD(PrinterAddressOld, 580, 0);
    ARRAY(SeriesColour, 600, 0x800080, 0x00FFFF, 0xFF0000, 0xFFFF00, 0x00FF00, 0x008080, 0x4080FF,
          0x008000);
    KEPT(632, 0x00FFFF);
    FIELD(DateTimeFontColour, 636, 0xFF0080);
    FIELD(HeaderFontColour, 640, 0x00FFFF);
    FIELD(ReportFontColour, 644, 0);
    KEPT(648, 0x800000);
    KEPT(652, 0xFFFF00);
    FIELD(DateTimeBackColour, 668, 0xC6C6FF);
    FIELD(HeaderBackColour, 672, 0xFFFF24);
    FIELD(ReportBackColour, 676, 0xAED7FF);
    KEPT(680, 0x008080);
    KEPT(684, 0x008080);
    KEPT(688, 0xFFFFFF);
    KEPT(692, 0xFFFFFF);
    FIELD(CalibrationDateChecked, 696, 0);
    FIELD(CalibrationTimeChecked, 700, 0);
    FIELD(Vernik9, 704, 0);
    FIELD(SharedNumbers, 708, 0);
    // K7: АРУ, amplitude, O2 amplitude, NOx; Lorso: АРУ, amplitude; Ткюв K7, Ткюв Lorso.
    ARRAY(AnalysisLimits, 728, 1, 254, 2500, 3500, 2500, 3500, 25, 2000, 1, 254, 2500, 3500, 15, 50,
          15, 50);
#undef FIELD
#undef ARRAY
#undef KEPT
    return t;
}

uint32_t WordAt(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// The values each interpreted slot keeps at its edges; one step outside is damage.
struct Range {
    int offset;
    double lowest, highest;
    bool isDate = false; // a 64-bit floating-point slot, not a 32-bit word
};

std::vector<Range> RangeTable()
{
    std::vector<Range> t;
    const auto field = [&t](int offset, double lowest, double highest) {
        t.push_back({offset, lowest, highest});
    };
    const auto array = [&field](int offset, int count, double lowest, double highest) {
        for (int i = 0; i < count; ++i)
            field(offset + 4 * i, lowest, highest);
    };
    constexpr double Colour = 0xFFFFFF;
    field(8, 0, 3);          // norm group
    field(12, 0, 3);         // norm row
    field(16, 0, 2);         // idle mode
    field(20, 0, 4);         // alarm style: five items
    array(24, 2, 0, Colour); // readings background, pointer
    field(32, 0, 1);         // link at start-up
    field(56, 50, 2000);     // points on screen
    field(60, 1, 90);        // shift percent
    field(64, 50, 100000);   // total points
    field(68, 100, 5000);    // readings interval
    field(72, 100, 5000);    // data interval
    field(76, 100, 20000);   // graph interval
    field(80, 0, 1);         // mechanism
    field(84, 0, 6);         // adjustment page: seven tabs
    field(88, 1, 64);        // fixed port
    field(92, 0, 2);         // port choice
    field(96, 1, 5);         // line width
    array(128, 16, 0, Colour);
    array(224, 8, 0, 1); // hidden series
    field(260, 0, 1);    // stop when full
    field(264, 0, 4);    // user page: five tabs
    array(288, 4, 0, Colour);
    array(308, 2, 0, 1); // readings like graphs, port "Авто"
    field(316, 0, 255);  // port mask
    field(320, 0, 1);    // maximised
    array(332, 2, -32768, 32767);
    array(340, 2, 0, 32767);
    field(372, 0, 1); // copy to NumGen
    const double fullScale[8][2] = {{1, 20}, {100, 10000}, {1, 50},     {1, 30},
                                    {1, 50}, {100, 25000}, {100, 5000}, {10, 150}};
    for (int i = 0; i < 8; ++i)
        field(376 + 4 * i, fullScale[i][0], fullScale[i][1]);
    array(440, 20, 0, 1);   // row, column and extra marks
    field(540, 0, 1);       // one point
    field(544, 0, 2147483); // record interval, s: 0 below a second, up to the timer's longest
    field(548, 0, 1);       // last view
    field(552, 1000, 5000); // diagram interval
    array(556, 2, 0, Colour);
    field(564, 1, 100000); // countdown
    field(572, 0, 1);      // legend hidden
    field(576, 0, Colour);
    field(580, 0, 1); // printer address
    array(600, 8, 0, Colour);
    array(636, 3, 0, Colour);
    array(668, 3, 0, Colour);
    array(696, 4, 0, 1); // pickers checked, Верник 9, shared numbers
    array(728, 16, -999999, 999999);
    t.push_back({824, 0, 2958465, true}); // 31 December 9999
    t.push_back({832, 0, 1, true});
    return t;
}

void Put(QByteArray& bytes, const Range& slot, double value)
{
    if (slot.isDate)
        qToLittleEndian<quint64>(std::bit_cast<quint64>(value), bytes.data() + slot.offset);
    else
        qToLittleEndian<quint32>(uint32_t(int64_t(value)), bytes.data() + slot.offset);
}

QByteArray RandomBytes(qsizetype size, uint32_t seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = char(seed >> 24);
    }
    return bytes;
}

// A record as another version of the program might leave it: every word it does not interpret is
// random, every one it does holds some value inside its range.
QByteArray OddRecord()
{
    QByteArray bytes = RandomBytes(840, 0x12345678);
    qToLittleEndian<qint32>(30, bytes.data());
    uint32_t x = 7;
    for (const Range& slot : RangeTable()) {
        x = x * 1103515245u + 12345u;
        Put(bytes, slot, slot.lowest + (x >> 8) % uint32_t(slot.highest - slot.lowest + 1));
    }
    // "Сдвиг на одну точку" in its own word, as this version writes it.
    qToLittleEndian<qint32>(TProgramSettings::ShiftByOneOff, bytes.data() + 436);
    return bytes;
}

QString SettingsPath(const QTemporaryDir& dir)
{
    return QDir(dir.path()).filePath(QStringLiteral("ZORG_LITE.dat"));
}

} // namespace

TEST(ProgramSettings, NewRecordOnDiskHoldsEveryDefaultAtItsOffset)
{
    QTemporaryDir dir;
    RecordingMessageSink messages;
    ASSERT_TRUE(SaveSettings(dir.path(), TProgramSettings{}, NormTable{}, {}, false, messages));
    const QByteArray file = FileBytes(QDir(dir.path()).filePath(QStringLiteral("ZORG_LITE.dat")));
    ASSERT_EQ(file.size(), 840);

    std::set<int> listed;
    for (const Slot& slot : FileTable()) {
        SCOPED_TRACE(testing::Message() << slot.name << " at " << slot.offset);
        listed.insert(slot.offset);
        EXPECT_EQ(WordAt(file, slot.offset), slot.byDefault);
    }
    for (int offset = 0; offset < 840; offset += 4)
        if (!listed.count(offset)) {
            EXPECT_EQ(WordAt(file, offset), 0u) << "offset " << offset;
        }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST(ProgramSettings, EveryNamedFieldLandsAtItsOffsetLittleEndian)
{
    for (const Slot& slot : FileTable()) {
        if (!slot.field) continue;
        SCOPED_TRACE(testing::Message() << slot.name << " at " << slot.offset);
        TProgramSettings settings;
        const uint32_t mark = 0xA1B2C300u | uint32_t(slot.offset & 0xFF);
        std::memcpy(slot.field(settings), &mark, 4);
        const QByteArray bytes = SettingsToBytes(settings);
        QByteArray expected = SettingsToBytes(TProgramSettings{});
        qToLittleEndian<quint32>(mark, expected.data() + slot.offset);
        EXPECT_EQ(bytes, expected);
    }

    TProgramSettings settings;
    settings.SetShiftByOne(false);
    EXPECT_EQ(WordAt(SettingsToBytes(settings), 436), 0x53420000u);
    EXPECT_EQ(WordAt(SettingsToBytes(settings), 472), 1u); // the ninth row mark is the tick's
    settings.CalibrationDate = 46090.0;                    // 9 March 2026
    settings.CalibrationTime = 0.5;
    const QByteArray bytes = SettingsToBytes(settings);
    EXPECT_EQ(bytes.mid(824, 8), QByteArray::fromHex("000000004081e640"));
    EXPECT_EQ(bytes.mid(832, 8), QByteArray::fromHex("000000000000e03f"));
}

TEST(ProgramSettings, FileMarked29IsReplacedByDefaultsPlusTheRunsChanges)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("ZORG_LITE.dat"));
    QByteArray old = OddRecord();
    qToLittleEndian<qint32>(29, old.data());
    ASSERT_TRUE(PutFile(path, old));

    TProgramSettings settings = LoadSettings(dir.path());
    settings.LineWidth = 4; // changed during the run
    RecordingMessageSink messages;
    ASSERT_TRUE(SaveSettings(dir.path(), settings, NormTable{}, {}, false, messages));

    TProgramSettings expected;
    expected.LineWidth = 4;
    EXPECT_EQ(FileBytes(path), SettingsToBytes(expected));
    EXPECT_EQ(WordAt(FileBytes(path), 0), 30u);
}

TEST(ProgramSettings, FieldsNotInterpretedSurviveLoadAndSaveByteForByte)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("ZORG_LITE.dat"));
    const QByteArray odd = OddRecord();
    ASSERT_TRUE(PutFile(path, odd));

    TProgramSettings settings = LoadSettings(dir.path());
    EXPECT_EQ(uint32_t(settings.Reserved4), WordAt(odd, 4));
    EXPECT_EQ(uint32_t(settings.Reserved792[7]), WordAt(odd, 820));
    RecordingMessageSink messages;
    ASSERT_TRUE(SaveSettings(dir.path(), settings, NormTable{}, {}, false, messages));
    EXPECT_EQ(FileBytes(path), odd);

    settings.FixedPort = 5; // a change during the run touches its own field only
    ASSERT_TRUE(WriteSettingsFile(dir.path(), settings));
    QByteArray expected = odd;
    qToLittleEndian<qint32>(5, expected.data() + 88);
    EXPECT_EQ(FileBytes(path), expected);
}

// "Сдвиг на одну точку" and the tick of row 9 of the data recording were one word, so the close
// wrote the tick over the option. Each now survives a restart with its own value, and a file of an
// older version, where the row mark held both, still means what it meant.
TEST(ProgramSettings, ShiftByOneAndTheRowNineTickEachSurviveARestart)
{
    for (const bool option : {false, true}) {
        for (const bool tick : {false, true}) {
            SCOPED_TRACE(testing::Message() << "option " << option << ", tick " << tick);
            QTemporaryDir dir;
            TProgramSettings settings;
            settings.SetShiftByOne(option);
            settings.RowMarks[8] = tick ? 1 : 0;
            ASSERT_TRUE(WriteSettingsFile(dir.path(), settings));
            const TProgramSettings read = LoadSettings(dir.path());
            EXPECT_EQ(read.ShiftByOne(), option);
            EXPECT_EQ(read.RowMarks[8], tick ? 1 : 0);
        }
    }
    for (const int32_t oldWord : {0, 7}) { // what older versions hold there, or a stray value
        for (const bool mark : {false, true}) {
            SCOPED_TRACE(testing::Message() << "word " << oldWord << ", row mark " << mark);
            QByteArray old = SettingsToBytes(TProgramSettings{});
            qToLittleEndian<qint32>(oldWord, old.data() + 436);
            qToLittleEndian<qint32>(mark ? 1 : 0, old.data() + 472);
            std::optional<TProgramSettings> read = SettingsFromBytes(old);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->ShiftByOne(), mark);
            read->RowMarks[8] = mark ? 0 : 1; // the user changes the tick, the close stores it
            EXPECT_EQ(SettingsFromBytes(SettingsToBytes(*read))->ShiftByOne(), mark);
        }
    }
}

TEST(ProgramSettings, SaveThatCannotCreateTheFileSaysSoAndChangesNothing)
{
    QTemporaryDir dir;
    const QString blocker = QDir(dir.path()).filePath(QStringLiteral("not-a-folder"));
    ASSERT_TRUE(PutFile(blocker, "old"));
    const QString targets[] = {blocker, QDir(dir.path()).filePath(QStringLiteral("gone/deeper"))};
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        RecordingMessageSink messages;
        EXPECT_FALSE(SaveSettings(target, TProgramSettings{}, NormTable{}, {}, false, messages));
        EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Диск защищен от записи.")});
    }
    EXPECT_EQ(FileBytes(blocker), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("gone"))));
}

// A disk that fills up half way through the write: the user is told and the old file stays whole.
TEST(ProgramSettings, SaveThatFailsMidWayKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("ZORG_LITE.dat"));
    const QByteArray old = OddRecord();
    ASSERT_TRUE(PutFile(path, old));

    // The file size limit binds the superuser too, unlike permission bits.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    RecordingMessageSink messages;
    const bool written =
        SaveSettings(dir.path(), TProgramSettings{}, NormTable{}, {}, false, messages);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Диск защищен от записи.")});
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("ZORG_LITE.dat")});
}

TEST(SettingsChecks, FieldOutOfRangeTakesItsDefaultAndNothingElseMoves)
{
    const QByteArray base = OddRecord();
    ASSERT_TRUE(CheckedSettingsFromBytes(base).ResetFields.isEmpty());
    const QByteArray defaults = SettingsToBytes(TProgramSettings{});
    constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double Inf = std::numeric_limits<double>::infinity();
    constexpr double WordMin = std::numeric_limits<int32_t>::min();
    constexpr double WordMax = std::numeric_limits<int32_t>::max();

    std::set<QString> names;
    for (const Range& slot : RangeTable()) {
        const int width = slot.isDate ? 8 : 4;
        const std::vector<double> far = slot.isDate ? std::vector<double>{Nan, Inf, -Inf}
                                                    : std::vector<double>{WordMin, WordMax};
        for (const std::vector<double>& values :
             {std::vector<double>{slot.lowest - 1, slot.highest + 1}, far}) {
            for (const double bad : values) {
                SCOPED_TRACE(testing::Message() << "offset " << slot.offset << " = " << bad);
                QByteArray file = base;
                Put(file, slot, bad);
                const SettingsLoad load = CheckedSettingsFromBytes(file);
                QByteArray expected = file;
                expected.replace(slot.offset, width, defaults.mid(slot.offset, width));
                EXPECT_EQ(SettingsToBytes(load.Settings), expected);
                ASSERT_EQ(load.ResetFields.size(), 1);
                names.insert(load.ResetFields[0]);
                EXPECT_FALSE(load.FileDamaged);
            }
        }
        for (const double edge : {slot.lowest, slot.highest}) {
            SCOPED_TRACE(testing::Message() << "offset " << slot.offset << " = " << edge);
            QByteArray file = base;
            Put(file, slot, edge);
            const SettingsLoad load = CheckedSettingsFromBytes(file);
            EXPECT_EQ(SettingsToBytes(load.Settings), file);
            EXPECT_TRUE(load.ResetFields.isEmpty());
        }
    }
    EXPECT_EQ(names.size(), RangeTable().size()); // the user can tell every field from the others

    // The two switches with one magic value accept anything.
    for (const int offset : {324, 356})
        for (const double any : {WordMin, WordMax}) {
            QByteArray file = base;
            Put(file, {offset, 0, 0}, any);
            EXPECT_EQ(SettingsToBytes(CheckedSettingsFromBytes(file).Settings), file) << offset;
        }
}

// The whole graph may be narrower than the screen: the screen then has room to spare.
TEST(SettingsChecks, PointsOnScreenAndInAllAreCheckedEachOnItsOwn)
{
    struct Case {
        int32_t onScreen, all;
        int32_t onScreenAfter, allAfter;
        qsizetype resets;
    };
    const Case cases[] = {
        {600, 500, 600, 500, 0},     // more on screen than in all
        {2000, 50, 2000, 50, 0},     // both at their far edges
        {500, 500, 500, 500, 0},     // the whole graph on one screen
        {3000, 100, 250, 100, 1},    // out of range on its own
        {600, 200000, 600, 1000, 1}, // likewise
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.onScreen << " of " << c.all);
        TProgramSettings settings;
        settings.PointsOnScreen = c.onScreen;
        settings.TotalPoints = c.all;
        const SettingsLoad load = CheckedSettingsFromBytes(SettingsToBytes(settings));
        EXPECT_EQ(load.Settings.PointsOnScreen, c.onScreenAfter);
        EXPECT_EQ(load.Settings.TotalPoints, c.allAfter);
        EXPECT_EQ(load.ResetFields.size(), c.resets);
    }
}

// The display froze for good on such a file, and the close wrote the value back.
TEST(SettingsChecks, AbsurdIntervalIsReportedOnceAndNotWrittenBack)
{
    QTemporaryDir dir;
    TProgramSettings damaged;
    damaged.IndIntervalFast = 2'000'000'000;
    damaged.FullScale[0] = 0;
    ASSERT_TRUE(PutFile(SettingsPath(dir), SettingsToBytes(damaged)));

    EXPECT_EQ(LoadSettings(dir.path()), TProgramSettings{});
    const SettingsLoad load = LoadSettingsChecked(dir.path());
    EXPECT_EQ(load.Settings, TProgramSettings{});
    EXPECT_EQ(SettingsLoadMessage(load),
              QStringLiteral("Значения вне допустимых пределов заменены значениями по умолчанию: "
                             "интервал индикации «Показания», вся шкала CO."));
    EXPECT_TRUE(load.BadCopy.isEmpty());

    RecordingMessageSink messages;
    ASSERT_TRUE(SaveSettings(dir.path(), load.Settings, NormTable{}, {}, false, messages));
    const SettingsLoad next = LoadSettingsChecked(dir.path());
    EXPECT_TRUE(next.ResetFields.isEmpty());
    EXPECT_TRUE(SettingsLoadMessage(next).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ZORG_LITE.dat"});
}

TEST(SettingsChecks, DamagedFileIsKeptAsideAndNoEarlierCopyIsReplaced)
{
    QByteArray random = RandomBytes(840, 99);
    random[0] = '\x55'; // never the mark 30
    QByteArray mark29 = OddRecord();
    qToLittleEndian<qint32>(29, mark29.data());
    struct Case {
        const char* what;
        QByteArray file;
        const char* copy;
    };
    const Case cases[] = {
        {"empty", QByteArray(), "ZORG_LITE.dat.bad"},
        {"839 bytes", OddRecord().left(839), "ZORG_LITE.dat.bad.1"},
        {"random", random, "ZORG_LITE.dat.bad.2"},
        {"first field 29", mark29, "ZORG_LITE.dat.bad.3"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PutFile(SettingsPath(dir), c.file));
        const SettingsLoad load = LoadSettingsChecked(dir.path());
        const QString copy = QDir(dir.path()).filePath(QLatin1String(c.copy));
        EXPECT_EQ(load.Settings, TProgramSettings{});
        EXPECT_TRUE(load.FileDamaged);
        EXPECT_TRUE(load.ResetFields.isEmpty());
        EXPECT_EQ(load.BadCopy, copy);
        EXPECT_EQ(
            SettingsLoadMessage(load),
            QStringLiteral("Поврежденный файл настроек сохранен как %1; установлены настройки "
                           "по умолчанию.")
                .arg(QDir::toNativeSeparators(copy)));
    }
    for (const Case& c : cases)
        EXPECT_EQ(FileBytes(QDir(dir.path()).filePath(QLatin1String(c.copy))), c.file) << c.what;

    // The close then writes the defaults where the damaged file was.
    RecordingMessageSink messages;
    ASSERT_TRUE(SaveSettings(dir.path(), TProgramSettings{}, NormTable{}, {}, false, messages));
    EXPECT_EQ(FileBytes(SettingsPath(dir)), SettingsToBytes(TProgramSettings{}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);
}

TEST(SettingsChecks, UsableOrMissingFileMakesNoCopyAndNoMessage)
{
    const QByteArray odd = OddRecord();
    struct Case {
        const char* what;
        std::optional<QByteArray> file; // nothing: no file
        bool asFolder;                  // a folder stands where the file should be
    };
    const Case cases[] = {
        {"no file", std::nullopt, false},
        {"valid", odd, false},
        {"longer: the first record counts", odd + QByteArray(100, '\x7f'), false},
        {"a folder", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        if (c.file) {
            ASSERT_TRUE(PutFile(SettingsPath(dir), *c.file));
        }
        if (c.asFolder) {
            ASSERT_TRUE(QDir().mkdir(SettingsPath(dir)));
        }
        const QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const SettingsLoad load = LoadSettingsChecked(dir.path());
        EXPECT_FALSE(load.FileDamaged);
        EXPECT_TRUE(load.BadCopy.isEmpty());
        EXPECT_TRUE(SettingsLoadMessage(load).isEmpty());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        if (c.file) {
            EXPECT_EQ(SettingsToBytes(load.Settings), c.file->left(840));
        }
    }
}
