// The update registry and the library's start and stop.
#include "base/native/Native.h"
#include "net/Net.h"
#include "net/Timer.h"
#include "net/detail/UpdateThread.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using net::UpdateThread;

// Records the assertion reports instead of asking; the answer is continue.
class RegistryTest : public ::testing::Test {
protected:
    // The hook captures this fixture, so it must not stay installed after the test ends; TearDown
    // takes it out.
    void SetUp() override {
        ruzo::native::detail::setAssertDialogHook([this](const std::string& text) {
            reports_.push_back(text);
            return 8;
        });
    }
    // Shuts down only when a registry is left, because net::shutdown without one files a report of
    // its own. The assertion hook goes last, so that a report raised by this shutdown still lands
    // in reports_.
    void TearDown() override {
        if (UpdateThread::exists()) {
            net::shutdown();
        }
        net::detail::setEnetInitializeHook(nullptr);
        ruzo::native::detail::setAssertDialogHook(nullptr);
    }
    // The reference holds only until net::shutdown destroys the registry. A test that shuts down
    // and goes on must call this again, as the removal test does for each of its cases.
    UpdateThread& started() {
        EXPECT_TRUE(net::initialize());
        UpdateThread* registry = UpdateThread::instance();
        EXPECT_NE(registry, nullptr);
        return *registry;
    }
    // Matches the whole condition line. The tab in front and the line break behind keep apart
    // expressions that contain each other: "instance_" does not match a report of "!instance_".
    bool reported(const std::string& expression) const {
        for (const std::string& text : reports_) {
            if (text.find("Condition:\t" + expression + "\n") != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Reports in the order they came. Tests clear it between steps, so that a match can only stem
    // from the latest call.
    std::vector<std::string> reports_;
};

TEST_F(RegistryTest, IdsStartAtOneGrowByOneAndAreNeverReused) {
    UpdateThread& registry = started();
    EXPECT_EQ(registry.add([] {}), 1u);
    EXPECT_EQ(registry.add([] {}), 2u);
    EXPECT_EQ(registry.add([] {}), 3u);
    // Ids 3 and 2 go, leaving 1 as the highest live id. The next add must still return 4: an id
    // derived from the live entries would be 2, and an old handle could then remove a newer
    // function.
    registry.remove(3);
    registry.remove(2);
    EXPECT_EQ(registry.add([] {}), 4u);
    EXPECT_EQ(registry.size(), 2u);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(RegistryTest, AddAndRemoveWriteTheirLinesAlsoForUnknownIds) {
    UpdateThread& registry = started();
    // Capturing begins after started(), so output from the initialisation cannot mix with the four
    // expected lines.
    testing::internal::CaptureStdout();
    const std::uint32_t id = registry.add([] {});
    registry.remove(id);
    registry.remove(id);  // removed already
    registry.remove(77);  // never handed out
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "UpdateThread::add()\nUpdateThread::remove()\nUpdateThread::remove()\nUpdateThread::remove()\n");
    EXPECT_EQ(registry.size(), 0u);
}

TEST_F(RegistryTest, PassCallsEachFunctionOnceInIdOrder) {
    UpdateThread& registry = started();
    std::vector<int> calls;
    for (int i = 1; i <= 4; ++i) {
        registry.add([&calls, i] { calls.push_back(i); });
    }
    net::update();
    net::update();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4}));
}

