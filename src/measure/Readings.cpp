/*
 * Parses the analyser's reading texts into numbers, applies the reading bounds, and makes the
 * field texts and capture hints of the readings page. ReadReadings and ChannelsReceived pick the
 * same table positions, with the CO or corrected CO position chosen by the same flag. The received
 * flags then let ReadingTexts and the diagram replace unsent channels with dashes.
 */
#include "measure/Readings.h"

#include "common/SystemFormats.h"

#include <limits>

double ParseReading(const QString& input)
{
    const QString text = input.trimmed();
    QString digits;
    int decimals = 0;
    // Scans right to left, so the last decimal mark met is the leftmost. Example: "-0,07" gives
    // digits "-007" and 2 decimals, so -7 / 100 = -0.07. A minus elsewhere than first is dropped.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.prepend(c);
        else if (c == QLatin1Char('-') && i == 0)
            digits.prepend(c);
        else if (c == QLatin1Char(',') || c == QLatin1Char('.'))
            decimals = static_cast<int>(text.size() - 1 - i); // the leftmost mark wins
    }
    bool ok = false;
    const qlonglong whole = digits.toLongLong(&ok);
    // Fails, giving 0, for a text without digits, a lone "-" or more digits than a long long
    // holds.
    if (!ok) return 0;
    double value = static_cast<double>(whole);
    for (int k = 0; k < decimals; ++k)
        value /= 10;
    return value;
}

int32_t ParseWhole(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

namespace {
template <class T> T Bounded(T value, T upper)
{
    if (value < 0) value = 0;
    if (value > upper) value = upper;
    return value;
}
const QString& TextAt(const ReadingsTable& t, ChannelMap::Position p)
{
    return t.At(p.Group, p.Item);
}
} // namespace

TReadings ReadReadings(const ReadingsTable& table, bool coCorrected)
{
    using B = ReadingBounds;
    TReadings r;
    // The bounds use integer division: CO 0..5, CO2 0..16, O2 0..21, Lambda 0..2; a negative
    // reading becomes 0.
    r.CO =
        Bounded(ParseReading(TextAt(table, coCorrected ? ChannelMap::COCorrected : ChannelMap::CO)),
                double(B::COMax / 100));
    r.CH = Bounded(ParseWhole(TextAt(table, ChannelMap::CH)), int32_t(B::CHMax));
    r.CO2 = Bounded(ParseReading(TextAt(table, ChannelMap::CO2)), double(B::CO2Max / 100));
    r.O2 = Bounded(ParseReading(TextAt(table, ChannelMap::O2)), double(B::O2Max / 100));
    r.Lambda =
        Bounded(ParseReading(TextAt(table, ChannelMap::Lambda)), double(B::LambdaMax / 1000));
    r.n = Bounded(ParseWhole(TextAt(table, ChannelMap::N)), int32_t(B::NMax));
    r.NOx = Bounded(ParseWhole(TextAt(table, ChannelMap::NOx)), int32_t(B::NOxMax));
    const double oil = ParseReading(TextAt(table, ChannelMap::OilTemperature));
    // A temperature outside 20..100 is stored as 0, which ReadingTexts shows as dashes.
    r.Tmas = (oil < B::OilMin || oil > B::OilMax) ? 0 : oil;
    return r;
}

std::array<bool, ChannelCount> ChannelsReceived(const ReadingsTable& table, bool coCorrected)
{
    const auto got = [&](ChannelMap::Position p) { return table.Received(p.Group, p.Item); };
    // Listed in Channel order (n before Lambda), unlike the field order of TReadings.
    return {got(coCorrected ? ChannelMap::COCorrected : ChannelMap::CO),
            got(ChannelMap::CH),
            got(ChannelMap::CO2),
            got(ChannelMap::O2),
            got(ChannelMap::N),
            got(ChannelMap::Lambda),
            got(ChannelMap::NOx),
            got(ChannelMap::OilTemperature)};
}

std::array<QString, ChannelCount> ReadingTexts(const TReadings& r,
                                               const std::array<bool, ChannelCount>& received)
{
    std::array<QString, ChannelCount> texts = ReadingTexts(r);
    for (int ch = 0; ch < ChannelCount; ++ch)
        if (!received[ch]) texts[ch] = QStringLiteral(" - - - -");
    return texts;
}

std::array<QString, ChannelCount> ReadingTexts(const TReadings& r)
{
    using SystemFormats::Fixed;
    const QString blank = QStringLiteral(" ");
    const QString dashes = QStringLiteral(" - - - -");
    return {
        blank + Fixed(r.CO, 3),         blank + QString::number(r.CH),
        blank + Fixed(r.CO2, 3),        blank + Fixed(r.O2, 2),
        blank + QString::number(r.n),   r.Lambda == 0 ? dashes : blank + Fixed(r.Lambda, 3),
        blank + QString::number(r.NOx), r.Tmas == 0 ? dashes : blank + Fixed(r.Tmas, 1),
    };
}

CaptureHints CaptureHintsFor(int n, int nMin, int nRaisedMin, int nRaisedMax)
{
    // Strict on both sides: with Nпов.min >= Nпов.max the raised button never turns green.
    return {100 < n && n < nMin, nRaisedMin < n && n < nRaisedMax};
}

QString CaptureText(const QString& field)
{
    return field.trimmed().left(6);
}
