#pragma once
// `TProgramSettings`: the program's one settings record, kept in ZORG_LITE.dat as exactly 840
// bytes. The struct is laid out as the file is, field for field; the static_asserts below make a
// field at a wrong offset a compile error. On disk every field is little-endian whatever the host.
//
// Colours are 0x00BBGGRR (red in the low byte). Fields named `ReservedNNN` (NNN = byte offset) are
// not interpreted by this program: they are kept as read and written back unchanged, so a file
// shared with other versions of the program loses nothing.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>

struct TProgramSettings {
    static constexpr int32_t ValidMark = 30;
    // `ServiceMode` shows the view switch "нал\пол" only with this value.
    static constexpr int32_t ServiceModeOn = 255;
    // `DebugPages` shows the debug pages and menus only with this value.
    static constexpr int32_t DebugPagesOn = 80734;
    // The two values of `ShiftByOneWord`; "SB" in the high half, so no stray word passes for one.
    static constexpr int32_t ShiftByOneOff = 0x53420000, ShiftByOneOn = 0x53420001;

    int32_t FormatMark = ValidMark;
    int32_t Reserved4 = 1;
    int32_t NormGroup = 0;    // `NormTable` group, ListBox1k
    int32_t NormRow = 0;      // `NormTable` row, ListBox2k
    int32_t NormIdleMode = 0; // ListBox3k: 0 minimum, 1 raised, 2 automatic switching
    int32_t AlarmStyle = 1;   // "Сигнализация превышения"
    uint32_t ReadingsBackColour = 0xFF9D9D;
    uint32_t PointerColour = 0x004000;
    int32_t StartLinkAtStartup = 1;
    int32_t Reserved36 = 0;
    int32_t Reserved40[2] = {1, 1};
    int32_t Reserved48 = 0;
    int32_t Reserved52 = 1;
    int32_t PointsOnScreen = 250;
    int32_t ShiftPercent = 25;
    int32_t TotalPoints = 1000;
    int32_t IndIntervalFast = 1000; // ms, readings display in exchange modes 1 and 4
    int32_t IndIntervalSlow = 1000; // ms, the other modes (SpinEdit2Ind "Данные")
    int32_t GraphInterval = 1000;
    int32_t Mechanism = 1;       // RadioGroup1 "Механизм" item
    int32_t AdjustmentPage = 0;  // active page of the adjustment view
    int32_t FixedPort = 1;       // COM1..COM8; also the port the instrument model starts with
    uint32_t PortChoiceMode = 1; // 0 fixed port, 1 poll the marked ports, 2 all ports
    int32_t LineWidth = 2;
    int32_t Reserved100[7] = {};
    // Font and background of the first eight coloured fields of the analysis page, as pairs.
    uint32_t AnalysisColours[16] = {
        0x000000, 0x00FFFF, // "данные"
        0x000000, 0xFFFF00, // " отмет."
        0x000000, 0x00FF00, // "коэфф."
        0x000000, 0x80FF80, // " время"
        0x000000, 0x6CB6FF, // "  дата"
        0x000000, 0xC0DCC0, // "таб.коэ."
        0x000000, 0xF0CAA6, // "  прот."
        0xFFFF00, 0x800000, // " отлад."
    };
    int32_t Reserved192[8] = {};
    int32_t SeriesHidden[8] = {}; // channel order
    int32_t Reserved256 = 1;
    int32_t StopWhenFull = 0;
    int32_t UserPage = 0; // active page of the user view
    int32_t Reserved268[5] = {};
    uint32_t ReadingsFontColour = 0x0000FF;
    uint32_t ChartBackColour = 0xFFD5E7;
    uint32_t LabelsFontColour = 0xFF0000;
    uint32_t LabelsBackColour = 0xC0C0C0;
    int32_t Reserved304 = 0x800000;
    int32_t ReadingsLikeGraphs = 1;
    int32_t PortAuto = 1; // hidden check box "  Авто" of the port dialog; stored, never acted on
    int32_t PortMask = 255; // bit i = COM(i+1) is polled
    int32_t WindowMaximised = 1;
    int32_t ServiceMode = 32768;
    int32_t Reserved328 = 0;
    int32_t WindowTop = 0; // normal-state geometry
    int32_t WindowLeft = 0;
    int32_t WindowHeight = 300;
    int32_t WindowWidth = 400;
    int32_t Reserved348[2] = {1, 2};
    int32_t DebugPages = 0xFF0000;
    int32_t Reserved360[3] = {10, 10, 478};
    int32_t CopyToNumGen = 0; // "Копия в NumGen"
    // CO %, CH ppm, CO2 %, O2 %, Lambda×10, n rpm, NOx ppm, Tмас °C: Lambda comes before n here.
    int32_t FullScale[8] = {5, 2000, 20, 25, 20, 6000, 4000, 100};
    int32_t Reserved408[7] = {};
    // "Сдвиг на одну точку" in a word of its own: `ShiftByOneOff` or `ShiftByOneOn`. Files of
    // older versions hold 0 here and keep the option in the ninth row mark (see `ShiftByOne`).
    int32_t ShiftByOneWord = ShiftByOneOn;
    int32_t RowMarks[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}; // CheckListBox2 "1".."11"
    int32_t ColumnMarks[6] = {1, 1, 1, 1, 1, 1}; // CheckListBox1, the six signal columns
    int32_t ExtraMarks[3] = {1, 1, 1}; // CheckListBox3 " Дата", " Время", " Коммент."
    int32_t Reserved520 = 1;
    int32_t Reserved524[4] = {};
    int32_t OnePoint = 0;
    int32_t RecordInterval = 1; // whole seconds
    int32_t LastViewUser = 1;   // 1 = closed in the user view, 0 = in the adjustment view
    int32_t DiagramInterval = 1000;
    uint32_t ChoiceFontColour = 0x008000; // " выбор" field of the analysis page
    uint32_t ChoiceBackColour = 0xFFB7FF;
    int32_t CountdownSeconds = 30; // SpinEdit11Z
    int32_t Reserved568 = 0;
    int32_t LegendHidden = 0;
    uint32_t ChartFontColour = 0xFF0000;
    int32_t PrinterAddressOld = 0; // CheckBox9p
    int32_t Reserved584[4] = {};
    // CO, CH, CO2, O2, n, Lambda, NOx, Tмас: n comes before Lambda here.
    uint32_t SeriesColour[8] = {0x800080, 0x00FFFF, 0xFF0000, 0xFFFF00,
                                0x00FF00, 0x008080, 0x4080FF, 0x008000};
    int32_t Reserved632 = 0x00FFFF;
    uint32_t DateTimeFontColour = 0xFF0080;
    uint32_t HeaderFontColour = 0x00FFFF;
    uint32_t ReportFontColour = 0x000000;
    int32_t Reserved648[2] = {0x800000, 0xFFFF00};
    int32_t Reserved656[3] = {};
    uint32_t DateTimeBackColour = 0xC6C6FF;
    uint32_t HeaderBackColour = 0xFFFF24;
    uint32_t ReportBackColour = 0xAED7FF;
    int32_t Reserved680[4] = {0x008080, 0x008080, 0xFFFFFF, 0xFFFFFF};
    int32_t CalibrationDateChecked = 0;
    int32_t CalibrationTimeChecked = 0;
    int32_t Vernik9 = 0; // "Верник 9" (CheckBox8n)
    int32_t SharedNumbers = 0; // "Общие номера": the number file lives in its own shared folder
    int32_t Reserved712[4] = {};
    // MIN/MAX pairs of the analysis page, in file order:
    // K7 АРУ, K7 amplitude×1000, K7 O2 amplitude×1000, K7 NOx amplitude,
    // Lorso АРУ, Lorso amplitude×1000, K7 cuvette temperature, Lorso cuvette temperature.
    int32_t AnalysisLimits[16] = {1, 254, 2500, 3500, 2500, 3500, 25, 2000,
                                  1, 254, 2500, 3500, 15,   50,   15, 50};
    int32_t Reserved792[8] = {};
    double CalibrationDate = 0.0; // days since 30 December 1899, as the date picker keeps it
    double CalibrationTime = 0.0; // fraction of a day

