#pragma once
// The system's formats for what the program shows and writes: short date, long time, decimal
// separator. Everything asks here, so tests can pin one locale for the whole program.

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace SystemFormats {

// The locale in force: the system's, unless a test or a command-line option pinned another.
QLocale Locale();
void PinLocale(const QLocale& locale);
void UnpinLocale();

QChar DecimalSeparator();
// Fixed point with the system's separator, e.g. Fixed(3.25, 3) = "3,250" in a Russian locale.
QString Fixed(double value, int decimals);
QString ShortDate(const QDate& date);
// Long time format without a time-zone part that some locales carry ("13:05:01", not "13:05:01
// UTC").
QString LongTime(const QTime& time);
QString LongTimeFormat();

} // namespace SystemFormats
