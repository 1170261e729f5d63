#pragma once
// The exhaust test protocol on disk: the name the save dialog proposes, and the report's lines as
// a Windows-1251 text with CR LF, written safely (temporary file, then rename). A failure carries
// the system's reason, so the window can say why and keep `ReportUnsaved` set.

#include "reports/ExhaustReport.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Number + "_" + owner + "_" + "mm-dd_" + "hh-nn-ss" + ".txt" from `now`; the number (or the
// owner) and its "_" are left out when it is empty or only blanks. What the user typed cannot
// point the file elsewhere: path separators, control characters, the characters Windows refuses
// in a name (<>:"/\|?*) and leading dots (a hidden file) become "_".
QString ProposedReportFileName(const ExhaustReport& report, const QDateTime& now);

// The rule above for any file name built from typed texts (type and serial number of an
// instrument ...): path separators, control characters, the characters Windows refuses in a name
// and leading dots become "_", so the name stays one file in the folder it is put in.
QString SafeFileName(QString name);

struct ReportFileResult {
    bool Ok = false;
    QString Error; // the system's reason when not `Ok`
    explicit operator bool() const { return Ok; }
};

// Every line followed by CR LF, in Windows-1251; the old file stays whole when this fails.
ReportFileResult SaveReportLines(const QString& path, const QStringList& lines);

// A report is a few kilobytes; a file larger than this is not opened as one.
inline constexpr qint64 ReportFileMaxBytes = 1024 * 1024;

// The file's lines (CR LF, LF or CR ends) from Windows-1251. On failure `lines` stays as it was.
ReportFileResult LoadReportLines(const QString& path, QStringList& lines);
