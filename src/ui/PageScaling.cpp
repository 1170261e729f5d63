/*
 * Scales the controls of a page by one factor, and fits lists, digit fields and grid columns to
 * their content. On its first pass each control's font, size limits and layout spacing are stored
 * as dynamic properties; later passes always start from those base values, so repeated scaling
 * never compounds. A proxy style scales check marks, scroll bars and spin or combo arrows by the
 * `pageScale` property of the nearest page above the widget. `SqueezeInto` places every control in
 * proportion once the page is smaller than its layouts allow: it switches the layouts off until
 * `Unsqueeze` turns them on again.
 */
#include "ui/PageScaling.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLayout>
#include <QListWidget>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <cmath>

namespace {

// Where each control keeps its base look.
const char* const BasePoints = "basePointSize";
const char* const BasePixels = "basePixelSize";
const char* const BaseMinimum = "baseMinimumSize";
const char* const BaseMaximum = "baseMaximumSize";
const char* const BaseMargins = "baseMargins";
const char* const BaseSpacing = "baseSpacing";
const char* const BaseSection = "baseMinimumSection";
// 0 scales the font and the size limits, 1 scales the font only, and 2 leaves both alone (see
// `SizedByPage`).
const char* const OwnSize = "sizedByPage";
const char* const FittedColumns = "fittedColumns";
const char* const Digits = "widthInDigits";
const char* const Entries = "fitToEntries"; // 1: at most as high as the entries, 2: exactly

// Rounds to the nearest whole number, halves away from zero: 7 at 1.5 gives 10.5 and so 11.
int Scaled(int base, double scale)
{
    return int(std::lround(base * scale));
}

// The controls of the page itself: none of a window of its own (a dialog the page made), none of
// Qt's own inner parts.
bool OnPage(const QWidget* w, const QWidget* root)
{
    // Walks up from the widget to `root`. It fails on any window in between (a dialog parented to
    // the page) or on a part whose name starts with `qt_`.
    for (const QWidget* p = w; p && p != root; p = p->parentWidget())
        if (p->isWindow() || p->objectName().startsWith(QLatin1String("qt_"))) return false;
    return true;
}

bool HasBaseFont(const QWidget* w)
{
    return w->property(BasePoints).isValid() || w->property(BasePixels).isValid();
}

// Keeps the font size of a control with a font of its own (or of the page itself) as its base,
// before any font of the page has been scaled.
void KeepBaseFont(QWidget* w, bool own)
{
    // Returns at once if a base is already kept, so a font scaled earlier never becomes the base.
    // A non-root control that inherits its font is skipped, so it keeps following its parent.
    if (HasBaseFont(w) || (!own && !w->testAttribute(Qt::WA_SetFont))) return;
    const QFont font = w->font();
    // A font set in pixels reports no point size (below zero), so its pixel size is kept instead.
    if (font.pointSizeF() > 0)
        w->setProperty(BasePoints, font.pointSizeF());
    else
        w->setProperty(BasePixels, font.pixelSize());
}

// The font never goes below 1: a base of 9 pt at 0.5 gives 4.5 pt, and a base of 1 px at 0.3 gives
// 1 px.
void ScaleFont(QWidget* w, double scale)
{
    if (!HasBaseFont(w)) return; // it takes its parent's
    QFont font = w->font();
    if (const QVariant points = w->property(BasePoints); points.isValid())
        font.setPointSizeF(std::max(1.0, points.toDouble() * scale));
    else
        font.setPixelSize(std::max(1, Scaled(w->property(BasePixels).toInt(), scale)));
    // Setting an unchanged font is skipped to avoid change events. It is still set when the widget
    // has no font of its own, so that its children inherit the scaled one.
    if (font != w->font() || !w->testAttribute(Qt::WA_SetFont)) w->setFont(font);
}

// The base minimum and maximum are stored on the first call. `QWIDGETSIZE_MAX` stays unbounded,
// while other limits scale: a minimum of 100×20 at 0.8 becomes 80×16.
void ScaleSizes(QWidget* w, double scale)
{
    if (!w->property(BaseMinimum).isValid()) {
        w->setProperty(BaseMinimum, w->minimumSize());
        w->setProperty(BaseMaximum, w->maximumSize());
    }
    const QSize min = w->property(BaseMinimum).toSize(), max = w->property(BaseMaximum).toSize();
    const auto scaledMax = [scale](int base) {
        return base >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : Scaled(base, scale);
    };
    w->setMinimumSize(Scaled(min.width(), scale), Scaled(min.height(), scale));
    w->setMaximumSize(scaledMax(max.width()), scaledMax(max.height()));
    // The style gives a button with a caption 80 pixels at least, whatever its font: a button
    // needs only its caption and margins, so a small page stays as wide as its captions.
    if (auto* button = qobject_cast<QPushButton*>(w); button && min.width() == 0) {
        // The margins are the style's button margin plus a frame on each side. The minimum is the
        // smaller of the style's hint and the caption plus these margins.
        const int margins = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) +
                            2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        w->setMinimumWidth(
            std::min(button->sizeHint().width(),
                     button->fontMetrics().horizontalAdvance(button->text()) + margins));
    }
}

