/*
 * Checks when singletons are created and destroyed, including what happens when one is used after
 * its destruction at exit. Probe counts constructions and destructions in two process-wide
 * counters, and the exit tests print these from atexit handlers. Since those handlers run in the
 * reverse order of registration, the order of the calls in each child statement decides what is
 * printed, and the regular expressions match the whole output.
 */
#include "base/templates/Singleton.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

using namespace ruzo::base::templates;

int gConstructed = 0;
int gDestroyed = 0;

struct Probe {
    Probe() { ++gConstructed; }
    ~Probe() { ++gDestroyed; }
    int value = 7;
};

// Separate types give each holder an object of its own, while the base class counts both in the
// same counters.
struct DefaultProbe : Probe {};
struct RecreatedProbe : Probe {};

typedef Singleton<DefaultProbe> DefaultHolder;
typedef Singleton<RecreatedProbe, CreateUsingNew, RecreatingLifetime> RecreatingHolder;

TEST(SingletonTest, CreatedOnceOnFirstUse) {
    // The counter covers the whole process, so the test compares with its value at the start and
    // not with zero.
    const int before = gConstructed;
    DefaultProbe& a = DefaultHolder::instance();
    DefaultProbe& b = DefaultHolder::instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.value, 7);
    EXPECT_EQ(gConstructed, before + 1);
    // An explicit makeInstance() after the first use must neither replace the object nor construct
    // another.
    DefaultHolder::makeInstance();
    EXPECT_EQ(&DefaultHolder::instance(), &a);
    EXPECT_EQ(gConstructed, before + 1);
}

// The exit-time behaviour runs in a fresh copy of the test program: a
// function put on the exit list before the singleton exists runs after the
// singleton's own destruction.
class SingletonDeathTest : public testing::Test {
protected:
    // The threadsafe style runs the test program again for the child, so counters and singletons
    // start afresh there, whatever earlier tests created.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// At exit the object is destroyed first, giving "destroyed 1". The handler then calls instance(),
// which throws, and the construction count stays at 1.
TEST_F(SingletonDeathTest, DefaultLifetimeThrowsAfterExitTimeDestruction) {
    EXPECT_EXIT(
        {
            std::atexit([] {
                std::fprintf(stderr, "destroyed %d\n", gDestroyed);
                try {
                    DefaultHolder::instance();
                    std::fprintf(stderr, "no exception\n");
                } catch (const std::logic_error& e) {
                    std::fprintf(stderr, "caught: %s\n", e.what());
                }
                std::fprintf(stderr, "constructed %d\n", gConstructed);
            });
            DefaultHolder::instance();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^destroyed 1\ncaught: Dead Reference Detected\nconstructed 1\n$");
}

TEST_F(SingletonDeathTest, RecreatingLifetimeMakesANewObjectThatIsNotDestroyedAgain) {
    EXPECT_EXIT(
        {
            std::atexit([] {
                // Runs last: the recreated object is never destroyed.
                std::fprintf(stderr, "end: constructed %d destroyed %d\n", gConstructed, gDestroyed);
            });
            std::atexit([] {
                // The first object is already gone here, so this call constructs the second: the
                // counts become 2 constructed and 1 destroyed.
                RecreatedProbe& again = RecreatingHolder::instance();
                std::fprintf(stderr, "again %d: constructed %d destroyed %d\n", again.value, gConstructed,
                             gDestroyed);
                // A recreated object stays the one object from then on.
                std::fprintf(stderr, "same %d\n", &again == &RecreatingHolder::instance());
            });
            RecreatingHolder::instance();
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "^again 7: constructed 2 destroyed 1\nsame 1\nend: constructed 2 destroyed 1\n$");
}

// The tracked objects are plain string literals and the destroyer only prints them, so the output
// shows the order itself: c, b, a.
TEST_F(SingletonDeathTest, TrackedObjectsAreDestroyedLastFirst) {
    EXPECT_EXIT(
        {
            auto report = [](const char* name) { std::fprintf(stderr, "%s\n", name); };
            trackLifetime("a", report);
            trackLifetime("b", report);
            trackLifetime("c", report);
            std::fprintf(stderr, "tracked %u\n", detail::elements);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^tracked 3\nc\nb\na\n$");
}

} // namespace
