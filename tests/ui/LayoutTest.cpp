// Every page at every window size from the smallest the window allows: all its controls inside
// the page, no scroll bar, and from 1024 x 768 up every grid cell's text within its column. The
// pictures of every page at three sizes are kept in the build folder for a look.
#include "WindowFixture.h"

#include "ui/PageScaling.h"
#include "ui/pages/CoefficientPage.h"
#include "ui/pages/DataPage.h"
#include "ui/pages/GraphPage.h"
#include "ui/pages/PrinterPage.h"
#include "ui/pages/ReadingsPage.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

struct WindowSize {
    int Width, Height;
    bool Pictures; // kept as pictures
};
constexpr WindowSize WindowSizes[] = {{400, 300, true},  {640, 480, false},  {800, 600, false},
                                      {1024, 768, true}, {1200, 900, false}, {1600, 1200, true}};

// Lets the layouts and the proportion step settle.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The widest texts the grids and fields show: every reading and signal six characters long.
void FillWithLongestValues(TForm1& w)
{
    Station& s = w.Home();
    for (int g = 1; g <= ReadingsTable::Groups; ++g)
        for (int i = 1; i <= ReadingsTable::Items; ++i)
            s.Link().Table().Set(g, i, QStringLiteral("-99.99"));
    w.TimerIndTimer();
    w.Home().IndicationTimer().stop();
    // The widest a reading field shows: six characters with the sign.
    for (int ch = 0; ch < ChannelCount; ++ch)
        ReadingEdit(Part<ReadingsPage>(w), ch)->setText(QStringLiteral("-0,000"));
    for (int ch = 0; ch < ChannelCount; ++ch)
        GraphEdit(Part<GraphPage>(w), ch)->setText(QStringLiteral("-0,000"));
    Part<DataPage>(w)->ShowSignals();
    Part<CoefficientPage>(w)->ShowCoefficients();
    Part<PrinterPage>(w)->ShowClock(QDateTime(QDate(2024, 12, 28), QTime(23, 58, 59)));
}

// A control's name, or its kind, and those of the two above it.
QString Where(const QWidget* w)
{
    QStringList path;
    for (const QWidget* p = w; p && path.size() < 3; p = p->parentWidget())
        path.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className())
                                               : p->objectName());
    return path.join(u'/');
}

// Scroll bars shown anywhere in the window but in the text areas, lists and trees, whose
// content may be longer than any page.
QStringList ShownScrollBars(QWidget* root)
{
    QStringList shown;
    for (QAbstractScrollArea* area : root->findChildren<QAbstractScrollArea*>()) {
        if (!area->isVisibleTo(root)) continue;
        const bool grid = qobject_cast<QTableWidget*>(area) != nullptr;
        const bool page = area->inherits("QScrollArea");
        if (!grid && !page) continue;
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
            if (bar->isVisibleTo(root))
                shown << Where(area) + (bar->orientation() == Qt::Horizontal ? u'-' : u'|');
    }
    return shown;
}

// Controls on the page (shown) that reach out of it; of those inside one another, the outermost.
QStringList OutsideControls(QWidget* page)
{
    QStringList outside;
    const QRect inside = page->rect();
    const auto out = [&](const QWidget* c) {
        return !inside.contains(QRect(c->mapTo(page, QPoint(0, 0)), c->size()));
    };
    for (QWidget* c : page->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(page) || c->isWindow()) continue;
        if (c->parentWidget() != page && out(c->parentWidget())) continue;
        const QRect r(c->mapTo(page, QPoint(0, 0)), c->size());
        if (!inside.contains(r))
            outside << QStringLiteral("%1 at %2,%3 %4x%5")
                           .arg(Where(c))
                           .arg(r.x())
                           .arg(r.y())
                           .arg(r.width())
                           .arg(r.height());
    }
    return outside;
}

// Cells whose text is wider than their column, or rows below the grid's end.
QStringList CutCells(QWidget* page)
{
    QStringList cut;
    for (QTableWidget* g : page->findChildren<QTableWidget*>()) {
        if (!g->isVisibleTo(page)) continue;
        const int margin =
            2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
        for (int r = 0; r < g->rowCount(); ++r) {
            if (g->rowViewportPosition(r) + g->rowHeight(r) > g->viewport()->height())
                cut << QStringLiteral("%1 row %2 below the end").arg(Where(g)).arg(r);
            for (int c = 0; c < g->columnCount(); ++c) {
                const QTableWidgetItem* item = g->item(r, c);
                if (!item || item->text().isEmpty()) continue;
                const QFont font = item->font().resolve(g->font());
                const int need = QFontMetrics(font).horizontalAdvance(item->text()) + margin;
                if (need > g->columnWidth(c))
                    cut << QStringLiteral("%1 (%2,%3) \"%4\" needs %5, has %6")
                               .arg(Where(g))
                               .arg(c)
                               .arg(r)
                               .arg(item->text())
                               .arg(need)
                               .arg(g->columnWidth(c));
            }
        }
    }
    return cut;
}

// Read-only fields whose text is wider than the room inside their frame.
QStringList CutFields(QWidget* page)
{
    QStringList cut;
    for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
        if (!edit->isVisibleTo(page) || !edit->isReadOnly() || edit->text().isEmpty()) continue;
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        const int room = edit->width() - 2 * frame - 4; // the text's own margins
        if (edit->fontMetrics().horizontalAdvance(edit->text()) > room)
            cut << QStringLiteral("%1 \"%2\" in %3").arg(Where(edit), edit->text()).arg(room);
    }
    return cut;
}

