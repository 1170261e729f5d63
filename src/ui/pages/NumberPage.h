#pragma once
// " НОМЕР ": the instrument's coefficients as a listing.

#include "ui/pages/Page.h"

class QPlainTextEdit;
class QWidget;

class NumberPage : public Page {
    Q_OBJECT
public:
    NumberPage(Station& station, UiSeams& seams);

    // One empty line per row of the coefficient grid, and two.
    void Start(int coefficientRows);
    // The page's content is shown only with the debug pages.
    void SetShown(bool on);

    QWidget* Panel4 = nullptr;
    QPlainTextEdit* Memo1N = nullptr;
};
