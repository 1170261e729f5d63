#include "station/Station.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <iterator>

Station::Station(const QString& programDir) : Folders(programDir) {}

QString Station::Load()
{
    Folders.MakeWorkingFolders();
    FirstStart =
        !QFileInfo::exists(QDir(Folders.ProgramDir).filePath(QLatin1String(SettingsFileName)));
    const SettingsLoad settings = LoadSettingsChecked(Folders.ProgramDir);
    Settings = settings.Settings;
    Norms.FillNormDefaults();
    const StateFileContents state = LoadStateFiles(Folders.ProgramDir, Norms);
    if (state.PrinterHeaderLines) PrinterHeaderLines = *state.PrinterHeaderLines;
    if (state.Org) {
        Report.OrgLine1 = state.Org->OrgLine1;
        Report.OrgLine2 = state.Org->OrgLine2;
    }
    if (state.GasList) GasList = *state.GasList;
    QStringList said;
    for (const QString& text : {SettingsLoadMessage(settings), NormsLoadMessage(state)})
        if (!text.isEmpty()) said << text;
    return said.join(QLatin1Char('\n'));
}

bool Station::Save(MessageSink& messages) const
{
    return SaveSettings(Folders.ProgramDir, Settings, Norms,
                        OrgLines{Report.OrgLine1, Report.OrgLine2}, OrgChanged, messages);
}

GraphSettings Station::GraphOptions() const
{
    const TProgramSettings& s = Settings;
    GraphSettings g;
    g.PointsOnScreen = s.PointsOnScreen;
    g.ShiftPercent = s.ShiftPercent;
    g.TotalPoints = s.TotalPoints;
    g.ShiftByOne = s.ShiftByOne() != 0;
    g.StopWhenFull = s.StopWhenFull != 0;
    std::copy(std::begin(s.FullScale), std::end(s.FullScale), g.FullScale.begin());
    return g;
}
