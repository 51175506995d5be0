// The vehicle module on the ODE physics plug-in: template files good and
// bad, and the demo's car and jet driven on a ground plane.
#include "base/Exception.h"
#include "base/Library.h"
#include "base/Log.h"
#include "base/templates/Registry.h"
#include "engine/physics/IPhysicsSystem.h"
#include "engine/physics/IWorld.h"
#include "engine/vehicle/GenericVehicleSystem.h"
#include "engine/vehicle/IEngine.h"
#include "engine/vehicle/IMountPoint.h"
#include "engine/vehicle/IVehicle.h"
#include "engine/vehicle/IWheel.h"
#include "engine/vehicle/VehicleModelComponent.h"
#include "engine/model/ModelManager.h"
#include "engine/model/Physical.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using ruzo::SharedPtr;
using ruzo::math::Quaternion;
using ruzo::math::Vector3;
using namespace ruzo::vehicle;
using namespace ruzo::physics;

// Builds vehicles from XML templates in an ODE world and measures how they move, turn, brake and
// skid. Each test gets its own world with a ground plane and a vehicle system holding the two demo
// templates; make() puts one vehicle into that world and drive() advances both frame by frame. The
// pointers handed out by make() belong to the fixture and end with the next make() or with
// TearDown, which frees the vehicle before its world. The last tests load faulty and complete
// template files, reading the module's log through LogLines, and create a vehicle as a component
// of a model.
const std::string kMedia = RUZO_MEDIA_DIR "/vehicles/";
const float kFrame = 1.0f / 60;

// The vehicle module's log lines while one of these lives (log listeners
// stay for the process, so one listener feeds whichever is current).
struct LogLines {
    LogLines() {
        // The static's initialiser runs only at the first construction, so the process gets a
        // single listener however many LogLines are made. Lines that arrive while sCurrent is null
        // are dropped.
        static const bool listening = [] {
            ruzo::base::Log::instance().onLog([](const ruzo::base::Log::Message& m) {
                if (sCurrent && m.source == "vehicle") {
                    sCurrent->lines.push_back(m.message);
                }
            });
            return true;
        }();
        (void)listening;
        // Only one object may live at a time: a second would take over the lines, and its
        // destructor would leave the first without any.
        sCurrent = this;
    }
    ~LogLines() { sCurrent = nullptr; }
    std::vector<std::string> lines;
    static LogLines* sCurrent;
};
LogLines* LogLines::sCurrent = nullptr;

class VehicleTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The library is kept in a static and not released after the suite, so it outlives each
        // test's physics system and world. The check keeps a repeated call from loading it again.
        if (!sLibrary) {
            sLibrary = std::make_shared<ruzo::base::Library>("physicsOde");
        }
    }
    void SetUp() override {
        mPhysics = ruzo::templates::create<IPhysicsSystem>("ode");
        ASSERT_TRUE(mPhysics);
        mWorld = mPhysics->createWorld();
        mWorld->setGlobalGravity(Vector3(0, -9.81f, 0));
        mWorld->setProperty("stepsize", std::any(0.01f));
        // The plane has its normal along +y and distance 0, so the ground is at y = 0 and the
        // heights in the tests are heights above it.
        mWorld->createActor(AT_STATIC)->createShape(IShape::PlaneDesc(Vector3(0, 1, 0), 0), 0, false);
        // The demo's materials, which the chassis shapes of the templates name.
        mWorld->createMaterial(IMaterial::Desc(0.01f, 0.01f, 0.01f, 0.3f, 0.2f), "chassis");
        mWorld->createMaterial(IMaterial::Desc(0.01f, 0.2f, 0.01f, 0.3f, 0.2f), "chassisTop");
        mWorld->createMaterial(IMaterial::Desc(0.01f, 0.5f, 0.01f, 0.3f, 0.2f), "wheel");
        // The chassis materials above are created before any vehicle is made from these templates.
        ASSERT_TRUE(mSystem.loadTemplates(kMedia + "carvix.xml"));
        ASSERT_TRUE(mSystem.loadTemplates(kMedia + "jet.xml"));
    }
    void TearDown() override {
        mVehicle.reset(); // before its world
    }

    IVehicle* make(const std::string& name, const Vector3& at) {
        // The new vehicle is created before the assignment destroys the old one, so both are in
        // the world for a moment, but no step runs in between. The result is null if the system
        // could not make the vehicle.
        mVehicle = mSystem.createVehicle(name, mWorld.get(), at);
        return mVehicle.get();
    }
    // Frames of 1/60 s: the control, then the vehicle's update, then the step.
    template <class Control> void drive(float seconds, Control control) {
        // Rounding keeps the frame count exact where the float division falls just short: 0.5 s
        // gives 30 frames and 1 s gives 60, where a plain cast could drop one.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
            control();
            mVehicle->update(kFrame);
            mWorld->step(kFrame);
        }
    }
    void drive(float seconds) {
        drive(seconds, [] {});
    }
    float heading() { // radians about +y, 0 along -z, positive to the left
        const Vector3 f = mVehicle->getChassisOrientation() * Vector3(0, 0, -1);
        // Facing (0, 0, -1) gives atan2(0, 1) = 0, and facing (-1, 0, 0), to the left, gives
        // atan2(1, 0) = pi/2. The height part of the direction is ignored.
        return std::atan2(-f.x, -f.z);
    }
    // The heading's change since `start`, in (-pi, pi].
    float turnedFrom(float start) {
        // The plain difference jumps by 2 pi when the heading crosses pi. From 3.0 to -3.0 it is
        // -6, while the sine and cosine bring it back to the real turn of about 0.28.
        const float d = heading() - start;
        return std::atan2(std::sin(d), std::cos(d));
    }

    static SharedPtr<ruzo::base::Library> sLibrary;
    SharedPtr<IPhysicsSystem> mPhysics;
    SharedPtr<IWorld> mWorld;
    GenericVehicleSystem mSystem;
    // Declared last, so it would be destroyed before the system and the world even without
    // TearDown.
    std::unique_ptr<IVehicle> mVehicle;
};
SharedPtr<ruzo::base::Library> VehicleTest::sLibrary;

