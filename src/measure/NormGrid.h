#pragma once
// The norm grid `StringGrid5n` of "Нормы": which norm values are in force, the speed clamp, the
// texts of the selected entry's row and its hint, and the editing of a user row.
//
// These rules live beside the readings because they measure the norms with the readings' own
// limits (`ReadingBounds`) and fill a grid the way the other grids do (`GridCells`); the reports
// library stays free of the instrument link that the readings carry.

#include "exhaust/NormTable.h"
#include "measure/Grids.h"
#include "measure/Readings.h"

#include <QString>
#include <cstdint>
#include <optional>

// The highest engine speed the program shows or judges.
inline constexpr int NormSpeedLimit = ReadingBounds::NMax;

// A norm value is in force when it is above 0 and below the limit of its quantity; anything else
// means "no norm". CO is kept in hundredths (limit 500), CH in ppm (2000), Lambda in thousandths
// (2000). A speed is in force when it is above 0.
constexpr bool NormInForce(int value, int limit)
{
    return value > 0 && value < limit;
}
constexpr bool SpeedInForce(int value)
{
    return value > 0;
}

// The speeds of an entry as they are shown and judged: Nпов.max at most 6000, Nпов.min at most
// Nпов.max, N.мин at most Nпов.min. A speed that is no norm (0 or less) limits nothing, so
// switching one speed norm off leaves the others as they were.
NormEntry SpeedClamped(const NormEntry& entry);

// Row 2 of the norm grid and the grid's hint. `Entry` is the entry with its speeds clamped: what
// the grid shows and what the diagram judges against.
struct NormGridView {
    NormEntry Entry;
    GridCells Cells;
    QString Hint;
};
NormGridView NormGridFor(int group, const NormEntry& entry);

// The message that refuses an edit of the fixed groups (0 and 1, and any index outside the user
// groups); empty for the user groups 2 and 3.
QString NormEditRefusal(int group);

// The stored value of an edited text in grid column `column`: the digits read as one number, the
// leftmost "." or "," counted from the right giving the decimals, any other character ignored;
// CO columns (0, 1) in hundredths, Lambda columns (4, 5) in thousandths, the others as they are;
// rounded to the nearest integer, halves to even, exactly as the decimal text says. A text without
// digits gives 0 (no norm). A value beyond what the norms file can hold is kept as 32767, which is
// no norm for CO, CH and Lambda and is clamped for the speeds.
int16_t ParseNormEdit(const QString& text, int column);

// An accepted edit: the new entry (its speeds clamped as the grid refresh that follows will clamp
// them), or the refusal for a fixed group. A column outside the grid changes nothing: no entry
// and no message.
struct NormEdit {
    std::optional<NormEntry> Entry;
    QString Refusal;
};
NormEdit EditNormEntry(const NormEntry& entry, int group, int column, const QString& text);
