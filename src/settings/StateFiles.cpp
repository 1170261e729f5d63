/*
 * Reads the state files at start-up and writes the settings, norms and organisation lines at
 * close, each by name inside the program folder. LoadStateFiles fills a StateFileContents: each
 * text file gives an optional that stays empty when it cannot be read. LoadNorms reads over the
 * caller's norms and records any damage in that struct, and NormsLoadMessage turns that record
 * into the user's message.
 */
#include "settings/StateFiles.h"

#include "common/Text1251.h"
#include "settings/DamagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString InFolder(const QString& programDir, const char* name)
{
    return QDir(programDir).filePath(QLatin1String(name));
}

std::optional<QStringList> ReadLinesIfAny(const QString& path)
{
    QStringList lines;
    // Failure gives an empty optional rather than an empty list, so the caller can tell "keep the
    // built-in lines" apart from a file that was read.
    if (!Text1251::ReadLines(path, lines)) return std::nullopt;
    return lines;
}

// A line break inside a line would push the second line out of its place in the file.
QString OneLine(const QString& line)
{
    // The cut comes before the replacement, so a 70-character line keeps its first 64 characters,
    // with any CR or LF among them turned into spaces.
    QString text = line.left(OrgLines::MaxLength);
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void LoadNorms(const QString& programDir, NormTable& norms, StateFileContents& contents)
{
    const QString path = InFolder(programDir, NormsFileName);
    if (!QFileInfo(path).isFile()) return; // a folder in its place is nobody's norms
    QFile file(path);
    QByteArray bytes;
    // At most FileBytes are read. A longer file yields exactly FileBytes and counts as whole. A
    // shorter one, or one that fails to open and leaves bytes empty, is treated as damaged below.
    if (file.open(QIODevice::ReadOnly)) bytes = file.read(NormTable::FileBytes);
    file.close();
    // Called even with short or empty bytes; only the whole records present replace the defaults
    // the caller filled in.
    norms.ReadUserNorms(bytes);
    if (bytes.size() == NormTable::FileBytes) return;
    contents.NormsDamaged = true;
    contents.NormsBadCopy = KeepDamagedFile(path);
    // Without a copy the damaged file stays as it is; a later edit of the norms replaces it.
    if (!contents.NormsBadCopy.isEmpty()) norms.SaveUserNorms(programDir);
}

} // namespace

OrgLines ParseOrgLines(QByteArrayView bytes)
{
    const QStringList lines = Text1251::SplitLines(bytes);
    OrgLines org;
    if (lines.size() > 0) org.OrgLine1 = lines[0].left(OrgLines::MaxLength);
    if (lines.size() > 1) org.OrgLine2 = lines[1].left(OrgLines::MaxLength);
    return org;
}

std::optional<OrgLines> LoadOrgLines(const QString& programDir)
{
    QFile file(InFolder(programDir, OrgLinesFileName));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return ParseOrgLines(file.readAll());
}

bool SaveOrgLines(const QString& programDir, const OrgLines& lines)
{
    return Text1251::WriteLines(InFolder(programDir, OrgLinesFileName),
                                {OneLine(lines.OrgLine1), OneLine(lines.OrgLine2)});
}

std::optional<QStringList> LoadGasList(const QString& programDir)
{
    return ReadLinesIfAny(InFolder(programDir, GasListFileName));
}

std::optional<QStringList> LoadPrinterHeaderLines(const QString& programDir)
{
    return ReadLinesIfAny(InFolder(programDir, PrinterHeaderFileName));
}

StateFileContents LoadStateFiles(const QString& programDir, NormTable& norms)
{
    StateFileContents contents;
    // Each file is loaded on its own; a failure in one leaves the other values untouched.
    contents.PrinterHeaderLines = LoadPrinterHeaderLines(programDir);
    LoadNorms(programDir, norms, contents);
    contents.Org = LoadOrgLines(programDir);
    contents.GasList = LoadGasList(programDir);
    return contents;
}

QString NormsLoadMessage(const StateFileContents& contents)
{
    if (!contents.NormsDamaged) return {};
    const QString rest =
        QStringLiteral("недостающие нормы «Настройка1» и «Настройка2» установлены по умолчанию.");
    if (contents.NormsBadCopy.isEmpty())
        return QStringLiteral("Файл норм %1 поврежден; %2").arg(QLatin1String(NormsFileName), rest);
    return QStringLiteral("Поврежденный файл норм сохранен как %1; %2")
        .arg(QDir::toNativeSeparators(contents.NormsBadCopy), rest);
}

bool SaveSettings(const QString& programDir, const TProgramSettings& settings,
                  const NormTable& norms, const OrgLines& org, bool orgChanged,
                  MessageSink& messages)
{
    // Only the settings result decides the return value. The norms and organisation lines are
    // still written after a failure, and their own results are dropped.
    const bool written = WriteSettingsFile(programDir, settings);
    if (!written) messages.ShowMessage(QStringLiteral("Диск защищен от записи."));
    if (norms.NormsEdited) norms.SaveUserNorms(programDir);
    if (orgChanged) SaveOrgLines(programDir, org);
    return written;
}
