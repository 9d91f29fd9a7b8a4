/*
 * Creates one throw-away PostgreSQL database per instance on the server whose admin connection
 * string QUILLO_TEST_SERVER holds, and drops it again in the destructor. The constructor first
 * drops any leftover database with the same name, then creates it. It then derives this test's
 * connection string from the admin one by setting Initial Catalog through withValue.
 */
#include "TestServer.h"

#include "data/DbConnection.h"
#include "data/DbError.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {
// Combined with the process id, this makes database names unique within one test process and
// across parallel ones.
int counter = 0;
}

bool TestServer::isAvailable() {
    return !adminConnString().isEmpty();
}

QString TestServer::adminConnString() {
    return qEnvironmentVariable("QUILLO_TEST_SERVER");
}

QString TestServer::withValue(const QString &connString, const QString &key, const QString &value) {
    QStringList parts;
    bool replaced = false;
    // Keys match case-insensitively after trimming. Every match is replaced, spelled as the key
    // argument; empty parts from ";;" are dropped.
    for (const QString &part : connString.split(u';', Qt::SkipEmptyParts)) {
        if (part.section(u'=', 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            parts << key + u'=' + DbConnection::quoteConnectionValue(value);
            replaced = true;
        } else {
            parts << part;
        }
    }
    if (!replaced)
        parts << key + u'=' + DbConnection::quoteConnectionValue(value);
    return parts.join(u';');
}

TestServer::TestServer(const QString &ctype) {
    // When unavailable, m_database stays empty, so connString() returns an empty string and the
    // destructor does nothing.
    if (!isAvailable())
        return;
    // Example: the second instance in process 4321 is named quillo_test_4321_2.
    m_database = QStringLiteral("quillo_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    DbConnection admin;
    admin.setConnectionString(adminConnString());
    admin.open();
    admin.executeNative(QStringLiteral("drop database if exists ") + m_database);
    // template0 is used so the new database's encoding and collation can differ from those of the
    // default template.
    admin.executeNative(
        QStringLiteral("create database ") + m_database +
        QStringLiteral(" template template0 encoding 'UTF8' lc_collate 'C' lc_ctype '%1'").arg(ctype));
    m_connString = withValue(adminConnString(), QStringLiteral("Initial Catalog"), m_database);
}

TestServer::~TestServer() {
    if (m_database.isEmpty())
        return;
    try {
        DbConnection admin;
        admin.setConnectionString(adminConnString());
        admin.open();
        // with (force) drops the database even while sessions are still connected to it.
        admin.executeNative(QStringLiteral("drop database if exists ") + m_database +
                            QStringLiteral(" with (force)"));
    } catch (const DbError &) {
        // A database left behind goes with the throw-away cluster.
    }
}
