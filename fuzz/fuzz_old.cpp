// Arbitrary frame sequences into the "OLD" exchange, in every discovery task, with polls and the
// walk of expanded leaves in between: nothing may crash or reach outside a buffer, and whatever an
// instrument answers, the model stays within its limits and the walk's cursors within its lists.
#include "link/DeviceFiles.h"
#include "link/Exchange.h"
#include "link/OldMechanism.h"

#include <QCoreApplication>
#include <cstdlib>
#include <functional>

namespace {

QCoreApplication* App()
{
    static int argc = 1;
    static char name[] = "fuzz_old";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return &instance;
}

// A model to start from, as a description file would give it.
const QByteArray Known =
    "30 S\r\n{\r\nA\t1\r\nL\t10\r\n{\r\nB\t4\r\nC\t10\r\n{\r\nD\t6\r\n}\r\n}\r\n"
    "E\t2\r\n}\r\n(\r\n5 W(Nv:1,Zn:6,)\r\n)\r\n42 V\r\n{\r\nS\t1\r\n}\r\n(\r\n)\r\n";

void Check(const TESystem& system)
{
    if (system.Objects.Count() > ModelLimits::Objects) abort();
    if (system.MethodNames.size() > ModelLimits::MethodNames) abort();
    if (system.VariableCount > ModelLimits::Variables) abort();
    if (system.PathDepth < 0 || system.PathDepth > ModelLimits::Levels) abort();
    if (system.Tree.ChildCount() != system.Objects.Count()) abort();
    std::function<void(const TVAROBJ&, int)> below = [&](const TVAROBJ& parent, int level) {
        // `level` is that of the parent's variables.
        if (parent.Children.Count() > (level > ModelLimits::Levels ? 0 : ModelLimits::Children))
            abort();
        for (const TVar* v : parent.Children) {
            if (!v || !v->Node || v->ReportedName().size() > TVar::ReportedNameLimit) abort();
            below(*v, level + 1);
        }
    };
    for (const TEObject* o : system.Objects) {
        below(*o, 1);
        if (o->Methods.Count() > ModelLimits::Methods) abort();
        for (const TMetod* m : o->Methods)
            if (m->ParameterCount > TMetod::MaxParameters) abort();
    }
}

void ExpandAll(TVAROBJ& parent)
{
    for (TVar* v : parent.Children) {
        v->Node->Expanded = true;
        ExpandAll(*v);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    App();
    if (size < 2) return 0;
    TESystem system;
    ReadingsTable table;
    ExchangeEngine engine(system, table);
    OldExchange old(system);
    engine.SetOldMechanism(&old);
    engine.SetMechanism(Mechanism::Old);
    if (data[0] & 1) {
        ReadDeviceDescription(system, Known);
        for (TEObject* o : system.Objects)
            ExpandAll(*o);
    }
    system.Task = data[0] >> 1 & 7; // also a task no discovery has
    const int pollEvery = 1 + data[1] % 16;
    for (size_t i = 2; i < size; ++i) {
        if (!system.Receive.PutByte(data[i])) {
            system.Receive = TProtokol(); // a full ring stops the receive tick; start afresh
            continue;
        }
        // The model changes only where a poll ran or a frame was dispatched: checked there.
        bool changed = false;
        if (i % pollEvery == 0) {
            old.PollOld();
            changed = true;
        }
        int code = ExchangeEngine::ReceiveOk;
        if (engine.ReceiveStep(code) || code != ExchangeEngine::ReceiveOk) changed = true;
        if (changed) Check(system);
    }
    for (TEObject* o : system.Objects)
        ExpandAll(*o);
    for (int i = 0; i < 64; ++i) {
        old.PollOld();
        Check(system);
    }
    return 0;
}
