#pragma once
// The system's formats for what the program shows and writes: short date, long time, decimal
// separator. Everything asks here, so tests can pin one locale for the whole program.

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace systemformats {

// The locale in force: the system's, unless a test or a command-line option pinned another.
QLocale locale();
void pinLocale(const QLocale& locale);
void unpinLocale();

QChar decimalSeparator();
// Fixed point with the system's separator, e.g. fixed(3.25, 3) = "3,250" in a Russian locale.
QString fixed(double value, int decimals);
QString shortDate(const QDate& date);
// Long time format without a time-zone part that some locales carry ("13:05:01", not "13:05:01
// UTC").
QString longTime(const QTime& time);
QString longTimeFormat();

} // namespace systemformats
