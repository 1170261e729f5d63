// The program's "OLD" exchange against the simulated instrument: discovery learns exactly what
// k7sim describes, expanded leaves are polled in list order, methods run with typed parameters,
// and a description file saved from what was learned describes the same instrument again. Most
// tests hand each request straight to k7sim's instrument and its answer to the receive step; one
// runs the built k7sim on its pseudo-terminal.

#include "Instrument.h"
#include "SimProcess.h"

#include "link/DeviceFiles.h"
#include "link/ExchangeTestAccess.h"
#include "link/MethodCall.h"
#include "link/OldMechanism.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using k7sim::DescribedVariable;
using k7sim::Description;
using k7sim::Described::Check;
using k7sim::Described::Divide;
using k7sim::Described::FileCall;
using k7sim::Described::Sum;
using Bytes = std::vector<uint8_t>;

namespace {

const QDateTime Start(QDate(2026, 3, 9), QTime(8, 0, 0));

// The tree as indented captions, one node a line.
void Dump(const TreeNode& node, int level, QString& out)
{
    for (int i = 0; i < node.ChildCount(); ++i) {
        const TreeNode* child = node.Child(i);
        out += QString(2 * level, u' ') + child->Caption() + u'\n';
        Dump(*child, level + 1, out);
    }
}

QString Dump(const TreeNode& root)
{
    QString out;
    Dump(root, 0, out);
    return out;
}

// The same for what the instrument describes: variables, a leaf's empty value below it, then
// the methods by their names.
void Dump(const std::vector<DescribedVariable>& variables, int level, QString& out)
{
    for (const DescribedVariable& v : variables) {
        out += QString(2 * level, u' ') + v.name + u'\n';
        if (v.Composite())
            Dump(v.children, level + 1, out);
        else
            out += QString(2 * level + 2, u' ') + u'\n';
    }
}

QString Dump(const Description& d)
{
    QString out;
    for (const auto& o : d.objects) {
        out += o.name + u'\n';
        Dump(o.variables, 1, out);
        for (const auto& m : o.methods)
            out += QStringLiteral("  ") + d.methodNames.value(m.number) + u'\n';
    }
    return out;
}

// Numbers and types of the model against the description: top-level variables from 0,
// sub-variables from 1, methods with their parameters.
void ExpectVariables(const TVAROBJ& parent, const std::vector<DescribedVariable>& described,
                     int first)
{
    ASSERT_EQ(parent.Children.Count(), static_cast<int>(described.size()));
    for (int i = 0; i < parent.Children.Count(); ++i) {
        const TVar* v = parent.Children[i];
        SCOPED_TRACE(v->ReportedName().toStdString());
        EXPECT_EQ(v->Number, first + i);
        EXPECT_EQ(v->Type, described[i].type);
        EXPECT_EQ(v->ReportedName(), described[i].name);
        ExpectVariables(*v, described[i].children, 1);
    }
}

void ExpectModel(const TESystem& system, const Description& d)
{
    ASSERT_EQ(system.Objects.Count(), static_cast<int>(d.objects.size()));
    EXPECT_EQ(system.MethodNames, d.methodNames);
    for (int i = 0; i < system.Objects.Count(); ++i) {
        const TEObject* o = system.Objects[i];
        const auto& described = d.objects[i];
        EXPECT_EQ(o->Number, described.number);
        ExpectVariables(*o, described.variables, 0);
        ASSERT_EQ(o->Methods.Count(), static_cast<int>(described.methods.size()));
        for (int j = 0; j < o->Methods.Count(); ++j) {
            const TMetod* m = o->Methods[j];
            EXPECT_EQ(m->Number, described.methods[j].number);
            ASSERT_EQ(m->ParameterCount, static_cast<int>(described.methods[j].parameters.size()));
            for (int p = 0; p < m->ParameterCount; ++p) {
                EXPECT_EQ(m->Parameters[p].Name, described.methods[j].parameters[p].name);
                EXPECT_EQ(m->Parameters[p].Type, described.methods[j].parameters[p].type);
            }
        }
    }
}

struct Results {
    std::vector<ReceiveFault> faults;
    std::vector<QString> shown; // RESL after each method result
    const TMetod* method = nullptr;
    CallResult last;
    void Listen(ExchangeEngine& e)
    {
        QObject::connect(&e, &ExchangeEngine::ReceiveStopped,
                         [this](ReceiveFault fault) { faults.push_back(fault); });
        QObject::connect(&e, &ExchangeEngine::MethodResultRead, [this](const TProtokol& frame) {
            if (!method) return;
            last = ReadCallResult(frame, *method, 8);
            shown.push_back(last.Value);
        });
    }
};

struct Discovery : testing::Test {
    k7sim::Instrument instrument{1, Start};
    TESystem system;
    ReadingsTable table;
    Results view;
    ExchangeEngine engine{system, table};
    OldExchange old{system};
    QStringList notes;
    int polls = 0;

