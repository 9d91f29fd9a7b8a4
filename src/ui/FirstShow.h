#pragma once

#include <QShowEvent>

// The first showing of a window, at which it loads what it shows. A tab is shown again
// whenever it is chosen, a dialog whenever it comes back from being minimised: only the first
// showing counts. A window that waits for the program's own show counts no show the window
// system reports by itself (a spontaneous one).
class FirstShow {
public:
    enum class Counts { AnyShow, ProgramShowOnly };

    explicit FirstShow(Counts counts = Counts::AnyShow)
        : m_counts(counts) {}

    // True exactly once: at the first showing that counts.
    bool take(const QShowEvent *event) {
        if (m_taken || (m_counts == Counts::ProgramShowOnly && event->spontaneous()))
            return false;
        m_taken = true;
        return true;
    }

private:
    Counts m_counts;
    bool m_taken = false;
};
