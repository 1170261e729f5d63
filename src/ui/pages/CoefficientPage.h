#pragma once
// "КОЭФФ.": the coefficients of CO, CH and CO2 after a coefficient pass.

#include "measure/Grids.h"
#include "ui/pages/Page.h"

class QTableWidget;
struct TProgramSettings;

class CoefficientPage : public Page {
    Q_OBJECT
public:
    CoefficientPage(Station& station, UiSeams& seams);

    // The pass has ended: its values are in the readings table.
    void ShowCoefficients();
    void ResetSelection();
    // What the grid shows, cell by cell (the coefficients export takes it).
    GridCells Cells() const;
    // The colour group's "коэфф." colours.
    void ApplyColours(const TProgramSettings& s);

private:
    QTableWidget* SG2 = nullptr;
};
