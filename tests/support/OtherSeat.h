#pragma once

#include <functional>

class TShareDM1;

// A second seat on the book the test has open: a connection of its own, made as the program
// makes its shared one, and made the shared one only while run() does something as that seat.
class OtherSeat {
public:
    OtherSeat();
    ~OtherSeat();
    OtherSeat(const OtherSeat &) = delete;
    OtherSeat &operator=(const OtherSeat &) = delete;

    // Runs work with this seat's connection as ShareDM1; the test's comes back afterwards,
    // also when work raises.
    void run(const std::function<void()> &work);

private:
    TShareDM1 *m_data = nullptr;
};
