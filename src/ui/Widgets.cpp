#include "ui/Widgets.h"

#include "ui/Accessibility.h"
#include "ui/Colours.h"
#include "ui/PageScaling.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

QPushButton* MakeButton(const QString& name, const QString& caption, QWidget* parent)
{
    return Named(new QPushButton(caption, parent), name);
}

QTableWidget* MakeGrid(const QString& name, int cols, int rows, const QString& shows,
                       QWidget* parent)
{
    auto* g = Named(new QTableWidget(rows, cols, parent), name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setProperty(ShowsProperty, shows);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            g->setItem(r, c, new QTableWidgetItem);
    QFont bold = g->font();
    bold.setBold(true);
    for (int c = 0; c < cols; ++c)
        g->item(0, c)->setFont(bold);
    for (int r = 0; r < rows; ++r)
        g->item(r, 0)->setFont(bold);
    return g;
}

QListWidget* MakeCheckList(const QString& name, const QStringList& items, const QString& shows,
                           QWidget* parent)
{
    auto* list = Named(new QListWidget(parent), name);
    list->setProperty(ShowsProperty, shows);
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // its entries are short
    FitListToEntries(list, false);
    return list;
}

void SetLabelColour(QWidget* w, uint32_t bgr)
{
    const QColor colour = ToQColor(bgr);
    if (w->palette().color(QPalette::WindowText) == colour &&
        w->palette().color(QPalette::ButtonText) == colour)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}

void SetFieldText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text) edit->setText(text);
}

namespace {
const char* const StaleProperty = "stale";
const char* const LiveColourProperty = "liveColour"; // the text colour while not stale
} // namespace

void PaintField(QWidget* w, uint32_t font, uint32_t back)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, ToQColor(font));
    p.setColor(QPalette::Base, ToQColor(back));
    w->setPalette(p);
}

void PaintBackground(QWidget* w, uint32_t back)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, ToQColor(back));
    w->setPalette(p);
}

void SetFieldColours(QLineEdit* edit, const QColor& text, const QColor& base)
{
    edit->setProperty(LiveColourProperty, text);
    QPalette p = edit->palette();
    if (!edit->property(StaleProperty).toBool()) p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Base, base);
    if (p != edit->palette()) edit->setPalette(p);
}

void MarkStale(QLineEdit* edit, bool stale)
{
    const QVariant was = edit->property(StaleProperty);
    if (was.isValid() && was.toBool() == stale) return;
    edit->setProperty(StaleProperty, stale);
    QPalette p = edit->palette();
    const QVariant live = edit->property(LiveColourProperty);
    p.setColor(QPalette::Text, stale ? QColor(Qt::gray)
                               : live.isValid()
                                   ? live.value<QColor>()
                                   : QApplication::palette(edit).color(QPalette::Text));
    edit->setPalette(p);
    const QString shows = edit->property(ShowsProperty).toString();
    if (!shows.isEmpty())
        edit->setAccessibleName(stale ? shows + QStringLiteral(" — нет связи, последнее значение")
                                      : shows);
}

void ShowReadingFields(const ReadingEdits& edits, const std::array<QString, 8>& texts, bool stale)
{
    for (size_t ch = 0; ch < edits.size(); ++ch) {
        SetFieldText(edits[ch], texts[ch]);
        MarkStale(edits[ch], stale);
    }
}

std::array<QString, 8> ReadingFieldTexts(const ReadingEdits& edits)
{
    std::array<QString, 8> texts;
    for (size_t ch = 0; ch < edits.size(); ++ch)
        texts[ch] = edits[ch]->text();
    return texts;
}

bool Ticked(const QListWidget* list, int i)
{
    return list->item(i)->checkState() == Qt::Checked;
}

void SetTicked(QListWidget* list, int i, bool on)
{
    list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void ResetGridSelection(QTableWidget* grid)
{
    grid->setCurrentCell(std::min(1, grid->rowCount() - 1), std::min(7, grid->columnCount() - 1));
}
