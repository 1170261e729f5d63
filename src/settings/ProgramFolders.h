#pragma once
// The program's folders inside `ProgramDir`. "Text" and "Graph" are always made; the service
// folders ("Protokol", "Output", "DbKoeff" with "K72" and "Lors") only for the service mode.
// A folder that cannot be made is not reported: the dialogs then simply start elsewhere.

#include <QString>

struct ProgramFolders {
    QString ProgramDir; // with a trailing separator
    QString TextDir;
    QString GraphDir;
    QString ProtokolDir;
    QString OutputDir;
    QString CoeffDir;
    QString NumberDir; // `ProgramDir` at start; the number page may move it

    explicit ProgramFolders(const QString& programDir = QString());
    // Makes "Text" and "Graph" where they are missing.
    void MakeWorkingFolders() const;
    // Makes "Protokol", "Output", "DbKoeff", "DbKoeff/K72" and "DbKoeff/Lors" where missing.
    void MakeServiceFolders() const;
};