TEST_F(VehicleTest, DemoTemplatesHaveTheNamedParts) {
    EXPECT_EQ(mSystem.getTemplateNames(), (std::vector<std::string>{"carvix", "jet"}));
    IVehicle* car = make("carvix", Vector3(0, 1, 0));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->getName(), "carvix");
    for (const char* wheel : {"leftFrontWheel", "rightFrontWheel", "leftRearWheel", "rightRearWheel"}) {
        ASSERT_NE(car->getWheel(wheel), nullptr) << wheel;
        EXPECT_FLOAT_EQ(car->getWheel(wheel)->getRadius(), 0.4f);
    }
    ASSERT_EQ(car->getEngines().size(), 1u);
    // Looking an engine up by name gives the same object as the list does.
    EXPECT_EQ(car->getEngines()[0], car->getEngine("main"));
    // Both names exist on the jet but not on the car: an unknown part gives null.
    EXPECT_EQ(car->getWheel("frontWheel"), nullptr);
    EXPECT_EQ(car->getMountPoint("left"), nullptr);

    // This destroys the car, so `car` must not be used from here on.
    IVehicle* jet = make("jet", Vector3(-30, 0, 30));
    ASSERT_NE(jet, nullptr);
    std::vector<std::string> engines;
    for (IEngine* e : jet->getEngines()) {
        engines.push_back(e->getName());
    }
    EXPECT_EQ(engines, (std::vector<std::string>{"left", "right", "backward", "forward", "upward", "downward"}));
    for (const char* mount : {"left", "right", "front", "rear", "bottom", "top"}) {
        EXPECT_NE(jet->getMountPoint(mount), nullptr) << mount;
    }
    EXPECT_NE(jet->getWheel("frontWheel"), nullptr);
    // A mount point's pose is its place on the chassis; its global pose
    // follows the chassis.
    IMountPoint* rear = jet->getMountPoint("rear");
    // At 2 behind the chassis origin, with the chassis at z = 30, the mount point is at z = 32 in
    // the world.
    EXPECT_EQ(rear->getPosition(), Vector3(0, 0, 2));
    const Vector3 global = rear->getGlobalPosition();
    EXPECT_NEAR(global.x, -30, 1e-4f);
    EXPECT_NEAR(global.z, 32, 1e-4f);
    // Moving the vehicle carries its parts along at once, without a step: the front wheel keeps
    // its offset of (0, -0.6, -1.5) from the chassis, and the rear mount point ends at z = 7 + 2 =
    // 9.
    jet->setPosition(Vector3(5, 6, 7));
    EXPECT_NEAR((jet->getChassisPosition() - Vector3(5, 6, 7)).length(), 0, 1e-5f);
    EXPECT_NEAR((jet->getWheel("frontWheel")->getPosition() - Vector3(5, 5.4f, 5.5f)).length(), 0, 1e-5f);
    EXPECT_NEAR(rear->getGlobalPosition().z, 9, 1e-4f);

    // An unknown template and a missing world both give a null vehicle, not an exception.
    EXPECT_EQ(mSystem.createVehicle("bus", mWorld.get()), nullptr);
    EXPECT_EQ(mSystem.createVehicle("jet", nullptr), nullptr);
}

