#include "reports/SerialNumbers.h"

#include "TestFiles.h"
#include "common/BgrColours.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A number file whose every byte says where it stands, so a byte moved or lost shows.
QByteArray PatternedFile(int32_t lors, int32_t k7)
{
    QByteArray bytes(NumberRecord::Size, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + 3);
    qToLittleEndian<int32_t>(lors, bytes.data() + NumberRecord::LorsOffset);
    qToLittleEndian<int32_t>(k7, bytes.data() + NumberRecord::K7Offset);
    return bytes;
}

int32_t At(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<int32_t>(bytes.constData() + offset);
}

// Short waits, so a test of the lock takes a fraction of a second.
NumberLockOptions Quick(std::function<bool(const QString&)> waiting = {})
{
    NumberLockOptions options;
    options.StaleMs = 60000;
    options.WaitMs = 300;
    options.StepMs = 10;
    options.Waiting = std::move(waiting);
    return options;
}

class NumberFiles : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString dir = tmp.path() + u"/"_s;
    QString file = NumberFilePath(dir);
    QString lock = QDir(dir).filePath(QLatin1String(NumberLockFileName));
};

} // namespace

TEST_F(NumberFiles, RecordKeepsEveryByteItDoesNotInterpret)
{
    ASSERT_TRUE(PutFile(file, PatternedFile(17, 1041)));
    NumberRecord record = ReadNumberFile(dir);
    EXPECT_EQ(record.Last(NumberSeries::Lors), 17);
    EXPECT_EQ(record.Last(NumberSeries::K7), 1041);
    EXPECT_EQ(record.SensorMark(), At(PatternedFile(17, 1041), NumberRecord::SensorMarkOffset));

    record.SetLast(NumberSeries::K7, -2);
    ASSERT_EQ(SaveNumbers(dir, record, Quick()).Status, NumberFileStatus::Done);
    QByteArray expected = PatternedFile(17, -2);
    EXPECT_EQ(FileBytes(file), expected);
    EXPECT_FALSE(QFile::exists(lock)); // released
}

TEST_F(NumberFiles, MissingShortOrUnreadableFileGivesTheDefaultBlock)
{
    const NumberRecord defaults;
    EXPECT_EQ(defaults.Bytes(), QByteArray(NumberRecord::Size, '\0'));
    EXPECT_EQ(ReadNumberFile(dir), defaults);
    ASSERT_TRUE(PutFile(file, PatternedFile(5, 6).left(NumberRecord::Size - 1)));
    EXPECT_EQ(ReadNumberFile(dir), defaults);
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file)); // a folder where the file should be
    EXPECT_EQ(ReadNumberFile(dir), defaults);
}

TEST(SharedNumbers, NumGenIsTheSiblingOfTheProgramFolder)
{
    QTemporaryDir tmp;
    const QString apps = tmp.path() + u"/Apps"_s;
    // The old rule cut the 9-character folder name and its separator off the path.
    const QString program = apps + u"/Zorg_Lite/"_s;
    EXPECT_EQ(SharedNumberFolder(program), program.chopped(10) + u"NumGen/"_s);
    EXPECT_EQ(SharedNumberFolder(apps + u"/Zorg_Lite"_s), apps + u"/NumGen/"_s);
    EXPECT_EQ(SharedNumberFolder(apps + u"/Zorg-Lite 2024/"_s), apps + u"/NumGen/"_s);
    EXPECT_EQ(NumberFolder(apps + u"/Z"_s, false), apps + u"/Z/"_s);

    // "Общие номера" makes the folder and reads the file there.
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(PutFile(program + u"NumGen1.dat"_s, PatternedFile(0, 70)));
    const LoadedNumbers shared = LoadNumbers(program, true);
    EXPECT_EQ(shared.NumberDir, apps + u"/NumGen/"_s);
    EXPECT_TRUE(QDir(shared.NumberDir).exists());
    EXPECT_EQ(shared.Record.Last(NumberSeries::K7), 0);
    EXPECT_EQ(LoadNumbers(program, false).Record.Last(NumberSeries::K7), 70);
}

