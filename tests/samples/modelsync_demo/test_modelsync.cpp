// The pieces of modelsync_demo: the move history (its pruning, the
// interpolation and the extrapolation), the link that records and sends
// poses, and the frame timing (the capped frame clock and the fixed physics
// steps that the box's push follows).
#include "samples/modelsync_demo/DynamicsMoveHistory.h"
#include "samples/modelsync_demo/FrameTiming.h"
#include "samples/modelsync_demo/ModelLink_DynActorToMovable.h"

#include "base/Library.h"
#include "base/templates/Registry.h"
#include "engine/model/CentralControllerBase.h"
#include "engine/model/Model.h"
#include "engine/physics/IPhysicsSystem.h"
#include "engine/physics/IWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using ruzo::math::Quaternion;
using ruzo::math::Vector3;
using ruzo::model::DynamicsMoveHistory;
using Move = DynamicsMoveHistory::Move;

// A turn of angle a about y is the quaternion (cos(a/2), 0, sin(a/2), 0), so a quarter turn, pi/2,
// takes the cosine and sine of pi/4.
const Quaternion kQuarterTurnY(std::cos(0.25f * 3.14159265f), 0, std::sin(0.25f * 3.14159265f), 0);

// The defaults describe a body at rest at the origin and not turned, so a case names just the
// values it depends on.
Move at(float time, Vector3 position = Vector3(0, 0, 0), Vector3 velocity = Vector3(0, 0, 0),
        Quaternion orientation = Quaternion(1, 0, 0, 0)) {
    return Move(time, position, velocity, orientation);
}

// Keeps the order of getMoves, newest first, so lists compared with the result must be written
// that way round too.
std::vector<float> timesOf(const DynamicsMoveHistory& history) {
    std::vector<float> times;
    for (const Move& m : history.getMoves())
        times.push_back(m.time);
    return times;
}

// A failure in here is reported at these lines and not at the caller's, so a caller that loops
// over cases needs a SCOPED_TRACE to tell which case failed.
void expectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5);
    EXPECT_NEAR(actual.y, expected.y, 1e-5);
    EXPECT_NEAR(actual.z, expected.z, 1e-5);
}

// Age is measured from the newest sample, and it removes a sample only while more than ten are
// held. With whole seconds up to 11, the sample at 2 is 9 s old and still stays as the tenth. With
// half seconds up to 5.5, the one at 0 is 5.5 s old and goes, while the one at 0.5 is exactly 5 s
// old and stays as an eleventh.
TEST(MoveHistoryTest, KeepsTenSamplesAndPrunesOnlyThoseOverFiveSecondsOld) {
    const struct {
        const char* label;
        std::vector<float> added;
        std::vector<float> kept; // newest first
    } cases[] = {
        {"whole seconds", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}},
        {"half seconds: exactly 5 s older stays",
         {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f, 5, 5.5f},
         {5.5f, 5, 4.5f, 4, 3.5f, 3, 2.5f, 2, 1.5f, 1, 0.5f}},
        {"ten old samples all stay", {0, 100, 200, 300, 400, 500, 600, 700, 800, 900},
         {900, 800, 700, 600, 500, 400, 300, 200, 100, 0}},
        {"fast samples: none is 5 s old", {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f},
         {1.1f, 1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0}},
    };
    for (const auto& c : cases) {
        DynamicsMoveHistory history;
        for (float t : c.added)
            history.add(at(t));
        EXPECT_EQ(timesOf(history), c.kept) << c.label;
    }
}

// The history works out each acceleration in add, from the sample before. Velocity goes from (1,
// 0, 0) to (2, -1, 0) in 0.5 s, so the change (1, -1, 0) divided by 0.5 gives (2, -2, 0). The
// first sample has nothing before it and gets zero, as does a sample with the same time as the one
// before, where the division would be by zero.
TEST(MoveHistoryTest, AccelerationComesFromTheVelocityChange) {
    DynamicsMoveHistory history;
    history.add(at(1, Vector3(0, 0, 0), Vector3(1, 0, 0)));
    EXPECT_EQ(history.getMoves()[0].acceleration, Vector3(0, 0, 0));
    history.add(at(1.5f, Vector3(0, 0, 0), Vector3(2, -1, 0)));
    EXPECT_EQ(history.getMoves()[0].acceleration, Vector3(2, -2, 0));
    history.add(at(1.5f, Vector3(0, 0, 0), Vector3(9, 9, 9))); // no time between: none
    EXPECT_EQ(history.getMoves()[0].acceleration, Vector3(0, 0, 0));
    // A second sample at the same time is stored beside the first, which moves to index 1 with its
    // acceleration unchanged.
    EXPECT_EQ(history.getMoves()[1].acceleration, Vector3(2, -2, 0));
}

