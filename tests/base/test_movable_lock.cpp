// CriticalSection, Lock and Movable: nested locking on one thread, mutual
// exclusion across threads, and Movable::translate through a counting fake.
#include "base/CriticalSection.h"
#include "base/Movable.h"
#include "base/Timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

using ruzo::CriticalSection;
using ruzo::Lock;
using ruzo::Movable;
using ruzo::math::Quaternion;
using ruzo::math::Vector3;

static_assert(!std::is_copy_constructible<CriticalSection>::value, "a section owns its native handle");
static_assert(!std::is_copy_assignable<CriticalSection>::value, "a section owns its native handle");
static_assert(std::is_abstract<ruzo::Timer>::value && std::has_virtual_destructor<ruzo::Timer>::value, "");
static_assert(std::is_abstract<Movable>::value && std::has_virtual_destructor<Movable>::value, "");

TEST(CriticalSectionTest, NestedLocksOnOneThreadDoNotBlockAndReleaseFully) {
    CriticalSection section;
    {
        Lock outer(section);
        Lock inner(section);
        section.enter();
        section.leave();
    }
    // Free again: another thread gets it (this would hang if a level were
    // still held).
    bool entered = false;
    std::thread other([&] {
        Lock lock(section);
        entered = true;
    });
    other.join();
    EXPECT_TRUE(entered);
}

TEST(CriticalSectionTest, LocksExcludeOtherThreads) {
    CriticalSection section;
    long counter = 0; // deliberately not atomic: only the lock protects it
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                Lock lock(section);
                const long read = counter;
                counter = read + 1;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, 4 * 20000);
}

// Keeps a pose and counts the calls of each kind.
class CountingMovable : public Movable {
public:
    explicit CountingMovable(const Vector3& position) : mPosition(position) {}

    void setPosition(const Vector3& position) override {
        ++setPositionCalls;
        mPosition = position;
    }
    void setOrientation(const Quaternion& orientation) override {
        ++otherCalls;
        mOrientation = orientation;
    }
    Vector3 getPosition() override {
        ++getPositionCalls;
        return mPosition;
    }
    Quaternion getOrientation() override {
        ++otherCalls;
        return mOrientation;
    }
    Vector3 getGlobalPosition() override {
        ++otherCalls;
        return mPosition;
    }
    Quaternion getGlobalOrientation() override {
        ++otherCalls;
        return mOrientation;
    }

    Vector3 position() const { return mPosition; }

    int getPositionCalls = 0;
    int setPositionCalls = 0;
    int otherCalls = 0;

private:
    Vector3 mPosition;
    Quaternion mOrientation;
};

TEST(MovableTest, TranslateReadsOnceAndWritesOnce) {
    CountingMovable movable(Vector3(1, 2, 3));
    Movable& base = movable;
    base.translate(Vector3(1, 0, -1));
    EXPECT_EQ(movable.position(), Vector3(2, 2, 2));
    EXPECT_EQ(movable.getPositionCalls, 1);
    EXPECT_EQ(movable.setPositionCalls, 1);
    EXPECT_EQ(movable.otherCalls, 0);
}

// An implementation that snaps positions to whole units: translate goes
// through it, so the snapped value is what sticks.
class SnappingMovable : public CountingMovable {
public:
    using CountingMovable::CountingMovable;
    void setPosition(const Vector3& position) override {
        CountingMovable::setPosition(
            Vector3(std::round(position.x), std::round(position.y), std::round(position.z)));
    }
};

TEST(MovableTest, TranslateUsesTheImplementationsSetPosition) {
    SnappingMovable movable(Vector3(0, 0, 0));
    movable.translate(Vector3(0.4f, 0.6f, -1.7f));
    EXPECT_EQ(movable.position(), Vector3(0, 1, -2));
    EXPECT_EQ(movable.setPositionCalls, 1);
}

} // namespace
