#include "ui/pages/NormsPage.h"

#include "measure/Grids.h"
#include "ui/GridWidgets.h"
#include "ui/Widgets.h"

#include <QTableWidget>
#include <QVBoxLayout>

NormsPage::NormsPage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetNorms"), station, seams)
{
    auto* layout = new QVBoxLayout(this);
    StringGrid5n = MakeGrid(QStringLiteral("StringGrid5n"), GridHeadings::NormCols,
                            GridHeadings::NormRows, QStringLiteral("Нормы"), this);
    StringGrid5n->setMaximumHeight(110);
    WriteCells(StringGrid5n, GridHeadings::Norms());
    layout->addWidget(StringGrid5n);
    layout->addStretch();
}
