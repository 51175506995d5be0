// Message ids of the event layer: unsigned numbers handed out once each per
// process, so that independent parts of a program can make their own ids
// without agreeing on numbers.
#pragma once

#include "engine/mezz/Export.h"

namespace ruzo {
namespace event {

class RUZO_MEZZ_API MessageIdManager {
public:
    /// A new id, never given out before in this process: 1, 2, 3, ... (0 is
    /// never an id). Safe to call from several threads.
    static unsigned int createId();
};

} // namespace event
} // namespace ruzo
