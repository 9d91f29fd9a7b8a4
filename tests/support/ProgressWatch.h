#pragma once

#include "ui/Importprocess.h"

#include <QEvent>
#include <QList>
#include <QProgressBar>
#include <QString>
#include <QWindow>
#include <functional>

// What the user saw of the progress window while a batch command ran: every time its bar
// reached the screen, the bar's value and range, whether the window was mapped, and what the
// probe said at that moment (the rows still in the table, say).
class ProgressWatch : public QObject {
public:
    struct Paint {
        int value;
        int maximum;
        bool mapped;
        QString probe;
    };

    explicit ProgressWatch(std::function<QString()> probe = {})
        : m_probe(std::move(probe)) {
        Form_Importprocess->ProgressBar1->installEventFilter(this);
        connect(Form_Importprocess->ProgressBar1, &QProgressBar::valueChanged, this,
                [this](int value) { values.append(value); });
    }

    QList<Paint> paints;
    QList<int> values; // every value the bar took, in order

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            const QProgressBar *bar = Form_Importprocess->ProgressBar1;
            const QWindow *window = Form_Importprocess->windowHandle();
            paints.append(Paint{bar->value(), bar->maximum(),
                                Form_Importprocess->isVisible() && window && window->isExposed(),
                                m_probe ? m_probe() : QString()});
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<QString()> m_probe;
};
