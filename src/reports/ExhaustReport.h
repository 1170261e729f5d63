#pragma once
// `ExhaustReport`: the exhaust test protocol of one vehicle at minimum (Nмин) and raised (Nпов)
// idle speed. The record holds what "Оформление данных" entered; `BuildExhaustReport` lays it out
// with the captured `ReportCells` as the fixed-pitch lines the report page shows, saves and
// prints, and `ParseExhaustReport` takes the vehicle data, the decisions and the first analysis'
// cells back out of such lines when a report file is opened.
//
// Columns of the layout, counted from 1: the Nмин cell 28..33, the Nпов cell 41..46, a decision
// from 55; the vehicle number and the owner from 18, the make and the VIN from 42, the additional
// line from 23.

#include "exhaust/ReportCells.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>

// A cell of the table: a captured text, at most this long.
inline constexpr qsizetype ReportCellLength = 6;

// The four decisions. "________" means no decision yet.
inline constexpr QStringView NoDecision = u"________";
inline constexpr QStringView DecisionFit = u"ГОДЕН";
inline constexpr QStringView DecisionUnfit = u"НЕ ГОДЕН";
inline constexpr QStringView DecisionRework = u"НА ДОРАБОТКУ";

// The items of the dialog's "Решение:" lists, in list order. Item 0 is shown with 12 underscores
// but stands for `NoDecision`.
inline constexpr std::array<QStringView, 4> DecisionItems = {u"____________", DecisionFit,
                                                             DecisionUnfit, DecisionRework};

// The list item that shows `decision`: 1..3 for the three decisions, 0 for anything else.
int DecisionItem(QStringView decision);
// The decision an item stands for: item 0 (and an index outside the list) is `NoDecision`.
QString DecisionOfItem(int item);

struct ExhaustReport {
    static constexpr qsizetype TextLength = 64;     // every vehicle and organisation text
    static constexpr qsizetype EntryLength = 15;    // what the dialog accepts, and the report
                                                    // reads back, of the five vehicle texts
    static constexpr qsizetype DecisionLength = 12; // "НА ДОРАБОТКУ"

    // Neutral stand-ins until the station enters its own lines ("Изменить" in the dialog).
    static QString DefaultOrgLine1() { return QStringLiteral("Организация, телефон, факс"); }
    static QString DefaultOrgLine2() { return QString(18, u' ') + QStringLiteral("Адрес"); }

    QString VehicleNumber; // "№ автомобиля:"
    QString Owner;         // "Владелец:"
    QString Make;          // "Марка:"
    QString Vin;           // "VIN"
    QString Additional;    // "Дополнительно:"
    QString OrgLine1 = DefaultOrgLine1();
    QString OrgLine2 = DefaultOrgLine2();
    QString Decision1 = NoDecision.toString(); // "Решение:", the first analysis
    QString Decision2 = NoDecision.toString(); // "Решение 2:", the repeated analysis

    bool operator==(const ExhaustReport&) const = default;
};

// Cuts every text to its slot (64, decisions 12) and turns line breaks into blanks, so that a
// text can never push the lines after it out of their places. The dialog runs it on what it
// stores; the builder works on such a copy.
void CutToLimits(ExhaustReport& report);

// `ClearReportCells`: all 32 cells six blanks, both decisions `NoDecision`; the vehicle data and
// the organisation lines stay.
void ClearReportCells(ReportCells& cells, ExhaustReport& report);

// `BuildExhaustReport`: lines 0..22, and 23..34 (the repeated analysis, columns 2 and 3 of the
// cells) while `repeatShown`. Line 5 carries the date and time of `now` in the system's short
// date and long time formats.
QStringList BuildExhaustReport(const ExhaustReport& report, const ReportCells& cells,
                               bool repeatShown, const QDateTime& now);

// `ParseExhaustReport`: the vehicle texts (15 characters each), both decisions (12) and the cells
// of columns 0 and 1 (6), each trimmed, from their places in `lines`; whatever the lines are, a
// missing or short line gives an empty or shorter text. A decision read as nothing but underscores
// (or nothing at all) is `NoDecision`. The organisation lines and the cells of the repeated
// analysis are not read back and stay as they were.
void ParseExhaustReport(const QStringList& lines, ExhaustReport& report, ReportCells& cells);

// Lines of the layout, numbered from 0, for readers of saved protocols.
namespace ReportLayout {
inline constexpr int DateLine = 5;    // "Дата: ... Время: ..."
inline constexpr int VehicleLine = 6; // "№ автомобиля:" and "Марка:"
inline constexpr int OwnerLine = 7;   // "Владелец:" and "VIN:"
// The repeated analysis has the first one's layout this many lines lower: its table from line
// 27, its decision on line 34.
inline constexpr int RepeatShift = 13;
} // namespace ReportLayout
