/*
 * Reads and writes Journal.ini and finds the server password. ParseJournalOptions and
 * JournalOptionsText convert between the file's key=value text and JournalOptions.
 * ReadJournalOptions and WriteJournalOptions add the file in the working folder around them.
 * FindServerPassword tries the named environment variable first, then opens the password file and
 * hands its text to PasswordFromPassFile.
 */
#include "journal/JournalOptions.h"

#include "common/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

namespace {

// Only this many bytes of Journal.ini, and of a password file below, are read; the rest is
// ignored.
constexpr qint64 OptionsFileMaxBytes = 64 * 1024;
constexpr qint64 PasswordFileMaxBytes = 1024 * 1024;

// A password file's line split at its unescaped colons, with the escapes taken out.
QStringList PassFileFields(const QString& line)
{
    // Starts with one empty field, so a line with n splitting colons gives n + 1 fields. Once five
    // fields exist, further colons stay in the last one: h:5432:db:u:pa:ss gives the password
    // pa:ss. A backslash keeps the next character literally, and a backslash at the very end is
    // kept as it is.
    QStringList fields{QString()};
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\\' && i + 1 < line.size()) {
            fields.back() += line[++i];
        } else if (c == u':' && fields.size() < 5) {
            fields << QString();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

bool Matches(const QString& field, const QString& value)
{
    return field == u"*" || field == value;
}

} // namespace

JournalOptions ParseJournalOptions(QByteArrayView text)
{
    JournalOptions options;
    const QString all = QString::fromUtf8(text);
    // Splitting on line feeds and trimming each line also handles CR LF files. The value is
    // everything after the first "=", so it may itself contain "=". Unknown keys are skipped.
    for (const QString& raw : all.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) continue;
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        bool ok = false;
        // host, password_file and workplace may be set empty here, while an empty database, user
        // or password_variable keeps its current value.
        if (key == u"host") {
            options.Host = value;
        } else if (key == u"port") {
            const int port = value.toInt(&ok);
            // A port that is not a number or is outside 1..65535 keeps the current value: 5432,
            // unless an earlier port line set one. connect_timeout likewise needs 1..60.
            if (ok && port > 0 && port < 65536) options.Port = port;
        } else if (key == u"database") {
            if (!value.isEmpty()) options.Database = value;
        } else if (key == u"user") {
            if (!value.isEmpty()) options.User = value;
        } else if (key == u"password_file") {
            options.PasswordFile = value;
        } else if (key == u"password_variable") {
            if (!value.isEmpty()) options.PasswordVariable = value;
        } else if (key == u"workplace") {
            options.Workplace = value;
        } else if (key == u"connect_timeout") {
            const int seconds = value.toInt(&ok);
            if (ok && seconds >= 1 && seconds <= 60) options.ConnectTimeout = seconds;
        }
    }
    return options;
}

QByteArray JournalOptionsText(const JournalOptions& options)
{
    QString text;
    text += QStringLiteral(
        "# The journal of this workplace. With a host, all workplaces share the journal on that\n"
        "# PostgreSQL server; without one it stays in Journal.db here. The password is not kept\n"
        "# here: it is read from the environment variable password_variable, else from the\n"
        "# password file (libpq's format; PGPASSFILE or ~/.pgpass when none is named).\n");
    // Every key is written, empty ones included, after the comment block, whose "#" lines
    // ParseJournalOptions skips.
    const auto put = [&](const char* key, const QString& value) {
        text += QLatin1String(key) + u'=' + value + u'\n';
    };
    put("host", options.Host);
    put("port", QString::number(options.Port));
    put("database", options.Database);
    put("user", options.User);
    put("password_file", options.PasswordFile);
    put("password_variable", options.PasswordVariable);
    put("workplace", options.Workplace);
    put("connect_timeout", QString::number(options.ConnectTimeout));
    return text.toUtf8();
}

JournalOptions ReadJournalOptions(const QString& workingDir)
{
    QFile file(QDir(workingDir).filePath(QLatin1String(JournalOptionsFileName)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return ParseJournalOptions(file.read(OptionsFileMaxBytes));
}

QString WriteJournalOptions(const QString& workingDir, const JournalOptions& options)
{
    return WriteFileSafelyReason(QDir(workingDir).filePath(QLatin1String(JournalOptionsFileName)),
                                 JournalOptionsText(options));
}

QString WorkplaceName(const JournalOptions& options)
{
    const QString name = options.Workplace.trimmed();
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

std::optional<QString> PasswordFromPassFile(QByteArrayView text, const QString& host, int port,
                                            const QString& database, const QString& user)
{
    const QString all = QString::fromUtf8(text);
    for (QString line : all.split(u'\n')) {
        // Lines are split on line feeds, so the CR left by CR LF endings is removed before the
        // fields are read.
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList fields = PassFileFields(line);
        // A line without exactly five fields, such as one with too few colons, is skipped.
        if (fields.size() != 5) continue;
        // The port is compared as decimal text, so a field of 05432 does not match port 5432. The
        // first matching line wins.
        if (Matches(fields[0], host) && Matches(fields[1], QString::number(port)) &&
            Matches(fields[2], database) && Matches(fields[3], user))
            return fields[4];
    }
    return std::nullopt;
}

QString DefaultPasswordFile()
{
    const QString named = qEnvironmentVariable("PGPASSFILE");
    if (!named.isEmpty()) return named;
#ifdef Q_OS_WIN
    return QDir(qEnvironmentVariable("APPDATA")).filePath(QStringLiteral("postgresql/pgpass.conf"));
#else
    return QDir::home().filePath(QStringLiteral(".pgpass"));
#endif
}

ServerPassword FindServerPassword(const JournalOptions& options)
{
    // When the variable is set, its value is the password and the file is not opened.
    if (!options.PasswordVariable.isEmpty() &&
        qEnvironmentVariableIsSet(options.PasswordVariable.toLocal8Bit().constData()))
        return {qEnvironmentVariable(options.PasswordVariable.toLocal8Bit().constData()),
                options.PasswordVariable};
    const QString path =
        options.PasswordFile.isEmpty() ? DefaultPasswordFile() : options.PasswordFile;
    QFile file(path);
    // A file that cannot be opened gives no password. Source still names the path that was tried,
    // and a file with no matching line is reported the same way.
    if (!file.open(QIODevice::ReadOnly)) return {std::nullopt, path};
#ifndef Q_OS_WIN
    // As libpq does: a password file others may read is not used.
    if (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
        return {std::nullopt, path + QStringLiteral(" (readable by others: not used)")};
#endif
    return {PasswordFromPassFile(file.read(PasswordFileMaxBytes), options.Host, options.Port,
                                 options.Database, options.User),
            path};
}
