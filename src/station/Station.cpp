#include "station/Station.h"

Station::Station(const QString& programDir)
    : Folders(programDir), System(QStringLiteral("ARM")), Engine(System, Table),
      Probe(System, Engine)
{
}

void Station::Load()
{
    Folders.MakeWorkingFolders();
    Settings = LoadSettings(Folders.ProgramDir);
    Norms.FillNormDefaults();
    const StateFileContents state = LoadStateFiles(Folders.ProgramDir, Norms);
    if (state.PrinterHeaderLines) PrinterHeaderLines = *state.PrinterHeaderLines;
    if (state.Org) Org = *state.Org;
    if (state.GasList) GasList = *state.GasList;
}

bool Station::Save(MessageSink& messages) const
{
    return SaveSettings(Folders.ProgramDir, Settings, Norms, Org, OrgChanged, messages);
}
