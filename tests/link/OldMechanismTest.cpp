// The "OLD" exchange on its own: the discovery answers one by one, the walk over a
// model read from a description, the search request answered on a real line, and instruments
// that describe themselves wrongly.

#include "link/OldMechanism.h"
#include "EngineFixture.h"
#include "PtyPair.h"
#include "link/DeviceFiles.h"
#include "link/ExchangeTestAccess.h"

#include <functional>

namespace {

// Fixture that routes the engine through an OldExchange and collects every text OldExchange emits
// through Note. The limits test relies on this list to see whether a limit was reported, and to
// check that no limit is reported more than a handful of times.
struct Old : Engine {
    OldExchange old{system};
    QStringList notes;

    void SetUp() override
    {
        engine.SetOldMechanism(&old);
        engine.SetMechanism(Mechanism::Old);
        QObject::connect(&old, &OldExchange::Note, [this](const QString& text) { notes << text; });
    }
    // An answer through the receive step; its code.
    int hear(uint8_t object, uint8_t method, uint16_t value, const Bytes& data)
    {
        // The framed answer is fed in first, and then one receive step parses it. The code that
        // step reports is returned, so tests can compare it with ExchangeEngine codes such as
        // UnknownObject, ReceiveOk, ErrorAnswer or MethodResult.
        pour(reply(object, method, value, data));
        int code = 0;
        engine.ReceiveStep(code);
        return code;
    }
    Bytes sent() const
    {
        // Only the first DataBytes() bytes of the send frame are copied. Tests therefore compare
        // exactly what PollOld put into the request, e.g. {5, 255} for the first discovery
        // question.
        return Bytes(system.Send.Data, system.Send.Data + system.Send.DataBytes());
    }

    // Plays an instrument until discovery is through (or `limit` polls): each request in the
    // send frame goes to `instrument`, whose answer, if any, is heard.
    using Instrument = std::function<std::optional<std::tuple<uint16_t, Bytes>>(const TProtokol&)>;
    int discover(const Instrument& instrument, int limit = 1000000)
    {
        // Every call to PollOld counts toward `limit`, including calls that send nothing. A
        // discovery that never reaches PollVariables therefore still ends after `limit` polls
        // instead of looping for ever.
        int polls = 0;
        while (system.Task != OldExchange::PollVariables && polls < limit) {
            ++polls;
            if (!old.PollOld()) continue;
            // The request is copied before hearing the answer. The instrument then sees this
            // request, and the answer's object and method are taken from it, whatever the receive
            // step later does to the send frame.
            const TProtokol request = system.Send;
            if (const auto a = instrument(request))
                hear(request.Object, request.Method, std::get<0>(*a), std::get<1>(*a));
        }
        return polls;
    }
};

// Appends the bytes of `text` and a closing 0 after `lead`; for example, WithText({5}, "XY") gives
// {5, 'X', 'Y', 0}.
Bytes WithText(Bytes lead, const char* text)
{
    for (const char* p = text; *p; ++p)
        lead.push_back(static_cast<uint8_t>(*p));
    lead.push_back(0);
    return lead;
}

// The model below each node, as the walk and the recording see it: a node per element.
void ExpectWithinLimits(const TESystem& system)
{
    // Each count the model holds is checked against its ModelLimits bound. A path depth below 0
    // would be as wrong as one past the bound.
    EXPECT_LE(system.Objects.Count(), ModelLimits::Objects);
    EXPECT_LE(system.MethodNames.size(), ModelLimits::MethodNames);
    EXPECT_LE(system.VariableCount, ModelLimits::Variables);
    EXPECT_GE(system.PathDepth, 0);
    EXPECT_LE(system.PathDepth, ModelLimits::Levels);
    // Objects pass level 1 for their own variables, and each step down adds one. A parent whose
    // variables would sit past ModelLimits::Levels must have no children at all.
    std::function<void(const TVAROBJ&, int)> below = [&](const TVAROBJ& parent, int level) {
        // `level` is that of the parent's variables.
        EXPECT_LE(parent.Children.Count(), level > ModelLimits::Levels ? 0 : ModelLimits::Children);
        for (const TVar* v : parent.Children) {
            EXPECT_LE(v->ReportedName().size(), TVar::ReportedNameLimit);
            below(*v, level + 1);
        }
    };
    for (const TEObject* o : system.Objects) {
        below(*o, 1);
        EXPECT_LE(o->Methods.Count(), ModelLimits::Methods);
        for (const TMetod* m : o->Methods)
            EXPECT_LE(m->ParameterCount, TMetod::MaxParameters);
    }
}

} // namespace