TEST_F(VehicleTest, ThrottleStaysInTheEnginesRange) {
    IEngine* engine = make("carvix", Vector3(0, 1, 0))->getEngine("main");
    struct Case {
        float set, expected;
    };
    // Values outside 0 to 1 are cut to the nearer end and NaN becomes 0. The last case leaves the
    // throttle at 1, which is where the countdown below starts.
    for (const Case& c : {Case{0.5f, 0.5f}, Case{1.7f, 1}, Case{-0.3f, 0}, Case{std::nanf(""), 0}, Case{1, 1}}) {
        engine->setThrottle(c.set);
        EXPECT_EQ(engine->getThrottle(), c.expected) << c.set;
    }
    // A throttle that falls by 1.7 t every frame stops at 0.
    for (int frame = 0; frame < 120; ++frame) {
        // Each frame takes off about 0.028, so the throttle reaches 0 after some 36 frames. The
        // remaining frames try to push it below.
        engine->setThrottle(engine->getThrottle() - kFrame * 1.7f);
    }
    EXPECT_EQ(engine->getThrottle(), 0.0f);
    IWheel* wheel = mVehicle->getWheel("leftFrontWheel");
    // The brake is held to 0 to 1 and the steering to -1 to 1. Setting a steering group that does
    // not exist has no effect, and reading it gives 0.
    wheel->brake(3);
    EXPECT_EQ(wheel->getBrake(), 1.0f);
    wheel->brake(-1);
    EXPECT_EQ(wheel->getBrake(), 0.0f);
    mVehicle->setSteering(0, -4);
    EXPECT_EQ(mVehicle->getSteering(0), -1.0f);
    mVehicle->setSteering(7, 1); // no such group
    EXPECT_EQ(mVehicle->getSteering(7), 0.0f);
}

TEST_F(VehicleTest, CarAcceleratesWithThrottleAndStaysStraight) {
    // Standing height is about 0.6, so the car starts with its wheels some 0.3 above the ground
    // and drops onto its springs.
    IVehicle* car = make("carvix", Vector3(0, 0.9f, 0));
    drive(1); // settle on the springs
    const Vector3 start = car->getChassisPosition();
    EXPECT_NEAR(start.y, 0.56f, 0.05f); // wheels 0.2 below the chassis, radius 0.4, less the sag
    EXPECT_LT(std::fabs(car->getForwardSpeed()), 0.05f);
    float previous = 0;
    for (int second = 0; second < 3; ++second) {
        drive(1, [car] { car->getEngine("main")->setThrottle(1); });
        const float speed = car->getForwardSpeed();
        // The gain is asked of each second by itself, so a car that stops accelerating early fails
        // even if it has gone far enough. After three seconds the speed is above 1.5.
        EXPECT_GT(speed, previous + 0.5f) << "second " << second;
        previous = speed;
    }
    const Vector3 moved = car->getChassisPosition() - start;
    EXPECT_LT(moved.z, -5.0f); // forward is -z
    EXPECT_LT(std::fabs(moved.x), 0.1f);
    // A new vehicle faces -z, which is heading 0.
    EXPECT_LT(std::fabs(turnedFrom(0)), 0.02f);
}