// Takes the header's base minimum column width once, then derives the row height from the grid's
// current font. For this reason `ScalePage` calls it after the fonts are scaled.
void ScaleGrid(QTableWidget* grid, double scale)
{
    QHeaderView* columns = grid->horizontalHeader();
    if (!columns->property(BaseSection).isValid())
        columns->setProperty(BaseSection, columns->minimumSectionSize());
    columns->setMinimumSectionSize(Scaled(columns->property(BaseSection).toInt(), scale));
    QHeaderView* rows = grid->verticalHeader();
    const int height = GridRowHeight(grid);
    // The minimum row height is only ever lowered to the new height, so a smaller font can shrink
    // the rows.
    rows->setMinimumSectionSize(std::min(height, rows->minimumSectionSize()));
    rows->setDefaultSectionSize(height);
    // Rows that share the grid's height: never lower than their text.
    if (rows->sectionResizeMode(0) == QHeaderView::Stretch)
        grid->setMinimumHeight(height * grid->rowCount() + 2 * grid->frameWidth());
    // Only interactive rows get each height set; fixed or content-sized rows are left to their
    // mode.
    if (rows->sectionResizeMode(0) != QHeaderView::Interactive) return;
    for (int r = 0; r < grid->rowCount(); ++r)
        grid->setRowHeight(r, height);
    // A grid made as high as its rows stays so.
    const QSize min = grid->property(BaseMinimum).toSize(),
                max = grid->property(BaseMaximum).toSize();
    // This relies on `ScaleSizes` having stored the base limits; `ScalePage` runs it first on
    // every grid it passes here.
    if (min.height() > 0 && min.height() == max.height()) FitGridHeight(grid);
}

void ScaleLayout(QLayout* layout, double scale)
{
    // A grid or form layout keeps its two spacings as a `QSize`, which replaces the single value
    // stored just above.
    if (!layout->property(BaseMargins).isValid()) {
        layout->setProperty(BaseMargins, QVariant::fromValue(layout->contentsMargins()));
        layout->setProperty(BaseSpacing, layout->spacing());
        if (auto* grid = qobject_cast<QGridLayout*>(layout))
            layout->setProperty(BaseSpacing,
                                QSize(grid->horizontalSpacing(), grid->verticalSpacing()));
        if (auto* form = qobject_cast<QFormLayout*>(layout))
            layout->setProperty(BaseSpacing,
                                QSize(form->horizontalSpacing(), form->verticalSpacing()));
    }
    const QMargins m = layout->property(BaseMargins).value<QMargins>();
    layout->setContentsMargins(Scaled(m.left(), scale), Scaled(m.top(), scale),
                               Scaled(m.right(), scale), Scaled(m.bottom(), scale));
    const QVariant spacing = layout->property(BaseSpacing);
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        grid->setHorizontalSpacing(Scaled(spacing.toSize().width(), scale));
        grid->setVerticalSpacing(Scaled(spacing.toSize().height(), scale));
    } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        form->setHorizontalSpacing(Scaled(spacing.toSize().width(), scale));
        form->setVerticalSpacing(Scaled(spacing.toSize().height(), scale));
    } else if (spacing.toInt() >= 0) {
        // A spacing below zero means the style's default and is left alone.
        layout->setSpacing(Scaled(spacing.toInt(), scale));
    }
}

} // namespace

