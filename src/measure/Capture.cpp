#include "measure/Capture.h"

int CaptureColumn(bool raisedIdle, bool repeated)
{
    return (raisedIdle ? 1 : 0) + (repeated ? 2 : 0);
}

void StoreCapture(ReportCells& cells, int column, bool readingsPageActive,
                  const ReadingFields& readingsPage, const ReadingFields& graphPage)
{
    if (column < 0 || column >= ReportColumns) return;
    const ReadingFields& fields = readingsPageActive ? readingsPage : graphPage;
    for (int channel = 0; channel < ChannelCount; ++channel)
        cells[column][channel] = CaptureText(fields[channel]);
}
