/*
 * Draws ids from one static atomic counter; relaxed order suffices because only the number
 * matters.
 */
#include "engine/mezz/MessageIdManager.h"

#include <atomic>

namespace ruzo {
namespace event {

unsigned int MessageIdManager::createId() {
    static std::atomic<unsigned int> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace event
} // namespace ruzo
