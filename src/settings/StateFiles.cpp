#include "settings/StateFiles.h"

#include "common/Text1251.h"

#include <QDir>
#include <QFile>

namespace {

QString InFolder(const QString& programDir, const char* name)
{
    return QDir(programDir).filePath(QLatin1String(name));
}

std::optional<QStringList> ReadLinesIfAny(const QString& path)
{
    QStringList lines;
    if (!Text1251::ReadLines(path, lines)) return std::nullopt;
    return lines;
}

// A line break inside a line would push the second line out of its place in the file.
QString OneLine(const QString& line)
{
    QString text = line.left(OrgLines::MaxLength);
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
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
    contents.PrinterHeaderLines = LoadPrinterHeaderLines(programDir);
    norms.LoadUserNorms(programDir);
    contents.Org = LoadOrgLines(programDir);
    contents.GasList = LoadGasList(programDir);
    return contents;
}

bool SaveSettings(const QString& programDir, const TProgramSettings& settings,
                  const NormTable& norms, const OrgLines& org, bool orgChanged,
                  MessageSink& messages)
{
    const bool written = WriteSettingsFile(programDir, settings);
    if (!written) messages.ShowMessage(QStringLiteral("Диск защищен от записи."));
    if (norms.NormsEdited) norms.SaveUserNorms(programDir);
    if (orgChanged) SaveOrgLines(programDir, org);
    return written;
}
