#include "settings/DisplayOptions.h"

#include <algorithm>
#include <iterator>
#include <qnamespace.h>

namespace {

using S = TProgramSettings;

template <auto Member> int32_t& FieldOf(S& s)
{
    return s.*Member;
}

template <int Index> int32_t& FullScaleOf(S& s)
{
    return s.FullScale[Index];
}

// One row per field: the formatter would pack them.
// clang-format off
constexpr OptionNumber Numbers[] = {
    {"SpinEdit8", "CO,%", OptionsPage::Scale, 1, 20, 1, true, FullScaleOf<0>},
    {"SpinEdit9", "CH,ppm", OptionsPage::Scale, 100, 10000, 100, true, FullScaleOf<1>},
    {"SpinEdit10", "CO2,%", OptionsPage::Scale, 1, 50, 1, true, FullScaleOf<2>},
    {"SpinEdit11", "O2,%", OptionsPage::Scale, 1, 30, 1, true, FullScaleOf<3>},
    {"SpinEdit12", "Lam*0,1", OptionsPage::Scale, 1, 50, 1, true, FullScaleOf<4>},
    {"SpinEdit13", "N,об\\мин", OptionsPage::Scale, 100, 25000, 100, true, FullScaleOf<5>},
    {"SpinEdit18", "NOx,ppm", OptionsPage::Scale, 100, 5000, 100, true, FullScaleOf<6>},
    {"SpinEdit19", "Тмас,град", OptionsPage::Scale, 10, 150, 10, true, FullScaleOf<7>},
    {"SpinEdit3", "Интервал заполнения графика,мсек", OptionsPage::Graph, 100, 20000, 100, true, FieldOf<&S::GraphInterval>},
    {"SpinEdit4", "Точек времени на экране (масшт.)", OptionsPage::Graph, 50, 2000, 50, true, FieldOf<&S::PointsOnScreen>},
    {"SpinEdit5", "Сдвиг по заполнении экрана,%", OptionsPage::Graph, 1, 90, 1, true, FieldOf<&S::ShiftPercent>},
    {"SpinEdit6", "Всего точек времени", OptionsPage::Graph, 50, 100000, 50, true, FieldOf<&S::TotalPoints>},
    {"SpinEdit7", "Толщина линий графиков", OptionsPage::Graph, 1, 5, 1, true, FieldOf<&S::LineWidth>},
    {"SpinEdit1", "Показания", OptionsPage::Readings, 100, 5000, 100, true, FieldOf<&S::IndIntervalFast>},
    {"SpinEdit2", "Диаграмма", OptionsPage::Norms, 1000, 5000, 100, false, FieldOf<&S::DiagramInterval>},
};
// clang-format on

// `value` ÷ `divisor` mod 1000, in three digits.
QString Thousands(int64_t value, int64_t divisor)
{
    return QStringLiteral("%1").arg(value / divisor % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

int OptionsPageFor(int userPage)
{
    switch (userPage) {
    case 0: // "Показания"
    case 3: // "Принтер"
        return int(OptionsPage::Readings);
    case 1: // " Отчет "
        return int(OptionsPage::Scale);
    case 2: // "График"
        return int(OptionsPage::Graph);
    case 4: // "Нормы"
        return int(OptionsPage::Norms);
    default:
        return -1;
    }
}

std::span<const OptionNumber> OptionNumbers()
{
    return Numbers;
}

bool KeyResetsToMinimum(int key, bool keypad)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Space:
    case Qt::Key_Delete:
    case Qt::Key_Minus: // the main keyboard's and the keypad's
    case Qt::Key_Equal:
        return true;
    case Qt::Key_Plus:
        return keypad;
    default:
        return false;
    }
}

QString FileSizeText(int64_t bytes)
{
    if (bytes < 1000) return QString::number(bytes);
    if (bytes <= 999999)
        return QString::number(bytes / 1000) + QLatin1Char('.') + Thousands(bytes, 1);
    return QString::number(bytes / 1000000) + QLatin1Char('.') + Thousands(bytes, 1000) +
           QLatin1Char('.') + Thousands(bytes, 1);
}

FillEstimate GraphFillEstimate(int32_t totalPoints, int32_t intervalMs)
{
    // A .dan file holds a 66-byte head and 22 bytes per point.
    const int64_t size = 22 * (int64_t(totalPoints) + 3);
    const int64_t ms = int64_t(totalPoints) * intervalMs;
    const int64_t hours = ms / 3600000;
    const int64_t seconds = ms / 1000 % 3600;
    return {QStringLiteral("   Max.размер файла (*.dan):  ") + FileSizeText(size) +
                QStringLiteral("  байт"),
            QStringLiteral("   Время заполнения:  %1 час. %2 мин. %3 сек.")
                .arg(hours)
                .arg(seconds / 60)
                .arg(seconds % 60)};
}

void LoadOptionDefaults(TProgramSettings& s)
{
    TProgramSettings d;
    for (const OptionNumber& n : Numbers)
        n.At(s) = n.At(d);
    s.AlarmStyle = d.AlarmStyle;
    s.PointerColour = d.PointerColour;
    s.SetShiftByOne(true);
    s.StopWhenFull = d.StopWhenFull;
    s.LegendHidden = d.LegendHidden;
    s.ChartBackColour = d.ChartBackColour;
    s.ChartFontColour = d.ChartFontColour;
    std::copy(std::begin(d.SeriesColour), std::end(d.SeriesColour), std::begin(s.SeriesColour));
    s.ReadingsFontColour = d.ReadingsFontColour;
    s.ReadingsBackColour = d.ReadingsBackColour;
    s.LabelsFontColour = d.LabelsFontColour;
    s.ReadingsLikeGraphs = d.ReadingsLikeGraphs;
    s.ReportFontColour = d.ReportFontColour;
    s.ReportBackColour = d.ReportBackColour;
    s.HeaderFontColour = d.HeaderFontColour;
    s.HeaderBackColour = d.HeaderBackColour;
    s.DateTimeFontColour = d.DateTimeFontColour;
    s.DateTimeBackColour = d.DateTimeBackColour;
}

void LoadAnalysisColourDefaults(TProgramSettings& s)
{
    const TProgramSettings d;
    std::copy(std::begin(d.AnalysisColours), std::end(d.AnalysisColours),
              std::begin(s.AnalysisColours));
    s.ChoiceFontColour = d.ChoiceFontColour;
    s.ChoiceBackColour = d.ChoiceBackColour;
    s.IndIntervalSlow = d.IndIntervalSlow;
}

QString OptionsProblem(const TProgramSettings& settings)
{
    TProgramSettings s = settings; // the accessors reach into a record they may change
    for (const OptionNumber& n : Numbers) {
        const int32_t value = n.At(s);
        if (value < n.Min || value > n.Max)
            return QStringLiteral("«%1»: допустимы значения от %2 до %3.")
                .arg(QString::fromUtf8(n.Caption))
                .arg(n.Min)
                .arg(n.Max);
    }
    if (!settings.ShiftByOne() && settings.PointsOnScreen * settings.ShiftPercent / 100 < 1)
        return QStringLiteral("Сдвиг по заполнении экрана на %1 % от %2 точек меньше одной точки: "
                              "график не сдвигался бы.")
            .arg(settings.ShiftPercent)
            .arg(settings.PointsOnScreen);
    return {};
}
