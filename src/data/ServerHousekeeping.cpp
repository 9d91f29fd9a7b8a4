#include "data/ServerHousekeeping.h"

#include "data/DatabaseBackup.h"
#include "data/DbConnection.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/PgEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// The client programs reach the server with the connection string's values; the password
// goes in their environment, never on their command line.
QStringList connectionArguments(const ConnectionParams &db) {
    QStringList arguments{QStringLiteral("--no-password")};
    if (!db.host.isEmpty())
        arguments << QStringLiteral("--host=") + db.host;
    if (!db.port.isEmpty())
        arguments << QStringLiteral("--port=") + db.port;
    if (!db.user.isEmpty())
        arguments << QStringLiteral("--username=") + db.user;
    return arguments;
}

// Runs a client program to its end; raises with its own message when it fails.
void runClient(const ConnectionParams &db, const QString &program, const QStringList &arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!db.password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), db.password);
    if (!db.sslMode.isEmpty())
        environment.insert(QStringLiteral("PGSSLMODE"), db.sslMode);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        throw DbError(QStringLiteral("无法运行%1（请安装 postgresql-client）").arg(program));
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        throw DbError(said.isEmpty() ? QStringLiteral("%1失败").arg(program) : said);
    }
}

void checkDump(const ConnectionParams &db, const QString &file) {
    runClient(db, QStringLiteral("pg_restore"), {QStringLiteral("--list"), file});
}

} // namespace

void BackupServerDatabase(const ConnectionParams &db, const QString &file) {
    // Written beside the chosen file first: a failed dump never replaces a good backup.
    const QString partial = file + QStringLiteral(".part");
    QFile::remove(partial);
    try {
        runClient(db, QStringLiteral("pg_dump"),
                  connectionArguments(db)
                      << QStringLiteral("--format=custom") << QStringLiteral("--file=") + partial
                      << QStringLiteral("--dbname=") + db.dataSource);
        checkDump(db, partial);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    QFile::remove(file);
    if (!QFile::rename(partial, file)) {
        QFile::remove(partial);
        throw DbError(QStringLiteral("不能写入文件%1").arg(QDir::toNativeSeparators(file)));
    }
}

void WriteDailyServerBackup(const ConnectionParams &db, const QString &appDir, const QDate &day) {
    const QString path = DailyBackupPath(appDir, day);
    QDir().mkpath(QFileInfo(path).absolutePath());
    BackupServerDatabase(db, path);
}

QStringList OtherServerSeats(DbConnection &connection) {
    DbQuery query(connection);
    // A seat's reading connection goes with its own: not a seat of its own, and this seat's
    // is not another's.
    query.setText(QStringLiteral("select usename, client_addr, application_name from pg_stat_activity "
                                 "where datname=current_database() and pid<>pg_backend_pid() and "
                                 "application_name<>'") +
                  PgEngine::readingApplicationName() + u'\'');
    query.open();
    QStringList seats;
    for (; !query.eof(); query.next()) {
        QString seat =
            query.textAt(0) + u'@' + (query.textAt(1).isEmpty() ? QStringLiteral("本机") : query.textAt(1));
        if (!query.textAt(2).isEmpty())
            seat += QStringLiteral(" (") + query.textAt(2) + u')';
        seats.append(seat);
    }
    query.close();
    return seats;
}

void RestoreServerDatabase(const ConnectionParams &db, const QString &file) {
    checkDump(db, file);
    runClient(db, QStringLiteral("pg_restore"),
              connectionArguments(db)
                  << QStringLiteral("--clean") << QStringLiteral("--if-exists")
                  << QStringLiteral("--no-owner") << QStringLiteral("--single-transaction")
                  << QStringLiteral("--exit-on-error") << QStringLiteral("--dbname=") + db.dataSource
                  << file);
}

void CompactServerDatabase(const ConnectionParams &db) {
    // Through the client program, on a connection of its own: VACUUM runs only outside any
    // transaction block, which the program's connection cannot promise.
    runClient(db, QStringLiteral("vacuumdb"),
              connectionArguments(db)
                  << QStringLiteral("--analyze") << QStringLiteral("--dbname=") + db.dataSource);
}
