#pragma once
// "Показания": the eight readings in large figures.

#include "measure/Capture.h"
#include "ui/pages/Page.h"

#include <array>

class QLabel;
class QLineEdit;
struct TProgramSettings;

class ReadingsPage : public Page {
    Q_OBJECT
public:
    ReadingsPage(Station& station, UiSeams& seams);

    // `stale`: the values are from before the link went silent; they are greyed and say so.
    void ShowReadings(const ReadingFields& texts, bool stale);
    // "COкор" beside the CO field while the corrected CO is shown.
    void ShowCOCorrected(bool on);
    ReadingFields Fields() const;
    // The options' colours: the fields in the readings' colours (or each in its graph's), the
    // captions in the labels' colour.
    void ApplyColours(const TProgramSettings& s);

private:
    std::array<QLineEdit*, ChannelCount> ReadingEdits{}; // Edit8v..Edit15v
    QLabel* LabelCOv = nullptr;
};
