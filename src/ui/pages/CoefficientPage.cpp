/*
 * Shows the coefficients in one grid. The headings are written when the page is built,
 * ShowCoefficients rewrites the values from the link's readings, and Cells reads them back cell by
 * cell. The grid's colours come from the settings pair at indices 4 and 5.
 */
#include "ui/pages/CoefficientPage.h"

#include "measure/Grids.h"
#include "station/Station.h"
#include "ui/GridWidgets.h"
#include "ui/Widgets.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

CoefficientPage::CoefficientPage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetCoefficients"), station, seams)
{
    auto* layout = new QVBoxLayout(this);
    SG2 = MakeGrid(QStringLiteral("SG2"), GridHeadings::CoefficientCols,
                   GridHeadings::CoefficientRows, QStringLiteral("Коэффициенты"), this);
    WriteCells(SG2, GridHeadings::Coefficient());
    SG2->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    SG2->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch); // the rows fill the page
    layout->addWidget(SG2);
}

void CoefficientPage::ShowCoefficients()
{
    WriteCells(SG2, CoefficientGridCells(station_.Link().Readings()));
}

void CoefficientPage::ResetSelection()
{
    ResetGridSelection(SG2);
}

GridCells CoefficientPage::Cells() const
{
    return ReadCells(SG2);
}

void CoefficientPage::ApplyColours(const TProgramSettings& s)
{
    // Indices 4 and 5 are pair 2 in ColourGroup's order (2 * 2 and 2 * 2 + 1), which is the
    // "коэфф." sample.
    PaintField(SG2, s.AnalysisColours[4], s.AnalysisColours[5]);
}
