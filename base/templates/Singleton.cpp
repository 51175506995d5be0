// The longevity tracker's state and exit function.
#include "base/templates/Singleton.h"

#include <cstdlib>
#include <new>

namespace ruzo {
namespace base {
namespace templates {
namespace detail {

unsigned int elements = 0;
LifetimeTracker** pTrackerArray = nullptr;

LifetimeTracker::~LifetimeTracker() {}

void addTracker(LifetimeTracker* tracker) {
    void* grown = std::realloc(pTrackerArray, sizeof(LifetimeTracker*) * (elements + 1));
    if (!grown) {
        delete tracker;
        throw std::bad_alloc();
    }
    pTrackerArray = static_cast<LifetimeTracker**>(grown);
    pTrackerArray[elements++] = tracker;
    std::atexit(&atExitDestroyLast);
}

void atExitDestroyLast() {
    RUZO_ASSERT(ruzo::base::templates::detail::elements > 0 &&
                ruzo::base::templates::detail::pTrackerArray != 0);
    if (elements == 0 || !pTrackerArray) {
        return;
    }
    LifetimeTracker* top = pTrackerArray[elements - 1];
    --elements;
    if (elements == 0) {
        std::free(pTrackerArray);
        pTrackerArray = nullptr;
    } else {
        // Shrinking cannot fail in practice; on failure the larger block is kept.
        void* shrunk = std::realloc(pTrackerArray, sizeof(LifetimeTracker*) * elements);
        if (shrunk) {
            pTrackerArray = static_cast<LifetimeTracker**>(shrunk);
        }
    }
    delete top;
}

} // namespace detail
} // namespace templates
} // namespace base
} // namespace ruzo
