#include "settings/ProgramSettings.h"

#include "common/SafeFile.h"
#include "settings/DamagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    // From now on the option lives in its own word, whatever the row mark becomes.
    settings.SetShiftByOne(settings.ShiftByOne());
    return settings;
}

SettingsLoad CheckedSettingsFromBytes(QByteArrayView bytes)
{
    SettingsLoad load;
    const std::optional<TProgramSettings> read = SettingsFromBytes(bytes);
    if (!read) {
        load.FileDamaged = true;
        return load;
    }
    load.Settings = *read;
    load.ResetFields = ResetOutOfRange(load.Settings);
    return load;
}

SettingsLoad LoadSettingsChecked(const QString& programDir)
{
    const QString path = QDir(programDir).filePath(QLatin1String(SettingsFileName));
    // Only a plain file is the settings file: a folder in its place is nobody's settings, and a
    // pipe or a device would block the start-up on the read.
    if (!QFileInfo(path).isFile()) return {};
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.read(sizeof(TProgramSettings));
    file.close();
    SettingsLoad load = CheckedSettingsFromBytes(bytes);
    if (load.FileDamaged) load.BadCopy = KeepDamagedFile(path);
    return load;
}

QString SettingsLoadMessage(const SettingsLoad& load)
{
    QStringList lines;
    if (load.FileDamaged && !load.BadCopy.isEmpty())
        lines << QStringLiteral("Поврежденный файл настроек сохранен как %1; установлены "
                                "настройки по умолчанию.")
                     .arg(QDir::toNativeSeparators(load.BadCopy));
    else if (load.FileDamaged)
        lines << QStringLiteral("Файл настроек %1 поврежден; установлены настройки по умолчанию.")
                     .arg(QLatin1String(SettingsFileName));
    if (!load.ResetFields.isEmpty())
        lines << QStringLiteral("Значения вне допустимых пределов заменены значениями по "
                                "умолчанию: %1.")
                     .arg(load.ResetFields.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

TProgramSettings LoadSettings(const QString& programDir)
{
    return LoadSettingsChecked(programDir).Settings;
}

bool WriteSettingsFile(const QString& programDir, const TProgramSettings& settings)
{
    return WriteFileSafely(QDir(programDir).filePath(QLatin1String(SettingsFileName)),
                           SettingsToBytes(settings));
}