// One history, one moment to look up and the pose that query must leave in its output arguments.
// Samples are added in the order listed, so they must be listed oldest first.
struct QueryCase {
    const char* label;
    std::vector<Move> added;
    float t;
    Vector3 position;
    Quaternion orientation;
};

// Values that no case's samples could produce. The outputs start with them, so a case that expects
// them back shows that query wrote nothing.
const Vector3 kUntouched(-99, -99, -99);
const Quaternion kUntouchedQ(0.5f, 0.5f, 0.5f, 0.5f);

TEST(MoveHistoryTest, QueryInterpolatesBetweenAndExtrapolatesBeyondTheSamples) {
    // Velocities 0, 2, 6 at times 0, 1, 2 give accelerations 0, 2, 4.
    const std::vector<Move> three = {at(0, Vector3(0, 0, 0), Vector3(0, 0, 0)),
                                     at(1, Vector3(1, 0, 0), Vector3(2, 0, 0)),
                                     at(2, Vector3(4, 0, 0), Vector3(6, 0, 0), kQuarterTurnY)};
    const Quaternion eighthTurnY(std::cos(0.125f * 3.14159265f), 0, std::sin(0.125f * 3.14159265f), 0);
    // The numbers tell the rules apart. At 1.5 the older sample's motion gives 1 + 1 + 0.25 =
    // 2.25, where a straight line between positions 1 and 4 would give 2.5; the orientation is
    // blended halfway, hence the eighth turn. At 2.5 the result is 4 + 0.5 = 4.5, so the newest
    // velocity of 6 plays no part beyond the newest sample. Before the oldest sample its pose is
    // returned as it is.
    const QueryCase cases[] = {
        {"empty", {}, 1, kUntouched, kUntouchedQ},
        {"one sample at its time", {at(1, Vector3(1, 2, 3))}, 1, kUntouched, kUntouchedQ},
        {"one sample, before it", {at(1, Vector3(1, 2, 3), Vector3(5, 0, 0), kQuarterTurnY)}, 0.5f,
         Vector3(1, 2, 3), kQuarterTurnY},
        {"one sample, after it: no acceleration", {at(1, Vector3(1, 2, 3), Vector3(5, 0, 0))}, 2, Vector3(1, 2, 3),
         Quaternion(1, 0, 0, 0)},
        {"two samples at one time", {at(1, Vector3(1, 0, 0)), at(1, Vector3(2, 0, 0), Vector3(0, 0, 0), kQuarterTurnY)},
         1, Vector3(1, 0, 0), Quaternion(1, 0, 0, 0)},
        {"before the oldest", three, -1, Vector3(0, 0, 0), Quaternion(1, 0, 0, 0)},
        {"at the oldest", three, 0, Vector3(0, 0, 0), Quaternion(1, 0, 0, 0)},
        // From the sample at 1 (velocity 2, acceleration 2), 0.5 s on.
        {"inside, older's motion carried", three, 1.5f, Vector3(1 + 2 * 0.5f + 0.5f * 2 * 0.25f, 0, 0), eighthTurnY},
        {"at the newest: the older sample carried the whole span", three, 2, Vector3(1 + 2 + 1, 0, 0),
         kQuarterTurnY},
        // Newest position plus the second-newest acceleration (2) times 0.5 squared.
        {"beyond the newest", three, 2.5f, Vector3(4 + 2 * 0.25f, 0, 0), kQuarterTurnY},
    };
    for (const QueryCase& c : cases) {
        DynamicsMoveHistory history;
        for (const Move& m : c.added)
            history.add(m);
        // The outputs are preset for each case, since a pose left over from the case before could
        // hide that query wrote nothing.
        Vector3 position = kUntouched;
        Quaternion orientation = kUntouchedQ;
        history.query(c.t, position, orientation);
        SCOPED_TRACE(c.label);
        expectNear(position, c.position);
        EXPECT_NEAR(orientation.w, c.orientation.w, 1e-5);
        EXPECT_NEAR(orientation.x, c.orientation.x, 1e-5);
        EXPECT_NEAR(orientation.y, c.orientation.y, 1e-5);
        EXPECT_NEAR(orientation.z, c.orientation.z, 1e-5);
    }
}

