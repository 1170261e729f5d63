#pragma once
// "КОЭФФ.": the coefficients of CO, CH and CO2 after a coefficient pass.

#include "ui/pages/Page.h"

class QTableWidget;

class CoefficientPage : public Page {
    Q_OBJECT
public:
    CoefficientPage(Station& station, UiSeams& seams);

    // The pass has ended: its values are in the readings table.
    void ShowCoefficients();
    void ResetSelection();

    QTableWidget* SG2 = nullptr;
};
