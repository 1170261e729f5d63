#pragma once
// "Нормы": the norm grid of the vehicle's category.

#include "ui/pages/Page.h"

class QTableWidget;

class NormsPage : public Page {
    Q_OBJECT
public:
    NormsPage(Station& station, UiSeams& seams);

    QTableWidget* StringGrid5n = nullptr;
};
