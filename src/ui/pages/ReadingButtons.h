#pragma once
// The button column of the readings: pump, zero, fuel type, corrected CO, hold, and the captures
// "Зап.Nмин" / "Зап.Nпов" with "повторная". Instrument commands go out with the next poll.

#include "measure/LinkDisplay.h"
#include "measure/Readings.h"

#include <QWidget>
#include <functional>
#include <optional>

class GraphPage;
class QCheckBox;
class QPushButton;
class ReadingsPage;
class Station;
class UiSeams;

class ReadingButtons : public QWidget {
    Q_OBJECT
public:
    // `userPage` tells which page of the user view is shown: a capture takes its fields.
    ReadingButtons(Station& station, UiSeams& seams, ReadingsPage& readings, GraphPage& graph,
                   std::function<int()> userPage);

    void BitBtn23vClick(); // "Насос"
    void BitBtn24vClick(); // "Ноль"
    void BitBtn1vClick();  // fuel type
    void BitBtn17vClick(); // "COкор"
    void BitBtn18vClick(); // "Стоп" / "Старт"
    void BitBtn25vClick(); // "Зап.Nмин"
    void BitBtn26vClick(); // "Зап.Nпов"

    // The fuel and pump states the analyser reported.
    void ShowStatus(const StatusReflection& status);
    // Green capture buttons while n suits the capture.
    void ShowCaptureHints(const CaptureHints& hints);
    // The seven buttons stand in the user view only.
    void SetButtonsShown(bool on);
    // "повторная" follows the report: ticked when a protocol was opened, unticked when cleared.
    void ShowRepeatTicked(bool ticked);

signals:
    // A capture went into the report's cells.
    void Captured();
    // "Стоп" / "Старт": the readings stand still or run again.
    void HoldChanged();
    // "EDIT" in the context menu of "Запись:": the protocols may be edited by hand.
    void HandEditRequested();
    // "SWITCH" in the same menu: the number page's guarded buttons are unlocked.
    void SwitchRequested();

private:
    void StoreCaptureInto(int column);

    QPushButton *BitBtn23v, *BitBtn24v, *BitBtn1v, *BitBtn17v, *BitBtn18v, *BitBtn25v, *BitBtn26v;
    QCheckBox* CheckBox9g; // "повторная"

    Station& station_;
    UiSeams& seams_;
    ReadingsPage& readings_;
    GraphPage& graph_;
    std::function<int()> userPage_;
    // What the buttons show of the status: it comes with every answer and seldom changes.
    std::optional<StatusReflection> statusShown_;
};
