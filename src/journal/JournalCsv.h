#pragma once
// The rows the journal's window shows, as a table for a spreadsheet: Windows-1251, fields
// separated by ";", lines ended by CR LF, a heading line first; a field is quoted (its quotes
// doubled) when it holds a ";", a quote, a line break or blanks at an end.

#include "journal/JournalRecords.h"

#include <QByteArray>
#include <QString>
#include <QVector>

QString CsvField(const QString& text);
QByteArray ProtocolsCsv(const QVector<ProtocolEntry>& rows);
