#pragma once
// The colours of the adjustment view, on "АНАЛИЗ": nine samples, each with a "ШРИФТ" and a "ФОН"
// button, confirmed with "ОК" (then painted onto the grids, lists and text areas of the
// adjustment pages), dropped with "Отмена", or set back with "По умолч.". Beside them the
// indication interval of the signals ("Данные"), which the same "ОК" confirms.

#include "ui/ColourSample.h"
#include "ui/pages/Page.h"

#include <array>

class QLineEdit;
class QPushButton;
class QSpinBox;
struct TProgramSettings;

class ColourGroup : public Page {
    Q_OBJECT
public:
    // Samples in the order the settings keep their pairs: the eight of `AnalysisColours`, then
    // " выбор".
    static constexpr int Samples = 9;

    ColourGroup(Station& station, UiSeams& seams, QWidget* parent = nullptr);

    void BitBtn3CClick(); // "ОК": the samples and the interval stored, the colours painted
    void BitBtn2CClick(); // "Отмена": the samples and the interval from the settings again
    void BitBtn1CClick(); // "По умолч.": the defaults into the samples and the interval
    void ColourButtonClick(int sample, ColourPart part);

signals:
    // The stored colours are to be painted onto their controls (`Panel10DblClick`).
    void ColoursStored();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowColours(const TProgramSettings& s);

    std::array<QLineEdit*, Samples> Edits{}; // Edit1C ... Edit7C, Edit9C, Edit8C
    std::array<QPushButton*, Samples> FontButtons{}, BackButtons{};
    QPushButton *BitBtn1C = nullptr, *BitBtn2C = nullptr, *BitBtn3C = nullptr;
    QSpinBox* SpinEdit2Ind = nullptr;
};