namespace {

// The sizes a control has from its font's measures rather than from its base look.
void FitToContent(QWidget* w)
{
    // The digits, the frame and the text's margins.
    if (const int digits = w->property(Digits).toInt(); digits > 0)
        w->setMaximumWidth(w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * digits +
                           2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) +
                           6);
    auto* list = qobject_cast<QListWidget*>(w);
    // Only lists marked by `FitListToEntries` (1 or 2) are sized here.
    const int entries = w->property(Entries).toInt();
    if (!list || entries == 0) return;
    const QFontMetrics metrics = list->fontMetrics();
    int widest = 0;
    bool checks = false;
    for (int i = 0; i < list->count(); ++i) {
        widest = std::max(widest, metrics.horizontalAdvance(list->item(i)->text()));
        checks = checks || (list->item(i)->flags() & Qt::ItemIsUserCheckable);
    }
    const QStyle* style = list->style();
    // The width is the widest entry, both frames and four average characters of slack, plus the
    // check mark when any entry is checkable.
    int width = widest + 2 * list->frameWidth() + 4 * metrics.averageCharWidth();
    if (checks) width += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, list);
    // A list that may be shorter than its entries gets room for a vertical scroll bar; an exact
    // one never needs it.
    if (entries == 1) width += style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setFixedWidth(width);
    // On an empty list the row hint is negative and the count is zero, so the height is just the
    // frames plus 2.
    const int height =
        std::max(1, list->sizeHintForRow(0)) * list->count() + 2 * list->frameWidth() + 2;
    if (entries == 2)
        list->setFixedHeight(height);
    else
        list->setMaximumHeight(height);
}

} // namespace

// The width is the digit '0' times `digits`, two frames and 6: with a 7 px digit, 5 digits and a 1
// px frame, that is 35 + 2 + 6 = 43.
void WidthInDigits(QWidget* field, int digits)
{
    field->setProperty(Digits, digits);
    FitToContent(field);
}

void FitListToEntries(QListWidget* list, bool exact)
{
    // Marked as sized by the page, so `ScalePage` scales the font but never resets the width
    // fitted here.
    SizedByPage(list);
    list->setProperty(Entries, exact ? 2 : 1);
    FitToContent(list);
}

namespace {

const char* const ScaleProperty = "pageScale";

// The style of the pages: the application's, with the marks of check boxes and radio buttons and
// the scroll bars at the scale of the page they stand on, as its texts are.
class PageStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    // Only the listed metrics scale with the page, and never below 1 pixel; all others come from
    // the base style.
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        const int base = QProxyStyle::pixelMetric(metric, option, widget);
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing:
        case PM_ScrollBarExtent:
        case PM_ButtonMargin:
            return std::max(1, Scaled(base, ScaleOf(widget)));
        default:
            return base;
        }
    }

    // The arrows of spin boxes and combo boxes as wide as the page's scale makes them; the text
    // field gives up what they take.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        const QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        // The arrows grow leftwards by `more` and the text field gives up the same width, so the
        // control's total width is unchanged here. `sizeFromContents` widens the hint by the same
        // amount.
        const int more = ArrowsWider(control, option, widget);
        if (more == 0) return rect;
        const bool arrows = control == CC_SpinBox ? part == SC_SpinBoxUp || part == SC_SpinBoxDown
                                                  : part == SC_ComboBoxArrow;
        const bool field =
            part == (control == CC_SpinBox ? SC_SpinBoxEditField : SC_ComboBoxEditField);
        if (arrows) return rect.adjusted(-more, 0, 0, 0);
        if (field) return rect.adjusted(0, 0, -more, 0);
        return rect;
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize hint = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* complex = qstyleoption_cast<const QStyleOptionComplex*>(option);
        if (type == CT_SpinBox) hint.rwidth() += ArrowsWider(CC_SpinBox, complex, widget);
        if (type == CT_ComboBox) hint.rwidth() += ArrowsWider(CC_ComboBox, complex, widget);
        return hint;
    }