// Functions 1..4 each log their number; function `actor` removes `target`
// when it runs. The table gives what the first and second passes call.
TEST_F(RegistryTest, RemovalDuringAPassIsHonoured) {
    // In {2, 3} the target is gone before the pass reaches it, so the first pass already lacks 3.
    // In {3, 1} function 1 has run by then, so it is missing only from the second pass.
    const struct {
        std::uint32_t actor, target;
        std::vector<int> first, second;
    } cases[] = {
        {2, 2, {1, 2, 3, 4}, {1, 3, 4}},  // removes itself
        {2, 3, {1, 2, 4}, {1, 2, 4}},     // removes a later one: not called again
        {3, 1, {1, 2, 3, 4}, {2, 3, 4}},  // removes an earlier one
        {4, 4, {1, 2, 3, 4}, {1, 2, 3}},  // the last removes itself
    };
    for (const auto& c : cases) {
        // Each case gets a new registry, so its functions hold ids 1 to 4 again and the numbers in
        // the table apply.
        UpdateThread& registry = started();
        std::vector<int> calls;
        std::uint32_t ids[5] = {0, 0, 0, 0, 0};
        for (int i = 1; i <= 4; ++i) {
            // The captured state dies with the function: removing the running
            // function must not free it under its feet (ASan checks).
            auto state = std::make_shared<int>(i);
            // ids is captured by reference because add returns the id only after the function
            // exists. By the time a pass runs, all four slots are filled. Slot 0 stays unused, so
            // that index and function number agree.
            ids[i] = registry.add([&, state, c] {
                calls.push_back(*state);
                if (static_cast<std::uint32_t>(*state) == c.actor) {
                    UpdateThread::instance()->remove(ids[c.target]);
                    // Reading *state is the actual check. The pop takes the extra entry out again,
                    // so the log still fits the table.
                    calls.push_back(*state);  // still alive after its removal
                    calls.pop_back();
                }
            });
        }
        net::update();
        EXPECT_EQ(calls, c.first) << c.actor << " removes " << c.target;
        calls.clear();
        net::update();
        EXPECT_EQ(calls, c.second) << c.actor << " removes " << c.target;
        // The registered functions refer to calls and ids of this loop turn, so they are dropped
        // before those variables go out of scope.
        net::shutdown();
    }
}

// The first pass is limited to the functions present when it began, hence {1}. The second runs
// both in id order and appends 1, 2. The flag stops the first function from adding another on each
// run.
TEST_F(RegistryTest, FunctionsAddedDuringAPassWaitForTheNext) {
    UpdateThread& registry = started();
    std::vector<int> calls;
    bool added = false;
    registry.add([&] {
        calls.push_back(1);
        if (!added) {
            added = true;
            UpdateThread::instance()->add([&] { calls.push_back(2); });
        }
    });
    net::update();
    EXPECT_EQ(calls, (std::vector<int>{1}));
    net::update();
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 2}));
}

// A connection's blocking operations (connect with wait, disconnect, stop)
// call net::update from inside a callback: the nested pass runs everything,
// and the outer pass goes on without calling what the nested one removed.
TEST_F(RegistryTest, NestedUpdateFromInsideAPass) {
    UpdateThread& registry = started();
    std::vector<int> calls;
    // Only the outermost run of function 1 starts a nested pass; without this guard it would
    // recurse without end. Function 2 reads the same variable to do its removal inside the nested
    // pass only.
    int depth = 0;
    // Captured by reference, since function 2 is registered before the third function has an id.
    std::uint32_t third = 0;
    registry.add([&] {
        calls.push_back(1);
        if (depth == 0) {
            ++depth;
            net::update();
            --depth;
        }
    });
    registry.add([&] {
        calls.push_back(2);
        if (depth == 1) {
            UpdateThread::instance()->remove(third);
        }
    });
    third = registry.add([&] { calls.push_back(3); });
    net::update();
    // Outer 1 -> nested {1, 2 (removes 3)} -> outer 2; 3 is never called.
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 2, 2}));
}

TEST_F(RegistryTest, ShutdownDiscardsFunctionsWithoutCallingThem) {
    UpdateThread& registry = started();
    int calls = 0;
    auto state = std::make_shared<int>(0);
    std::weak_ptr<int> watch = state;
    registry.add([&calls, state] { ++calls; });
    // From here the registry's copy of the function is the only owner of the value, so watch
    // expires exactly when shutdown destroys that function.
    state.reset();
    net::update();
    EXPECT_EQ(calls, 1);
    net::shutdown();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(UpdateThread::exists());
    EXPECT_TRUE(reports_.empty());
}