    void SetUp() override
    {
        view.Listen(engine);
        engine.SetOldMechanism(&old);
        engine.SetMechanism(Mechanism::Old);
        QObject::connect(&old, &OldExchange::Note, [this](const QString& text) { notes << text; });
    }

    // The request in the send frame as k7sim takes it.
    Bytes Sent() const
    {
        return Bytes(system.Send.Data, system.Send.Data + system.Send.DataBytes());
    }

    // The instrument answers the request in the send frame and the receive tick takes it: 3 when
    // it showed a method's result, 2 when it stopped on an error answer, -1 when the instrument
    // did not answer, else 0.
    int Answer()
    {
        const TProtokol& s = system.Send;
        const auto answer = instrument.Answer({s.Object, s.Method, s.Value, Sent()}, Start);
        if (!answer) return -1;
        TProtokol f;
        f.Object = answer->object, f.Method = answer->method, f.Value = answer->value;
        f.Length = static_cast<uint8_t>(answer->data.size());
        std::copy(answer->data.begin(), answer->data.end(), f.Data);
        for (uint8_t b : f.Encode(TProtokol::ReplyStart, 0))
            EXPECT_TRUE(system.Receive.PutByte(b));
        const size_t results = view.shown.size(), faults = view.faults.size();
        ExchangeTestAccess::ReceiveTick(engine);
        if (view.shown.size() > results) return 3;
        return view.faults.size() > faults ? 2 : 0;
    }
    bool Poll()
    {
        ++polls;
        if (!old.PollOld()) return false;
        Answer();
        return true;
    }
    void Discover()
    {
        for (int i = 0; i < 2000 && system.Task != OldExchange::PollVariables; ++i)
            Poll();
        ASSERT_EQ(system.Task, OldExchange::PollVariables);
    }
    TEObject* Object(uint8_t number) const { return system.FindObject(number); }
    // The variable at numbers below an object, as the walk asks for it.
    TVar* At(uint8_t object, std::initializer_list<uint8_t> numbers) const
    {
        const TVAROBJ* parent = Object(object);
        TVar* v = nullptr;
        for (uint8_t n : numbers) {
            v = system.FindVariable(parent, n);
            parent = v;
        }
        return v;
    }
    static QString Value(const TVar* leaf) { return leaf->Node->Child(0)->Caption(); }
};

} // namespace

TEST_F(Discovery, LearnsExactlyTheTreeTheInstrumentDescribes)
{
    Discover();
    EXPECT_EQ(system.SystemName(), QStringLiteral("К-72 №001234"));
    const Description& d = instrument.Describes();
    EXPECT_EQ(Dump(system.Tree).toStdString(), Dump(d).toStdString());
    ExpectModel(system, d);
    EXPECT_TRUE(notes.isEmpty()) << notes.join(u'\n').toStdString();
    // One request per element learned, and one per list end: nothing asked twice.
    EXPECT_LT(polls, 150);

    // Nothing is expanded: the polls send nothing.
    EXPECT_FALSE(old.PollOld());
}

