#pragma once
// "График": the value fields under the graph, live readings unless a graph point is shown.

#include "measure/Capture.h"
#include "ui/pages/Page.h"

#include <array>

class QLabel;
class QLineEdit;

class GraphPage : public Page {
    Q_OBJECT
public:
    GraphPage(Station& station, UiSeams& seams);

    // Live readings; left alone while a graph point is shown.
    void ShowReadings(const ReadingFields& texts, bool stale);
    void ShowCOCorrected(bool on);
    ReadingFields Fields() const;

    std::array<QLineEdit*, ChannelCount> GraphEdits{}; // Edit1g..Edit8g
    QLabel* LabelCOg = nullptr;
};