TEST_F(Old, TheSystemAnswerGivesTheAddressAndTheNameAndAsksForObjects)
{
    // Discovery opens by asking object 5 with method 7 and the data {5, 255}.
    ASSERT_TRUE(old.PollOld());
    EXPECT_EQ(system.Send.Object, 5);
    EXPECT_EQ(system.Send.Method, 7);
    EXPECT_EQ(sent(), (Bytes{5, 255}));
    // From the answer value 0x1234 only the low byte, 0x34, becomes the send address. The text
    // after the leading 5 becomes the system name. The receive step reports this answer as
    // UnknownObject.
    EXPECT_EQ(hear(5, 7, 0x1234, WithText({5}, "XY")), ExchangeEngine::UnknownObject);
    EXPECT_EQ(system.Send.Address, 0x34);
    EXPECT_EQ(system.SystemName(), QStringLiteral("XY"));
    EXPECT_EQ(system.Task, OldExchange::AskObjects);
    ASSERT_TRUE(old.PollOld());
    EXPECT_EQ(system.Send.Method, 12);
    EXPECT_EQ(sent(), (Bytes{0, 0, 255}));
}

TEST_F(Old, ObjectsMethodNamesAndMethodsAreLearnedAsAnswered)
{
    system.Task = OldExchange::AskObjects;
    // The answer value is the object number. With an empty name, the tree caption falls back to
    // that number, here "9".
    hear(5, 12, 9, WithText({0, 0}, "")); // no name: shown by its number
    hear(5, 12, 11, WithText({1, 0}, "Pump"));
    // Object 11 is already known, so this answer adds nothing: the count stays at 2 and the
    // caption stays "Pump".
    hear(5, 12, 11, WithText({2, 0}, "Again")); // a duplicate is dropped
    EXPECT_EQ(system.Objects.Count(), 2);
    EXPECT_EQ(system.Tree.Child(0)->Caption(), QStringLiteral("9"));
    EXPECT_EQ(system.Tree.Child(1)->Caption(), QStringLiteral("Pump"));
    // An answer with value 0 ends the object list and moves discovery on to the method names.
    hear(5, 12, 0, {2, 0, 0});
    EXPECT_EQ(system.Task, OldExchange::AskMethodNames);

    hear(5, 14, 1, WithText({0}, "Zero"));
    hear(5, 14, 2, WithText({1}, "One"));
    // Value 0 again closes the list; the names that came before it are kept in order.
    hear(5, 14, 0, {2, 0});
    EXPECT_EQ(system.MethodNames, (QStringList{"Zero", "One"}));
    EXPECT_EQ(system.Task, OldExchange::AskVariables);

    // The task is set by hand so that the method questions can be tested without the variable
    // questions.
    system.Task = OldExchange::AskMethods;
    ASSERT_TRUE(old.PollOld());
    EXPECT_EQ(system.Send.Object, 9);
    EXPECT_EQ(system.Send.Method, 15);
    EXPECT_EQ(system.Send.DataBytes(), 24);
    EXPECT_EQ(sent()[0], 1);
    // The answer value selects the caption from MethodNames by index, so value 1 gives "One". The
    // data carries the two parameters with their names and types.
    hear(9, 15, 1, {1, 'a', 'b', 1, 'c', 'd', 2, 0});
    // Value 7 lies past the two known names, so the method is shown as unknown and gets no
    // parameters.
    hear(9, 15, 7, {2, 0});
    const TEObject* o = system.FindObject(9);
    ASSERT_EQ(o->Methods.Count(), 2);
    const TMetod* m = o->Methods[0];
    ASSERT_EQ(m->ParameterCount, 2);
    EXPECT_EQ(m->Parameters[0].Name, QStringLiteral("ab"));
    EXPECT_EQ(m->Parameters[0].Type, 1);
    EXPECT_EQ(m->Parameters[1].Name, QStringLiteral("cd"));
    EXPECT_EQ(m->Parameters[1].Type, 2);
    EXPECT_EQ(m->Node->Caption(), QStringLiteral("One"));
    EXPECT_EQ(o->Methods[1]->Node->Caption(), QStringLiteral("НЕИЗВЕСТНЫЙ МЕТОД"));
    EXPECT_EQ(o->Methods[1]->ParameterCount, 0);
    // Value 0 closes object 9's methods and moves ObjectIndex on to the next object, 11. Closing
    // the last object's methods ends discovery with PollVariables.
    hear(9, 15, 0, {3, 0});
    EXPECT_EQ(system.ObjectIndex, 1);
    hear(11, 15, 0, {1, 0});
    EXPECT_EQ(system.Task, OldExchange::PollVariables);
}

