#pragma once
// "АНАЛИЗ": the limits of the self-check (" Настройки анализа "), the self-check after every
// coefficient pass with its verdict line, and `Timer7`, which takes "ГЕНЕРИРОВАТЬ" of the number
// page back 5 s after a pass. A double click on "MAX" arms the hidden gesture that shows the debug
// pages.

#include "measure/SelfCheck.h"
#include "ui/pages/Page.h"

#include <QTimer>
#include <array>
#include <cstdint>
#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;

class AnalysisPage : public Page {
    Q_OBJECT
public:
    AnalysisPage(Station& station, UiSeams& seams);

    // The start-up: the spin edits show the stored limits, read-only.
    void Start();
    // `panel` under the limits of the self-check, above the page's free space (the colours of the
    // adjustment view).
    void PlaceUnderLimits(QWidget* panel);

    // `RefreshAnalysis`, at the end of every coefficient pass: the self-check while the link is
    // up (else the verdict line says it cannot tell), then "ГЕНЕРИРОВАТЬ" of the number page as
    // the pass allows it, and `Timer7`.
    void RefreshAnalysis();
    // `SelfCheck`: the values of the pass against the limits of the chosen model.
    void SelfCheck();

    void BitBtn1AClick(); // "Изменить"
    void BitBtn2AClick(); // "Сохранить"
    void BitBtn3AClick(); // "Вернуть"
    void Timer7Timer();

    // The number page's side of "ГЕНЕРИРОВАТЬ" (`GenerateGate`); each change is signalled by
    // `GenerateEnabledChanged`.
    bool GenerateEnabled() const { return gate_.Enabled(); }
    void HoldGenerate();           // "Изменить": enabled and held so
    void ReleaseGenerate();        // "Текущий": disabled, no longer held
    void CoefficientPassStarted(); // "Обновить": disabled until the pass ends, the line cleared
    // The analyser identified itself after "Связь": the next pass counts as the first.
    void ClearFirstRefreshMark() { gate_.ClearMark(); }
    // A click on the verdict line: the next pass counts as the first, and "Обновить" is due.
    void Label2SClick();

signals:
    void Label23ADblClicked();
    // The verdict line's text, and its colour unless it keeps the one it has.
    void VerdictChanged(const QString& text, std::optional<uint32_t> bgr);
    void GenerateEnabledChanged(bool enabled);
    // The verdict line was clicked: a new coefficient pass ("Обновить" of the number page).
    void RefreshRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowLimits();
    void SpinEditChanged(int field, int value);

    // In the order of `AnalysisLimitFields`.
    std::array<QSpinBox*, AnalysisLimit::Count> SpinEdits{};
    QPushButton *BitBtn1A = nullptr, *BitBtn2A = nullptr, *BitBtn3A = nullptr;
    QLabel* Label23A = nullptr;
    QTimer Timer7{this};

    AnalysisLimitsEditor editor_;
    GenerateGate gate_;
    bool showing_ = false;
};
