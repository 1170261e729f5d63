#include "common/SystemFormats.h"

#include <optional>

namespace systemformats {

namespace {
std::optional<QLocale>& pinned()
{
    static std::optional<QLocale> locale;
    return locale;
}
} // namespace

QLocale locale()
{
    return pinned() ? *pinned() : QLocale::system();
}
void pinLocale(const QLocale& l)
{
    pinned() = l;
}
void unpinLocale()
{
    pinned().reset();
}

QChar decimalSeparator()
{
    const QString s = locale().decimalPoint();
    return s.isEmpty() ? QLatin1Char('.') : s.front();
}

QString fixed(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    const QChar sep = decimalSeparator();
    if (sep != QLatin1Char('.')) text.replace(QLatin1Char('.'), sep);
    return text;
}

QString shortDate(const QDate& date)
{
    return locale().toString(date, QLocale::ShortFormat);
}

QString longTimeFormat()
{
    // Drop the time-zone letters ('t') outside quotes, and the blank that separated them.
    const QString format = locale().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) continue;
        out.append(c);
    }
    return out.trimmed();
}

QString longTime(const QTime& time)
{
    return locale().toString(time, longTimeFormat());
}

} // namespace systemformats