TEST_F(VehicleTest, CarTurnsToTheSideItSteers) {
    struct Case {
        const char* name;
        float steering;
        float turn; // sign of the heading change: + left, - right
    };
    // Steering and heading have opposite signs: negative steering turns left, which raises the
    // heading. The straight case shows that the car does not drift by itself.
    const Case cases[] = {{"left", -0.7f, 1}, {"right", 0.7f, -1}, {"full left", -1, 1}, {"straight", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IVehicle* car = make("carvix", Vector3(0, 0.9f, 0));
        drive(1);
        // The car gains speed in a straight line first; position and heading are noted afterwards,
        // so only the steered part is measured.
        drive(2, [car] { car->getEngine("main")->setThrottle(1); });
        const Vector3 start = car->getChassisPosition();
        const float startHeading = heading();
        drive(2, [car, &c] {
            car->getEngine("main")->setThrottle(1);
            car->setSteering(0, c.steering);
        });
        const float turned = turnedFrom(startHeading);
        const Vector3 moved = car->getChassisPosition() - start;
        if (c.turn == 0) {
            EXPECT_LT(std::fabs(turned), 0.02f);
            EXPECT_LT(std::fabs(moved.x), 0.1f);
        } else {
            // Multiplying by the expected sign lets one check serve both sides: a right turn of
            // -0.5 times -1 is 0.5. A turn to the wrong side comes out negative and fails.
            EXPECT_GT(turned * c.turn, 0.3f);
            EXPECT_GT(-moved.x * c.turn, 0.5f); // left is -x for a car heading along -z
        }
    }
}

TEST_F(VehicleTest, BrakesStopTheCar) {
    struct Case {
        const char* name;
        std::vector<std::string> braked;
        float stopsWithin; // seconds; 0: it must still roll after 3 s
    };
    const Case cases[] = {
        {"all four wheels", {"leftFrontWheel", "rightFrontWheel", "leftRearWheel", "rightRearWheel"}, 2.0f},
        {"front wheels", {"leftFrontWheel", "rightFrontWheel"}, 3.0f},
        {"coasting", {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IVehicle* car = make("carvix", Vector3(0, 0.9f, 0));
        drive(1);
        drive(3, [car] { car->getEngine("main")->setThrottle(1); });
        const float speed = car->getForwardSpeed();
        // A car that was hardly moving would make the braking times below meaningless.
        ASSERT_GT(speed, 3.0f);
        // -1 stands for "not stopped yet"; t is the time since braking began.
        float stoppedAt = -1, t = 0;
        drive(3, [&] {
            for (const std::string& w : c.braked) {
                car->getWheel(w)->brake(1);
            }
            // Only the first frame below 0.1 counts, so later jitter does not move the time.
            if (stoppedAt < 0 && std::fabs(car->getForwardSpeed()) < 0.1f) {
                stoppedAt = t;
            }
            t += kFrame;
        });
        if (c.stopsWithin > 0) {
            // Without this check a car that never stopped would pass the next one, as -1 is below
            // every limit.
            EXPECT_GE(stoppedAt, 0.0f);
            EXPECT_LE(stoppedAt, c.stopsWithin);
            // The car must also be at rest at the end, not just pass through a low speed and roll
            // backwards.
            EXPECT_LT(std::fabs(car->getForwardSpeed()), 0.1f);
        } else {
            // Unbraked, the car keeps more than half its speed for the same 3 s, so the stops
            // above are the work of the brakes.
            EXPECT_GT(car->getForwardSpeed(), speed * 0.5f);
        }
    }
}

TEST_F(VehicleTest, SkidRisesInAHardTurnAndUnderLockedWheels) {
    IVehicle* car = make("carvix", Vector3(0, 0.9f, 0));
    drive(1);
    // The highest skid among the wheels at this moment. Controls run before the vehicle's update,
    // so inside drive() it sees the values left by the previous frame.
    auto mostSkid = [car] {
        float most = 0;
        for (IWheel* w : car->getWheels()) {
            most = std::max(most, w->getSkid());
        }
        return most;
    };
    EXPECT_LT(mostSkid(), 0.05f); // standing
    float straight = 0;
    drive(3, [&] {
        car->getEngine("main")->setThrottle(1);
        // The peak over the whole run is kept, not the last value, as a wheel may skid for a few
        // frames only. The turn and the braking are then compared with this peak.
        straight = std::max(straight, mostSkid());
    });
    float turning = 0;
    drive(1.5f, [&] {
        car->getEngine("main")->setThrottle(1);
        car->setSteering(0, 1);
        turning = std::max(turning, mostSkid());
    });
    EXPECT_LT(straight, 0.25f);
    EXPECT_GT(turning, straight + 0.1f);
    float braking = 0;
    drive(0.5f, [&] {
        // The wheels are set straight again, so that the brakes and not the steering are what is
        // tried here.
        car->setSteering(0, 0);
        for (IWheel* w : car->getWheels()) {
            w->brake(1);
        }
        braking = std::max(braking, mostSkid());
    });
    EXPECT_GT(braking, straight + 0.1f);
    // In the air no wheel skids, however it spins.
    car->setPosition(car->getChassisPosition() + Vector3(0, 20, 0));
    // In half a second the car falls only about 1.2 of the 20 units it was lifted, so it is still
    // in the air when the skid is read.
    drive(0.5f, [car] { car->getEngine("main")->setThrottle(1); });
    EXPECT_EQ(mostSkid(), 0.0f);
}

TEST_F(VehicleTest, JetRisesWithItsUpThrustersAndTurnsWithTheSideOnes) {
    struct Case {
        const char* name;
        std::vector<std::string> engines; // at full throttle every frame
        float steering;
        float minRise;  // world units up after 2 s (NaN: must not rise)
        float turn;     // sign of the heading change: + left, - right, 0 none
        // Zero means that the sideways travel is not checked, not that there must be none.
        float sideways; // sign of the x travel
    };
    const float kNoRise = std::nanf("");
    // A thruster on the left pushes the jet to the right and turns its nose right as well, so
    // travel is positive and turn negative. The "nothing" case shows that the jet does not rise
    // without thrust.
    const Case cases[] = {
        {"upward", {"upward"}, 0, 5, 0, 0},
        {"nothing", {}, 0, kNoRise, 0, 0},
        {"left thruster pushes right", {"upward", "left"}, 0, 5, -1, 1},
        {"right thruster pushes left", {"upward", "right"}, 0, 5, 1, -1},
        {"steering left", {"upward"}, -1, 5, 1, 0},
        {"steering right", {"upward"}, 1, 5, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IVehicle* jet = make("jet", Vector3(-30, 1, 30));
        // The jet settles on its wheels first, so that the rise is measured from rest.
        drive(1);
        const Vector3 start = jet->getChassisPosition();
        EXPECT_LT(start.y, 1.0f); // stands on its wheels
        const float startHeading = heading();
        drive(2, [&] {
            for (const std::string& e : c.engines) {
                jet->getEngine(e)->setThrottle(1);
            }
            jet->setSteering(0, c.steering);
        });
        const Vector3 moved = jet->getChassisPosition() - start;
        const float turned = turnedFrom(startHeading);
        // NaN has to be asked for with isnan: every comparison with it is false, so the check in
        // the other branch could not pass.
        if (std::isnan(c.minRise)) {
            EXPECT_LT(std::fabs(moved.y), 0.05f);
        } else {
            EXPECT_GT(moved.y, c.minRise);
        }
        if (c.turn == 0) {
            EXPECT_LT(std::fabs(turned), 0.02f);
        } else {
            EXPECT_GT(turned * c.turn, 0.2f);
        }
        if (c.sideways != 0) {
            EXPECT_GT(moved.x * c.sideways, 0.5f);
        }
        for (IEngine* e : jet->getEngines()) {
            e->setThrottle(0);
        }
    }
}

TEST_F(VehicleTest, CarDrivenForAMinuteStaysOnTheGround) {
    IVehicle* car = make("carvix", Vector3(0, 0.9f, 0));
    int frame = 0;
    float lowest = 100, highest = -100, leastUp = 1;
    bool finite = true;
    drive(60, [&] {
        // Bursts of throttle, steering swept left and right, braking now
        // and then.
        const float t = frame++ * kFrame;
        // The throttle and brake pattern repeats every 10 s: throttle for 7 s, coasting to 8.5 s,
        // then all brakes. At t = 12 the car accelerates, at t = 19 it brakes. The steering swings
        // with a period of about 9 s, so it meets a different part of the pattern each time.
        car->getEngine("main")->setThrottle(std::fmod(t, 10.0f) < 7 ? 1.0f : 0.0f);
        car->setSteering(0, std::sin(t * 0.7f));
        for (IWheel* w : car->getWheels()) {
            w->brake(std::fmod(t, 10.0f) > 8.5f ? 1.0f : 0.0f);
        }
        const Vector3 p = car->getChassisPosition();
        // The y part of the chassis's up direction is the cosine of its tilt: 1 when level, 0 when
        // on its side. The limit of 0.8 allows about 37 degrees.
        const Vector3 up = car->getChassisOrientation() * Vector3(0, 1, 0);
        // Checked apart from the extremes because std::min and std::max, called in this order,
        // keep the old value when the new one is NaN. A broken position would otherwise go
        // unnoticed.
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
                 std::isfinite(car->getForwardSpeed());
        // The first second is left out, as the car is still dropping onto its springs from the
        // starting height.
        if (frame > 60) {
            lowest = std::min(lowest, p.y);
            highest = std::max(highest, p.y);
            leastUp = std::min(leastUp, up.y);
        }
    });
    EXPECT_TRUE(finite);
    EXPECT_GT(lowest, 0.4f);
    EXPECT_LT(highest, 1.5f);
    EXPECT_GT(leastUp, 0.8f); // never rolled over
    for (IWheel* w : car->getWheels()) {
        const Vector3 p = w->getPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_LT((p - car->getChassisPosition()).length(), 2.0f) << w->getName(); // still on its car
    }
}

// Template files with a fault: the file adds nothing and one line says why.
struct BadFile {
    const char* name;
    const char* text; // null: the file does not exist
    // What follows the path in the log line. A text that starts with a colon brings its own line
    // number; for the others the test puts ": " in between.
    const char* message;
};

// The entries run from faults of the file as a whole to faults of single parts. The last one has a
// good vehicle before the bad one, and shows that a fault anywhere keeps the whole file out.
const BadFile kBadFiles[] = {
    {"missing file", nullptr, ":0: cannot be read: No such file or directory"},
    {"not XML", "<vehicles>\n<vehicle name='a'>", ":2: Start-end tags mismatch"},
    {"wrong root", "<cars/>", "the root element is <cars>, not <vehicles>"},
    {"no vehicle", "<vehicles/>", "holds no <vehicle>"},
    {"unknown element", "<vehicles><truck/></vehicles>", "<vehicles> has the unknown element <truck>"},
    {"vehicle without a name", "<vehicles><vehicle mass='3'><box/></vehicle></vehicles>", "a <vehicle> has no name"},
    {"no shape", "<vehicles><vehicle name='a'/></vehicles>",
     "vehicle \"a\": the chassis has no shape (a <box> or <sphere>)"},
    {"bad mass", "<vehicles><vehicle name='a' mass='-4'><box/></vehicle></vehicles>",
     "vehicle \"a\" mass \"-4\" is not a positive number"},
    {"bad size", "<vehicles><vehicle name='a'><box size='1 2'/></vehicle></vehicles>",
     "vehicle \"a\": a <box> size \"1 2\" is not three positive numbers"},
    {"misspelt attribute", "<vehicles><vehicle name='a'><box sise='1 2 3'/></vehicle></vehicles>",
     "vehicle \"a\": a <box> has the unknown attribute sise"},
    {"wheel without a name", "<vehicles><vehicle name='a'><box/><wheel radius='1'/></vehicle></vehicles>",
     "vehicle \"a\": a <wheel> has no name"},
    {"bad wheel radius", "<vehicles><vehicle name='a'><box/><wheel name='w' radius='big'/></vehicle></vehicles>",
     "vehicle \"a\": wheel \"w\" radius \"big\" is not a positive number"},
    {"steering too far",
     "<vehicles><vehicle name='a'><box/><wheel name='w' steeringGroup='0' maxSteering='2'/></vehicle></vehicles>",
     "vehicle \"a\": wheel \"w\" maxSteering \"2\" is not a number from 0 to 1.5"},
    {"steering without an angle", "<vehicles><vehicle name='a'><box/><wheel name='w' steeringGroup='1'/></vehicle></vehicles>",
     "vehicle \"a\": wheel \"w\" steers in group 1 but has no maxSteering"},
    {"two wheels of one name", "<vehicles><vehicle name='a'><box/><wheel name='w'/><wheel name='w'/></vehicle></vehicles>",
     "vehicle \"a\": two of its wheels are named \"w\""},
    {"engine on an unknown wheel",
     "<vehicles><vehicle name='a'><box/><wheel name='w'/><engine name='e' wheels='w x'/></vehicle></vehicles>",
     "vehicle \"a\": engine \"e\" drives the unknown wheel \"x\""},
    {"engine without wheels", "<vehicles><vehicle name='a'><box/><engine name='e'/></vehicle></vehicles>",
     "vehicle \"a\": engine \"e\" has no wheels"},
    {"thruster at an unknown mount point",
     "<vehicles><vehicle name='a'><box/><thruster name='t' mountPoint='nose'/></vehicle></vehicles>",
     "vehicle \"a\": thruster \"t\" is at the unknown mount point \"nose\""},
    {"thruster without a direction",
     "<vehicles><vehicle name='a'><box/><mountpoint name='m'/><thruster name='t' mountPoint='m' direction='0 0 0'/>"
     "</vehicle></vehicles>",
     "vehicle \"a\": thruster \"t\" direction has no direction"},
    {"a vehicle twice", "<vehicles><vehicle name='a'><box/></vehicle><vehicle name='a'><box/></vehicle></vehicles>",
     "vehicle \"a\" is defined twice"},
    {"one bad vehicle of two", "<vehicles><vehicle name='good'><box/></vehicle><vehicle name='b'><cone/></vehicle></vehicles>",
     "vehicle \"b\" has the unknown element <cone>"},
};

TEST_F(VehicleTest, BadTemplateFilesAreReportedAndAddNothing) {
    for (const BadFile& c : kBadFiles) {
        SCOPED_TRACE(c.name);
        // The entry's index in the table gives each case a file of its own.
        const std::string path = testing::TempDir() + "vehicle_bad_" + std::to_string(&c - kBadFiles) + ".xml";
        // A file left by an earlier run would spoil the "missing file" case, which relies on there
        // being none.
        std::remove(path.c_str());
        if (c.text) {
            // The temporary stream is destroyed at the end of the statement, so the text is on
            // disk before loadTemplates reads it.
            std::ofstream(path) << c.text;
        }
        // A system of its own, as the fixture's already holds the demo templates and its name list
        // could not be empty.
        GenericVehicleSystem system;
        LogLines log;
        EXPECT_FALSE(system.loadTemplates(path));
        // Exactly one line is expected, and the check is fatal because the next one reads
        // lines[0].
        ASSERT_EQ(log.lines.size(), 1u);
        // Faults of the file itself come from the XML reader, with a line.
        EXPECT_EQ(log.lines[0], path + (c.message[0] == ':' ? "" : ": ") + c.message);
        EXPECT_TRUE(system.getTemplateNames().empty());
    }
}

TEST_F(VehicleTest, GoodTemplateFileWithEveryValue) {
    const std::string path = testing::TempDir() + "vehicle_good.xml";
    std::ofstream(path) << R"(<?xml version="1.0"?>
<vehicles>
  <!-- every attribute once -->
  <vehicle name="cart" mass="50" angularDamping="0.1" linearDamping="0.2">
    <box size="1 0.5 2" position="0 0.1 0" material="chassis"/>
    <sphere radius="0.3" position="0 0.5 0"/>
    <wheel name="w" position="0.5 -0.3 -0.8" radius="0.3" mass="4" material="wheel" steeringGroup="2"
           maxSteering="0.4" stiffness="9000" damping="500" brakeTorque="80" rollingTorque="1" skidSpeed="3"/>
    <engine name="drive" wheels="w" torque="40" maxSpeed="8"/>
    <mountpoint name="m" position="0 0 1" orientation="0 0 1 0"/>
    <thruster name="push" mountPoint="m" direction="0 0 -2" force="30"/>
    <steering group="2" torque="10"/>
  </vehicle>
  <vehicle name="carvix"><box/></vehicle>
</vehicles>)";
    LogLines log;
    ASSERT_TRUE(mSystem.loadTemplates(path));
    EXPECT_TRUE(log.lines.empty());
    // The names come sorted, not in order of loading: "cart" was loaded last and stands first.
    // "carvix" appears once although two files define it.
    EXPECT_EQ(mSystem.getTemplateNames(), (std::vector<std::string>{"cart", "carvix", "jet"}));
    const VehicleTemplate* t = mSystem.getTemplate("cart");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->mass, 50);
    EXPECT_FLOAT_EQ(t->angularDamping, 0.1f);
    // Boxes and spheres share one list, in the order of the file.
    ASSERT_EQ(t->shapes.size(), 2u);
    EXPECT_EQ(t->shapes[1].type, VehicleTemplate::Shape::SPHERE);
    EXPECT_EQ(t->shapes[0].material, "chassis");
    ASSERT_EQ(t->wheels.size(), 1u);
    EXPECT_EQ(t->wheels[0].steeringGroup, 2);
    EXPECT_FLOAT_EQ(t->wheels[0].skidSpeed, 3);
    EXPECT_EQ(t->wheels[0].position, Vector3(0.5f, -0.3f, -0.8f));
    // Engines and thrusters share a list too, so the thruster is at index 1. Its direction of (0,
    // 0, -2) is stored with length 1.
    ASSERT_EQ(t->engines.size(), 2u);
    EXPECT_EQ(t->engines[1].type, VehicleTemplate::Engine::THRUSTER);
    EXPECT_EQ(t->engines[1].direction, Vector3(0, 0, -1)); // normalised
    EXPECT_EQ(t->mountPoints[0].orientation, Quaternion(0, 0, 1, 0));
    // The second "carvix" replaced the first: a single box.
    EXPECT_EQ(mSystem.getTemplate("carvix")->wheels.size(), 0u);
    std::unique_ptr<IVehicle> cart = mSystem.createVehicle("cart", mWorld.get(), Vector3(0, 2, 0));
    ASSERT_NE(cart, nullptr);
    // Groups go by the number in the file: 2 works although the cart has no groups 0 and 1.
    cart->setSteering(2, 0.5f);
    EXPECT_EQ(cart->getSteering(2), 0.5f);
}

TEST_F(VehicleTest, ModelComponentMakesTheVehicleOfItsTemplate) {
    ruzo::model::ModelManager manager;
    manager.setCreationContext_PhysicalWorld(mWorld.get());
    // std::any keeps the exact pointer type. Without the cast it would hold a
    // GenericVehicleSystem*, which an any_cast to IVehicleSystem* does not match.
    manager.setCreationContext_NamedParameter("vehicleSystem", std::any(static_cast<IVehicleSystem*>(&mSystem)));
    // The description joins components with '|'; after the ':' come their parameters, separated by
    // ';'. `physical=p` names the first component, which takes up the vehicle's actors.
    ruzo::model::Model* model =
        manager.createModel("theCar", "physics/empty:name=p|ruzo/dotVehicle:name=veh;template=carvix;physical=p");
    ASSERT_NE(model, nullptr);
    auto* component = dynamic_cast<VehicleModelComponent*>(model->getComponentByTag("veh"));
    ASSERT_NE(component, nullptr);
    IVehicle* car = component->getVehicle();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->getName(), "carvix");
    auto* physical = dynamic_cast<ruzo::model::Physical*>(model->getComponentByTag("p"));
    ASSERT_NE(physical, nullptr);
    // The vehicle's actors are entered in the Physical under the names of their parts: the chassis
    // and four wheels make the five counted below.
    EXPECT_EQ(physical->getActor("chassis"), car->getChassisActor());
    EXPECT_EQ(physical->getActor("leftRearWheel"), car->getWheel("leftRearWheel")->getActor());
    EXPECT_EQ(physical->getActors().size(), 5u);

    struct Bad {
        const char* name;
        const char* description;
        bool withSystem;
        const char* message; // a part of the exception's message
    };
    const Bad bad[] = {
        {"unknown template", "ruzo/dotVehicle:name=veh;template=bus", true, "no vehicle template \"bus\" is loaded"},
        {"no template", "ruzo/dotVehicle:name=veh", true, "template"},
        {"no vehicle system", "ruzo/dotVehicle:name=veh;template=jet", false, "\"vehicleSystem\""},
        {"no such Physical", "graphics/empty:name=g|ruzo/dotVehicle:name=veh;template=jet;physical=g", true,
         "the model has no Physical component \"g\""},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        // A new manager for each case, so that neither a model nor the vehicle system carries over
        // from another one.
        ruzo::model::ModelManager other;
        other.setCreationContext_PhysicalWorld(mWorld.get());
        if (b.withSystem) {
            other.setCreationContext_NamedParameter("vehicleSystem", std::any(static_cast<IVehicleSystem*>(&mSystem)));
        }
        try {
            other.createModel("m", b.description);
            // Reached only if createModel did not throw.
            ADD_FAILURE() << "no exception";
        } catch (ruzo::Exception& e) {
            EXPECT_NE(e.getMessage().find(b.message), std::string::npos) << e.getMessage();
        }
        // A component that fails to build takes its model with it: no half-made model stays in the
        // manager.
        EXPECT_TRUE(other.getModels().empty());
    }
    // Clearing the model frees the vehicle and its actors in the world.
    manager.clear();
}

} // namespace