TEST_F(Discovery, ExpandedLeavesArePolledOnePerPollInListOrderAndResumeWhereTheyStopped)
{
    Discover();
    // Leaves at every depth, expanded out of order; a leaf below a composite child is due only
    // when that child's node is expanded too.
    TVar* co = At(42, {1, 1});
    TVar* cell = At(42, {12});
    TVar* speed = At(30, {1, 1});
    TVar* gain = At(30, {2, 1, 1});
    TVar* offset = At(30, {2, 1, 2});
    TVar* power = At(51, {3});
    for (TVar* leaf : {power, offset, speed, co, gain, cell})
        leaf->Node->Expanded = true;
    At(30, {2, 1})->Node->Expanded = true;

    // The next request asks this leaf: its numbers, for a leaf below a composite one byte that
    // says nothing, and the end.
    const auto asks = [&](TVar* leaf, uint8_t object, Bytes numbers) {
        ASSERT_TRUE(old.PollOld());
        EXPECT_EQ(system.Send.Object, object);
        EXPECT_EQ(system.Send.Method, 7);
        Bytes sent = Sent();
        ASSERT_EQ(sent.size(), numbers.size() + (numbers.size() > 1 ? 2u : 1u));
        EXPECT_EQ(sent.back(), 255);
        sent.resize(numbers.size());
        EXPECT_EQ(sent, numbers);
        EXPECT_EQ(Answer(), 0);
        EXPECT_FALSE(Value(leaf).isEmpty());
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        asks(co, 42, {1, 1});
        asks(cell, 42, {12});
        asks(power, 51, {3});
        asks(speed, 30, {1, 1});
        asks(gain, 30, {2, 1, 1});
        asks(offset, 30, {2, 1, 2});
        // Past the last object nothing was due: this poll sends nothing, the next starts over.
        EXPECT_FALSE(old.PollOld());
    }
    EXPECT_EQ(Value(speed), QStringLiteral("9600"));
    EXPECT_EQ(Value(gain), QStringLiteral("1.215"));
    EXPECT_EQ(Value(offset), QStringLiteral("0.012"));
    const QRegularExpression number(QStringLiteral(R"(^\d+\.\d+$)"));
    for (TVar* live : {co, cell, power})
        EXPECT_TRUE(number.match(Value(live)).hasMatch()) << Value(live).toStdString();

    // Stopped after the CO: leaves expanded ahead of the cursor come next, one behind it waits
    // for the next round.
    asks(co, 42, {1, 1});
    TVar* status = At(42, {0});
    TVar* detector = At(42, {1, 2});
    TVar* reference = At(42, {8});
    for (TVar* leaf : {status, detector, reference})
        leaf->Node->Expanded = true;
    asks(detector, 42, {1, 2});
    asks(reference, 42, {8});
    asks(cell, 42, {12});
    asks(power, 51, {3});
    asks(speed, 30, {1, 1});
    asks(gain, 30, {2, 1, 1});
    asks(offset, 30, {2, 1, 2});
    EXPECT_FALSE(old.PollOld());
    asks(status, 42, {0});
    asks(co, 42, {1, 1});

    // Collapsed again, nothing is due.
    for (TEObject* o : system.Objects)
        for (TVar* v : o->Children) {
            v->Node->Expanded = false;
            for (TVar* c : v->Children)
                c->Node->Expanded = false;
        }
    for (TVar* leaf : {gain, offset})
        leaf->Node->Expanded = false;
    EXPECT_FALSE(old.PollOld());
}