    // The graph's "Сдвиг на одну точку". Older versions kept it in the data recording's ninth row
    // mark, which the close overwrites with that row's tick; it now has its own word. A word
    // without either value (a record from an older file) still means the ninth row mark.
    bool ShiftByOne() const
    {
        if (ShiftByOneWord == ShiftByOneOn) return true;
        if (ShiftByOneWord == ShiftByOneOff) return false;
        return RowMarks[8] != 0;
    }
    void SetShiftByOne(bool on) { ShiftByOneWord = on ? ShiftByOneOn : ShiftByOneOff; }

    bool operator==(const TProgramSettings&) const = default;
};

// The file is the record's image: nothing may move.
static_assert(std::is_standard_layout_v<TProgramSettings>);
static_assert(std::is_trivially_copyable_v<TProgramSettings>);
static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8);
static_assert(sizeof(TProgramSettings) == 840);
#define ZORG_AT(field, offset) static_assert(offsetof(TProgramSettings, field) == (offset), #field)
ZORG_AT(FormatMark, 0);
ZORG_AT(Reserved4, 4);
ZORG_AT(NormGroup, 8);
ZORG_AT(NormRow, 12);
ZORG_AT(NormIdleMode, 16);
ZORG_AT(AlarmStyle, 20);
ZORG_AT(ReadingsBackColour, 24);
ZORG_AT(PointerColour, 28);
ZORG_AT(StartLinkAtStartup, 32);
ZORG_AT(Reserved36, 36);
ZORG_AT(Reserved40, 40);
ZORG_AT(Reserved48, 48);
ZORG_AT(Reserved52, 52);
ZORG_AT(PointsOnScreen, 56);
ZORG_AT(ShiftPercent, 60);
ZORG_AT(TotalPoints, 64);
ZORG_AT(IndIntervalFast, 68);
ZORG_AT(IndIntervalSlow, 72);
ZORG_AT(GraphInterval, 76);
ZORG_AT(Mechanism, 80);
ZORG_AT(AdjustmentPage, 84);
ZORG_AT(FixedPort, 88);
ZORG_AT(PortChoiceMode, 92);
ZORG_AT(LineWidth, 96);
ZORG_AT(Reserved100, 100);
ZORG_AT(AnalysisColours, 128);
ZORG_AT(Reserved192, 192);
ZORG_AT(SeriesHidden, 224);
ZORG_AT(Reserved256, 256);
ZORG_AT(StopWhenFull, 260);
ZORG_AT(UserPage, 264);
ZORG_AT(Reserved268, 268);
ZORG_AT(ReadingsFontColour, 288);
ZORG_AT(ChartBackColour, 292);
ZORG_AT(LabelsFontColour, 296);
ZORG_AT(LabelsBackColour, 300);
ZORG_AT(Reserved304, 304);
ZORG_AT(ReadingsLikeGraphs, 308);
ZORG_AT(PortAuto, 312);
ZORG_AT(PortMask, 316);
ZORG_AT(WindowMaximised, 320);
ZORG_AT(ServiceMode, 324);
ZORG_AT(Reserved328, 328);
ZORG_AT(WindowTop, 332);
ZORG_AT(WindowLeft, 336);
ZORG_AT(WindowHeight, 340);
ZORG_AT(WindowWidth, 344);
ZORG_AT(Reserved348, 348);
ZORG_AT(DebugPages, 356);
ZORG_AT(Reserved360, 360);
ZORG_AT(CopyToNumGen, 372);
ZORG_AT(FullScale, 376);
ZORG_AT(Reserved408, 408);
ZORG_AT(ShiftByOneWord, 436);
ZORG_AT(RowMarks, 440);
ZORG_AT(ColumnMarks, 484);
ZORG_AT(ExtraMarks, 508);
ZORG_AT(Reserved520, 520);
ZORG_AT(Reserved524, 524);
ZORG_AT(OnePoint, 540);
ZORG_AT(RecordInterval, 544);
ZORG_AT(LastViewUser, 548);
ZORG_AT(DiagramInterval, 552);
ZORG_AT(ChoiceFontColour, 556);
ZORG_AT(ChoiceBackColour, 560);
ZORG_AT(CountdownSeconds, 564);
ZORG_AT(Reserved568, 568);
ZORG_AT(LegendHidden, 572);
ZORG_AT(ChartFontColour, 576);
ZORG_AT(PrinterAddressOld, 580);
ZORG_AT(Reserved584, 584);
ZORG_AT(SeriesColour, 600);
ZORG_AT(Reserved632, 632);
ZORG_AT(DateTimeFontColour, 636);
ZORG_AT(HeaderFontColour, 640);
ZORG_AT(ReportFontColour, 644);
ZORG_AT(Reserved648, 648);
ZORG_AT(Reserved656, 656);
ZORG_AT(DateTimeBackColour, 668);
ZORG_AT(HeaderBackColour, 672);
ZORG_AT(ReportBackColour, 676);
ZORG_AT(Reserved680, 680);
ZORG_AT(CalibrationDateChecked, 696);
ZORG_AT(CalibrationTimeChecked, 700);
ZORG_AT(Vernik9, 704);
ZORG_AT(SharedNumbers, 708);
ZORG_AT(Reserved712, 712);
ZORG_AT(AnalysisLimits, 728);
ZORG_AT(Reserved792, 792);
ZORG_AT(CalibrationDate, 824);
ZORG_AT(CalibrationTime, 832);
#undef ZORG_AT

