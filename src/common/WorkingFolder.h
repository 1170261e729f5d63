#pragma once
// `ProgramDir`, the folder where the program keeps its settings, state files and sub-folders.
// A portable install keeps them beside the executable; an install the user cannot write to (under
// /usr, "Program Files") keeps them in the user's data folder instead; "--home DIR" chooses the
// folder outright. The folder is made if it is missing.

#include <QString>

// `homeOption` is the value of "--home" (empty when not given). `userDataDir` stands in for the
// system's data folder (QStandardPaths::AppDataLocation, which depends on the application's name);
// empty means that folder. The result is absolute, without a trailing separator.
QString WorkingFolder(const QString& executableDir, const QString& homeOption,
                      const QString& userDataDir = QString());

// The folder of the documents an installed program brings (<prefix>/share/zorg-lite beside
// <prefix>/bin); empty for a program run from where it was built or unpacked. An installed program
// never keeps its files beside the executable, not even when run by the superuser.
QString InstalledDataDir(const QString& executableDir);

// True when a file can actually be created in the folder; permission bits alone do not say so
// (read-only mounts, the superuser, network drives).
bool IsWritableFolder(const QString& dir);
