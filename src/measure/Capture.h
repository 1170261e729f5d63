#pragma once
// "Зап.Nмин" / "Зап.Nпов": the shown reading texts go into the report's cells.

#include "exhaust/ReportCells.h"
#include "measure/Readings.h"

#include <array>

using ReadingFields = std::array<QString, ChannelCount>;

// Column 0 (Nмин) or 1 (Nпов), or 2 / 3 while "повторная" is ticked.
int CaptureColumn(bool raisedIdle, bool repeated);

// Whether a capture may take the fields of the page shown: not while they hold values from
// before the link went silent, unless the graph page shows a recorded point.
inline bool CaptureAllowed(bool fieldsStale, bool readingsPageActive, bool graphFrozen)
{
    return !fieldsStale || (!readingsPageActive && graphFrozen);
}

// `StoreCapture`: the readings page's fields while that page is active, else the graph page's
// fields (live readings or the values at a clicked graph point), each trimmed and cut to 6.
void StoreCapture(ReportCells& cells, int column, bool readingsPageActive,
                  const ReadingFields& readingsPage, const ReadingFields& graphPage);
