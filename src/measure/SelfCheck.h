#pragma once
// The self-check of the analyser's optical channels after a coefficient pass: the automatic gain
// (АРУ) of each gas channel, the signal amplitudes and the cuvette temperature against the limits
// of the page "АНАЛИЗ" (`AnalysisLimits` of the settings record), and the one verdict line of the
// adjustment view's status bar. Also the rules around it that are no widget work: editing the
// limits ("Изменить", "Сохранить", "Вернуть") and when "ГЕНЕРИРОВАТЬ" of the number page is
// enabled after a pass (`RefreshAnalysis`). The coefficient listing that `RefreshAnalysis` writes
// into the number page is `PutCoefficientListing` (reports/CoefficientRecords.h).

#include "link/ReadingsTable.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

// Positions in `AnalysisLimits` (TProgramSettings, offset 728): MIN and MAX of each quantity.
namespace AnalysisLimit {
enum Index {
    K7GainMin = 0,
    K7GainMax,
    K7AmplitudeMin,
    K7AmplitudeMax,
    K7OxygenMin,
    K7OxygenMax,
    K7NOxMin,
    K7NOxMax,
    LorsoGainMin,
    LorsoGainMax,
    LorsoAmplitudeMin,
    LorsoAmplitudeMax,
    K7CuvetteMin,
    K7CuvetteMax,
    LorsoCuvetteMin,
    LorsoCuvetteMax,
    Count
};
} // namespace AnalysisLimit
using AnalysisLimitValues = std::array<int32_t, AnalysisLimit::Count>;

// One spin edit of " Настройки анализа ": its control name, its place in `AnalysisLimits`, its
// step, its group (false K7, true Lorso), whether it is the MAX column, and its row's label.
struct AnalysisLimitField {
    QStringView SpinEdit;
    int Index;
    int Step;
    bool Lorso;
    bool Max;
    QStringView Label;
};
// The 16 spin edits, group by group and row by row, MIN before MAX.
extern const std::array<AnalysisLimitField, AnalysisLimit::Count> AnalysisLimitFields;

// Which limits a model of the type list uses. The list items are "   K72", "   K71", " Лорсо",
// "   K73", "    ---" (index 0..4); -1 is no selection.
enum class AnalysisGroup { None, K7, Lorso };
AnalysisGroup AnalysisGroupOf(int modelItem);

// The values the self-check judges, as texts the way they are stored: the gains are the cells of
// the "   АРУ" row of the coefficient grid, the others the texts of the readings table.
struct AnalysisValues {
    QString GainCO, GainCH, GainCO2, GainREF;
    QString AmplitudeCO, AmplitudeCH, AmplitudeCO2, AmplitudeREF; // (1,3) (2,3) (3,3) (8,1)
    QString AmplitudeO2;                                          // (4,3)
    QString AmplitudeNOx;                                         // (7,3), a whole number
    QString CuvetteTemperature;                                   // (12,1)
};
// The values from the readings table; the gains are taken where the coefficient grid takes its
// "   АРУ" row from.
AnalysisValues AnalysisValuesOf(const ReadingsTable& table);

inline constexpr QStringView VerdictGood = u"            ВСЕ ХОРОШО !";
// The verdict line's first text, and its text while the link is down.
inline constexpr QStringView VerdictUnknown = u"                 А вдруг что не так ?";

struct AnalysisVerdict {
    QString Text;
    // 0x00BBGGRR; nothing: the line keeps the colour it has.
    std::optional<uint32_t> Colour;
    bool AllGood = false;
    bool operator==(const AnalysisVerdict&) const = default;
};

// `SelfCheck`. Every failing value adds its item ("АРУ_CO=" ...), its text as stored and ",  ";
// MIN <= value <= MAX passes. No failure: `VerdictGood` in green; else the items in red. A gain or
// NOx amplitude that is not a whole number (an empty cell: the pass did not deliver it) stops the
// check there and is itself a failure: it is named in the red line, never passed as good. With no
// model selected nothing is checked and the line says `VerdictUnknown` in its colour.
AnalysisVerdict SelfCheck(const AnalysisValues& values, AnalysisGroup group,
                          std::span<const int32_t, AnalysisLimit::Count> limits);

// The verdict while the link indicator is red: `VerdictUnknown`, the colour unchanged.
AnalysisVerdict NoLinkVerdict();

// The limits being edited on "АНАЛИЗ". The spin edits show `Shown()`; they are read-only unless
// "Изменить" was pressed.
struct AnalysisLimitsControls {
    bool EditsReadOnly = true;
    bool SaveEnabled = false;   // "Сохранить"
    bool RevertEnabled = false; // "Вернуть"
    bool operator==(const AnalysisLimitsControls&) const = default;
};

class AnalysisLimitsEditor {
public:
    // At start: the edits show the stored limits, read-only.
    explicit AnalysisLimitsEditor(std::span<const int32_t, AnalysisLimit::Count> limits);

    const AnalysisLimitValues& Shown() const { return shown_; }
    bool Editing() const { return editing_; }
    AnalysisLimitsControls Controls() const;

    // "Изменить".
    void Change() { editing_ = true; }
    // A value typed into the spin edit `index`: taken when editing and a whole number (blanks
    // around allowed); otherwise false and the edit is to show `Shown()[index]` again.
    bool Edit(int index, const QString& text);
    // "Сохранить": the shown values become the limits (they reach ZORG_LITE.dat at close).
    void Save(std::span<int32_t, AnalysisLimit::Count> limits);
    // "Вернуть": the edits show the stored limits again; what was typed is dropped.
    void Revert(std::span<const int32_t, AnalysisLimit::Count> limits);

private:
    AnalysisLimitValues shown_{};
    bool editing_ = false;
};

// "ГЕНЕРИРОВАТЬ" of the number page: enabled at the end of every coefficient pass except the first
// one after the link came up, and disabled again 5 s later by `Timer7` unless "Изменить" holds it.
class GenerateGate {
public:
    static constexpr int Timer7Interval = 5000; // ms, one shot

    bool Enabled() const { return enabled_; }
    bool Held() const { return held_; }

    // `RefreshAnalysis` after a pass: enables from the second pass on and sets the mark. True when
    // `Timer7` is to be started (not while held).
    bool CoefficientPassDone();
    // `Timer7` expired: disabled unless held meanwhile.
    void Timer7Expired();
    // The identity answer after "Связь", and a click on the verdict line: the next pass counts as
    // the first.
    void ClearMark() { marked_ = false; }
    // "Изменить" of the number page: enabled, and held enabled.
    void Hold();
    // "Текущий": disabled and no longer held.
    void Release();
    // "Обновить" in the adjustment view: disabled until a pass ends.
    void RefreshStarted() { enabled_ = false; }

private:
    bool enabled_ = false;
    bool held_ = false;
    bool marked_ = false;
};