// --- The link, on a real physics actor ---

class LinkTest : public ::testing::Test {
protected:
    // The module must be loaded before create, because loading it is what makes the name "ode"
    // known to the registry. The static library is loaded once and outlives every fixture, so the
    // module's code is still there when the system and the world are destroyed.
    void SetUp() override {
        static ruzo::base::Library library("physicsOde");
        mSystem = ruzo::templates::create<ruzo::physics::IPhysicsSystem>("ode");
        mWorld = mSystem->createWorld();
        mActor = mWorld->createActor(ruzo::physics::AT_DYNAMIC);
        mActor->createShape(ruzo::physics::IShape::BoxDesc(Vector3(1, 1, 1)));
        mWorld->setGlobalGravity(Vector3(0, -1, 0));
    }

    // The order matters: members are destroyed last to first, so the world is released before the
    // system that made it. The actor is a plain pointer that the fixture never deletes.
    ruzo::SharedPtr<ruzo::physics::IPhysicsSystem> mSystem;
    ruzo::SharedPtr<ruzo::physics::IWorld> mWorld;
    ruzo::physics::IActor* mActor = nullptr;
};

TEST_F(LinkTest, RecordsAfterStepsAndSendsThePoseOfAMomentAgo) {
    // The second argument is added to the link's clock to get the moment looked up. At -0.1 the
    // link shows the pose of 0.1 s ago, which normally lies between two recorded samples and need
    // not be extrapolated.
    ruzo::model::ModelLink_DynActorToMovable link(0, -0.1f);
    std::vector<Vector3> sent;
    int turns = 0;
    link.subscribeToPositionChanged([&sent](const Vector3& p) { sent.push_back(p); });
    link.subscribeToOrientationChanged([&turns](const Quaternion&) { ++turns; });
    link.onPostStep(0); // no source: nothing recorded
    EXPECT_TRUE(link.getHistory().getMoves().empty());

    // Recording needs the source first, then the steps: each step calls onPostStep, which adds one
    // sample. Handing the connection to the link ties the subscription to the link's lifetime, so
    // the lambda's reference cannot be used after the link is gone.
    link.setSource(mActor);
    link.addConnection(mWorld->subscribeToPostStep([&link](float t) { link.onPostStep(t); }));
    for (int i = 0; i < 5; ++i)
        mWorld->step(0.1f);
    ASSERT_EQ(link.getHistory().getMoves().size(), 5u);
    EXPECT_NEAR(link.getHistory().getMoves()[0].time, 0.5f, 1e-4);
    EXPECT_EQ(link.getHistory().getMoves()[0].position, mActor->getPosition());
    EXPECT_EQ(link.getHistory().getMoves()[0].velocity, mActor->getBody()->getLinearVelocity());

    // The clock at 0.35 looks up 0.25: between the samples at 0.2 and 0.3.
    link.update(0, 0.35f);
    ASSERT_EQ(sent.size(), 1u);
    // Newest first, the samples at 0.5, 0.4, 0.3 and 0.2 have indexes 0 to 3. The box falls, so
    // the pose at 0.25 must be lower than index 3 and higher than index 2.
    EXPECT_LT(sent[0].y, link.getHistory().getMoves()[3].position.y);
    EXPECT_GT(sent[0].y, link.getHistory().getMoves()[2].position.y);
    EXPECT_EQ(turns, 0); // the box does not turn: identity, as sent last
    link.update(0, 0);   // the same moment: nothing new is sent
    EXPECT_EQ(sent.size(), 1u);
    // The clock adds up the times passed to update: 0.35 + 0 + 0.05 = 0.4, so this looks up 0.3,
    // where the box has fallen further.
    link.update(0, 0.05f);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_LT(sent[1].y, sent[0].y);
}

