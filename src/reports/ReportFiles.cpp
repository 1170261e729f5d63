#include "reports/ReportFiles.h"

#include "common/Text1251.h"

#include <QFile>

namespace {

// A part of a file name as typed by the user, left out when there is nothing in it (a fixed-width
// edit leaves 15 blanks).
QString NamePart(const QString& text)
{
    const QString part = text.trimmed();
    return part.isEmpty() ? QString() : part + u'_';
}

bool RefusedInName(QChar c)
{
    return c.category() == QChar::Other_Control || QStringView(u"<>:\"/\\|?*").contains(c);
}

} // namespace

QString ProposedReportFileName(const ExhaustReport& report, const QDateTime& now)
{
    return SafeFileName(NamePart(report.VehicleNumber) + NamePart(report.Owner) +
                        now.toString(QStringLiteral("MM-dd_hh-mm-ss")) + QStringLiteral(".txt"));
}

QString SafeFileName(QString name)
{
    for (QChar& c : name)
        if (RefusedInName(c)) c = u'_';
    for (QChar& c : name) {
        if (c != u'.') break;
        c = u'_';
    }
    return name;
}

ReportFileResult SaveReportLines(const QString& path, const QStringList& lines)
{
    const QString reason = Text1251::WriteLinesReason(path, lines);
    return {reason.isEmpty(), reason};
}

ReportFileResult LoadReportLines(const QString& path, QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {false, file.errorString()};
    const QByteArray bytes = file.read(ReportFileMaxBytes + 1);
    if (file.error() != QFileDevice::NoError) return {false, file.errorString()};
    if (bytes.size() > ReportFileMaxBytes)
        return {false, QStringLiteral("Файл больше 1 МБ, это не отчет.")};
    lines = Text1251::SplitLines(bytes);
    return {true, {}};
}
