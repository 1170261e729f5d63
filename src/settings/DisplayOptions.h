#pragma once
// The rules behind the options dialog "Опции" and the colour group of "АНАЛИЗ", without widgets:
// the number fields with their ranges, the fill estimate of a graph, the defaults the dialogs
// load, the checks a set of options passes before it is stored, and the dialog's page for each
// page of the user view.

#include "settings/ProgramSettings.h"

#include <QString>
#include <cstdint>
#include <span>

// The dialog's pages, in order.
enum class OptionsPage { Scale = 0, Graph = 1, Readings = 2, Norms = 3 };

// The page "Опции" opens on from the user view's page (0 "Показания" ... 4 "Нормы"); -1: the
// page it showed last.
int OptionsPageFor(int userPage);

// A number field of the dialog: its control, its caption, its range and the step of its arrows,
// and the setting it edits. The ranges are those the settings' load check holds the fields to.
struct OptionNumber {
    const char* Control; // "SpinEdit3"
    const char* Caption; // UTF-8
    OptionsPage Page;
    int32_t Min, Max, Step;
    bool KeyFilter; // keys that would empty the field bring it to its minimum
    int32_t& (*At)(TProgramSettings&);
};
std::span<const OptionNumber> OptionNumbers();

// Backspace, Space, Delete, the keypad's plus or minus, or the main keyboard's "=" or "-"
// (Qt key codes): released in a number field, the field takes its minimum.
bool KeyResetsToMinimum(int key, bool keypad);

// `Memo9`: how large the .dan file of a full graph is and how long the graph takes to fill.
struct FillEstimate {
    QString SizeLine; // "   Max.размер файла (*.dan):  22.066  байт"
    QString TimeLine; // "   Время заполнения:  0 час. 16 мин. 40 сек."
};
FillEstimate GraphFillEstimate(int32_t totalPoints, int32_t intervalMs);
// Bytes with a point between thousands: "999", "22.066", "2.200.066".
QString FileSizeText(int64_t bytes);

// "Настройки по умолчанию.": every setting of the dialog at its default ("Сдвиг на одну точку"
// ticked); the labels' background, which the dialog only keeps, stays as it is.
void LoadOptionDefaults(TProgramSettings& settings);
// "По умолч." of the colour group: the nine colour pairs and the "Данные" interval.
void LoadAnalysisColourDefaults(TProgramSettings& settings);

// What keeps a set of options from being stored, in the words the user is told; empty when it
// may be stored. A value outside its field's range, or a shift too small to move the view by one
// point, would stop the graph or a timer. More points on screen than in all is no problem: the
// screen then has room to spare beside the whole graph.
QString OptionsProblem(const TProgramSettings& settings);
