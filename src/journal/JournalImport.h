#pragma once
// "Импорт": the records of the files the program wrote before it kept a journal, read with the
// program's own readers from the folders Text (exhaust test protocols), Protokol (calibration
// protocols) and DbKoeff with its model folders (coefficient records). A file is recorded once:
// its bytes' hash is the key, so importing again adds only what is new.

#include "journal/JournalRecords.h"
#include "settings/ProgramFolders.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct ImportCounts {
    int Added = 0;
    int AlreadyThere = 0;
    int Unreadable = 0; // could not be read, or is not a record of its folder's kind
    bool operator==(const ImportCounts&) const = default;
};

struct ImportResult {
    ImportCounts Protocols;    // Text
    ImportCounts Calibrations; // Protokol
    ImportCounts Coefficients; // DbKoeff
    QStringList UnreadableFiles;
    ImportCounts Total() const;
};

// What the user is told after an import: how many of each kind were added, were there already,
// and could not be read.
QString ImportSummary(const ImportResult& result);

// The record of one file of the folder's kind, with its file name, hash and time (the one the
// text carries, else the file's); nothing when it cannot be read or is not such a record.
std::optional<JournalEntry> ReadProtocolFileEntry(const QString& path);
std::optional<JournalEntry> ReadCalibrationFileEntry(const QString& path);
std::optional<JournalEntry> ReadCoefficientFileEntry(const QString& path);

// Goes through the folders. `known(kind, hash)` tells whether a text is recorded already (kind
// as `KindOf`); `record(entry)` records one and says whether it was new.
ImportResult ImportFolders(const ProgramFolders& folders,
                           const std::function<bool(int kind, const QString& hash)>& known,
                           const std::function<bool(const JournalEntry& entry)>& record);