TEST_F(Old, VariablesAreLearnedLevelByLevelAndAnObjectWithoutThemEndsNothing)
{
    system.Task = OldExchange::AskObjects;
    for (uint8_t n : {20, 21, 22})
        hear(5, 12, n, WithText({0, 0}, "o"));
    hear(5, 12, 0, {});
    hear(5, 14, 0, {});
    ASSERT_EQ(system.Task, OldExchange::AskVariables);

    // Object 20: a composite 0 with sub-variables 1 and 2, then a leaf 1.
    const std::vector<std::pair<Bytes, std::tuple<uint16_t, Bytes>>> dialogue = {
        {{0, 0, 0}, {10, WithText({0, 0}, "G")}}, {{0, 1, 0}, {2, WithText({0, 1}, "g1")}},
        {{0, 2, 0}, {2, WithText({0, 2}, "g2")}}, {{0, 3, 0}, {0, {0, 3}}},
        {{1, 0, 0}, {6, WithText({1}, "L")}},     {{2, 0, 0}, {0, {2}}},
    };
    for (const auto& [asked, answer] : dialogue) {
        ASSERT_TRUE(old.PollOld());
        EXPECT_EQ(system.Send.Object, 20);
        Bytes head = sent();
        // Only the leading path bytes are compared; the rest of the request is not checked.
        head.resize(asked.size());
        EXPECT_EQ(head, asked);
        hear(20, 13, std::get<0>(answer), std::get<1>(answer));
    }
    // Object 21 has none at all; object 22's are asked all the same.
    ASSERT_TRUE(old.PollOld());
    EXPECT_EQ(system.Send.Object, 21);
    // An object whose first answer is already 0 gets no variables. Discovery must still go on to
    // the next object, 22.
    hear(21, 13, 0, {0});
    ASSERT_TRUE(old.PollOld());
    EXPECT_EQ(system.Send.Object, 22);
    hear(22, 13, 6, WithText({0}, "z"));
    hear(22, 13, 0, {1});
    EXPECT_EQ(system.Task, OldExchange::AskMethods);

    const TEObject* o = system.FindObject(20);
    ASSERT_EQ(o->Children.Count(), 2);
    const TVar* g = o->Children[0];
    EXPECT_TRUE(g->IsComposite());
    ASSERT_EQ(g->Children.Count(), 2);
    EXPECT_EQ(g->Children[1]->Number, 2);
    // Sub-variables of variable 0 stay below it; a composite has no value node of its own.
    EXPECT_EQ(o->Node->ChildCount(), 2);
    EXPECT_EQ(g->Node->ChildCount(), 2);
    EXPECT_EQ(g->Node->Child(1)->Caption(), QStringLiteral("g2"));
    EXPECT_EQ(g->Children[1]->Node->ChildCount(), 1);
    EXPECT_EQ(system.FindObject(22)->Children.Count(), 1);
}

