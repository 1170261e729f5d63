#pragma once
// Where the journal is kept. By default only in this workplace: the SQLite file Journal.db in the
// working folder. A station of several workplaces names a PostgreSQL server; all of them then
// share one journal there (and the server issues the serial numbers), while each keeps its own
// Journal.db as the place where records wait for the server.
//
// The options live in Journal.ini in the working folder, one "key=value" a line (UTF-8). The
// password is never kept there: it comes from an environment variable or from a password file in
// libpq's format (host:port:database:user:password a line), which only its owner may read.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

inline constexpr char JournalFileName[] = "Journal.db";
inline constexpr char JournalOptionsFileName[] = "Journal.ini";
inline constexpr char DefaultPasswordVariable[] = "ZORG_JOURNAL_PASSWORD";

struct JournalOptions {
    QString Host; // empty: no server
    int Port = 5432;
    QString Database = QStringLiteral("zorg");
    QString User = QStringLiteral("zorg");
    // A password file in libpq's format; empty: the file PGPASSFILE names, else the user's
    // (~/.pgpass; %APPDATA%\postgresql\pgpass.conf on Windows).
    QString PasswordFile;
    // The environment variable that holds the password; it wins over the file.
    QString PasswordVariable = QString::fromLatin1(DefaultPasswordVariable);
    // The name this workplace's records carry; the computer's name when empty.
    QString Workplace;
    // How long to wait for the server to answer a connection, in seconds.
    int ConnectTimeout = 3;

    bool UsesServer() const { return !Host.trimmed().isEmpty(); }
    bool operator==(const JournalOptions&) const = default;
};

// The options in the file's text; what is missing or unreadable keeps its default, and a
// "password" line is ignored.
JournalOptions ParseJournalOptions(QByteArrayView text);
QByteArray JournalOptionsText(const JournalOptions& options);
// Journal.ini of the working folder; the defaults when there is none.
JournalOptions ReadJournalOptions(const QString& workingDir);
// Writes Journal.ini safely; the system's reason when that failed, else empty.
QString WriteJournalOptions(const QString& workingDir, const JournalOptions& options);

// The workplace name the records carry: the options', else the computer's.
QString WorkplaceName(const JournalOptions& options);

// The password of the first line of a libpq password file that matches: fields separated by ":",
// "*" matching anything, "\" escaping ":" and "\", lines starting with "#" ignored.
std::optional<QString> PasswordFromPassFile(QByteArrayView text, const QString& host, int port,
                                            const QString& database, const QString& user);
// The password file used when the options name none.
QString DefaultPasswordFile();

struct ServerPassword {
    std::optional<QString> Password;
    QString Source; // where it came from, or where it was looked for
};
// The server's password: the environment variable, else the password file.
ServerPassword FindServerPassword(const JournalOptions& options);
