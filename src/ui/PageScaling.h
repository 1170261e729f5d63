#pragma once
// A page shown at a scale of its base look, so that it keeps its proportions as the window grows
// and shrinks. Its fonts, the sizes its controls were given from their fonts (fixed, least and
// most widths and heights), the row heights of its grids and the margins and spacings of its
// layouts all follow the scale; what the style draws at a fixed size (check marks, frames) does
// not. The base look is what the page had the first time it was scaled.

#include <QStringList>
#include <functional>

class QFont;
class QSize;
class QListWidget;
class QTableWidget;
class QWidget;

void ScalePage(QWidget* root, double scale);

// `w` is sized by its page itself, from the page's size: `ScalePage` leaves its sizes alone, and
// with `font` its font too.
void SizedByPage(QWidget* w, bool font = false);

// A field at most `digits` digits of its font wide, at every scale.
void WidthInDigits(QWidget* field, int digits);

// A list as wide as its widest entry (and its check marks, where it has them) at every scale, and
// as high as all its entries: exactly with `exact`, else at most (it scrolls when it must).
void FitListToEntries(QListWidget* list, bool exact);

// The font of `w` at its base size, whatever the scale it is shown at.
QFont BaseFont(const QWidget* w);

// The height of a grid row that shows its font's text whole.
int GridRowHeight(const QTableWidget* grid);

// A grid exactly as high as its rows, each `GridRowHeight` high.
void FitGridHeight(QTableWidget* grid);

// Columns as wide as the widest text each shows (its cells' texts and `samples[c]`, the widest it
// may be given later), the rest of the grid's width shared out evenly among them; all narrower
// alike when the grid is narrower than their texts. Kept so as the grid's width changes; called
// again (after a change of font), it fits them at once.
void FitGridColumns(QTableWidget* grid, const QStringList& samples);

// Calls `resized` once `w` has changed its size: once for all changes within one turn of the event
// loop.
void OnResized(QWidget* w, std::function<void()> resized);

// A page whose layouts need more room than `area` even at the smallest scale: laid out by its
// layouts at their minimum size, then every control squeezed into `area` in proportion (controls
// that share a place, one of them hidden, are laid out together). Its layouts stay off while it is
// squeezed; `Unsqueeze` gives them back.
void SqueezeInto(QWidget* page, QSize area);
void Unsqueeze(QWidget* page);
bool Squeezed(const QWidget* page);
