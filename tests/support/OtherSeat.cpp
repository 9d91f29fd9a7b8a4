/*
 * Gives a test a second connection by letting ConnectDatabase and DisconnectDatabase work on the
 * global ShareDM1 while a Swap stands in. Each Swap puts the previous pointer back when its scope
 * ends, including on an exception.
 */
#include "OtherSeat.h"

#include "data/Sharedm2.h"

namespace {
// Makes data the shared module for one scope.
class Swap {
public:
    explicit Swap(TShareDM1 *data)
        : m_saved(ShareDM1) {
        ShareDM1 = data;
    }
    ~Swap() { ShareDM1 = m_saved; }
    Swap(const Swap &) = delete;
    Swap &operator=(const Swap &) = delete;

private:
    TShareDM1 *m_saved;
};
} // namespace

// ShareDM1 is null during ConnectDatabase. Whatever that call leaves there becomes this seat's
// connection, and the test's own pointer returns when swap ends.
OtherSeat::OtherSeat() {
    Swap swap(nullptr);
    ConnectDatabase();
    m_data = ShareDM1;
}

OtherSeat::~OtherSeat() {
    Swap swap(m_data);
    DisconnectDatabase();
}

void OtherSeat::run(const std::function<void()> &work) {
    Swap swap(m_data);
    work();
}
