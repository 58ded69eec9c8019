#include "data/ServerDump.h"

#include <QCollator>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace mesalto::ServerDump {

QString program() {
    // pg_dump must be at least as new as the server: the newest client installed is tried.
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(found.begin(), found.end(), [&](const QString& a, const QString& b) {
        return numeric.compare(a, b) > 0;
    });
    for (const QString& version : found) {
        const QString candidate = versions.filePath(version + QStringLiteral("/bin/pg_dump"));
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
}

bool write(const StoreLocation& location, const QString& file, QString* reason) {
    const auto failed = [&](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    const QString pgDump = program();
    if (pgDump.isEmpty())
        return failed(QStringLiteral("pg_dump is not installed (Debian package "
                                     "postgresql-client)"));
    // The connection goes through libpq's environment, where every value is taken as it
    // stands: a database name given as an argument would be read as a connection string
    // when it held "=".
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"PGSERVICE", "PGOPTIONS", "PGHOSTADDR"})
        environment.remove(QString::fromLatin1(name));
    const auto set = [&](const char* name, const QString& value) {
        if (value.isEmpty())
            environment.remove(QString::fromLatin1(name));
        else
            environment.insert(QString::fromLatin1(name), value);
    };
    set("PGHOST", location.host);
    set("PGPORT", QString::number(location.port));
    set("PGDATABASE", location.database);
    set("PGUSER", location.user);
    set("PGCONNECT_TIMEOUT", QStringLiteral("10"));
    set("PGAPPNAME", QStringLiteral("mesalto backup"));

    QProcess dump;
    dump.setProcessEnvironment(environment);
    dump.setProgram(pgDump);
    // Never a prompt for a password nobody can type in: without one, pg_dump fails.
    dump.setArguments({QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                       QStringLiteral("--file=") + file});
    dump.setStandardInputFile(QProcess::nullDevice());
    dump.start();
    if (!dump.waitForStarted())
        return failed(dump.errorString());
    // As long as it takes: a large book takes a while, and the user waits for the message.
    dump.waitForFinished(-1);
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0)
        return failed(QString::fromLocal8Bit(dump.readAllStandardError()).trimmed());
    // A custom-format dump starts with its mark.
    QFile written(file);
    if (!written.open(QIODevice::ReadOnly) || written.read(5) != "PGDMP")
        return failed(QStringLiteral("pg_dump wrote no dump"));
    return true;
}

} // namespace mesalto::ServerDump
