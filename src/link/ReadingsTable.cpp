/*
 * Keeps the analyser's texts and a received flag in two fixed grids indexed from 1.
 */
#include "link/ReadingsTable.h"

const QString& ReadingsTable::At(int group, int item) const
{
    static const QString none;
    // Group 1, item 1 maps to cells_[0][0].
    return Valid(group, item) ? cells_[group - 1][item - 1] : none;
}

void ReadingsTable::Set(int group, int item, const QString& text)
{
    if (!Valid(group, item)) return;
    cells_[group - 1][item - 1] = text.left(TextLimit);
    received_[group - 1][item - 1] = true;
}

void ReadingsTable::Reset()
{
    // Each text is reset to "0" rather than left empty.
    for (auto& row : cells_)
        row.fill(QStringLiteral("0"));
    for (auto& row : received_)
        row.fill(false);
}