private:
    // How much wider the arrows of a spin box or combo box are at its page's scale.
    int ArrowsWider(ComplexControl control, const QStyleOptionComplex* option,
                    const QWidget* widget) const
    {
        if (!option || (control != CC_SpinBox && control != CC_ComboBox)) return 0;
        const double scale = ScaleOf(widget);
        // At scale 1 or below there is nothing to add, so the arrows keep the base style's width.
        if (scale <= 1) return 0; // smaller arrows would be hard to hit
        const QRect arrows = QProxyStyle::subControlRect(
            control, option, control == CC_SpinBox ? SC_SpinBoxUp : SC_ComboBoxArrow, widget);
        // An arrow 16 pixels wide at scale 1.5 is 24 wide, so 8 is added.
        return Scaled(arrows.width(), scale) - arrows.width();
    }

    // Reads the nearest ancestor carrying the page's scale. A widget on no scaled page gets 1, and
    // with it the base metrics.
    static double ScaleOf(const QWidget* w)
    {
        for (; w; w = w->parentWidget())
            if (const QVariant scale = w->property(ScaleProperty); scale.isValid())
                return scale.toDouble();
        return 1;
    }
};

QStyle* ThePageStyle()
{
    // One style is shared by every page and parented to the application. The guarded pointer
    // clears if the style is deleted, and a new one is made on the next call.
    static QPointer<QStyle> style;
    if (!style) {
        // The base is a fresh instance of the application's style, because the proxy takes
        // ownership of the style it wraps.
        style = new PageStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void ScalePage(QWidget* root, double scale)
{
    // Stored on the root so that the page style can find it for every control below.
    root->setProperty(ScaleProperty, scale);
    QList<QWidget*> controls{root};
    for (QWidget* w : root->findChildren<QWidget*>())
        if (OnPage(w, root)) controls << w;
    for (QWidget* w : controls) {
        const int own = w->property(OwnSize).toInt();
        // Every base font is taken before any font changes, because scaling a parent's font
        // changes what its inheriting children report.
        if (own < 2) KeepBaseFont(w, w == root);
    }
    for (QWidget* w : controls) {
        const int own = w->property(OwnSize).toInt();
        // The style is set only when it differs, since each `setStyle` repolishes the widget.
        if (w->style() != ThePageStyle()) w->setStyle(ThePageStyle());
        if (own < 2) ScaleFont(w, scale);
        if (own < 1) ScaleSizes(w, scale);
        FitToContent(w);
    }
    // Layouts with no parent widget (layouts nested inside layouts) are scaled too; those under a
    // window of their own are skipped.
    for (QLayout* layout : root->findChildren<QLayout*>())
        if (!layout->parentWidget() || OnPage(layout->parentWidget(), root))
            ScaleLayout(layout, scale);
    // The grids' rows once their fonts are set.
    for (QTableWidget* grid : root->findChildren<QTableWidget*>())
        if (OnPage(grid, root) && grid->property(OwnSize).toInt() == 0) ScaleGrid(grid, scale);
}

// With `font` true the control keeps its font as well as its size (2); otherwise only its size
// (1).
void SizedByPage(QWidget* w, bool font)
{
    w->setProperty(OwnSize, font ? 2 : 1);
}

// Returns the current font with the stored base size. A control with no stored base gets its font
// unchanged.
QFont BaseFont(const QWidget* w)
{
    QFont font = w->font();
    if (const QVariant points = w->property(BasePoints); points.isValid())
        font.setPointSizeF(points.toDouble());
    else if (const QVariant pixels = w->property(BasePixels); pixels.isValid())
        font.setPixelSize(pixels.toInt());
    return font;
}

// The font's line height plus 4 pixels: a 15-pixel font gives rows of 19.
int GridRowHeight(const QTableWidget* grid)
{
    return QFontMetrics(grid->font()).height() + 4;
}

namespace {

// Owned by the watched widget, so it is deleted with it. A burst of resizes in one event-loop turn
// makes a single callback on the next turn.
class ResizeWatch : public QObject {
public:
    ResizeWatch(QWidget* watched, std::function<void()> resized)
        : QObject(watched), resized_(std::move(resized))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && !pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                resized_();
            });
        }
        // The event is never consumed; the widget still gets its resize.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> resized_;
    bool pending_ = false;
};

} // namespace

