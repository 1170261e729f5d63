#pragma once
// Small helpers every page uses to make its controls: each control carries its control name as
// object name, fields say what they show (see Accessibility.h).

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class QColor;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QWidget;

template <class W> W* Named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

QPushButton* MakeButton(const QString& name, const QString& caption, QWidget* parent);

// A display grid of `cols` x `rows` cells, read-only, row 0 and column 0 bold as headings; the
// columns share the width, so texts that change every tick do not make the grid jump.
QTableWidget* MakeGrid(const QString& name, int cols, int rows, const QString& shows,
                       QWidget* parent);

// A list of ticked entries, as wide as its longest entry and at most as high as all of them.
QListWidget* MakeCheckList(const QString& name, const QStringList& items, const QString& shows,
                           QWidget* parent);

// The text and caption colour of a label or button (0x00BBGGRR); nothing happens when it has
// that colour already, since a palette set again restyles and repaints the control.
void SetLabelColour(QWidget* w, uint32_t bgr);

// A field's text, set only when it changed.
void SetFieldText(QLineEdit* edit, const QString& text);

// The text and background colours (0x00BBGGRR) of a grid, list, memo or field, as the options
// set them; the background alone where a control shows no text of its own colour.
void PaintField(QWidget* w, uint32_t font, uint32_t back);
void PaintBackground(QWidget* w, uint32_t back);

// A field's text and background colours; the text colour is the one it returns to when a stale
// mark is taken off.
void SetFieldColours(QLineEdit* edit, const QColor& text, const QColor& base);

// A reading field whose value is from before the link went silent: grey, and its accessible name
// says so. Nothing happens when the field is marked so already.
void MarkStale(QLineEdit* edit, bool stale);

// Puts a grid's current cell on an empty cell (column 7, row 1, or the nearest there is), so no
// value is shown selected.
void ResetGridSelection(QTableWidget* grid);

// The eight reading fields of a page: their texts shown (each marked stale or not), and read.
using ReadingEdits = std::array<QLineEdit*, 8>;
void ShowReadingFields(const ReadingEdits& edits, const std::array<QString, 8>& texts, bool stale);
std::array<QString, 8> ReadingFieldTexts(const ReadingEdits& edits);

// Whether entry `i` of a check list is ticked; ticks entry `i` or not.
bool Ticked(const QListWidget* list, int i);
void SetTicked(QListWidget* list, int i, bool on);
