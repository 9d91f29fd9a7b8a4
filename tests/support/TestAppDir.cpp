/*
 * Builds a throw-away application directory for one test and tears it down again. The constructor
 * clears the globals, points AppDir at a temporary directory, then creates either a server
 * database owned by m_server or a file database inside that directory. The destructor disconnects
 * and resets; m_server is destroyed after the destructor body runs, which drops the server
 * database. The static helpers run and read SQL through the shared module's connection.
 */
#include "TestAppDir.h"

#include "TestServer.h"
#include "data/Clock.h"
#include "data/DatabaseFile.h"
#include "data/DbError.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"

#include <QDir>
#include <QTest>

TestAppDir::TestAppDir(bool connect) {
    // Reset before assigning, so that AppDir and ConnString set below are not wiped by it.
    ResetGlobals();
    AppDir = m_dir.path();
    if (TestServer::isAvailable()) {
        m_server = std::make_unique<TestServer>();
        ConnString = m_server->connString();
        // A local connection used only to create the schema, separate from the one ConnectDatabase
        // opens.
        DbConnection creation;
        creation.setConnectionString(ConnString);
        creation.open();
        CreateServerDatabase(creation);
    } else {
        ConnString = BuildConnString(AppDir);
        CreateDatabase(databasePath(), password());
    }
    // With connect false the database exists, but connecting is left to the test.
    if (connect)
        ConnectDatabase();
}

TestAppDir::~TestAppDir() {
    DisconnectDatabase();
    ResetGlobals();
    Clock::reset();
}

QString TestAppDir::databasePath() const {
    return QDir(m_dir.path()).filePath(DatabaseFileName);
}

QString TestAppDir::password() {
    // Takes the password field of the string BuildConnString makes for the path "."; the
    // constructor creates the file database with this password.
    return DbConnection::parseConnectionString(BuildConnString(QStringLiteral("."))).password;
}

void TestAppDir::exec(const QString &statement) {
    try {
        DbQuery &q = ShareDM1->ShareUpdate1;
        q.execSql(statement);
    } catch (const DbError &e) {
        // qFail only records the failure and does not return from the caller.
        QTest::qFail(
            qPrintable(QStringLiteral("set-up statement failed: %1\n%2").arg(e.message(), statement)),
            __FILE__, __LINE__);
    }
}

QString TestAppDir::rows(const QString &statement) {
    return rows(ShareDM1->ShareConn, statement);
}

// Each cell goes through textAt. Example: rows (1,'a') and (2,'b') give "1|a;2|b"; no rows give an
// empty string.
QString TestAppDir::rows(DbConnection &connection, const QString &statement) {
    DbQuery q(connection);
    q.setText(statement);
    q.open();
    QStringList rows;
    for (; !q.eof(); q.next()) {
        QStringList cells;
        for (int i = 0; i < q.fieldCount(); ++i)
            cells.append(q.textAt(i));
        rows.append(cells.join(u'|'));
    }
    return rows.join(u';');
}

QString TestAppDir::value(const QString &statement) {
    DbQuery q(ShareDM1->ShareConn);
    q.setText(statement);
    q.open();
    // Only the first column of the first row is read; anything else in the result is ignored.
    return q.textAt(0);
}
