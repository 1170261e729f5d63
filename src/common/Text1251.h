#pragma once
// All text files of the program are Windows-1251 with CR LF line ends; every text that goes to or
// comes from disk or the analyser passes through here.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Text1251 {

QString Decode(QByteArrayView bytes);
QByteArray Encode(QStringView text);

// Splits on CR LF, LF or a lone CR. A last line without an end is kept; an empty tail is not a
// line.
QStringList SplitLines(QByteArrayView bytes);

// Reads a whole text file. Returns false (and an empty list) when the file cannot be opened.
bool ReadLines(const QString& path, QStringList& lines);

// Every line followed by CR LF, in Windows-1251.
QByteArray EncodeLines(const QStringList& lines);

// Writes every line followed by CR LF, safely (see SafeFile.h). False when the file cannot be
// written; the Reason form says why in the system's words, empty when it was written.
bool WriteLines(const QString& path, const QStringList& lines);
QString WriteLinesReason(const QString& path, const QStringList& lines);

} // namespace Text1251
