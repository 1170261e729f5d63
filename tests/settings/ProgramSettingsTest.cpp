#include "settings/ProgramSettings.h"
#include "settings/StateFiles.h"

#include "TestFiles.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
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

QByteArray OddRecord()
{
    QByteArray bytes(840, Qt::Uninitialized);
    uint32_t x = 0x12345678;
    for (char& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = char(x >> 24);
    }
    qToLittleEndian<qint32>(30, bytes.data());
    return bytes;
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
    settings.ShiftByOne() = 0;
    EXPECT_EQ(WordAt(SettingsToBytes(settings), 472), 0u); // the ninth row mark
    settings.CalibrationDate = 46090.0;                    // 9 March 2026
    settings.CalibrationTime = 0.5;
    const QByteArray bytes = SettingsToBytes(settings);
    EXPECT_EQ(bytes.mid(824, 8), QByteArray::fromHex("000000004081e640"));
    EXPECT_EQ(bytes.mid(832, 8), QByteArray::fromHex("000000000000e03f"));
}

TEST(ProgramSettings, BadFilesGiveTheDefaultsSilently)
{
    TProgramSettings changed;
    changed.NormGroup = 3;
    const QByteArray good = SettingsToBytes(changed);
    QByteArray mark29 = good;
    qToLittleEndian<qint32>(29, mark29.data());

    struct Case {
        const char* what;
        std::optional<QByteArray> file; // nothing: no file at all
        bool asFolder;                  // a folder stands where the file should be
        int32_t normGroup;
    };
    const Case cases[] = {
        {"no file", std::nullopt, false, 0},
        {"empty", QByteArray(), false, 0},
        {"839 bytes", good.left(839), false, 0},
        {"first field 29", mark29, false, 0},
        {"unreadable", std::nullopt, true, 0},
        {"840 bytes", good, false, 3},
        {"longer: the first record counts", good + QByteArray(100, '\x7f'), false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("ZORG_LITE.dat"));
        if (c.file) {
            ASSERT_TRUE(PutFile(path, *c.file));
        }
        if (c.asFolder) {
            ASSERT_TRUE(QDir().mkdir(path));
        }
        const TProgramSettings loaded = LoadSettings(dir.path());
        EXPECT_EQ(loaded.NormGroup, c.normGroup);
        if (c.normGroup == 0) {
            EXPECT_EQ(loaded, TProgramSettings{});
        }
    }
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
