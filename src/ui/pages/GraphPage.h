#pragma once
// "График": the view of the station's graph recorder (`GraphRecorder`): the chart of its points
// (`Chart3`), the cursor that shows a point's values in the value fields, the channel check
// boxes, and the buttons' work that needs the window: the file dialogs, the ".emf" and ".bmp"
// pictures of the chart, and printing. The recording, its timer, its flags and the ".dan" and
// ".txt" files are the recorder's.

#include "measure/Capture.h"
#include "ui/pages/Page.h"

#include <array>

class GraphChart;
class GraphRecorder;
class QCheckBox;
class QLineEdit;

class GraphPage : public Page {
    Q_OBJECT
public:
    GraphPage(Station& station, UiSeams& seams);
    void ShowAtScale(double scale) override;
    QSize minimumSizeHint() const override;

    // Start-up: the options applied, the boxes from the hidden flags, an empty graph.
    void Start();
    // The graph options and looks as the settings hold them, applied at once.
    void ApplySettings();

    // Live readings; left alone while a graph point is shown.
    void ShowReadings(const ReadingFields& texts, bool stale);
    void ShowCOCorrected(bool on);
    ReadingFields Fields() const;

    // The recorder's graph emptied (no question asked).
    void ClearGraph();

    void BitBtn7gClick(); // "Запись"
    void BitBtn6gClick(); // "Останов"
    void BitBtn3gClick(); // "Стереть"
    void BitBtn1gClick(); // "Сохранить"
    void BitBtn2gClick(); // "Открыть"
    void BitBtn4gClick(); // "Печать"
    void Chart3Click(double x);
    void CheckBoxClick(Channel channel, bool on);

    // The chart as a picture of its whole area; `white` paints it on white.
    QImage Picture(bool white);
    // Writes the chart as an enhanced metafile; false with the reason when it could not.
    bool SaveEmf(const QString& path, QString& error);

signals:
    // "Запись" with no link: the demonstration is to take its place.
    void DemonstrationWanted();
    // A graph file was opened: the report's vehicle number and owner are those of the file.
    void ReportDataChanged();
    // The options dialog is wanted on its page `page` (`OptionsPage`): a click on the legend, on
    // an axis, or on a point without values.
    void OptionsRequested(int page);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceChart();

    GraphChart* Chart3 = nullptr;
    QWidget* PanelChannels = nullptr; // beside the chart: the channel boxes and value fields
    std::array<QCheckBox*, ChannelCount> CheckBoxes{}; // CheckBox1..CheckBox8
    std::array<QLineEdit*, ChannelCount> GraphEdits{}; // Edit1g..Edit8g

    GraphRecorder& recorder_;
};
