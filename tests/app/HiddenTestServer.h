#pragma once

#include <QByteArray>
#include <QtGlobal>

// Hides QUILLO_TEST_SERVER for one scope, so that a fixture made in it stands on a book in a
// file while the tests run against a server (copying to the server starts from the file).
class HiddenTestServer {
public:
    HiddenTestServer()
        : m_value(qgetenv(Variable)) {
        qunsetenv(Variable);
    }
    ~HiddenTestServer() {
        if (!m_value.isEmpty())
            qputenv(Variable, m_value);
    }
    HiddenTestServer(const HiddenTestServer &) = delete;
    HiddenTestServer &operator=(const HiddenTestServer &) = delete;

private:
    static constexpr const char *Variable = "QUILLO_TEST_SERVER";
    QByteArray m_value;
};
