/*
 * Turns a norm entry into the texts of the norm grid's value row and reads an edited cell back
 * into a stored integer. SpeedClamped runs both when the grid is built and after each edit, so the
 * shown, edited and judged speeds agree. An edit first passes NormEditRefusal. The typed text is
 * then parsed digit by digit into hundredths, thousandths or units by column.
 */
#include "measure/NormGrid.h"

#include "common/SystemFormats.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int ValueRow = 2;
constexpr int StoredMax = std::numeric_limits<int16_t>::max();
// Five digits already exceed what a stored value can be.
constexpr int StoredDigits = 5;

const QString Blanks = QStringLiteral("        ");
const QString NoNorm = QStringLiteral("          ----");

// The decimal places of the stored integer in each grid column.
int ScaleDigits(int column)
{
    switch (column) {
    case NormEntry::COMaxAtMin:
    case NormEntry::COMaxAtRaised:
        return 2;
    case NormEntry::LambdaMin:
    case NormEntry::LambdaMax:
        return 3;
    default:
        return 0;
    }
}

// A value out of force shows the no-norm dashes instead of its number; a speed is printed even
// when 0 or negative.
QString CellText(const NormEntry& entry, int column)
{
    const int value = entry.Values[column];
    switch (column) {
    case NormEntry::COMaxAtMin:
    case NormEntry::COMaxAtRaised:
        return NormInForce(value, ReadingBounds::COMax)
                   ? Blanks + SystemFormats::Fixed(value / 100.0, 2)
                   : NoNorm;
    case NormEntry::CHMaxAtMin:
    case NormEntry::CHMaxAtRaised:
        return NormInForce(value, ReadingBounds::CHMax) ? Blanks + QString::number(value) : NoNorm;
    case NormEntry::LambdaMin:
    case NormEntry::LambdaMax:
        return NormInForce(value, ReadingBounds::LambdaMax)
                   ? Blanks + SystemFormats::Fixed(value / 1000.0, 3)
                   : NoNorm;
    default: // the speeds are always shown
        return Blanks + QString::number(value);
    }
}

// The caller strips leading zeros, so more than five digits is surely above 32767; "99999" reads
// and is then capped to 32767.
int Saturated(const QString& digits)
{
    if (digits.size() > StoredDigits) return StoredMax;
    return std::min(digits.isEmpty() ? 0 : digits.toInt(), StoredMax);
}

} // namespace

NormEntry SpeedClamped(const NormEntry& entry)
{
    // From the top down, each speed at most the next higher speed that is a norm, or 6000.
    NormEntry e = entry;
    int upper = NormSpeedLimit;
    for (NormEntry::Field field : {NormEntry::NRaisedMax, NormEntry::NRaisedMin, NormEntry::NMin}) {
        e[field] = int16_t(std::min<int>(e[field], upper));
        if (SpeedInForce(e[field])) upper = e[field];
    }
    return e;
}

NormGridView NormGridFor(int group, const NormEntry& entry)
{
    NormGridView view;
    view.Entry = SpeedClamped(entry);
    for (int column = 0; column < NormEntry::FieldCount; ++column)
        view.Cells.push_back({column, ValueRow, CellText(view.Entry, column)});
    // Only the user groups are set by hand; an index outside the table shows group 0.
    view.Hint = NormEditRefusal(group).isEmpty() ? QStringLiteral("Ручная установка параметров")
                                                 : QStringLiteral("Нормы по ГОСТ Р 52033-2003");
    return view;
}

QString NormEditRefusal(int group)
{
    if (group >= NormTable::FirstUserGroup && group < NormTable::Groups) return {};
    return QStringLiteral("Возможно изменение \"Настройки1\" и \"Настройки2\" в сочетании с любой "
                          "системой нейтрализации.");
}

int16_t ParseNormEdit(const QString& input, int column)
{
    const QString text = input.trimmed();
    QString digits;
    int decimals = 0;
    bool marked = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // Leading zeros are dropped, also after the mark: "0.05" gives digits "5" with 2
            // decimals.
            if (!digits.isEmpty() || c != QLatin1Char('0')) digits.append(c);
        } else if (!marked && (c == QLatin1Char('.') || c == QLatin1Char(','))) {
            marked = true; // the leftmost mark counts
            decimals = int(text.size() - 1 - i);
        }
    }
    // Work on the digits themselves: the stored value is exact and a long text cannot overflow.
    const int shift = decimals - ScaleDigits(column); // decimals left after scaling
    // No decimals beyond the column's scale: zeros are appended. For CO, "3" becomes "300"; "1234"
    // would need six digits and saturates to 32767 before any conversion.
    if (shift <= 0) {
        if (digits.isEmpty()) return 0;
        if (digits.size() - shift > StoredDigits) return StoredMax;
        return int16_t(Saturated(digits + QString(-shift, QLatin1Char('0'))));
    }
    // Left-pads with zeros when there are fewer digits than the decimals to drop: Lambda "0.00005"
    // pads "5" to "05", whole "" (0), fraction "05", which rounds down to 0.
    const QString padded =
        QString(std::max<qsizetype>(0, shift - digits.size()), QLatin1Char('0')) + digits;
    const QString whole = padded.left(padded.size() - shift);
    const QString fraction = padded.right(shift);
    int value = Saturated(whole);
    const QChar first = fraction.front();
    const bool aboveHalf = std::any_of(fraction.begin() + 1, fraction.end(),
                                       [](QChar c) { return c != QLatin1Char('0'); });
    // Halves go to even. CO "0.125" gives whole 12 and fraction "5", staying 12; "0.135" gives 14;
    // Lambda "1.23456" gives 1234 with "56", rounding up to 1235.
    if (first > QLatin1Char('5') || (first == QLatin1Char('5') && (aboveHalf || value % 2 == 1)))
        ++value;
    return int16_t(std::min(value, StoredMax));
}

NormEdit EditNormEntry(const NormEntry& entry, int group, int column, const QString& text)
{
    NormEdit edit;
    edit.Refusal = NormEditRefusal(group);
    // A refused group returns the message with no entry; a column outside the grid returns
    // neither.
    if (!edit.Refusal.isEmpty() || column < 0 || column >= NormEntry::FieldCount) return edit;
    NormEntry changed = entry;
    changed.Values[column] = ParseNormEdit(text, column);
    edit.Entry = SpeedClamped(changed);
    return edit;
}