void OnResized(QWidget* w, std::function<void()> resized)
{
    new ResizeWatch(w, std::move(resized));
}

// The header's length is the sum of the row heights, so the grid is made exactly as high as its
// rows plus its frame.
void FitGridHeight(QTableWidget* grid)
{
    grid->setFixedHeight(grid->verticalHeader()->length() + 2 * grid->frameWidth());
}

namespace {

void SpreadColumns(QTableWidget* grid, const QStringList& samples)
{
    // Each column needs the wider of its sample and its widest non-empty cell (in the cell's own
    // font), plus a focus margin on both sides.
    const int margin =
        2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const QFontMetrics plain(grid->font());
    std::vector<int> need(size_t(grid->columnCount()));
    int sum = 0;
    for (int c = 0; c < grid->columnCount(); ++c) {
        int widest = c < samples.size() ? plain.horizontalAdvance(samples[c]) : 0;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (const QTableWidgetItem* item = grid->item(r, c); item && !item->text().isEmpty())
                widest = std::max(widest, QFontMetrics(item->font().resolve(grid->font()))
                                              .horizontalAdvance(item->text()));
        need[size_t(c)] = widest + margin;
        sum += need[size_t(c)];
    }
    const int room = grid->viewport()->width();
    // Nothing is set when there is nothing to measure or the viewport has no width yet.
    if (sum <= 0 || room <= 0) return;
    const int spare = std::max(0, room - sum), n = grid->columnCount();
    int used = 0;
    for (int c = 0; c < n; ++c) {
        // When the columns don't fit, each shrinks in proportion; otherwise the spare room is
        // shared out. For room 100 and needs of 30, 30 and 30, the spare is 10: the first column
        // gets 34, the second 33 and the last the remaining 33.
        const int width = room < sum ? need[size_t(c)] * room / sum
                                     : need[size_t(c)] + spare / n + (c < spare % n ? 1 : 0);
        // The last column ends with the grid, whatever the rounding left.
        grid->setColumnWidth(c, c + 1 < n ? width : room - used);
        used += width;
    }
}

} // namespace

void FitGridColumns(QTableWidget* grid, const QStringList& samples)
{
    SpreadColumns(grid, samples);
    // The setup below runs only on the first call; later calls just spread the columns again.
    if (grid->property(FittedColumns).toBool()) return;
    grid->setProperty(FittedColumns, true);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum section of 1 lets the proportional shrink go below the style's minimum.
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Spread again, because hiding the scroll bar changes the viewport width.
    SpreadColumns(grid, samples);
    // The watch keeps the samples given on this first call.
    OnResized(grid, [grid, samples] { SpreadColumns(grid, samples); });
}

namespace {

const char* const SqueezedProperty = "squeezed";

// The controls of `page` and its layouts, parents before children.
QList<QWidget*> ControlsOf(QWidget* page)
{
    QList<QWidget*> controls;
    QList<QWidget*> level{page};
    while (!level.isEmpty()) {
        QList<QWidget*> next;
        for (QWidget* w : level)
            for (QObject* o : w->children())
                if (auto* c = qobject_cast<QWidget*>(o); c && OnPage(c, page)) next << c;
        controls << next;
        level = next;
    }
    return controls;
}

QList<QLayout*> LayoutsOf(QWidget* page)
{
    QList<QLayout*> layouts;
    for (QLayout* layout : page->findChildren<QLayout*>())
        if (!layout->parentWidget() || OnPage(layout->parentWidget(), page)) layouts << layout;
    return layouts;
}

} // namespace

bool Squeezed(const QWidget* page)
{
    return page->property(SqueezedProperty).toBool();
}