TEST_F(LinkTest, AModelDeletingTheLinkEndsItsSubscriptions) {
    // The controller and both connection handles are declared outside the block, so they outlive
    // the model and can still be asked and fired after the link has been deleted.
    ruzo::model::CentralControllerBase controller;
    boost::signals2::connection postStep;
    boost::signals2::connection update;
    {
        ruzo::model::Model model;
        auto* link = new ruzo::model::ModelLink_DynActorToMovable(0, -0.1f);
        link->setSource(mActor);
        // From here the model owns the link and deletes it at the end of the block. The lambdas
        // below hold the bare pointer, so both connections must be given to the link, whose
        // destruction cuts them.
        model.addLink(link);
        postStep = mWorld->subscribeToPostStep([link](float t) { link->onPostStep(t); });
        update = controller.subscribeToUpdateSignal([link](unsigned int v, float dt) { link->update(v, dt); });
        link->addConnection(postStep);
        link->addConnection(update);
        mWorld->step(0.1f);
        controller.fireUpdateSignal(0, 0.1f);
    }
    EXPECT_FALSE(postStep.connected());
    EXPECT_FALSE(update.connected());
    mWorld->step(0.1f); // nothing calls the deleted link
    controller.fireUpdateSignal(0, 0.1f);
}

// --- Frame timing ---

TEST(FrameTimingTest, FramesAdvanceAtMostTheCapAndCatchUpWithinTheBacklog) {
    // The clock starts at time 0, and tick takes the current time, not a duration. The 0.3 s of
    // the first frame is handed out as six steps of 0.05; once it is used up, ticks at the same
    // time return 0.
    modelsync::FrameClock clock(0);
    std::vector<float> steps;
    for (int i = 0; i < 8; ++i)
        steps.push_back(clock.tick(0.3f)); // one frame of 0.3 s, then quick frames
    const std::vector<float> expected = {0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0, 0};
    ASSERT_EQ(steps.size(), expected.size());
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i], expected[i], 1e-6) << i;

    modelsync::FrameClock stalled(0);
    EXPECT_NEAR(stalled.tick(10), 0.05f, 1e-6);
    EXPECT_NEAR(stalled.backlog(10), modelsync::FrameClock::kMaxBacklog, 1e-5); // the rest is dropped
    float caughtUp = 0;
    // Twenty ticks can return at most 20 * 0.05 = 1 s, so this loop empties the backlog only while
    // kMaxBacklog is no more than that.
    for (int i = 0; i < 20; ++i)
        caughtUp += stalled.tick(10);
    EXPECT_NEAR(caughtUp, modelsync::FrameClock::kMaxBacklog, 1e-4);
    EXPECT_NEAR(stalled.backlog(10), 0, 1e-4);
}

// A step is 0.1 s and runs only while strictly more than that is collected. A frame of 0.25 leaves
// 0.15 after one step and 0.05 after two. Three frames of 0.1 run nothing, then one step, then one
// more, and 0.1 stays pending.
TEST(FrameTimingTest, PhysicsStepsOnlyOnceMoreThanAStepIsCollected) {
    const struct {
        std::vector<float> frames;
        int steps;
        float pending;
    } cases[] = {
        {{0.25f}, 2, 0.05f},
        {{0.05f, 0.05f}, 0, 0.1f}, // exactly one step's worth is not more than a step
        {{0.05f, 0.05f, 0.05f}, 1, 0.05f},
        {{0.1f, 0.1f, 0.1f}, 2, 0.1f},
    };
    for (const auto& c : cases) {
        modelsync::PhysicsStepper stepper;
        int steps = 0;
        for (float dt : c.frames)
            steps += stepper.advance(dt, [] {});
        EXPECT_EQ(steps, c.steps);
        EXPECT_NEAR(stepper.pending(), c.pending, 1e-5);
    }
}

TEST(FrameTimingTest, ThePushFollowsThePhysicsStepsNotTheFrameRate) {
    // One second with Page Up held, at frame rates the frame cap lets run in
    // real time: the demo pushes once per physics step, so about ten times a
    // second at every rate (pushing once per frame would give 20 to 240).
    for (int fps : {20, 30, 60, 240}) {
        // Times are computed as frame / fps from the start, so rounding does not build up in them.
        // At 20 frames a second each frame is exactly the cap of 0.05 s; a lower rate would lose
        // time and give fewer pushes.
        modelsync::FrameClock clock(0);
        modelsync::PhysicsStepper stepper;
        int pushes = 0;
        for (int frame = 1; frame <= fps; ++frame)
            stepper.advance(clock.tick(static_cast<float>(frame) / fps), [&pushes] { ++pushes; });
        // One second holds ten steps, but the last needs more than 0.1 s collected. Exact sums
        // give nine; rounding can tip the tenth over, so both counts pass.
        EXPECT_GE(pushes, 9) << fps;
        EXPECT_LE(pushes, 10) << fps;
    }
}

} // namespace