TEST_F(NumberFiles, IssuingWritesTheNextNumberAfterTheWorkSucceeded)
{
    std::vector<int32_t> used;
    NumberFileResult r = IssueNextNumber(
        dir, NumberSeries::K7, 1,
        [&](int32_t n) {
            used.push_back(n);
            return true;
        },
        Quick());
    EXPECT_EQ(r.Status, NumberFileStatus::Done);
    EXPECT_EQ(r.Number, 1);
    EXPECT_EQ(used, std::vector<int32_t>{1});
    EXPECT_EQ(At(FileBytes(file), NumberRecord::K7Offset), 1);
    EXPECT_EQ(r.Record, ReadNumberFile(dir));

    // The work fails: the number is not advanced.
    r = IssueNextNumber(
        dir, NumberSeries::Lors, std::nullopt, [](int32_t) { return false; }, Quick());
    EXPECT_EQ(r.Status, NumberFileStatus::NotUsed);
    EXPECT_EQ(At(FileBytes(file), NumberRecord::LorsOffset), 0);

    // The number file cannot be replaced: said as the program always said it.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));
    r = IssueNextNumber(dir, NumberSeries::K7, std::nullopt, {}, Quick());
    EXPECT_EQ(r.Status, NumberFileStatus::WriteFailed);
    EXPECT_EQ(NumberFileMessage(r), u"Диск защищен от записи !"_s);
    EXPECT_EQ(r.Record.Last(NumberSeries::K7), 1); // in memory it advanced
}

// Two workplaces share NumGen and both show 6: the one that issues second is told and gets 7.
TEST_F(NumberFiles, ANumberIssuedElsewhereIsNeverIssuedTwice)
{
    ASSERT_TRUE(PutFile(file, PatternedFile(0, 5)));
    const NumberRecord seenByA = LoadNumbers(dir, false).Record;
    const NumberRecord seenByB = LoadNumbers(dir, false).Record;
    ASSERT_EQ(seenByA.Last(NumberSeries::K7) + 1, 6);
    ASSERT_EQ(seenByB.Last(NumberSeries::K7) + 1, 6);

    const auto work = [](bool& called) { return [&called](int32_t) { return called = true; }; };
    bool aWrote = false, bWrote = false;
    EXPECT_EQ(IssueNextNumber(dir, NumberSeries::K7, 6, work(aWrote), Quick()).Status,
              NumberFileStatus::Done);
    const NumberFileResult b = IssueNextNumber(dir, NumberSeries::K7, 6, work(bWrote), Quick());
    EXPECT_TRUE(aWrote);
    EXPECT_FALSE(bWrote);
    EXPECT_EQ(b.Status, NumberFileStatus::Taken);
    EXPECT_EQ(b.Number, 7);
    EXPECT_EQ(b.Record.Last(NumberSeries::K7), 6);
    EXPECT_EQ(NumberFileMessage(b),
              u"Этот номер уже выдан другим рабочим местом. Следующий номер: 7."_s);
    EXPECT_EQ(At(FileBytes(file), NumberRecord::K7Offset), 6);
}

TEST_F(NumberFiles, AHeldLockIsWaitedForWithAMessage)
{
    QLockFile other(lock); // another workplace in the middle of issuing
    ASSERT_TRUE(other.tryLock(0));

    QStringList told;
    NumberFileResult r =
        IssueNextNumber(dir, NumberSeries::K7, std::nullopt, {}, Quick([&](const QString& message) {
                            told << message;
                            return true;
                        }));
    EXPECT_EQ(r.Status, NumberFileStatus::Busy);
    EXPECT_FALSE(told.isEmpty());
    EXPECT_EQ(told.first(), NumberFileBusyText);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(NumberFileMessage(r).isEmpty());

    // The user gives up at once.
    int calls = 0;
    r = IssueNextNumber(dir, NumberSeries::K7, std::nullopt, {}, Quick([&](const QString&) {
                            ++calls;
                            return false;
                        }));
    EXPECT_EQ(r.Status, NumberFileStatus::Busy);
    EXPECT_EQ(calls, 1);

    // The other workplace finishes while we wait.
    r = IssueNextNumber(dir, NumberSeries::K7, std::nullopt, {}, Quick([&](const QString&) {
                            other.unlock();
                            return true;
                        }));
    EXPECT_EQ(r.Status, NumberFileStatus::Done);
    EXPECT_EQ(r.Number, 1);
}

