// Device description files: what a file makes of the model and its tree, and back.

#include "link/DeviceFiles.h"
#include "common/Text1251.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray File(const QStringList& lines)
{
    return Text1251::EncodeLines(lines);
}

const QStringList Example = {
    "3 Датчик", "{", "Темп\t2", "Группа\t10",           "{", "Ток\t2",
    "}",        "}", "(",       "12 Сброс(ab:1,cd:2,)", ")",
};

} // namespace

TEST(DeviceFiles, AnObjectBlockBecomesTheModelAndItsTreeAndIsWrittenBackAsItWas)
{
    TESystem system;
    const DescriptionRead read = ReadDeviceDescription(system, File(Example));
    EXPECT_EQ(read.ObjectsAdded, 1);
    EXPECT_TRUE(read.Message.isEmpty());
    const TEObject* o = system.FindObject(3);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->Node, system.Tree.Child(0));
    EXPECT_EQ(o->Node->Caption(), QStringLiteral("Датчик"));

    ASSERT_EQ(o->Children.Count(), 2);
    const TVar* temp = o->Children[0];
    const TVar* group = o->Children[1];
    EXPECT_EQ(temp->Number, 0);
    EXPECT_EQ(temp->Type, 2);
    EXPECT_EQ(temp->FileName(), QStringLiteral("Темп"));
    EXPECT_EQ(temp->Node->ChildCount(), 1) << "the place of its value";
    EXPECT_EQ(group->Number, 1);
    EXPECT_TRUE(group->IsComposite());
    ASSERT_EQ(group->Children.Count(), 1);
    EXPECT_EQ(group->Children[0]->Number, 1) << "sub-variables are numbered from 1";
    EXPECT_EQ(group->Node->Child(0), group->Children[0]->Node);

    ASSERT_EQ(o->Methods.Count(), 1);
    const TMetod* m = o->Methods[0];
    EXPECT_EQ(m->Number, 12);
    EXPECT_EQ(m->Name(), QStringLiteral("Сброс"));
    ASSERT_EQ(m->ParameterCount, 2);
    EXPECT_EQ(m->Parameters[1].Name, QStringLiteral("cd"));
    EXPECT_EQ(m->Parameters[1].Type, 2);
    EXPECT_EQ(o->Node->ChildCount(), 3); // two variables, one method

    EXPECT_EQ(DeviceDescriptionBytes(system), File(Example));
}

TEST(DeviceFiles, ReadingFollowsTheFileFormsItAllows)
{
    struct Case {
        const char* what;
        QStringList lines;
        int objects;
        QString message;
    };
    const std::vector<Case> cases = {
        {"a method without parameters, empty lines before the methods",
         {"5 A", "{", "}", "", "", "(", "7 Пуск()", ")"},
         1,
         {}},
        {"the first object's number 0 loads nothing", {"0 A", "{", "}", "(", ")"}, 0, {}},
        {"a block without its variables ends the reading; the one before stays",
         {"5 A", "{", "}", "(", ")", "6 B", "X\t2"},
         1,
         "B Нет списка переменных! "},
        {"a block without its methods", {"5 A", "{", "X\t2", "}", "X"}, 0, "A Нет списка методов!"},
        {"an object known already is not read again",
         {"5 A", "{", "}", "(", ")", "5 B", "{", "}", "(", ")"},
         1,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TESystem system;
        const DescriptionRead read = ReadDeviceDescription(system, File(c.lines));
        EXPECT_EQ(read.ObjectsAdded, c.objects);
        EXPECT_EQ(read.Message, c.message);
        // The tree shows the model, no more.
        EXPECT_EQ(system.Tree.ChildCount(), system.Objects.Count());
        for (int i = 0; i < system.Objects.Count(); ++i)
            EXPECT_EQ(system.Tree.Child(i), system.Objects[i]->Node);
    }
    TESystem system;
    ReadDeviceDescription(system, File(cases[0].lines));
    EXPECT_EQ(system.Objects[0]->Methods[0]->ParameterCount, 0);
    EXPECT_EQ(system.Objects[0]->Methods[0]->Node->Caption(), QStringLiteral("Пуск"));
}

TEST(DeviceFiles, ADescriptionBeyondTheLimitsIsCutAndSaysSo)
{
    QStringList lines = {"5 A", "{"};
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("v%1\t2").arg(i);
    for (int level = 0; level < 12; ++level)
        lines << QStringLiteral("c%1\t10").arg(level) << "{";
    lines << "deep\t2";
    for (int level = 0; level < 12; ++level)
        lines << "}";
    lines << "}"
          << "("
          << ")"
          << "6 B"
          << "{"
          << "w\t2"
          << "}"
          << "("
          << ")";
    TESystem system;
    const DescriptionRead read = ReadDeviceDescription(system, File(lines));
    EXPECT_EQ(read.ObjectsAdded, 2) << "the file is read on past what was cut";
    EXPECT_EQ(system.Objects[0]->Children.Count(), ModelLimits::Children);
    EXPECT_EQ(read.Notes.size(), 1);
    EXPECT_EQ(system.Objects[1]->Children.Count(), 1);

    QStringList nested = {"5 A", "{"};
    for (int level = 0; level < 12; ++level)
        nested << QStringLiteral("c%1\t10").arg(level) << "{";
    nested << "deep\t2";
    for (int level = 0; level < 12; ++level)
        nested << "}";
    nested << "after\t2"
           << "}"
           << "("
           << ")";
    TESystem deep;
    const DescriptionRead cut = ReadDeviceDescription(deep, File(nested));
    EXPECT_EQ(cut.Notes.size(), 1);
    const TVAROBJ* v = deep.Objects[0];
    int levels = 0;
    while (v->Children.Count() > 0) {
        v = v->Children[0];
        ++levels;
    }
    EXPECT_EQ(levels, ModelLimits::Levels);
    EXPECT_EQ(deep.Objects[0]->Children[1]->FileName(), QStringLiteral("after"));
}

TEST(DeviceFiles, FilesThatCannotBeReadOrWrittenSayWhy)
{
    QTemporaryDir dir;
    TESystem system;
    const DeviceFileResult missing = OpenDeviceFile(dir.filePath("none.prb"), system);
    EXPECT_FALSE(missing.Ok);
    EXPECT_FALSE(missing.Error.isEmpty());
    EXPECT_FALSE(SaveDeviceFile(dir.filePath("no/such/folder/a.prb"), system).isEmpty());

    ReadDeviceDescription(system, File(Example));
    const QString path = dir.filePath("a.prb");
    ASSERT_TRUE(SaveDeviceFile(path, system).isEmpty());
    TESystem again;
    const DeviceFileResult read = OpenDeviceFile(path, again);
    EXPECT_TRUE(read.Ok);
    EXPECT_EQ(DeviceDescriptionBytes(again), File(Example));
}
