// Arbitrary bytes read as a device description file: the reader may not crash or read outside the
// bytes, keeps the tree and the model alike and within their limits, and what it made of them is
// written in a form that reads back to the very same file.
#include "link/DeviceFiles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's length, so that AddressSanitizer sees any read past its end.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TESystem system;
    const DescriptionRead read = ReadDeviceDescription(system, bytes);
    if (read.ObjectsAdded != system.Objects.Count()) abort();
    if (system.Tree.ChildCount() != system.Objects.Count()) abort();
    if (system.VariableCount > ModelLimits::Variables) abort();
    for (const TEObject* o : system.Objects) {
        if (o->Number == 0 || !o->Node || o->Node->Parent() != &system.Tree) abort();
        if (o->Children.Count() > ModelLimits::Children ||
            o->Methods.Count() > ModelLimits::Methods)
            abort();
    }

    const QByteArray written = DeviceDescriptionBytes(system);
    TESystem again;
    const DescriptionRead reread = ReadDeviceDescription(again, written);
    if (!reread.Message.isEmpty() || reread.ObjectsAdded != system.Objects.Count()) abort();
    if (DeviceDescriptionBytes(again) != written) abort();
    return 0;
}
