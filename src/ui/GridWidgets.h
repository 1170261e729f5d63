#pragma once
// Puts computed cells into a display grid, touching only what changed so a tick repaints little.

#include "measure/Grids.h"

#include <QTableWidget>

inline void WriteCells(QTableWidget* grid, const GridCells& cells)
{
    for (const GridCell& c : cells) {
        if (c.Row >= grid->rowCount() || c.Col >= grid->columnCount()) continue;
        QTableWidgetItem* item = grid->item(c.Row, c.Col);
        if (!item) grid->setItem(c.Row, c.Col, item = new QTableWidgetItem);
        if (item->text() != c.Text) item->setText(c.Text);
    }
}

// What a display grid shows, cell by cell (empty cells left out).
inline GridCells ReadCells(const QTableWidget* grid)
{
    GridCells cells;
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (const QTableWidgetItem* item = grid->item(r, c); item && !item->text().isEmpty())
                cells.push_back({c, r, item->text()});
    return cells;
}