TEST_F(Old, WithNothingExpandedTask5SendsNothingAndThePollingWaits100ms)
{
    // The description gives object 3 a single variable T, so polling depends only on whether T's
    // node is expanded.
    ReadDeviceDescription(system, "3 D\r\n{\r\nT\t2\r\n}\r\n(\r\n)\r\n");
    old.DescriptionLoaded();
    ExchangeTestAccess::PollTick(engine);
    // With no leaf expanded, nothing goes out and the next poll waits the idle interval.
    EXPECT_EQ(ExchangeTestAccess::Timer1(engine).interval(), ExchangeEngine::IdleInterval);
    system.FindObject(3)->Children[0]->Node->Expanded = true;
    ExchangeTestAccess::PollTick(engine);
    EXPECT_EQ(ExchangeTestAccess::Timer1(engine).interval(), ExchangeEngine::PollInterval);
    EXPECT_EQ(sent(), (Bytes{0, 255}));
    // The answer to the expanded leaf is reported as ReceiveOk. Its text becomes the caption of
    // the leaf's value node and is also kept as LastText.
    EXPECT_EQ(hear(3, 7, 0, {0, 1, 0x2E, 5, 0}), ExchangeEngine::ReceiveOk);
    EXPECT_EQ(system.FindObject(3)->Children[0]->Node->Child(0)->Caption(), QStringLiteral("1.5"));
    EXPECT_EQ(old.LastText(), QStringLiteral("1.5"));
}

TEST_F(Old, LeavesAfterANestedCompositeComeRoundToo)
{
    // A { B { x } }, then the leaf C: after x the walk goes on to C, not back to x.
    ReadDeviceDescription(system, "3 D\r\n{\r\nA\t10\r\n{\r\nB\t10\r\n{\r\nx\t2\r\n}\r\n}\r\n"
                                  "C\t2\r\n}\r\n(\r\n)\r\n");
    old.DescriptionLoaded();
    const TEObject* o = system.FindObject(3);
    TVar* b = o->Children[0]->Children[0];
    // A itself stays collapsed. Only B, its leaf x and the leaf C are opened, so the walk must
    // find leaves below a nested composite.
    for (TVar* v : {b, b->Children[0], o->Children[1]})
        v->Node->Expanded = true;
    std::vector<Bytes> asked;
    for (int i = 0; i < 6; ++i) {
        Bytes s;
        if (old.PollOld()) {
            s = sent();
            // The trailing bytes after the path (two, or one on a short request) are cut off, so
            // for example the request for x leaves {0, 1, 1}. A poll that sends nothing leaves an
            // empty entry.
            s.erase(s.end() - (s.size() > 2 ? 2 : 1), s.end());
        }
        asked.push_back(s);
    }
    // The cycle is x, then C, then one poll with nothing sent, and then the same again. After x
    // the walk never goes back to x.
    EXPECT_EQ(asked, (std::vector<Bytes>{{0, 1, 1}, {1}, {}, {0, 1, 1}, {1}, {}}));
}

TEST_F(Old, AnErrorAnswerStopsTheReceiveStepAndAnyOtherMethodIsAResult)
{
    // An answer with method 0 is an error answer; method 16 is taken as the result of a method
    // call.
    EXPECT_EQ(hear(30, 0, 0, {20, 0}), ExchangeEngine::ErrorAnswer);
    EXPECT_EQ(hear(30, 16, 518, {5}), ExchangeEngine::MethodResult);
    pour(reply(30, 0, 0, {20, 0}));
    // Through the timer tick, the same error answer is also recorded as a receive fault in the
    // fixture's view.
    ExchangeTestAccess::ReceiveTick(engine);
    EXPECT_EQ(view.faults, (std::vector<ReceiveFault>{ReceiveFault::ErrorAnswer}));
}

TEST(OldOnTheLine, ASearchRequestToTheProgramIsAnswered)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    TESystem system;
    ReadingsTable table;
    ExchangeEngine engine{system, table};
    OldExchange old{system};
    engine.SetOldMechanism(&old);
    engine.SetMechanism(Mechanism::Old);
    PortMap map;
    map.Set(1, pty.devicePath());
    system.Port = std::make_unique<TSerial>(map);
    ASSERT_TRUE(system.Port->Open(1, 9600));
    system.MethodNames = {QStringLiteral("a"), QStringLiteral("b")};

    TProtokol search;
    search.SetMessage(5, 7, 0, {5, 0, 0xFF});
    // A search request for object 5, method 7, is written into the far end of a pseudo-terminal,
    // so the engine receives it through a real serial port.
    pty.write(search.Encode(TProtokol::RequestStart, 0));
    std::vector<uint8_t> got;
    // Reading stops once 13 bytes have come or after 50 ticks. A missing answer then fails the
    // comparison instead of blocking the test.
    for (int i = 0; i < 50 && got.size() < 13; ++i) {
        ExchangeTestAccess::ReceiveTick(engine);
        const auto more = pty.read(20);
        got.insert(got.end(), more.begin(), more.end());
    }
    TProtokol expected;
    expected.SetMessage(5, 7, 255, {5, 207, 202, 0, 255});
    // The reply goes to address 255 and is framed with ReplyStart. The test also checks that
    // Path[0] ends up as 2.
    EXPECT_EQ(got, expected.Encode(TProtokol::ReplyStart, 0xFF)) << "answered to the address 255";
    EXPECT_EQ(system.Path[0], 2);
}

