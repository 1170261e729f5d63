#pragma once
// The tree recording of the structure page: every 10 seconds one line with the values of the
// expanded variables, the first line naming them. A field is a leaf's (or a composite's expanded
// sub-variable's) caption in the first line and its first child's caption, its value, after;
// every field is followed by a tab. Lines are Windows-1251 with CR LF and reach the disk as they
// are written.

#include "link/Pribor.h"

#include <QFile>
#include <QString>

// The fields of one line, each followed by a tab: captions when `header`, else values.
QString TreeRecordLine(const TESystem& system, bool header);

class TreeRecorder {
public:
    TreeRecorder() = default;
    ~TreeRecorder() { Stop(); }
    TreeRecorder(const TreeRecorder&) = delete;
    TreeRecorder& operator=(const TreeRecorder&) = delete;

    // "Записывать данные": creates or empties the file. False when it cannot (nothing changes;
    // `Error` says why); true at once while recording already.
    bool Start(const QString& path);
    // "Остановить запись": closes the file.
    void Stop();
    bool Recording() const { return file_.isOpen(); }
    int RecordsWritten() const { return written_; }
    QString Error() const { return error_; }

    // Writes the next line: the header first, then values. False when the line could not be
    // written whole; the recording then stops and `Error` says why.
    bool Write(const TESystem& system);

private:
    QFile file_;
    int written_ = 0;
    QString error_;
};
