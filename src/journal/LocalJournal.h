#pragma once
// The workplace's own journal file, Journal.db (SQLite): written ahead of write (WAL) and synced
// at every commit, so a program killed or a power cut never loses a record it was told was
// written, nor damages the file.

#include <QString>

struct LocalOpenResult {
    bool Open = false;
    // What the user is told: a file that was not this program's journal and was put aside, or
    // why the journal could not be opened at all. Empty when all was well.
    QString Message;
};

// Adds the connection `connectionName` and opens the journal at `path`, made when missing, its
// schema taken forward. A file that is no journal of this program (not an SQLite database,
// another program's database, damaged, or written by a newer version) is put aside as
// `path`.bad (see KeepDamagedFile) and a new journal is begun.
LocalOpenResult OpenLocalJournal(const QString& path, const QString& connectionName);

// Another connection to a journal `OpenLocalJournal` opened (for another thread); the reason
// when it could not be opened.
QString OpenLocalConnection(const QString& path, const QString& connectionName);

// Moves the journal at `path` aside (KeepDamagedFile), with its write-ahead log; the copy's path,
// empty when it could not be moved.
QString PutJournalAside(const QString& path);