inline constexpr char SettingsFileName[] = "ZORG_LITE.dat";

// The record's 840 bytes as they stand in the file.
QByteArray SettingsToBytes(const TProgramSettings& settings);

// The first 840 bytes as a record; nothing when there are fewer or the format mark is not 30. A
// record of an older file, without the word of "Сдвиг на одну точку", takes the option from the
// ninth row mark, where that file kept it.
std::optional<TProgramSettings> SettingsFromBytes(QByteArrayView bytes);

// The range one interpreted field of the record must lie in; a value outside it is damage (a
// stray write, a file from elsewhere) and gives way to the field's default.
struct SettingsRange {
    const char* Name; // UTF-8, as the user knows the setting from its control
    double Min;       // inclusive; whole numbers are exact in a double
    double Max;
    double (*Get)(const TProgramSettings&);
    void (*Reset)(TProgramSettings&); // the default-constructed record's value
};

// Every interpreted field of the record, in file order. The options dialogs may bound their
// controls by the same ranges.
std::span<const SettingsRange> SettingsRanges();

// Puts every field outside its range back to its default, and the graph's points on screen and
// total points both when there are more on screen than in all. Returns the names of the fields
// reset, in file order; the rest of the record, the reserved words included, is left as it was.
QStringList ResetOutOfRange(TProgramSettings& settings);

