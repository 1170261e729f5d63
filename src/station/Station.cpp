#include "station/Station.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <iterator>

Station::Station(const QString& programDir)
    : Folders(programDir), System(QStringLiteral("ARM")), Engine(System, Table),
      Probe(System, Engine), Old(System)
{
    Engine.SetOldMechanism(&Old);
    graph_.SetSources({[this] { return GraphOptions(); },
                       [this]() -> std::optional<TReadings> {
                           if (ReadingsStale()) return std::nullopt;
                           return ReadReadings(Table, COCorrected);
                       },
                       [this]() -> const ExhaustReport& { return Report; }});
    // An opened graph file names the vehicle of the report.
    QObject::connect(&graph_, &GraphRecorder::VehicleRead, [this](const DanTexts& texts) {
        Report.VehicleNumber = texts.VehicleNumber;
        Report.Owner = texts.Owner;
    });
    data_.SetReadings([this] {
        const ExchangeState& e = Engine.State();
        return RecordReadings{&Table, e.CellPowerText, e.CellTemperatureText};
    });
}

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
    g.TimerInterval = s.GraphInterval;
    return g;
}