TEST_F(Discovery, MethodsRunWithTypedParametersAndShowTheirResults)
{
    Discover();
    TEObject* settings = Object(k7sim::Described::Settings);
    settings->Node->Expanded = true;
    struct Case {
        const char* what;
        uint16_t method;
        QStringList values;
        Bytes sent;   // nothing: not sent at all
        int code;     // of the receive step
        QString resl; // RESL afterwards
        std::vector<QString> shown;
    };
    const std::vector<Case> cases = {
        {"types 1, 2 and 6",
         Check,
         {"5", "513", "AB"},
         {5, 1, 2, 65, 66, 0, 255},
         3,
         "518",
         {"5", "513", "AB"}},
        {"type 4, least significant byte first",
         Sum,
         {"1", "2", "74565"},
         {1, 2, 0, 0x45, 0x23, 0x01, 0x00, 255},
         3,
         "9032",
         {"1", "2", "74565"}},
        {"type 3 goes as two bytes",
         Divide,
         {"600", "7"},
         {0x58, 2, 7, 0, 255},
         3,
         "85",
         {"600", "", ""}},
        {"an error answer", Divide, {"1", "0"}, {1, 0, 0, 0, 255}, 2, "жду", {}},
        {"type 7 is never sent", FileCall, {"a.txt", "x"}, {}, -1, "жду", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TMetod* m = system.FindMethod(settings, static_cast<uint8_t>(c.method));
        ASSERT_TRUE(m);
        const auto choice = ChooseMethod(system, m->Node);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->Names.size(), m->ParameterCount);
        system.SelectedObject = choice->Object, system.SelectedMethod = choice->Method;
        view.method = m;
        const size_t results = view.shown.size();
        QString resl = QStringLiteral("Результат");

        const CallSent call = ExecuteCall(system, c.values);
        ASSERT_TRUE(call.Composed);
        if (call.Composed) resl = QStringLiteral("жду");
        if (!c.sent.empty()) {
            EXPECT_EQ(Sent(), c.sent);
            EXPECT_EQ(system.Send.Object, k7sim::Described::Settings);
            EXPECT_EQ(system.Send.Method, c.method);
            EXPECT_EQ(Answer(), c.code);
        } else {
            EXPECT_TRUE(call.Withheld);
        }
        if (view.shown.size() > results) resl = view.shown.back();
        EXPECT_EQ(resl, c.resl);
        for (size_t row = 0; row < c.shown.size(); ++row)
            if (!c.shown[row].isEmpty()) {
                EXPECT_EQ(view.last.Values.at(row), c.shown[row]);
            }
        if (c.method == Check) {
            EXPECT_EQ(view.last.Text, QStringLiteral("AB"));
        }
    }
}

TEST_F(Discovery, AClickOnAVariablePreparesMethod5AndTheWrittenValueIsReadBack)
{
    Discover();
    TEObject* thermostat = Object(Line::Object::Thermostat);
    thermostat->Node->Expanded = true;
    TVar* setPoint = At(Line::Object::Thermostat, {1});
    const auto choice = PrepareVariableCall(system, setPoint->Node);
    ASSERT_TRUE(choice);
    ASSERT_TRUE(choice->Method);
    EXPECT_EQ(choice->Method->Number, 5);
    EXPECT_EQ(choice->MethodCaption, QStringLiteral("Записать  Уставка"));
    EXPECT_EQ(choice->Values.at(0), QStringLiteral("1"));
    system.SelectedObject = choice->Object, system.SelectedMethod = choice->Method;
    view.method = choice->Method;
    ASSERT_TRUE(ExecuteCall(system, {QStringLiteral("1"), QStringLiteral("42.5")}).Composed);
    EXPECT_EQ(Sent(), (Bytes{1, '4', '2', '.', '5', 0, 255}));
    EXPECT_EQ(Answer(), 3);

    setPoint->Node->Expanded = true;
    ASSERT_TRUE(old.PollOld());
    EXPECT_EQ(Answer(), 0);
    EXPECT_EQ(Value(setPoint), QStringLiteral("42.5"));

    // A sub-variable of a top-level composite: the composite's position, then its own.
    TEObject* settings = Object(k7sim::Described::Settings);
    settings->Node->Expanded = true;
    const auto sub = PrepareVariableCall(system, At(30, {1, 2})->Node);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->Names.size(), 3);
    EXPECT_EQ(sub->Values.at(0), QStringLiteral("1"));
    EXPECT_EQ(sub->Values.at(1), QStringLiteral("1"));
    EXPECT_EQ(sub->MethodCaption, QStringLiteral("Записать  Формат"));
}

