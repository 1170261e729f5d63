#pragma once
// Records the journal could not write before the program ended (`Journal::UnwrittenEntries`:
// the journal file could not be opened or written all along) are not lost with the program: the
// close keeps them in Journal.spill in the working folder, and the next start records them and
// removes the file. The file is JSON (UTF-8), one object per record with its kind and all its
// fields, so a record comes back exactly as it was, its id and hash included.

#include "journal/JournalRecords.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVector>

class Journal;

inline constexpr char JournalSpillFileName[] = "Journal.spill";

QByteArray SpillText(const QVector<JournalEntry>& entries);
// The records of a spill file; an object that is not a whole record of a known kind is left out.
QVector<JournalEntry> ParseSpill(QByteArrayView text);

struct SpillResult {
    int Kept = 0;  // records in the spill file
    QString Path;  // the spill file
    QString Error; // the system's reason when it could not be written
};
// Writes the journal's unwritten records to the spill file of the working folder (replacing
// one that is there); nothing is written when there are none.
SpillResult SpillUnwritten(const Journal& journal, const QString& workingDir);
// Records what the spill file of the working folder holds; the file is removed once the journal
// has written them all. The number of records it held.
int RecordSpilled(Journal& journal, const QString& workingDir);
