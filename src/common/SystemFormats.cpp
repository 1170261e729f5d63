#include "common/SystemFormats.h"

#include <optional>

namespace SystemFormats {

namespace {
std::optional<QLocale>& Pinned()
{
    static std::optional<QLocale> locale;
    return locale;
}
} // namespace

QLocale Locale()
{
    return Pinned() ? *Pinned() : QLocale::system();
}
void PinLocale(const QLocale& l)
{
    Pinned() = l;
}
void UnpinLocale()
{
    Pinned().reset();
}

QChar DecimalSeparator()
{
    const QString s = Locale().decimalPoint();
    return s.isEmpty() ? QLatin1Char('.') : s.front();
}

QString Fixed(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    const QChar sep = DecimalSeparator();
    if (sep != QLatin1Char('.')) text.replace(QLatin1Char('.'), sep);
    return text;
}

QString ShortDate(const QDate& date)
{
    return Locale().toString(date, QLocale::ShortFormat);
}

QString LongTimeFormat()
{
    // Drop the time-zone letters ('t') outside quotes, and the blank that separated them.
    const QString format = Locale().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) continue;
        out.append(c);
    }
    return out.trimmed();
}

QString LongTime(const QTime& time)
{
    return Locale().toString(time, LongTimeFormat());
}

} // namespace SystemFormats
