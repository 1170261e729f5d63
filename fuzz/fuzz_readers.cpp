// Arbitrary file contents for every state file reader: no reader may crash or read outside the
// bytes it was given, and what they accept must write back as it was read.
#include "common/Text1251.h"
#include "exhaust/NormTable.h"
#include "settings/ProgramSettings.h"
#include "settings/StateFiles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's length, so that AddressSanitizer sees any read past its end.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const auto settings = SettingsFromBytes(bytes);
    const bool valid =
        bytes.size() >= 840 && bytes[0] == 30 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
    if (settings.has_value() != valid) abort();
    // What is read writes back as it was, but for the shift option, which from the first read on
    // keeps its own word (436) instead of the ninth row mark; what is written reads back the same.
    QByteArray read = bytes.left(840);
    if (settings) {
        const QByteArray written = SettingsToBytes(*settings);
        if (settings->ShiftByOneWord != TProgramSettings::ShiftByOneOn &&
            settings->ShiftByOneWord != TProgramSettings::ShiftByOneOff)
            abort();
        if (written.left(436) != read.left(436) || written.mid(440) != read.mid(440)) abort();
        const auto reread = SettingsFromBytes(written); // compared as bytes: a NaN is no fault
        if (!reread || SettingsToBytes(*reread) != written) abort();
        read = written;
    }

    // The checked record: each word (each date) is either as read or the default, and nothing is
    // left for a second check to find.
    const SettingsLoad checked = CheckedSettingsFromBytes(bytes);
    if (checked.FileDamaged != !valid) abort();
    TProgramSettings again = checked.Settings;
    if (!ResetOutOfRange(again).isEmpty()) abort();
    if (valid) {
        const QByteArray out = SettingsToBytes(checked.Settings);
        const QByteArray defaults = SettingsToBytes(TProgramSettings{});
        bool changed = false;
        for (qsizetype at = 0; at < 840;) {
            const qsizetype width = at < 824 ? 4 : 8;
            const QByteArray word = out.mid(at, width);
            if (word != read.mid(at, width)) {
                if (word != defaults.mid(at, width)) abort();
                changed = true;
            }
            at += width;
        }
        if (changed != !checked.ResetFields.isEmpty()) abort();
    } else if (checked.Settings != TProgramSettings{}) {
        abort();
    }

    NormTable norms;
    const NormTable defaults;
    const int records = norms.ReadUserNorms(bytes);
    if (records != std::min<qsizetype>(bytes.size() / 18, 8)) abort();
    const qsizetype taken = records * 18;
    if (norms.UserNormsToBytes().left(taken) != bytes.left(taken)) abort();
    if (norms.UserNormsToBytes().mid(taken) != defaults.UserNormsToBytes().mid(taken)) abort();
    for (int group = 0; group < 2; ++group)
        for (int row = 0; row < 4; ++row)
            if (!(norms.Entry(group, row) == defaults.Entry(group, row))) abort();

    const OrgLines org = ParseOrgLines(bytes);
    if (org.OrgLine1.size() > 64 || org.OrgLine2.size() > 64) abort();

    // The gas list and the printer header are plain lines.
    for (const QString& line : Text1251::SplitLines(bytes))
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) abort();
    return 0;
}
