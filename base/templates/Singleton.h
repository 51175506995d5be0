// The holder of the engine's process-wide objects (the log, the MIME type
// manager, the GUI console). Singleton<T> creates T on first use, destroys it
// from the exit list, and lets a lifetime policy decide what a use after that
// destruction does: RecreatingLifetime makes a new object that then lives
// until the process ends, DefaultLifetime throws "Dead Reference Detected".
//
// The statics live in whatever binary instantiates the template. An object
// that a program and its plug-ins must share is therefore reached through an
// accessor compiled into a shared library (Log::instance in libbase), never
// by instantiating Singleton<T> in each of them.
//
// The longevity tracker keeps objects to be destroyed from the exit list in
// the reverse order of their registration, one exit-list entry per object.
#pragma once

#include "base/Export.h"
#include "base/SmartAssert.h"

#include <cstdlib>
#include <stdexcept>

namespace ruzo {
namespace base {
namespace templates {

/// Creation policy: new with the default constructor, delete.
template <class T>
struct CreateUsingNew {
    static T* create() { return new T; }
    static void destroyInstance(T* p) {
        if (p) {
            delete p;
        }
    }
};

/// Lifetime policy: a use after the exit-time destruction is an error.
template <class T>
struct DefaultLifetime {
    static void onDeadReference() { throw std::logic_error("Dead Reference Detected"); }
    static bool scheduleDestruction() { return true; }
};

/// Lifetime policy: a use after the exit-time destruction creates the object
/// again; that second object is not scheduled for destruction and lives
/// until the process ends.
template <class T>
struct RecreatingLifetime {
    static void onDeadReference() { recreated_ = true; }
    static bool scheduleDestruction() { return !recreated_; }
    static bool recreated_;
};
template <class T>
bool RecreatingLifetime<T>::recreated_ = false;

/// The lock of the single-threaded model: it does nothing.
class SingleThreadedLock {
public:
    SingleThreadedLock() {}
};

template <class T>
struct SingleThreaded {
    typedef SingleThreadedLock Lock;
};

template <class T, template <class> class CreationPolicy = CreateUsingNew,
          template <class> class LifetimePolicy = DefaultLifetime,
          template <class> class ThreadingModel = SingleThreaded>
class Singleton {
public:
    /// The object, created on first use.
    static T& instance() {
        if (!instance_) {
            makeInstance();
        }
        return *instance_;
    }

    static void makeInstance() {
        typename ThreadingModel<T>::Lock guard;
        (void)guard;
        if (instance_) {
            return;
        }
        if (destroyed_) {
            LifetimePolicy<T>::onDeadReference();
            destroyed_ = false;
        }
        instance_ = CreationPolicy<T>::create();
        if (LifetimePolicy<T>::scheduleDestruction()) {
            std::atexit(&destroySingleton);
        }
    }

    static T* create() { return CreationPolicy<T>::create(); }
    static void destroyInstance(T* p) { CreationPolicy<T>::destroyInstance(p); }

private:
    /// Run from the exit list.
    static void destroySingleton() {
        RUZO_ASSERT(!destroyed_);
        destroyInstance(instance_);
        instance_ = nullptr;
        destroyed_ = true;
    }

    Singleton();

    static T* instance_;
    static bool destroyed_;
};

template <class T, template <class> class C, template <class> class L, template <class> class M>
T* Singleton<T, C, L, M>::instance_ = nullptr;
template <class T, template <class> class C, template <class> class L, template <class> class M>
bool Singleton<T, C, L, M>::destroyed_ = false;

namespace detail {

/// One tracked object: deleting the tracker destroys the object.
class RUZO_BASE_API LifetimeTracker {
public:
    LifetimeTracker() {}
    virtual ~LifetimeTracker();
};

/// The tracked objects, oldest first.
RUZO_BASE_API extern unsigned int elements;
RUZO_BASE_API extern LifetimeTracker** pTrackerArray;

/// Appends a tracker and registers one atExitDestroyLast with the exit list.
RUZO_BASE_API void addTracker(LifetimeTracker* tracker);
/// Exit-list function: destroys the most recently tracked object.
RUZO_BASE_API void atExitDestroyLast();

template <class T, class Destroyer>
class ConcreteLifetimeTracker : public LifetimeTracker {
public:
    ConcreteLifetimeTracker(T* p, Destroyer d) : mTracked(p), mDestroyer(d) {}
    ~ConcreteLifetimeTracker() override { mDestroyer(mTracked); }

private:
    T* mTracked;
    Destroyer mDestroyer;
};

} // namespace detail

/// Has the exit list destroy p with d(p); objects tracked later are
/// destroyed earlier.
template <class T, class Destroyer>
void trackLifetime(T* p, Destroyer d) {
    detail::addTracker(new detail::ConcreteLifetimeTracker<T, Destroyer>(p, d));
}

} // namespace templates
} // namespace base
} // namespace ruzo
