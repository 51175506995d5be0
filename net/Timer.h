// net::Timer: a seconds timer on the base library's clock
// (ruzo::native::getTime), used for the connections' handshake time-outs
// and waits.
#pragma once

#include "net/Export.h"

namespace net {

class RUZO_NET_API Timer {
public:
    /// Running from zero.
    Timer();

    /// Runs from zero.
    void start();
    /// Freezes the elapsed time at its last computed value.
    void stop();
    /// Same as stop.
    void pause();
    /// Runs again, counting on from the frozen value.
    void resume();
    /// stop, then start: runs from zero.
    void reset();
    /// Seconds since the start while running (and remembers them); the
    /// frozen value while stopped.
    double getTime() const;

private:
    double startTime_;
    mutable double elapsed_;
    bool stopped_;
};

} // namespace net
