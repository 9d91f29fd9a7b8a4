#pragma once

#include <QString>

class DbConnection;

// A fresh, empty database on the test server that QUILLO_TEST_SERVER names (a connection
// string with Provider=PostgreSQL), dropped again by the destructor. Without that variable
// isAvailable() is false and the server tests skip.
class TestServer {
public:
    // ctype: the new database's character classification; "C" folds letter case as the file.
    explicit TestServer(const QString &ctype = QStringLiteral("C"));
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    static bool isAvailable();
    // The administration connection string (the variable's value).
    static QString adminConnString();
    // The connection string of this test's database.
    QString connString() const { return m_connString; }
    QString databaseName() const { return m_database; }
    // The connection string with one key's value replaced (or added).
    static QString withValue(const QString &connString, const QString &key, const QString &value);

private:
    QString m_database;
    QString m_connString;
};