// A lock left by a workplace whose program died (it cannot be asked whether it still runs) is
// taken over once it is older than the stale time, and not before.
TEST_F(NumberFiles, ALockLeftBehindIsTakenOverWhenStale)
{
    QFile left(lock);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("4242\nzorg-lite\nother-workplace\n");
    left.close();

    NumberLockOptions options = Quick();
    options.StaleMs = 5000;
    EXPECT_EQ(IssueNextNumber(dir, NumberSeries::Lors, std::nullopt, {}, options).Status,
              NumberFileStatus::Busy);

    ASSERT_TRUE(left.open(QIODevice::ReadWrite));
    ASSERT_TRUE(left.setFileTime(QDateTime::currentDateTime().addSecs(-10),
                                 QFileDevice::FileModificationTime));
    left.close();
    const NumberFileResult r = IssueNextNumber(dir, NumberSeries::Lors, std::nullopt, {}, options);
    EXPECT_EQ(r.Status, NumberFileStatus::Done);
    EXPECT_EQ(At(FileBytes(file), NumberRecord::LorsOffset), 1);
    EXPECT_FALSE(QFile::exists(lock));
}

TEST(NumberPage, ComposeTypeFollowsModelSwitchesAndNumberingMode)
{
    NumberRecord record;
    record.SetLast(NumberSeries::K7, 41);
    record.SetLast(NumberSeries::Lors, 8);
    const struct {
        int model;
        bool t, two, manual, reprint;
        QString typed, lastPrinted;
        std::optional<ComposedType> expected;
    } cases[] = {
        {NumberModel::K72,
         false,
         false,
         false,
         false,
         {},
         {},
         ComposedType{u" К72.01"_s, u"42"_s, u"T"_s, u".02"_s}},
        {NumberModel::K72,
         true,
         true,
         false,
         false,
         {},
         {},
         ComposedType{u" К72Т.02"_s, u"42"_s, u"- t"_s, u".01"_s}},
        {NumberModel::K71,
         false,
         false,
         false,
         false,
         {},
         {},
         ComposedType{u" К71.01"_s, u"42"_s, u"T"_s, u".02"_s}},
        {NumberModel::K73,
         true,
         false,
         false,
         false,
         {},
         {},
         ComposedType{u" К73Т.01"_s, u"42"_s, u"- t"_s, u".02"_s}},
        {NumberModel::Lors,
         false,
         true,
         false,
         false,
         {},
         {},
         ComposedType{u" Lors.02"_s, u"9"_s, u"T"_s, u".01"_s}},
        {NumberModel::Other,
         false,
         false,
         false,
         false,
         {},
         {},
         ComposedType{u" ---.01"_s, u"9"_s, u"T"_s, u".02"_s}},
        {NumberModel::K72,
         false,
         false,
         false,
         true,
         {},
         u"17"_s,
         ComposedType{u" К72.01"_s, u"17"_s, u"T"_s, u".02"_s}},
        {NumberModel::K72, false, false, true, true, u" 0012 "_s, u"17"_s,
         ComposedType{u" К72.01"_s, u"12"_s, u"T"_s, u".02"_s}},
        {NumberModel::K72, true, false, true, false, u"12a"_s, {}, std::nullopt},
        {NumberModel::K72, false, false, true, false, u""_s, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        NumberPageState state;
        state.Model = c.model;
        state.TFlag = c.t;
        state.SuffixTwo = c.two;
        state.ManualNumber = c.manual;
        state.ReprintMode = c.reprint;
        state.TypedNumber = c.typed;
        state.LastPrintedSerial = c.lastPrinted;
        EXPECT_EQ(ComposeType(state, record), c.expected) << c.model << c.typed.toStdString();
    }
    EXPECT_EQ(ComposeType(NumberPageState(), NumberRecord())->NextSerial, u"1"_s);
    EXPECT_EQ(ComposeType(NumberPageState(), NumberRecord())->TypeText, u" К73.01"_s);
}

TEST(NumberPage, ManualNumberingReprintAndSwitchRules)
{
    NumberPageState state;
    EXPECT_EQ(ControlsFor(state), (NumberPageControls{false, false, false, false}));
    state.SwitchUnlocked = true; // "SWITCH"
    EXPECT_EQ(ControlsFor(state), (NumberPageControls{false, true, true, true}));

    EXPECT_EQ(ReprintChoiceFor(state), ReprintChoice::Refused); // nothing printed yet
    EXPECT_FALSE(RecordPrinted(state, u" К73.01"_s, u"0"_s, {}));
    EXPECT_EQ(ReprintChoiceFor(state), ReprintChoice::Refused);
    EXPECT_FALSE(RecordPrinted(state, u" К73.01"_s, u"42"_s, {u"line 0"_s}));
    EXPECT_EQ(state.LastPrintedLines, QStringList{u"line 0"_s});
    EXPECT_EQ(ReprintChoiceFor(state), ReprintChoice::ReprintLast);
    StartReprint(state);
    EXPECT_EQ(ComposeType(state, NumberRecord())->NextSerial, u"42"_s);
    EXPECT_TRUE(RecordPrinted(state, u" К73.01"_s, u"42"_s, {}));
    EXPECT_FALSE(state.ReprintMode);

    ChangeNumberPressed(state, u"500"_s); // "Изменить"
    EXPECT_TRUE(ControlsFor(state).EditsEditable);
    EXPECT_EQ(ReprintChoiceFor(state), ReprintChoice::PrintCurrent);
    SerialTyped(state, u"501"_s);
    EXPECT_EQ(ComposeType(state, NumberRecord())->NextSerial, u"501"_s);
    CurrentNumberPressed(state); // "Текущий"
    EXPECT_FALSE(ControlsFor(state).EditsEditable);
    EXPECT_EQ(ComposeType(state, NumberRecord())->NextSerial, u"1"_s);
    SetNumberPressed(state); // "Установить" keeps the typed number
    EXPECT_EQ(ComposeType(state, NumberRecord())->NextSerial, u"501"_s);
    EXPECT_TRUE(RecordPrinted(state, u" К73.01"_s, u"501"_s, {}));
    EXPECT_FALSE(state.ManualNumber);
}

TEST(NumberDialog, BothNumbersMustBeWholeNumbers)
{
    const struct {
        QString k7, lors;
        std::optional<DialogNumbers> numbers;
        uint32_t k7Colour, lorsColour;
    } cases[] = {
        {u"12"_s, u" -3 "_s, DialogNumbers{12, -3}, Bgr::Olive, Bgr::Olive},
        {u"12"_s, u"1a"_s, std::nullopt, Bgr::Olive, Bgr::Red},
        {u""_s, u"4"_s, std::nullopt, Bgr::Red, Bgr::Olive},
        {u"1.5"_s, u"x"_s, std::nullopt, Bgr::Red, Bgr::Red},
    };
    for (const auto& c : cases) {
        const DialogCheck check = CheckDialogNumbers(c.k7, c.lors);
        EXPECT_EQ(check.Numbers, c.numbers);
        EXPECT_EQ(check.K7Colour, c.k7Colour);
        EXPECT_EQ(check.LorsColour, c.lorsColour);
    }
}

// The dialog showed K7 5 and Lors 3; meanwhile another workplace issued K7 6 and 7. Changing only
// Lors must not bring K7 back to 5.
TEST_F(NumberFiles, DialogStoresOnlyWhatTheUserChanged)
{
    ASSERT_TRUE(PutFile(file, PatternedFile(3, 5)));
    const DialogNumbers shown = DialogNumbersOf(ReadNumberFile(dir));
    EXPECT_EQ(shown, (DialogNumbers{5, 3}));
    ASSERT_EQ(IssueNextNumber(dir, NumberSeries::K7, 6, {}, Quick()).Status,
              NumberFileStatus::Done);
    ASSERT_EQ(IssueNextNumber(dir, NumberSeries::K7, 7, {}, Quick()).Status,
              NumberFileStatus::Done);

    const NumberFileResult r = StoreDialogNumbers(dir, shown, {5, 10}, Quick());
    EXPECT_EQ(r.Status, NumberFileStatus::Done);
    EXPECT_EQ(FileBytes(file), PatternedFile(10, 7));

    EXPECT_EQ(StoreDialogNumbers(dir, {7, 10}, {2, 10}, Quick()).Status, NumberFileStatus::Done);
    EXPECT_EQ(FileBytes(file), PatternedFile(10, 2)); // a deliberate change is stored
}
