#pragma once
// A state file the program cannot use is set aside before the defaults take its place, so that
// the user, or whoever looks after the station, can still recover it by hand.

#include <QString>

// Moves the file at `path` to `path`.bad, or .bad.1, .bad.2 ... if that is taken: an earlier copy
// is never replaced. A file that cannot be moved (held open elsewhere) is copied instead. Returns
// the copy's path; empty when neither worked.
QString KeepDamagedFile(const QString& path);
