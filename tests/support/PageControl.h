#pragma once

#include "GuiFixture.h"

#include <QString>
#include <QTest>

// A control of a page's window by objectName and type; fails the test (and gives nullptr) when
// there is none, so a page never works on a control the window lacks.
template <typename T = QWidget> T *PageControl(const QObject *root, const QString &name) {
    T *found = GuiFixture::find<T>(root, name);
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("no control %1").arg(name)), __FILE__, __LINE__);
    return found;
}
