#pragma once
// `ReportCells`: the readings captured for the exhaust test protocol. Columns: 0 "Nмин", 1 "Nпов",
// 2 "Nмин" repeated, 3 "Nпов" repeated; rows in channel order CO, CH, CO2, O2, n, Lambda, NOx,
// Tмас. Each text has at most 6 characters.

#include <QString>
#include <array>

inline constexpr int ReportColumns = 4;
inline constexpr int ReportRows = 8;
using ReportCells = std::array<std::array<QString, ReportRows>, ReportColumns>;
