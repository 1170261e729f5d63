/*
 * Checks how TESystem keys its contents: objects by number across the system, variables by number
 * within one parent (an object or a composite variable), and methods by number within one object.
 * It also checks how long each text field may be and what a new system holds by default. The
 * helpers allocate with new, and each test deletes only the items an Add call rejected.
 */
#include "link/Pribor.h"

#include <gtest/gtest.h>

namespace {
TEObject* Object(uint8_t number)
{
    auto* o = new TEObject;
    o->Number = number;
    return o;
}
TVar* Variable(uint8_t number, uint8_t type = 1)
{
    auto* v = new TVar;
    v->Number = number;
    v->Type = type;
    return v;
}
TMetod* Method(int number)
{
    auto* m = new TMetod;
    m->Number = number;
    return m;
}
} // namespace

TEST(Pribor, ObjectsAreUniqueByNumber)
{
    TESystem sys;
    EXPECT_TRUE(sys.AddObject(Object(42)));
    EXPECT_TRUE(sys.AddObject(Object(47)));
    TEObject* dup = Object(42);
    EXPECT_FALSE(sys.AddObject(dup));
    delete dup;
    EXPECT_EQ(sys.Objects.Count(), 2);
    EXPECT_EQ(sys.FindObject(47), sys.Objects[1]);
    EXPECT_EQ(sys.FindObject(5), nullptr);
}

TEST(Pribor, VariablesAreUniquePerParentAndNullsAreCompactedFirst)
{
    TESystem sys;
    TEObject* o = Object(7);
    sys.AddObject(o);
    TVar* first = Variable(0);
    ASSERT_TRUE(sys.AddVariable(o, first));
    ASSERT_TRUE(sys.AddVariable(o, Variable(1)));
    // Nulling the slot without removing it leaves the list at two entries, one of them empty.
    o->Children.Set(0, nullptr); // a hole left behind
    delete first;
    // Number 0 is accepted again, and the expected layout [1, new 0] shows that the empty slot is
    // squeezed out before the new variable is appended.
    ASSERT_TRUE(sys.AddVariable(o, Variable(0)));
    EXPECT_EQ(o->Children.Count(), 2);
    EXPECT_EQ(o->Children[0]->Number, 1);

    TVar* dup = Variable(1);
    EXPECT_FALSE(sys.AddVariable(o, dup));
    delete dup;
    // After compaction the re-added number 0 sits at index 1, and that index is where the lookup
    // must find it.
    EXPECT_EQ(sys.FindVariable(o, 0), o->Children[1]);

    // Sub-variables live in their composite's own list and may reuse numbers.
    TVar* composite = o->Children[0];
    // A variable of this type takes children of its own, so number 1 is accepted here even though
    // the object already holds a variable numbered 1.
    composite->Type = TVar::Composite;
    EXPECT_TRUE(sys.AddVariable(composite, Variable(1)));
    EXPECT_EQ(sys.FindVariable(composite, 1)->Type, 1);
}

TEST(Pribor, AnObjectHoldsAtMostOneMethodPerNumber)
{
    TESystem sys;
    TEObject* o = Object(24);
    sys.AddObject(o);
    EXPECT_TRUE(sys.AddMethod(o, Method(2)));
    TMetod* dup = Method(2);
    EXPECT_FALSE(sys.AddMethod(o, dup));
    delete dup;
    EXPECT_TRUE(sys.AddMethod(o, Method(3)));
    EXPECT_EQ(o->Methods.Count(), 2);
    EXPECT_EQ(sys.FindMethod(o, 3)->Number, 3);
    EXPECT_EQ(sys.FindMethod(o, 4), nullptr);
}

TEST(Pribor, TextsAreCutToTheirFields)
{
    // A 40-character name is expected to be cut to 32.
    TESystem sys(QString(40, QLatin1Char('S')));
    EXPECT_EQ(sys.SystemName().size(), 32);
    TVar v;
    // 70 characters become 64 for the reported name, and 25 become 20 for the file name.
    v.SetReportedName(QString(70, QLatin1Char('r')));
    v.SetFileName(QString(25, QLatin1Char('f')));
    EXPECT_EQ(v.ReportedName().size(), 64);
    EXPECT_EQ(v.FileName().size(), 20);
    TMetod m;
    m.SetName(QString(31, QLatin1Char('m')));
    EXPECT_EQ(m.Name().size(), 30);
    // Eight parameters fit. A ninth is refused, and each name keeps only two characters, so "abc"
    // is stored as "ab".
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(m.AddParameter(QStringLiteral("abc"), 1));
    EXPECT_FALSE(m.AddParameter(QStringLiteral("x"), 1));
    EXPECT_EQ(m.Parameters[0].Name, QStringLiteral("ab"));
}

TEST(Pribor, NewSystemIsNamedArmOnCom1At9600)
{
    TESystem sys;
    EXPECT_EQ(sys.SystemName(), QStringLiteral("ARM"));
    EXPECT_EQ(sys.PortNumber, 1);
    EXPECT_EQ(sys.Baud, 9600);
    EXPECT_EQ(sys.Task, 0);
}
