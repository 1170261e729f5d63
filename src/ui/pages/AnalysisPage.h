#pragma once
// "АНАЛИЗ": the self-check settings. A double click on "MAX" arms the hidden gesture that shows
// the debug pages.

#include "ui/pages/Page.h"

class QLabel;

class AnalysisPage : public Page {
    Q_OBJECT
public:
    AnalysisPage(Station& station, UiSeams& seams);

    QLabel* Label23A = nullptr;

signals:
    void Label23ADblClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
