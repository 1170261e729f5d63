// The rules behind the structure and debug pages: which call a click prepares, the bytes a call
// sends, how an answer is shown, the tree recording's lines and the frame log's.

#include "common/Text1251.h"
#include "link/DeviceFiles.h"
#include "link/FrameLog.h"
#include "link/MethodCall.h"
#include "link/TreeRecording.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Object 30 with a leaf, a composite with two sub-variables and two methods; object 31 without
// method 5.
struct Model : testing::Test {
    TESystem system;
    void SetUp() override
    {
        const QStringList lines = {
            "30 Настройки",
            "{",
            "Адрес\t1",
            "Линия\t10",
            "{",
            "Скорость\t4",
            "Формат\t6",
            "}",
            "}",
            "(",
            "5 Записать(Nv:1,Зн:6,)",
            "16 Проверка(a:1,b:2,Тк:6,)",
            ")",
            "31 Другой",
            "{",
            "X\t2",
            "}",
            "(",
            ")",
        };
        ReadDeviceDescription(system, Text1251::EncodeLines(lines));
        for (TEObject* o : system.Objects)
            o->Node->Expanded = true;
    }
    TEObject* settings() const { return system.Objects[0]; }
    TVar* variable(int i) const { return settings()->Children[i]; }
    Bytes sent() const
    {
        return Bytes(system.Send.Data, system.Send.Data + system.Send.DataBytes());
    }
    CallSent call(uint8_t method, const QStringList& values)
    {
        system.SelectedObject = settings();
        system.SelectedMethod = system.FindMethod(settings(), method);
        return ExecuteCall(system, values);
    }
};

} // namespace

TEST_F(Model, ClicksPrepareTheCallOfTheNodeSelected)
{
    const TMetod* check = system.FindMethod(settings(), 16);
    const auto chosen = ChooseMethod(system, check->Node);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Names, (QStringList{"a", "b", "Тк"}));
    EXPECT_EQ(chosen->ObjectCaption, QStringLiteral("Настройки"));
    EXPECT_EQ(chosen->MethodCaption, QStringLiteral("Проверка"));

    const auto top = PrepareVariableCall(system, variable(1)->Node);
    ASSERT_TRUE(top && top->Method);
    EXPECT_EQ(top->Names, (QStringList{"Nv", "Зн"}));
    EXPECT_EQ(top->Values[0], QStringLiteral("1"));
    EXPECT_FALSE(top->Values[1]);
    const auto sub = PrepareVariableCall(system, variable(1)->Children[1]->Node);
    ASSERT_TRUE(sub && sub->Method);
    EXPECT_EQ(sub->Names, (QStringList{"", "Nv", "Зн"}));
    EXPECT_EQ(sub->Values[0], QStringLiteral("1"));
    EXPECT_EQ(sub->Values[1], QStringLiteral("1"));
    EXPECT_EQ(sub->MethodCaption, QStringLiteral("Записать  Формат"));

    // No method 5: the object, but no call; a collapsed object is not looked at.
    const auto none = PrepareVariableCall(system, system.Objects[1]->Children[0]->Node);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->Method);
    settings()->Node->Expanded = false;
    EXPECT_FALSE(ChooseMethod(system, check->Node));
    EXPECT_FALSE(PrepareVariableCall(system, variable(0)->Node));
}

