#include "settings/ProgramSettings.h"

#include "common/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cstring>

namespace {

// Everything before the two dates is a 32-bit word; the dates are 64-bit.
constexpr qsizetype WordBytes = offsetof(TProgramSettings, CalibrationDate);
constexpr qsizetype Words = WordBytes / 4;
constexpr qsizetype Doubles = (sizeof(TProgramSettings) - WordBytes) / 8;
static_assert(WordBytes % 4 == 0 && Words * 4 + Doubles * 8 == sizeof(TProgramSettings));

} // namespace

QByteArray SettingsToBytes(const TProgramSettings& settings)
{
    QByteArray bytes(sizeof(TProgramSettings), Qt::Uninitialized);
    const auto* in = reinterpret_cast<const char*>(&settings);
    qToLittleEndian<quint32>(in, Words, bytes.data());
    qToLittleEndian<quint64>(in + WordBytes, Doubles, bytes.data() + WordBytes);
    return bytes;
}

std::optional<TProgramSettings> SettingsFromBytes(QByteArrayView bytes)
{
    if (bytes.size() < qsizetype(sizeof(TProgramSettings))) return std::nullopt;
    TProgramSettings settings;
    auto* out = reinterpret_cast<char*>(&settings);
    qFromLittleEndian<quint32>(bytes.data(), Words, out);
    qFromLittleEndian<quint64>(bytes.data() + WordBytes, Doubles, out + WordBytes);
    if (settings.FormatMark != TProgramSettings::ValidMark) return std::nullopt;
    return settings;
}

TProgramSettings LoadSettings(const QString& programDir)
{
    QFile file(QDir(programDir).filePath(QLatin1String(SettingsFileName)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return SettingsFromBytes(file.read(sizeof(TProgramSettings))).value_or(TProgramSettings{});
}

bool WriteSettingsFile(const QString& programDir, const TProgramSettings& settings)
{
    return WriteFileSafely(QDir(programDir).filePath(QLatin1String(SettingsFileName)),
                           SettingsToBytes(settings));
}
