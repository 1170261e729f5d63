#include "settings/ProgramFolders.h"

#include <QDir>

ProgramFolders::ProgramFolders(const QString& programDir)
{
    ProgramDir = programDir.isEmpty() || programDir.endsWith(QLatin1Char('/'))
                     ? programDir
                     : programDir + QLatin1Char('/');
    TextDir = ProgramDir + QStringLiteral("Text");
    GraphDir = ProgramDir + QStringLiteral("Graph");
    ProtokolDir = ProgramDir + QStringLiteral("Protokol");
    OutputDir = ProgramDir + QStringLiteral("Output");
    CoeffDir = ProgramDir + QStringLiteral("DbKoeff");
    NumberDir = ProgramDir;
}

void ProgramFolders::MakeWorkingFolders() const
{
    QDir().mkpath(TextDir);
    QDir().mkpath(GraphDir);
}

void ProgramFolders::MakeServiceFolders() const
{
    QDir().mkpath(ProtokolDir);
    QDir().mkpath(OutputDir);
    QDir().mkpath(CoeffDir + QStringLiteral("/K72"));
    QDir().mkpath(CoeffDir + QStringLiteral("/Lors"));
}
