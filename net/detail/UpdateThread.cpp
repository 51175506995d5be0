#include "net/detail/UpdateThread.h"

#include "base/SmartAssert.h"

#include <iostream>

namespace net {

UpdateThread* UpdateThread::instance_ = nullptr;
std::uint64_t UpdateThread::generation_ = 0;

UpdateThread* UpdateThread::instance() {
    RUZO_ASSERT(instance_);
    return instance_;
}

bool UpdateThread::create() {
    RUZO_ASSERT(!instance_);
    if (instance_) {
        return false;
    }
    instance_ = new UpdateThread();
    ++generation_;
    return true;
}

void UpdateThread::destroy() {
    delete instance_;
    instance_ = nullptr;
}

std::uint32_t UpdateThread::add(UpdateFunction function) {
    std::cout << "UpdateThread::add()\n" << std::flush;
    const std::uint32_t id = nextId_++;
    functions_[id] = std::make_shared<UpdateFunction>(std::move(function));
    return id;
}

void UpdateThread::remove(std::uint32_t id) {
    std::cout << "UpdateThread::remove()\n" << std::flush;
    functions_.erase(id);
}

bool UpdateThread::runPass() {
    if (quitRequested_) {
        functions_.clear();
        stopped_ = true;
        return false;
    }
    // Look the next id up afresh after every call: a function may remove
    // itself or others, add new ones (they get ids from `end` on and wait
    // for the next pass) or run a nested pass. Each function is held by a
    // local reference while it runs, so removing it cannot destroy it.
    const std::uint64_t generation = generation_;
    const std::uint32_t end = nextId_;
    std::uint32_t last = 0;
    for (;;) {
        auto next = functions_.upper_bound(last);
        if (next == functions_.end() || next->first >= end) {
            break;
        }
        last = next->first;
        std::shared_ptr<UpdateFunction> function = next->second;
        if (*function) {
            (*function)();
        }
        // A function that shut the library down took this registry with it.
        if (instance_ != this || generation_ != generation) {
            return false;
        }
    }
    return true;
}

} // namespace net