TEST_F(Old, InstrumentsThatDescribeThemselvesWronglyAreLearnedWithinLimits)
{
    struct Case {
        const char* what;
        Instrument instrument;
        // `noted` is true for cases that must hit a limit and report it through Note.
        bool noted; // a limit was reached and said so
    };
    // A sane start for any case: the system, one object, one method name; then the case.
    const auto system5 = [](const TProtokol& r) -> std::optional<std::tuple<uint16_t, Bytes>> {
        if (r.Object == 5 && r.Method == 7) return std::tuple{uint16_t(0), WithText({5}, "S")};
        return std::nullopt;
    };
    // 63 name bytes with no 0 among them, so no name in this case is ever terminated.
    const Bytes full(63, 'n'); // no 0 anywhere
    int counter = 0;
    const std::vector<Case> cases = {
        {"names without their 0",
         [&](const TProtokol& r) -> std::optional<std::tuple<uint16_t, Bytes>> {
             if (auto a = system5(r)) return a;
             const uint8_t d0 = r.Data[0];
             switch (r.Method) {
             case 12:
                 // The first two object questions get objects 40 and 41, and the third gets 0,
                 // which ends the list. Every answer carries an unterminated name.
                 return std::tuple{uint16_t(d0 < 2 ? 40 + d0 : 0), full};
             case 14:
                 return std::tuple{uint16_t(d0 < 2 ? 1 : 0), full};
             case 13:
                 return std::tuple{uint16_t(d0 < 3 && r.Data[1] == 0 ? 2 : 0), full};
             case 15:
                 return std::tuple{uint16_t(d0 < 3 ? d0 : 0), full};
             }
             return std::nullopt;
         },
         false},
        {"objects that never end",
         [&](const TProtokol& r) -> std::optional<std::tuple<uint16_t, Bytes>> {
             if (auto a = system5(r)) return a;
             // Every answer names a new object number, so the list can only end at the object
             // limit.
             if (r.Method == 12) return std::tuple{uint16_t(++counter), Bytes{r.Data[0], 0, 0}};
             return std::tuple{uint16_t(0), Bytes{0}};
         },
         true},
        {"the same object again and again",
         [&](const TProtokol& r) -> std::optional<std::tuple<uint16_t, Bytes>> {
             if (auto a = system5(r)) return a;
             // The same object 7 comes back every time. Duplicates are dropped, and discovery must
             // still end; this case expects a reported limit.
             if (r.Method == 12) return std::tuple{uint16_t(7), Bytes{0, 0, 0}};
             return std::tuple{uint16_t(0), Bytes{0}};
         },
         true},
        {"method names that never end",
         [&](const TProtokol& r) -> std::optional<std::tuple<uint16_t, Bytes>> {
             if (auto a = system5(r)) return a;
             // Each method-name answer has value 1 and a name, so the list never closes on its
             // own.
             if (r.Method == 14) return std::tuple{uint16_t(1), WithText({r.Data[0]}, "m")};
             return std::tuple{uint16_t(0), Bytes{0}};
         },
         true},
        {"every variable a composite: children that point back at their parent",
         [&](const TProtokol& r) -> std::optional<std::tuple<uint16_t, Bytes>> {
             if (auto a = system5(r)) return a;
             if (r.Method == 12)
                 return std::tuple{uint16_t(r.Data[0] == 0 ? 3 : 0), Bytes{0, 0, 0}};
             if (r.Method == 13) {
                 // Echoing the first 23 request bytes with value 10 makes every variable a
                 // composite whose children restate the parent's path.
                 Bytes echo(r.Data, r.Data + 23);
                 return std::tuple{uint16_t(10), echo};
             }
             return std::tuple{uint16_t(0), Bytes{0}};
         },
         true},
        {"numbers out of range and more parameters than a method has room for",
         [&](const TProtokol& r) -> std::optional<std::tuple<uint16_t, Bytes>> {
             if (auto a = system5(r)) return a;
             const uint8_t d0 = r.Data[0];
             switch (r.Method) {
             case 12:
                 // Object numbers 256 and 0xFFFF do not fit in a byte. Variable answers are filled
                 // with 255. Method answers claim values from 60000 upward and carry 64 'p' bytes
                 // of parameters.
                 return std::tuple{uint16_t(d0 == 0 ? 256 : d0 == 1 ? 0xFFFF : 0), Bytes{d0, 0, 0}};
             case 13:
                 return std::tuple{uint16_t(d0 < 5 ? 0x3FF : 0), Bytes(64, 255)};
             case 15:
                 return std::tuple{uint16_t(d0 < 4 ? 60000 + d0 : 0), Bytes(64, 'p')};
             }
             return std::tuple{uint16_t(0), Bytes{0}};
         },
         false},
        {"a known variable answered for every place",
         [&](const TProtokol& r) -> std::optional<std::tuple<uint16_t, Bytes>> {
             if (auto a = system5(r)) return a;
             if (r.Method == 12)
                 return std::tuple{uint16_t(r.Data[0] == 0 ? 3 : 0), Bytes{0, 0, 0}};
             // Every variable question, whatever its path, is answered as the leaf variable 0
             // named "v".
             if (r.Method == 13) return std::tuple{uint16_t(2), WithText({0}, "v")};
             return std::tuple{uint16_t(0), Bytes{0}};
         },
         true},
        {"an endless tree",
         [&](const TProtokol& r) -> std::optional<std::tuple<uint16_t, Bytes>> {
             if (auto a = system5(r)) return a;
             if (r.Method == 12)
                 return std::tuple{uint16_t(r.Data[0] < 3 ? 3 + r.Data[0] : 0), Bytes{0, 0, 0}};
             if (r.Method == 13) {
                 int depth = 0;
                 // `depth` counts the path bytes up to the first 0, at most 22. For example, a
                 // request starting {1, 2, 0} gives depth 2 and the echo {1, 2, 0, 0}, answered as
                 // a composite. A path of depth 3 is answered as a leaf with value 2.
                 while (depth < 22 && r.Data[depth] != 0)
                     ++depth;
                 Bytes echo(r.Data, r.Data + depth + 1);
                 echo.push_back(0);
                 return std::tuple{uint16_t(depth < 3 ? 10 : 2), echo};
             }
             return std::tuple{uint16_t(0), Bytes{0}};
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TESystem fresh;
        // The swap hands the previous case's objects to `fresh`, which drops them at the end of
        // the iteration. Tree, names, counters and notes are cleared, so each case starts from an
        // empty model.
        std::swap(system.Objects, fresh.Objects);
        system.Tree.Clear();
        system.MethodNames.clear();
        system.VariableCount = 0;
        notes.clear();
        counter = 0;
        old.StartDiscovery();
        discover(c.instrument);
        EXPECT_EQ(system.Task, OldExchange::PollVariables) << "discovery came to an end";
        ExpectWithinLimits(system);
        if (c.noted) {
            EXPECT_FALSE(notes.isEmpty());
        }
        // Each reported limit is expected once, so no case produces more than 8 notes.
        EXPECT_LE(notes.size(), 8) << "each limit is told once";
        // The walk over whatever was learned stays a walk: every leaf expanded, one poll each.
        std::function<void(TVAROBJ&)> expand = [&](TVAROBJ& parent) {
            for (TVar* v : parent.Children) {
                if (v->Node) v->Node->Expanded = true;
                expand(*v);
            }
        };
        for (TEObject* o : system.Objects)
            expand(*o);
        // With every leaf expanded, 100 further polls must keep walking whatever model was
        // learned.
        for (int i = 0; i < 100; ++i)
            old.PollOld();
    }
}
