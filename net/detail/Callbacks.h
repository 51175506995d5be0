// The callback holders of the packet connections. A callback may register
// further callbacks, remove itself or others, or stop its connection while
// it runs, so firing walks a snapshot: only callbacks registered before the
// firing began are called, a callback removed meanwhile is skipped, each
// one is kept alive by a reference while it runs, and the caller's
// `goOn` predicate is asked after each call whether to fire the rest.
#pragma once

#include "net/CallbackConnection.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace net {
namespace detail {

/// Callbacks that live as long as their connection, fired in registration
/// order.
template <typename Callback>
class CallbackSequence {
public:
    void add(Callback callback) { items_.push_back(std::make_shared<Callback>(std::move(callback))); }
    std::size_t size() const { return items_.size(); }

    template <typename GoOn, typename... Args>
    void fire(GoOn goOn, const Args&... args) {
        const std::size_t count = items_.size();
        for (std::size_t i = 0; i < count && i < items_.size(); ++i) {
            std::shared_ptr<Callback> callback = items_[i];
            if (*callback) {
                (*callback)(args...);
            }
            if (!goOn()) {
                return;
            }
        }
    }

private:
    std::vector<std::shared_ptr<Callback>> items_;
};

/// Removable callbacks under registration ids 1, 2, ..., fired in id order.
template <typename Callback>
class CallbackTable {
public:
    /// The new registration's id.
    std::uint32_t add(Callback callback) {
        const std::uint32_t id = ++lastId_;
        items_[id] = std::make_shared<Callback>(std::move(callback));
        return id;
    }
    CallbackTable() = default;
    // Handles point at this table; a copy would not be the one they remove from.
    CallbackTable(const CallbackTable&) = delete;
    CallbackTable& operator=(const CallbackTable&) = delete;

    /// Registers the callback and returns the handle whose disconnect()
    /// removes it again. A handle that outlives the table (its connection
    /// was deleted first) does nothing: it holds only a weak reference.
    CallbackConnection connect(Callback callback) {
        std::weak_ptr<CallbackTable*> table = self_;
        return CallbackConnection(add(std::move(callback)), [table](std::uint32_t id) {
            if (std::shared_ptr<CallbackTable*> alive = table.lock()) {
                (*alive)->remove(id);
            }
        });
    }
    /// An id that is not registered (any more) is ignored.
    void remove(std::uint32_t id) { items_.erase(id); }
    std::size_t size() const { return items_.size(); }

    template <typename GoOn, typename... Args>
    void fire(GoOn goOn, const Args&... args) {
        const std::uint32_t last = lastId_;
        std::uint32_t done = 0;
        for (;;) {
            auto next = items_.upper_bound(done);
            if (next == items_.end() || next->first > last) {
                return;
            }
            done = next->first;
            std::shared_ptr<Callback> callback = next->second;
            if (*callback) {
                (*callback)(args...);
            }
            if (!goOn()) {
                return;
            }
        }
    }

private:
    std::map<std::uint32_t, std::shared_ptr<Callback>> items_;
    std::uint32_t lastId_ = 0;
    // The handles' liveness token: expires with the table.
    std::shared_ptr<CallbackTable*> self_ = std::make_shared<CallbackTable*>(this);
};

} // namespace detail
} // namespace net
