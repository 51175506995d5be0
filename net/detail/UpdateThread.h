// The update registry: one ordered table of update functions, one per live
// connection, that net::update calls in ascending id order. Library-internal:
// the connections add their function when they start and remove it by id
// when they stop. Despite the name no thread is involved; everything runs on
// the thread that calls net::update.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace net {

class UpdateThread {
public:
    typedef std::function<void()> UpdateFunction;

    /// The registry, or null (after failing the debug assertion "instance_")
    /// when net::initialize has not created one.
    static UpdateThread* instance();

    /// Writes "UpdateThread::add()", stores the function under the next id
    /// and returns that id. Ids start at 1 and are never reused; 0 is never
    /// handed out, so callers use it for "nothing registered".
    std::uint32_t add(UpdateFunction function);

    /// Writes "UpdateThread::remove()" and erases the function with that id;
    /// an id that is not registered is ignored. Safe from inside a pass,
    /// also for the function that is running.
    void remove(std::uint32_t id);

    /// How many functions are registered.
    std::size_t size() const { return functions_.size(); }

    // The lifecycle's side (net::initialize, net::update, net::shutdown).

    /// True when a registry exists, without asserting.
    static bool exists() { return instance_ != nullptr; }
    /// Creates the registry; when one exists already, fails the debug
    /// assertion "!instance_", keeps it and returns false.
    static bool create();
    /// Destroys the registry, if any.
    static void destroy();
    /// Asks the next pass to discard every function instead of calling it.
    void requestQuit() { quitRequested_ = true; }
    bool stopped() const { return stopped_; }
    /// One pass: with quit requested, discards the functions and marks the
    /// registry stopped (returns false); otherwise calls each function that
    /// was registered when the pass began and is still registered when its
    /// turn comes, in ascending id order (returns true).
    bool runPass();

private:
    UpdateThread() = default;

    static UpdateThread* instance_;
    // Counts registries ever created, so that a pass notices when the
    // registry it runs on was shut down by one of its functions.
    static std::uint64_t generation_;

    // Shared, so that a function removing itself stays alive until it returns.
    std::map<std::uint32_t, std::shared_ptr<UpdateFunction>> functions_;
    std::uint32_t nextId_ = 1;
    bool quitRequested_ = false;
    bool stopped_ = false;
};

namespace detail {
/// Test seam for the ENet start-up (which never fails on Linux): the hook
/// replaces enet_initialize; its negative result counts as a failure. An
/// empty hook restores ENet's own call.
void setEnetInitializeHook(std::function<int()> hook);
} // namespace detail

} // namespace net