// What the start-up got from ZORG_LITE.dat, with what the user should hear about it once.
struct SettingsLoad {
    TProgramSettings Settings;
    QStringList ResetFields;  // names of the fields that were out of range and took the default
    bool FileDamaged = false; // a file was there but no settings could be read from it
    QString BadCopy;          // where the damaged file was kept; empty if none was made
};

// The first 840 bytes as a record with every field in range; `FileDamaged` when there are fewer
// or the format mark is not 30 (the defaults are then used).
SettingsLoad CheckedSettingsFromBytes(QByteArrayView bytes);

// `LoadSettingsChecked`: the record from ZORG_LITE.dat in the folder, fields out of range set to
// their defaults. A file that is there but short, wrongly marked or unreadable is first moved
// aside to ZORG_LITE.dat.bad (then .bad.1, .bad.2 ...; an earlier copy is never replaced), so
// the close's rewrite with the defaults destroys nothing. No file, or a folder in its place,
// simply gives the defaults.
SettingsLoad LoadSettingsChecked(const QString& programDir);

// The one message for the user about the load, in Russian; empty when there is nothing to say.
QString SettingsLoadMessage(const SettingsLoad& load);

// `LoadSettings`: `LoadSettingsChecked` for callers that tell the user nothing.
TProgramSettings LoadSettings(const QString& programDir);

// Replaces ZORG_LITE.dat in the folder safely; false when it could not be written (the old file,
// if any, is then untouched).
bool WriteSettingsFile(const QString& programDir, const TProgramSettings& settings);