// The first function destroys the registry whose pass is calling it. The pass has to notice this
// when the call returns and must not go on to the second function. TearDown then finds no registry
// and skips its own shutdown.
TEST_F(RegistryTest, ShutdownFromInsideAPassEndsThePass) {
    UpdateThread& registry = started();
    std::vector<int> calls;
    registry.add([&] {
        calls.push_back(1);
        net::shutdown();
    });
    registry.add([&] { calls.push_back(2); });
    net::update();
    EXPECT_EQ(calls, (std::vector<int>{1}));
    EXPECT_FALSE(UpdateThread::exists());
}

TEST_F(RegistryTest, UseWithoutARegistryReportsInstanceAndDoesNothing) {
    EXPECT_FALSE(UpdateThread::exists());
    EXPECT_EQ(UpdateThread::instance(), nullptr);
    EXPECT_TRUE(reported("instance_"));
    // Cleared before each further call, so that every check proves a report from the call just
    // above it.
    reports_.clear();
    net::update();
    EXPECT_TRUE(reported("instance_"));
    reports_.clear();
    net::shutdown();
    EXPECT_TRUE(reported("instance_"));
    EXPECT_FALSE(UpdateThread::exists());
}

// A repeated initialize reports the assertion but still returns true. The unchanged address and
// the next id, 2 after the earlier 1, show that the registry was neither replaced nor reset.
TEST_F(RegistryTest, SecondInitializeKeepsTheFirstRegistry) {
    UpdateThread& registry = started();
    registry.add([] {});
    EXPECT_TRUE(net::initialize());
    EXPECT_TRUE(reported("!instance_"));
    EXPECT_EQ(UpdateThread::instance(), &registry);
    EXPECT_EQ(registry.add([] {}), 2u);
}

TEST_F(RegistryTest, FailingEnetStartReportsAndCreatesNothing) {
    net::detail::setEnetInitializeHook([] { return -1; });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(net::initialize());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "An error occurred while initializing ENet.\n");
    EXPECT_FALSE(UpdateThread::exists());
    // A failed start must leave nothing behind that blocks a retry: without the hook the same call
    // succeeds.
    net::detail::setEnetInitializeHook(nullptr);
    EXPECT_TRUE(net::initialize());
    EXPECT_TRUE(UpdateThread::exists());
}

TEST(NetSleepTest, SleepsAtLeastTheTimeAsked) {
    const float before = ruzo::native::getTime();
    net::native::sleep(30);
    // 30 ms are asked and 29 ms accepted, because the difference of two rounded float times can
    // come out slightly short.
    EXPECT_GE(ruzo::native::getTime() - before, 0.029f);
}

// The timer runs from its construction, without a start call: after a sleep of 15 ms it reads at
// least 14 ms.
TEST(NetTimerTest, StoppedTimerHoldsItsValueUntilStartedAgain) {
    net::Timer timer;
    net::native::sleep(15);
    const double running = timer.getTime();
    EXPECT_GE(running, 0.014);
    timer.stop();
    const double frozen = timer.getTime();
    EXPECT_GE(frozen, running);
    net::native::sleep(15);
    EXPECT_EQ(timer.getTime(), frozen);
    // Pausing a timer that is already stopped leaves the held value alone.
    timer.pause();
    EXPECT_EQ(timer.getTime(), frozen);

    // resume counts on from the frozen value, not from zero or from the start.
    timer.resume();
    const double resumed = timer.getTime();
    EXPECT_GE(resumed, frozen);
    // The timer stood still during the second 15 ms sleep. Had resume counted that time, the
    // reading would be about frozen + 0.015 and break this bound.
    EXPECT_LT(resumed, frozen + 0.014);

    // Reset drops the time gathered so far but leaves the timer running, as the reading after the
    // next sleep shows.
    timer.reset();
    EXPECT_LT(timer.getTime(), resumed);
    net::native::sleep(15);
    EXPECT_GE(timer.getTime(), 0.014);
}

} // namespace
