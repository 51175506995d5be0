// Timer: the abstract interface of a stopwatch. The base library has no
// implementation of its own (ruzo::native::getTime is the process clock);
// modules and programs implement it over whatever clock they use.
#pragma once

#include "base/Export.h"

namespace ruzo {

class RUZO_BASE_API Timer {
public:
    virtual ~Timer() {}

    /// Starts counting from zero again.
    virtual void reset() = 0;
    /// Whole milliseconds since construction or the last reset.
    virtual unsigned long getMilliseconds() = 0;
    /// Whole microseconds since construction or the last reset.
    virtual unsigned long getMicroseconds() = 0;
};

} // namespace ruzo