TEST_F(Discovery, ADescriptionFileSavedFromWhatWasLearnedDescribesTheSameInstrument)
{
    Discover();
    const QByteArray file = DeviceDescriptionBytes(system);

    TESystem loaded;
    const DescriptionRead read = ReadDeviceDescription(loaded, file);
    EXPECT_EQ(read.ObjectsAdded, system.Objects.Count());
    EXPECT_TRUE(read.Message.isEmpty());
    EXPECT_EQ(Dump(loaded.Tree).toStdString(), Dump(system.Tree).toStdString());
    ASSERT_EQ(loaded.Objects.Count(), system.Objects.Count());
    for (int i = 0; i < loaded.Objects.Count(); ++i) {
        const TEObject* a = loaded.Objects[i];
        const TEObject* b = system.Objects[i];
        EXPECT_EQ(a->Number, b->Number);
        ASSERT_EQ(a->Methods.Count(), b->Methods.Count());
        for (int j = 0; j < a->Methods.Count(); ++j) {
            EXPECT_EQ(a->Methods[j]->Number, b->Methods[j]->Number);
            EXPECT_EQ(a->Methods[j]->ParameterCount, b->Methods[j]->ParameterCount);
            for (int p = 0; p < a->Methods[j]->ParameterCount; ++p) {
                EXPECT_EQ(a->Methods[j]->Parameters[p].Name, b->Methods[j]->Parameters[p].Name);
                EXPECT_EQ(a->Methods[j]->Parameters[p].Type, b->Methods[j]->Parameters[p].Type);
            }
        }
    }
    EXPECT_EQ(DeviceDescriptionBytes(loaded), file);

    // k7sim describing itself by that file is learned as the same tree again.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("k7.prb"));
    ASSERT_TRUE(SaveDeviceFile(path, system).isEmpty());
    QString error;
    const auto described = Description::FromFile(path, error);
    ASSERT_TRUE(described) << error.toStdString();
    k7sim::Instrument again(1, Start, k7sim::Instrument::DefaultIdentity(), *described);
    std::swap(instrument, again);
    TESystem fresh;
    std::swap(system.Objects, fresh.Objects); // forget what was learned
    system.VariableCount = 0;
    system.Tree.Clear();
    system.MethodNames.clear();
    old.StartDiscovery();
    Discover();
    EXPECT_EQ(Dump(system.Tree).toStdString(), Dump(loaded.Tree).toStdString());
}

TEST(DiscoveryOnTheLine, TheProgramLearnsK7simOverItsPseudoTerminal)
{
    Sim sim({QStringLiteral("--no-pace")});
    TESystem system;
    ReadingsTable table;
    ExchangeEngine engine{system, table};
    OldExchange old{system};
    engine.SetOldMechanism(&old);
    engine.SetMechanism(Mechanism::Old);
    system.Port = OpenSimPort(sim);
    ASSERT_TRUE(system.Port);
    engine.Start();
    QElapsedTimer t;
    t.start();
    while (system.Task != OldExchange::PollVariables && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(system.Task, OldExchange::PollVariables);
    EXPECT_EQ(Dump(system.Tree).toStdString(), Dump(Description::Builtin()).toStdString());

    // An expanded leaf gets its value.
    TVar* speed = system.FindVariable(system.FindVariable(system.FindObject(42), 5), 1);
    speed->Node->Expanded = true;
    while (speed->Node->Child(0)->Caption().isEmpty() && t.elapsed() < 25000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d+$)"))
                    .match(speed->Node->Child(0)->Caption())
                    .hasMatch());
    engine.Pause();
}