TEST_F(Model, ACallSendsEachParameterAsItsTypeSays)
{
    struct Case {
        const char* what;
        uint8_t method;
        QStringList values;
        Bytes sent;
    };
    const std::vector<Case> cases = {
        {"1, 2 and 6", 16, {"5", "513", "AB"}, {5, 1, 2, 65, 66, 0, 255}},
        {"negative values truncate toward zero", 16, {"-1", "-257", ""}, {255, 255, 255, 0, 255}},
        {"hexadecimal after $", 16, {"$10", "$1FF", "Ж"}, {16, 255, 1, 0xC6, 0, 255}},
        {"rows beyond the parameters come first, a byte each",
         5,
         {"1", "1", "8N2"},
         {1, 1, '8', 'N', '2', 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CallSent done = call(c.method, c.values);
        EXPECT_TRUE(done.Composed);
        EXPECT_FALSE(done.Withheld);
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(system.Send.Object, 30);
        EXPECT_EQ(system.Send.Method, c.method);
    }

    const CallSent letters = call(16, {"5", "пять", "x"});
    EXPECT_FALSE(letters.Composed);
    EXPECT_EQ(letters.Error, QStringLiteral("«пять» не является целым числом."));
    const CallSent tooLong = call(16, {"1", "2", QString(70, u'x')});
    EXPECT_FALSE(tooLong.Composed);
    EXPECT_FALSE(tooLong.Error.isEmpty());
    system.SelectedMethod = nullptr;
    EXPECT_FALSE(ExecuteCall(system, {"1"}).Composed) << "nothing chosen, nothing done";
}

TEST(MethodResult, IsReadByTheMethodsParameters)
{
    TMetod m;
    m.AddParameter("a", 1);
    m.AddParameter("b", 2);
    m.AddParameter("c", 4);
    m.AddParameter("t", 6);
    m.AddParameter("x", 7);
    TProtokol f;
    f.SetMessage(30, 16, 518, {7, 1, 2, 0xFF, 0xFF, 0xFF, 0xFF, 'O', 2, 'K', 0, 9});
    const CallResult r = ReadCallResult(f, m, 5);
    EXPECT_EQ(r.Value, QStringLiteral("518"));
    ASSERT_EQ(r.Values.size(), 5u);
    EXPECT_EQ(r.Values[0], QStringLiteral("7"));
    EXPECT_EQ(r.Values[1], QStringLiteral("513"));
    EXPECT_EQ(r.Values[2], QStringLiteral("-1"));
    EXPECT_EQ(r.Values[3], QStringLiteral("O2K")) << "a text's bytes below 10 are digits";
    EXPECT_FALSE(r.Values[4]) << "a type it cannot show leaves the cell";
    EXPECT_EQ(r.Text, QStringLiteral("O2K"));
    EXPECT_EQ(ReadCallResult(f, m, 2).Values.size(), 2u) << "only the grid's rows";
}

TEST_F(Model, TheTreeRecordingNamesTheExpandedValuesFirstThenRecordsThem)
{
    TVar* address = variable(0);
    TVar* speed = variable(1)->Children[0];
    TVar* format = variable(1)->Children[1];
    for (TVar* v : {address, variable(1), format})
        v->Node->Expanded = true;
    address->Node->Child(0)->SetCaption("7");
    format->Node->Child(0)->SetCaption("8N1");
    speed->Node->Child(0)->SetCaption("9600"); // not expanded: not recorded
    EXPECT_EQ(TreeRecordLine(system, true), QStringLiteral("Адрес\tФормат\t"));
    EXPECT_EQ(TreeRecordLine(system, false), QStringLiteral("7\t8N1\t"));

    QTemporaryDir dir;
    TreeRecorder recorder;
    EXPECT_FALSE(recorder.Start(dir.filePath("none/output_ARM.txt")));
    EXPECT_FALSE(recorder.Error().isEmpty());
    const QString path = dir.filePath("output_ARM.txt");
    ASSERT_TRUE(recorder.Start(path));
    ASSERT_TRUE(recorder.Write(system));
    ASSERT_TRUE(recorder.Write(system));
    format->Node->Child(0)->SetCaption("8N2");
    ASSERT_TRUE(recorder.Write(system));
    EXPECT_EQ(recorder.RecordsWritten(), 3);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Text1251::Encode(u"Адрес\tФормат\t\r\n7\t8N1\t\r\n7\t8N2\t\r\n"))
        << "every line on disk as it is written";
    recorder.Stop();
    EXPECT_FALSE(recorder.Write(system));
}

TEST(FrameLog, OneLinePerFrameWithTheQuantitysName)
{
    struct Case {
        uint8_t object;
        Bytes data;
        int16_t value;
        const char* text;
        QString line;
    };
    const std::vector<Case> cases = {
        {42, {1, 1, '0', '.', '5', 0}, 0, "0.5", "1\t1\t48\t46\t53\t0\t7\t42\t0\t0.5\tCO %"},
        {42,
         {9, '3', '.', '1', 0, 0},
         -2,
         "3.1",
         "9\t51\t46\t49\t0\t0\t7\t42\t-2\t3.1\tОП.АМП.НУЛЬ"},
        {51, {4, '4', '0', 0, 0, 0}, 0, "40", "4\t52\t48\t0\t0\t0\t7\t51\t0\t40\tТерм.Темпер."},
        {42, {17, 0, 0, 0, 0, 0}, 0, "", "17\t0\t0\t0\t0\t0\t7\t42\t0\t\t---"},
        {42, {1, 22, 0, 0, 0, 0}, 0, "", "1\t22\t0\t0\t0\t0\t7\t42\t0\t\t---"},
        {42, {6, 3, 0, 0, 0, 0}, 0, "", "6\t3\t0\t0\t0\t0\t7\t42\t0\t\ttТОПЛИВО"},
    };
    for (const Case& c : cases) {
        TProtokol f;
        f.Object = c.object, f.Method = 7, f.Value = static_cast<uint16_t>(c.value);
        f.Length = static_cast<uint8_t>(c.data.size());
        std::copy(c.data.begin(), c.data.end(), f.Data);
        EXPECT_EQ(AnswerText(f), QString::fromLatin1(c.text));
        EXPECT_EQ(FrameLogLine(f, AnswerText(f)), c.line);
    }
    EXPECT_EQ(FrameLogHeading.count(u'\t'), 10);
}