// Turns the layouts on again and rebuilds the top one. The page's minimum is cleared so that its
// layout decides the size again.
void Unsqueeze(QWidget* page)
{
    if (!Squeezed(page)) return;
    page->setProperty(SqueezedProperty, false);
    page->setMinimumSize(0, 0);
    for (QLayout* layout : LayoutsOf(page))
        layout->setEnabled(true);
    if (QLayout* top = page->layout()) {
        top->invalidate();
        top->activate();
    }
}

// Always starts from the unsqueezed page. Without a layout, or with an empty area, the page is
// left unsqueezed.
void SqueezeInto(QWidget* page, QSize area)
{
    Unsqueeze(page);
    QLayout* top = page->layout();
    if (!top || area.isEmpty()) return;
    const QList<QWidget*> controls = ControlsOf(page);
    // One of two controls that share a place is hidden now: both are placed.
    QList<QWidget*> unhidden;
    // Hidden controls are shown off-screen for the measurement, so that a control sharing a place
    // with another still gets its own place.
    for (QWidget* w : controls)
        if (w->isHidden() && !w->isWindow()) {
            w->setAttribute(Qt::WA_DontShowOnScreen, true);
            w->setVisible(true);
            unhidden << w;
        }
    // The layouts at their minimum (or the area, where that is larger), outside in.
    const QSize natural = area.expandedTo(page->minimumSizeHint());
    // The layouts are laid out at the area or at the page's minimum hint, whichever is larger per
    // side: an area of 400×300 with a hint of 500×250 gives 500×300.
    top->setGeometry(QRect(QPoint(0, 0), natural));
    for (QWidget* w : controls)
        if (QLayout* layout = w->layout()) layout->setGeometry(w->contentsRect());
    // Each place is recorded in its parent's coordinates.
    QList<QRect> places;
    for (QWidget* w : controls)
        places << w->geometry();
    // The layouts are turned off so that they don't move the controls again once they are placed
    // by hand.
    for (QLayout* layout : LayoutsOf(page))
        layout->setEnabled(false);
    for (QWidget* w : unhidden) {
        w->setVisible(false);
        w->setAttribute(Qt::WA_DontShowOnScreen, false);
    }
    // Every place in proportion, each within its parent as its parent within the page.
    const double fx = double(area.width()) / natural.width();
    // A side where the area already holds the hint gets a factor of 1. With a width factor of 0.8,
    // a place from 100 to 199 becomes 80 to 159, 80 pixels wide.
    const double fy = double(area.height()) / natural.height();
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QRect r = places[i];
        QWidget* w = controls[i];
        // The limits are lifted so that the new geometry is not clamped by them.
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // Both edges are floored, and the right and bottom edges are inclusive, so neighbours meet
        // without overlap; a place is never narrower than 1 pixel.
        const int left = int(std::floor(r.left() * fx)), topEdge = int(std::floor(r.top() * fy));
        w->setGeometry(left, topEdge, std::max(1, int(std::floor(r.right() * fx)) - left + 1),
                       std::max(1, int(std::floor(r.bottom() * fy)) - topEdge + 1));
    }
    // A grid that showed all its rows keeps them in sight.
    for (QWidget* w : controls) {
        auto* grid = qobject_cast<QTableWidget*>(w);
        if (!grid || grid->rowCount() == 0) continue;
        const int rows = grid->verticalHeader()->length();
        const int room = grid->height() - 2 * grid->frameWidth();
        // Only a grid whose rows all fitted in the laid-out page is rescaled. Its rows shrink to
        // its new inner height: rows of 200 pixels in 160 of room each keep 160/200 of their
        // height.
        if (rows <= 0 || rows > natural.height()) continue;
        // The minimum is lowered so that rows shrunk this way are not held at the old minimum.
        grid->verticalHeader()->setMinimumSectionSize(1);
        for (int r = 0; r < grid->rowCount(); ++r)
            grid->setRowHeight(r, std::max(1, grid->rowHeight(r) * room / rows));
    }
    // The page's minimum is set to 1×1 so that its parent can give it any size.
    page->setMinimumSize(1, 1); // its layouts' minimum no longer holds it
    page->setProperty(SqueezedProperty, true);
}