QString PictureName(const QTabWidget* tabs, int i)
{
    const QString caption = tabs->tabText(i).trimmed();
    return caption.left(caption.endsWith(u'.') ? caption.size() - 1 : caption.size());
}

} // namespace

TEST_F(Window, EveryPageShowsAllItsControlsAtEverySize)
{
    startQuiet([](TProgramSettings& s) {
        s.ServiceMode = TProgramSettings::ServiceModeOn;
        s.DebugPages = TProgramSettings::DebugPagesOn;
        s.LastViewUser = 1;
        s.WindowMaximised = 0;
    });
    FillWithLongestValues(*w);
    w->show();
    w->FormShow(QSize(1920, 1440));
    const QDir pictures(QStringLiteral(ZORG_SCREENSHOT_DIR));

    for (const WindowSize& size : WindowSizes) {
        SCOPED_TRACE(testing::Message() << size.Width << " x " << size.Height);
        w->resize(size.Width, size.Height);
        Settle();
        w->Panel3DblClick();
        Settle();
        ASSERT_EQ(w->size(), QSize(size.Width, size.Height));
        const QString folder = QStringLiteral("%1x%2").arg(size.Width).arg(size.Height);
        if (size.Pictures) pictures.mkpath(folder);

        for (QTabWidget* tabs : {Control<QTabWidget>(&*w, QStringLiteral("PageControl2")),
                                 Control<QTabWidget>(&*w, QStringLiteral("PageControl1"))}) {
            if (!tabs->isVisible()) w->SwitchViewClick();
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                Settle();
                QWidget* page = tabs->widget(i);
                SCOPED_TRACE(PictureName(tabs, i).toStdString());
                EXPECT_EQ(ShownScrollBars(w.get()), QStringList());
                EXPECT_EQ(OutsideControls(page), QStringList());
                EXPECT_LE(tabs->tabBar()->sizeHint().width(), tabs->width()) << "tab captions";
                if (tabs == Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))) {
                    EXPECT_EQ(
                        OutsideControls(Control<QWidget>(&*w, QStringLiteral("PanelButtons"))),
                        QStringList());
                    EXPECT_LE(
                        Control<QWidget>(&*w, QStringLiteral("PanelButtons"))->geometry().bottom(),
                        Control<QWidget>(&*w, QStringLiteral("PanelButtons"))
                            ->parentWidget()
                            ->height());
                }
                if (size.Width >= 1024) {
                    EXPECT_EQ(CutCells(page), QStringList());
                    EXPECT_EQ(CutFields(page), QStringList());
                }
                if (size.Pictures)
                    w->grab().save(pictures.filePath(folder + u'/' + PictureName(tabs, i) +
                                                     QStringLiteral(".png")));
            }
        }
    }
}

// A page scaled up and back keeps its base look: no font or size is scaled twice.
TEST(PageScaling, APageScaledAndBackHasItsBaseLookAgain)
{
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    auto* digits = new QLineEdit(&page);
    QFont big = digits->font();
    big.setPointSize(20);
    digits->setFont(big);
    digits->setFixedWidth(100);
    auto* plain = new QLineEdit(&page); // takes the page's font
    layout->addWidget(digits);
    layout->addWidget(plain);
    const double base = page.font().pointSizeF();

    ScalePage(&page, 2);
    EXPECT_DOUBLE_EQ(digits->font().pointSizeF(), 40);
    EXPECT_DOUBLE_EQ(plain->font().pointSizeF(), 2 * base);
    EXPECT_EQ(digits->width(), 200);
    EXPECT_EQ(layout->contentsMargins(), QMargins(20, 20, 20, 20));
    EXPECT_EQ(layout->spacing(), 12);
    EXPECT_EQ(BaseFont(digits).pointSizeF(), 20);

    ScalePage(&page, 0.5);
    ScalePage(&page, 1);
    EXPECT_DOUBLE_EQ(digits->font().pointSizeF(), 20);
    EXPECT_DOUBLE_EQ(plain->font().pointSizeF(), base);
    EXPECT_EQ(digits->width(), 100);
    EXPECT_EQ(layout->contentsMargins(), QMargins(10, 10, 10, 10));
}

// A page that needs more room than it has is squeezed into it in proportion, in its order, and
// laid out by its layouts again when it is let go.
TEST(PageScaling, ATooLargePageIsSqueezedInOrderAndLetGo)
{
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    QList<QPushButton*> buttons;
    for (int i = 0; i < 12; ++i)
        layout->addWidget(buttons.emplace_back(new QPushButton(QString::number(i), &page)));
    buttons[5]->hide(); // hidden controls keep a place of their own
    const QSize area(200, page.minimumSizeHint().height() / 2);
    page.resize(area);

    SqueezeInto(&page, area);
    EXPECT_TRUE(Squeezed(&page));
    int below = -1;
    for (QPushButton* b : buttons) {
        EXPECT_TRUE(page.rect().contains(b->geometry())) << b->text().toStdString();
        EXPECT_GT(b->geometry().top(), below) << b->text().toStdString();
        below = b->geometry().bottom();
    }
    EXPECT_FALSE(layout->isEnabled());
    EXPECT_TRUE(buttons[5]->isHidden());

    Unsqueeze(&page);
    EXPECT_FALSE(Squeezed(&page));
    EXPECT_TRUE(layout->isEnabled());
}
