// The ranges of the settings record's interpreted fields, in one table. A field outside its range
// was not written by this program's controls: it takes its default, which for a timer interval
// also means the display can never stand still on an absurd interval read from a damaged file.

#include "exhaust/NormTable.h"
#include "settings/ProgramSettings.h"

#include <cstdint>
#include <limits>

namespace {

using S = TProgramSettings;

template <auto Member> constexpr SettingsRange Field(const char* name, double min, double max)
{
    return {name, min, max, [](const S& s) { return double(s.*Member); },
            [](S& s) { s.*Member = S{}.*Member; }};
}

template <auto Member, int Index>
constexpr SettingsRange Item(const char* name, double min, double max)
{
    return {name, min, max, [](const S& s) { return double((s.*Member)[Index]); },
            [](S& s) { (s.*Member)[Index] = (S{}.*Member)[Index]; }};
}

// A check box, a radio item pair, a visible/hidden mark: the program writes only 0 and 1.
constexpr double Off = 0, On = 1;
// 0x00BBGGRR: anything in the top byte is not a colour.
constexpr double Black = 0, White = 0xFFFFFF;
// A switch with one magic value: every other value just means "off", so no value is damage.
constexpr double AnyMin = std::numeric_limits<int32_t>::min();
constexpr double AnyMax = std::numeric_limits<int32_t>::max();
// Screen coordinates and sizes as window systems keep them (16-bit); the show step still fits
// the window to the desktop.
constexpr double CoordMin = -32768, CoordMax = 32767;
// The analysis limits are only compared with the instrument's values; six digits hold every
// sensible limit, and a garbled word lies far outside.
constexpr double LimitMin = -999999, LimitMax = 999999;
// Days from 30 December 1899 (the record's zero) to 31 December 9999.
constexpr double LastDay = 2958465;

constexpr int UserPages = 5; // "Показания", " Отчет ", "График", "Принтер", "Нормы"
constexpr int AdjustmentPages = 7; // "ДАННЫЕ" ... " НОМЕР "
constexpr int Ports = 64;          // COM1 ... COM64

// The recording interval in whole seconds, as its entry keeps it: 0 for an entry below one
// second ("0", "0,5"; the timer then waits), up to the longest interval the record timer can
// count in milliseconds.
constexpr double LongestRecordInterval = std::numeric_limits<int32_t>::max() / 1000;

// One row per field: the formatter would pack them.
// clang-format off
constexpr SettingsRange Ranges[] = {
    Field<&S::NormGroup>("нормы: группа ТС", 0, NormTable::Groups - 1),
    Field<&S::NormRow>("нормы: система нейтрализации", 0, NormTable::Rows - 1),
    Field<&S::NormIdleMode>("нормы: режим холостого хода", 0, 2),
    Field<&S::AlarmStyle>("сигнализация превышения", 0, 4),
    Field<&S::ReadingsBackColour>("цвет фона показаний", Black, White),
    Field<&S::PointerColour>("цвет указателей", Black, White),
    Field<&S::StartLinkAtStartup>("связь со старта программы", Off, On),
    Field<&S::PointsOnScreen>("точек времени на экране", 50, 2000),
    Field<&S::ShiftPercent>("сдвиг по заполнении экрана", 1, 90),
    Field<&S::TotalPoints>("всего точек времени", 50, 100000),
    Field<&S::IndIntervalFast>("интервал индикации «Показания»", 100, 5000),
    Field<&S::IndIntervalSlow>("интервал индикации «Данные»", 100, 5000),
    Field<&S::GraphInterval>("интервал заполнения графика", 100, 20000),
    Field<&S::Mechanism>("механизм", 0, 1),
    Field<&S::AdjustmentPage>("страница вида наладчика", 0, AdjustmentPages - 1),
    // The port dialog offers COM1..COM8, but every port the line can open is a working choice.
    Field<&S::FixedPort>("фиксированный порт", 1, Ports),
    Field<&S::PortChoiceMode>("выбор порта", 0, 2),
    Field<&S::LineWidth>("толщина линий графиков", 1, 5),
    Item<&S::AnalysisColours, 0>("цвет шрифта «данные»", Black, White),
    Item<&S::AnalysisColours, 1>("цвет фона «данные»", Black, White),
    Item<&S::AnalysisColours, 2>("цвет шрифта «отмет.»", Black, White),
    Item<&S::AnalysisColours, 3>("цвет фона «отмет.»", Black, White),
    Item<&S::AnalysisColours, 4>("цвет шрифта «коэфф.»", Black, White),
    Item<&S::AnalysisColours, 5>("цвет фона «коэфф.»", Black, White),
    Item<&S::AnalysisColours, 6>("цвет шрифта «время»", Black, White),
    Item<&S::AnalysisColours, 7>("цвет фона «время»", Black, White),
    Item<&S::AnalysisColours, 8>("цвет шрифта «дата»", Black, White),
    Item<&S::AnalysisColours, 9>("цвет фона «дата»", Black, White),
    Item<&S::AnalysisColours, 10>("цвет шрифта «таб.коэ.»", Black, White),
    Item<&S::AnalysisColours, 11>("цвет фона «таб.коэ.»", Black, White),
    Item<&S::AnalysisColours, 12>("цвет шрифта «прот.»", Black, White),
    Item<&S::AnalysisColours, 13>("цвет фона «прот.»", Black, White),
    Item<&S::AnalysisColours, 14>("цвет шрифта «отлад.»", Black, White),
    Item<&S::AnalysisColours, 15>("цвет фона «отлад.»", Black, White),
    Item<&S::SeriesHidden, 0>("скрытие графика CO", Off, On),
    Item<&S::SeriesHidden, 1>("скрытие графика CH", Off, On),
    Item<&S::SeriesHidden, 2>("скрытие графика CO2", Off, On),
    Item<&S::SeriesHidden, 3>("скрытие графика O2", Off, On),
    Item<&S::SeriesHidden, 4>("скрытие графика N", Off, On),
    Item<&S::SeriesHidden, 5>("скрытие графика Lambda", Off, On),
    Item<&S::SeriesHidden, 6>("скрытие графика NOx", Off, On),
    Item<&S::SeriesHidden, 7>("скрытие графика Тмас", Off, On),
    Field<&S::StopWhenFull>("по заполнении всего графика", 0, 1),
    Field<&S::UserPage>("страница вида пользователя", 0, UserPages - 1),
    Field<&S::ReadingsFontColour>("цвет шрифта показаний", Black, White),
    Field<&S::ChartBackColour>("цвет фона графика", Black, White),
    Field<&S::LabelsFontColour>("цвет шрифта обозначений", Black, White),
    Field<&S::LabelsBackColour>("цвет фона обозначений", Black, White),
    Field<&S::ReadingsLikeGraphs>("цвет как у графиков", Off, On),
    Field<&S::PortAuto>("порт «Авто»", Off, On),
    Field<&S::PortMask>("порты для опроса", 0, 0xFF), // COM1..COM8, bit 0 = COM1
    Field<&S::WindowMaximised>("окно развернуто", Off, On),
    Field<&S::ServiceMode>("вид наладчика", AnyMin, AnyMax),
    Field<&S::WindowTop>("положение окна сверху", CoordMin, CoordMax),
    Field<&S::WindowLeft>("положение окна слева", CoordMin, CoordMax),
    Field<&S::WindowHeight>("высота окна", 0, CoordMax),
    Field<&S::WindowWidth>("ширина окна", 0, CoordMax),
    Field<&S::DebugPages>("отладочные страницы", AnyMin, AnyMax),
    Field<&S::CopyToNumGen>("копия в NumGen", Off, On),
    Item<&S::FullScale, 0>("вся шкала CO", 1, 20),
    Item<&S::FullScale, 1>("вся шкала CH", 100, 10000),
    Item<&S::FullScale, 2>("вся шкала CO2", 1, 50),
    Item<&S::FullScale, 3>("вся шкала O2", 1, 30),
    Item<&S::FullScale, 4>("вся шкала Lambda", 1, 50),
    Item<&S::FullScale, 5>("вся шкала N", 100, 25000),
    Item<&S::FullScale, 6>("вся шкала NOx", 100, 5000),
    Item<&S::FullScale, 7>("вся шкала Тмас", 10, 150),
    Item<&S::RowMarks, 0>("отметка строки 1", Off, On),
    Item<&S::RowMarks, 1>("отметка строки 2", Off, On),
    Item<&S::RowMarks, 2>("отметка строки 3", Off, On),
    Item<&S::RowMarks, 3>("отметка строки 4", Off, On),
    Item<&S::RowMarks, 4>("отметка строки 5", Off, On),
    Item<&S::RowMarks, 5>("отметка строки 6", Off, On),
    Item<&S::RowMarks, 6>("отметка строки 7", Off, On),
    Item<&S::RowMarks, 7>("отметка строки 8", Off, On),
    Item<&S::RowMarks, 8>("отметка строки 9", Off, On),
    Item<&S::RowMarks, 9>("отметка строки 10", Off, On),
    Item<&S::RowMarks, 10>("отметка строки 11", Off, On),
    Item<&S::ColumnMarks, 0>("отметка столбца CO", Off, On),
    Item<&S::ColumnMarks, 1>("отметка столбца CH", Off, On),
    Item<&S::ColumnMarks, 2>("отметка столбца CO2", Off, On),
    Item<&S::ColumnMarks, 3>("отметка столбца REF", Off, On),
    Item<&S::ColumnMarks, 4>("отметка столбца O2", Off, On),
    Item<&S::ColumnMarks, 5>("отметка столбца NOx", Off, On),
    Item<&S::ExtraMarks, 0>("отметка «Дата»", Off, On),
    Item<&S::ExtraMarks, 1>("отметка «Время»", Off, On),
    Item<&S::ExtraMarks, 2>("отметка «Коммент.»", Off, On),
    Field<&S::OnePoint>("запись по одной точке", Off, On),
    Field<&S::RecordInterval>("интервал записи", 0, LongestRecordInterval),
    Field<&S::LastViewUser>("последний вид", 0, 1),
    Field<&S::DiagramInterval>("интервал диаграммы", 1000, 5000),
    Field<&S::ChoiceFontColour>("цвет шрифта «выбор»", Black, White),
    Field<&S::ChoiceBackColour>("цвет фона «выбор»", Black, White),
    Field<&S::CountdownSeconds>("таймер записи", 1, 100000),
    Field<&S::LegendHidden>("показывать легенду", Off, On),
    Field<&S::ChartFontColour>("цвет шрифта графика", Black, White),
    Field<&S::PrinterAddressOld>("адрес принтера", Off, On),
    Item<&S::SeriesColour, 0>("цвет графика CO", Black, White),
    Item<&S::SeriesColour, 1>("цвет графика CH", Black, White),
    Item<&S::SeriesColour, 2>("цвет графика CO2", Black, White),
    Item<&S::SeriesColour, 3>("цвет графика O2", Black, White),
    Item<&S::SeriesColour, 4>("цвет графика N", Black, White),
    Item<&S::SeriesColour, 5>("цвет графика Lambda", Black, White),
    Item<&S::SeriesColour, 6>("цвет графика NOx", Black, White),
    Item<&S::SeriesColour, 7>("цвет графика Тмас", Black, White),
    Field<&S::DateTimeFontColour>("цвет шрифта даты/времени", Black, White),
    Field<&S::HeaderFontColour>("цвет шрифта заголовка", Black, White),
    Field<&S::ReportFontColour>("цвет шрифта отчета", Black, White),
    Field<&S::DateTimeBackColour>("цвет фона даты/времени", Black, White),
    Field<&S::HeaderBackColour>("цвет фона заголовка", Black, White),
    Field<&S::ReportBackColour>("цвет фона отчета", Black, White),
    Field<&S::CalibrationDateChecked>("отметка даты калибровки", Off, On),
    Field<&S::CalibrationTimeChecked>("отметка времени калибровки", Off, On),
    Field<&S::Vernik9>("Верник 9", Off, On),
    Field<&S::SharedNumbers>("общие номера", Off, On),
    Item<&S::AnalysisLimits, 0>("АРУ K7 MIN", LimitMin, LimitMax),
    Item<&S::AnalysisLimits, 1>("АРУ K7 MAX", LimitMin, LimitMax),
    Item<&S::AnalysisLimits, 2>("амплитуда K7 MIN", LimitMin, LimitMax),
    Item<&S::AnalysisLimits, 3>("амплитуда K7 MAX", LimitMin, LimitMax),
    Item<&S::AnalysisLimits, 4>("кислород K7 MIN", LimitMin, LimitMax),
    Item<&S::AnalysisLimits, 5>("кислород K7 MAX", LimitMin, LimitMax),
    Item<&S::AnalysisLimits, 6>("NOx K7 MIN", LimitMin, LimitMax),
    Item<&S::AnalysisLimits, 7>("NOx K7 MAX", LimitMin, LimitMax),
    Item<&S::AnalysisLimits, 8>("АРУ Lorso MIN", LimitMin, LimitMax),
    Item<&S::AnalysisLimits, 9>("АРУ Lorso MAX", LimitMin, LimitMax),
    Item<&S::AnalysisLimits, 10>("амплитуда Lorso MIN", LimitMin, LimitMax),
    Item<&S::AnalysisLimits, 11>("амплитуда Lorso MAX", LimitMin, LimitMax),
    Item<&S::AnalysisLimits, 12>("Ткюв K7 MIN", LimitMin, LimitMax),
    Item<&S::AnalysisLimits, 13>("Ткюв K7 MAX", LimitMin, LimitMax),
    Item<&S::AnalysisLimits, 14>("Ткюв Lorso MIN", LimitMin, LimitMax),
    Item<&S::AnalysisLimits, 15>("Ткюв Lorso MAX", LimitMin, LimitMax),
    // A NaN or an endless date fails both comparisons and is reset as well.
    Field<&S::CalibrationDate>("дата калибровки", 0, LastDay),
    Field<&S::CalibrationTime>("время калибровки", 0, 1), // a fraction of a day
};
// clang-format on

bool InRange(const SettingsRange& range, const TProgramSettings& settings)
{
    const double value = range.Get(settings);
    return value >= range.Min && value <= range.Max;
}

} // namespace

std::span<const SettingsRange> SettingsRanges()
{
    return Ranges;
}

QStringList ResetOutOfRange(TProgramSettings& settings)
{
    QStringList reset;
    for (const SettingsRange& range : Ranges) {
        if (InRange(range, settings)) continue;
        range.Reset(settings);
        reset << QString::fromUtf8(range.Name);
    }
    return reset;
}
