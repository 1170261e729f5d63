// Figures of the "OLD" exchange on a large instrument (no pass or fail): one poll of task 5 (the
// walk to the next expanded leaf) and one receive of a variable's answer, for descriptions of
// 1 000, 10 000 and 50 000 variables, each laid out flat (top-level leaves only) and nested
// (composites three levels deep). Also the time to read such a description file.
//   bench_old [polls, default 2000]

#include "link/DeviceFiles.h"
#include "link/Exchange.h"
#include "link/OldMechanism.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// A description file of about `variables` variables: flat, 250 top-level leaves per object; or
// nested, per object 10 top-level composites of 10 composites of 10 leaves (1 110 variables).
QByteArray Description(int variables, bool nested)
{
    QStringList lines;
    const int perObject = nested ? 1110 : 250;
    const int objects = std::max(1, variables / perObject);
    for (int o = 1; o <= objects; ++o) {
        lines << QStringLiteral("%1 O%1").arg(o) << "{";
        if (!nested) {
            for (int v = 0; v < perObject; ++v)
                lines << QStringLiteral("v%1\t2").arg(v);
        } else {
            for (int a = 0; a < 10; ++a) {
                lines << QStringLiteral("a%1\t10").arg(a) << "{";
                for (int b = 0; b < 10; ++b) {
                    lines << QStringLiteral("b%1\t10").arg(b) << "{";
                    for (int c = 0; c < 10; ++c)
                        lines << QStringLiteral("c%1\t2").arg(c);
                    lines << "}";
                }
                lines << "}";
            }
        }
        lines << "}"
              << "("
              << "5 W(Nv:1,Zn:6,)"
              << ")";
    }
    return lines.join("\r\n").toLatin1() + "\r\n";
}

// Every node down to the leaves expanded when `all`; else nothing.
void Expand(TVAROBJ& parent, bool all)
{
    for (TVar* v : parent.Children) {
        v->Node->Expanded = all;
        Expand(*v, all);
    }
}

// The last leaf of the last object, and the numbers that lead to it.
TVar* LastLeaf(TESystem& system, std::vector<uint8_t>& path)
{
    TVAROBJ* parent = system.Objects[system.Objects.Count() - 1];
    TVar* v = nullptr;
    while (parent->Children.Count() > 0) {
        v = parent->Children[parent->Children.Count() - 1];
        path.push_back(v->Number);
        v->Node->Expanded = true;
        parent = v;
    }
    return v;
}

void Measure(int variables, bool nested, int polls)
{
    TESystem system;
    ReadingsTable table;
    ExchangeEngine engine(system, table);
    OldExchange old(system);
    engine.SetOldMechanism(&old);
    engine.SetMechanism(Mechanism::Old);

    const QByteArray file = Description(variables, nested);
    QElapsedTimer t;
    t.start();
    ReadDeviceDescription(system, file);
    const double loadMs = t.nsecsElapsed() / 1e6;
    old.DescriptionLoaded();

    const auto perPoll = [&] {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < polls; ++i)
            old.PollOld();
        return double(timer.nsecsElapsed()) / polls / 1000;
    };
    // Nothing expanded: every poll walks the whole model and finds nothing.
    const double none = perPoll();
    // One leaf expanded, the very last: every poll walks up to it.
    std::vector<uint8_t> path;
    TVar* last = LastLeaf(system, path);
    const double one = perPoll();
    // Every leaf expanded: each poll takes the next one.
    for (TEObject* o : system.Objects)
        Expand(*o, true);
    const double all = perPoll();

    // The answer for the last leaf: it is found by its numbers, its value node's caption set.
    TProtokol answer;
    answer.Object = system.Objects[system.Objects.Count() - 1]->Number;
    answer.Method = Line::Method::Read;
    std::vector<uint8_t> data = path;
    for (char c : QByteArray("12.345"))
        data.push_back(static_cast<uint8_t>(c));
    data.push_back(0);
    answer.Length = static_cast<uint8_t>(data.size());
    std::copy(data.begin(), data.end(), answer.Data);
    const std::vector<uint8_t> bytes = answer.Encode(TProtokol::ReplyStart, 0);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < polls; ++i) {
        for (uint8_t b : bytes)
            system.Receive.PutByte(b);
        int code = 0;
        engine.ReceiveStep(code);
    }
    const double receive = double(timer.nsecsElapsed()) / polls / 1000;
    if (last->Node->Child(0)->Caption() != QStringLiteral("12.345")) std::abort();

    std::printf("  %6d variables %-6s: read %7.1f ms; poll: none expanded %8.1f us, the last "
                "one %8.1f us, all %5.2f us; receive %5.2f us\n",
                system.VariableCount, nested ? "nested" : "flat", loadMs, none, one, all, receive);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int polls = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    std::printf("one poll of task 5 and one receive of a variable answer (%d each)\n", polls);
    for (bool nested : {false, true})
        for (int variables : {1000, 10000, 50000})
            Measure(variables, nested, polls);
    return 0;
}
