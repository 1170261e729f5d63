#pragma once
// "Нормы": the norm grid of the selected category group and neutralisation system, the editing of
// the user rows, the idle mode, the categories dialog, and the diagram of seven bar charts that
// `TimerDia` refreshes from the live readings. What is judged and how it looks is decided in
// measure/NormDiagram.h; this page only draws it.

#include "measure/NormDiagram.h"
#include "ui/pages/Page.h"

#include <QTimer>
#include <array>

class QAction;
class QCPAxisRect;
class QCPBars;
class QCPItemLine;
class QCPLayer;
class QCPTextElement;
class QCustomPlot;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class TForm8;

class NormsPage : public Page {
    Q_OBJECT
public:
    NormsPage(Station& station, UiSeams& seams);
    // The grid's columns, rows and font as fractions of the page; the diagram's texts scaled.
    void ShowAtScale(double scale) override;

    // Start-up, once the settings are loaded: the three lists from the settings, the idle mode
    // from the chosen one, the grid and the norm marks.
    void Start();
    // The window's say on whether the diagram runs: "Нормы" shown in the user view and the
    // readings not held. The interval is the settings' diagram interval.
    void SetDiagramRunning(bool on);
    // The options changed: the diagram interval, the colours and the alarm style.
    void ApplyOptions();

    // Handlers.
    void ListBox1kClick(); // the category group
    void ListBox2kClick(); // the neutralisation system
    void ListBox3kClick(); // the idle mode
    void BitBtn8kClick();  // "Изменить", also the grid's "Изменить ячейку"
    void Edit2kAccept();   // Enter or a double click in Edit2k
    void Edit2kCancel();   // Esc
    void BitBtn10Click();  // "Категории"
    void TimerDiaTimer();

    void ShowNormGrid();
    void ShowNormBars();
    void ShowIdleMode();

    TForm8* Categories(); // made on first use

    // The diagram judges by the raised-idle norms. It belongs to this page alone: set from the
    // chosen mode and switched by the automatic mode at the ticks.
    bool NormRaised() const { return normRaised_; }
    // What the diagram shows: the readings of the last tick (zeros before the first) judged
    // against the selected entry in the idle mode in force, and that entry's marks.
    const std::array<NormChart, NormCharts>& Charts() const { return charts_; }
    const NormBars& Bars() const { return bars_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class ChartText;
    static constexpr int MaxMarks = 3;
    NormIdleMode IdleMode() const;
    // The readings judged, with what the analyser has not sent or the silent link has made old
    // left unjudged.
    std::array<NormChart, NormCharts> Judged(const NormEntry& entry) const;
    NormAlarm Alarm() const;
    const NormEntry& SelectedEntry() const;
    void EndEdit();
    void BuildDiagram();
    void FitChoices();
    void FitGrid();
    void ScaleDiagram();
    void DrawMarks();
    void DrawCharts();
    void Replot();

    QTableWidget* StringGrid5n = nullptr;
    QListWidget *ListBox1k = nullptr, *ListBox2k = nullptr, *ListBox3k = nullptr;
    QLineEdit *Edit7 = nullptr, *Edit2k = nullptr;
    QPushButton *BitBtn8k = nullptr, *BitBtn10 = nullptr;
    QAction* ChangeCellItem = nullptr; // "Изменить ячейку"
    QTimer TimerDia{this};

    // The diagram: one plot, a column per chart (title, chart, foot text), in channel order; the
    // value bars are its plottables in that order.
    QCustomPlot* ChartNorms = nullptr;
    std::array<QCPAxisRect*, NormCharts> ChartRects{};
    std::array<QCPBars*, NormCharts> ValueBars{};
    std::array<QCPTextElement*, NormCharts> ChartTitles{}, ChartFeet{};

    bool normRaised_ = false;
    TReadings readings_; // the diagram's own copy, from the last tick
    std::array<NormChart, NormCharts> charts_{};
    NormBars bars_;
    std::array<ChartText*, NormCharts> titles_{};
    QCPLayer* values_ = nullptr; // the bars, the marks and the foot texts, drawn on their own
    std::array<std::array<QCPItemLine*, MaxMarks>, NormCharts> markLines_{};
    int selectedColumn_ = 0; // the grid column an edit changes
    int editColumn_ = 0;     // the column of the edit in progress
    TForm8* categories_ = nullptr;
};
