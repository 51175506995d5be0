// The ent module: the object manager's notifications, attach modes, classes
// and ticks; entities' state machines and script machines; teardown in every
// order (run under AddressSanitizer and LeakSanitizer).
#include "engine/ent/Entity.h"
#include "base/StringUtil.h"
#include "engine/ent/ObjectManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ruzo;
using namespace ruzo::ent;

namespace {

// A machine that counts the live instances and keeps what it was asked to run.
class FakeVM : public scripting::IVM {
public:
    // The constructor and destructor keep the count in step, so a leaked machine leaves it above
    // zero and one freed twice takes it below.
    FakeVM() { ++alive; }
    ~FakeVM() override { --alive; }
    bool execute(const std::string& text) override {
        texts.push_back(text);
        return true;
    }
    bool execute(scripting::IScript&) override { return false; }

    // Shared by all tests in the process, so a test that leaves a machine behind also upsets the
    // counts of those after it.
    static int alive;
    std::vector<std::string> texts;
};
int FakeVM::alive = 0;

// Writes "<name> <event> <object id>" for each notification.
class Journal : public ObjectManagerListener {
public:
    // Keeps a reference, so the vector must outlive the journal. Several journals may share one
    // vector, which then shows the order of calls among them.
    Journal(std::vector<std::string>& lines, std::string name) : mLines(lines), mName(std::move(name)) {}
    void onObjectCreated(Object* o) override { write("created", o); }
    void onObjectInitialized(Object* o) override {
        write("initialized", o);
        Entity* e = Entity::cast(o);
        // An entity is in "null" until a state is set, so only the first journal to hear of it
        // sets it up; the others find "ready". The test of e skips objects that are not entities.
        if (e && e->getFsmState() == "null") {
            // The state must be registered first, since setFsmState refuses an unknown one.
            e->addFsmState("ready");
            e->setFsmState("ready");
        }
    }
    void onDestroyObject(Object* o) override { write("destroyed", o); }

private:
    void write(const char* event, Object* o) {
        mLines.push_back(mName + " " + event + " " + std::to_string(o->getId().value()));
    }
    std::vector<std::string>& mLines;
    std::string mName;
};

// An object that is not an Entity; it records the number of every tick it receives.
class Counter : public Object {
public:
    explicit Counter(const ObjectId& id) : Object(id) {}
    static Object* create(const ObjectId& id) { return new Counter(id); }
    static void destroy(Object* o) { delete o; }
    const RttiClass& getClass() const override {
        // A function-local static, so the returned reference stays valid and all instances share
        // one class object.
        static const RttiClass cls("Counter", "Object");
        return cls;
    }
    void onTick(unsigned int n) override { ticks.push_back(n); }
    std::vector<unsigned int> ticks;
};

struct EntFixture : testing::Test {
    EntFixture() { manager.registerClass<Entity>("Entity", ObjectManager::ClassParams()); }
    // This body runs before the members are destroyed, so a machine still attached to one of the
    // manager's entities would count as alive here.
    ~EntFixture() override { EXPECT_EQ(0, FakeVM::alive) << "a machine leaked or was freed twice"; }
    std::vector<std::string> lines;
    // Journals are locals of the test bodies and are gone before this manager is destroyed.
    ObjectManager manager;
};

// Every listener hears of the creation before any hears of the initialisation, and within each
// step they are called in the order of attachment.
TEST_F(EntFixture, MakeObjectTellsEveryListenerOfCreationThenInitialisation) {
    Journal first(lines, "first"), second(lines, "second");
    ASSERT_TRUE(manager.attachListener(&first, "first", 1));
    ASSERT_TRUE(manager.attachListener(&second, "second", ObjectManager::kAttachForNewObjects));
    Object* o = manager.makeObject("Entity");
    ASSERT_NE(nullptr, o);
    EXPECT_EQ((std::vector<std::string>{"first created 1", "second created 1", "first initialized 1",
                                        "second initialized 1"}),
              lines);
    // What the listeners set up stands when makeObject returns.
    EXPECT_EQ("ready", Entity::cast(o)->getFsmState());
    EXPECT_EQ("Entity", o->getClass().getName());
}

TEST_F(EntFixture, AttachModes) {
    // Made before any listener is attached, so only a replay can report it.
    Object* before = manager.makeObject("Entity");
    ASSERT_NE(nullptr, before);
    struct Case {
        int mode;
        bool attached;
        std::vector<std::string> heard;
    };
    // The two named modes are accepted and the other numbers refused. Only the replaying mode
    // reports the object that exists already, with both events in their usual order.
    const Case cases[] = {
        {ObjectManager::kAttachForNewObjects, true, {}},
        {ObjectManager::kAttachAndReplay, true, {"l created 1", "l initialized 1"}},
        {0, false, {}},
        {3, false, {}},
        {-1, false, {}},
    };
    for (const Case& c : cases) {
        lines.clear();
        // The journal goes at the end of each round and detaches itself, which frees the name "l"
        // for the next round.
        Journal l(lines, "l");
        EXPECT_EQ(c.attached, manager.attachListener(&l, "l", c.mode)) << "mode " << c.mode;
        EXPECT_EQ(c.heard, lines) << "mode " << c.mode;
        EXPECT_EQ(c.attached, manager.getListener("l") == &l);
    }
    EXPECT_EQ(nullptr, manager.getListener("l")) << "each listener detached itself";
}

// Names and listeners must both be unique: b is refused because the name "a" is taken, and a is
// refused under a second name because it is attached already.
TEST_F(EntFixture, AttachRefusesNullListenerEmptyOrTakenNameAndSecondAttachment) {
    Journal a(lines, "a"), b(lines, "b");
    EXPECT_FALSE(manager.attachListener(nullptr, "x", 1));
    EXPECT_FALSE(manager.attachListener(&a, "", 1));
    EXPECT_TRUE(manager.attachListener(&a, "a", 1));
    EXPECT_FALSE(manager.attachListener(&b, "a", 1));
    EXPECT_FALSE(manager.attachListener(&a, "other", 1));
    EXPECT_TRUE(manager.detachListener("a"));
    EXPECT_FALSE(manager.detachListener("a"));
    // By now a is detached and b was never attached, so the new object must be reported to nobody.
    manager.makeObject("Entity");
    EXPECT_TRUE(lines.empty());
}

TEST_F(EntFixture, UnknownClassMakesNothing) {
    Journal a(lines, "a");
    manager.attachListener(&a, "a", 1);
    // The failure must come before any notification and before the object is counted.
    EXPECT_EQ(nullptr, manager.makeObject("Nope"));
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(0u, manager.getObjectCount());
}

TEST_F(EntFixture, ClassesGetIdsAndKeepTheirParameters) {
    // The fixture's manager has already given an id to Entity; a fresh one shows that ids start at
    // 1.
    ObjectManager fresh;
    const ObjectManager::ClassParams params = MakeStringMap() << std::make_pair(std::string("script"),
                                                                                std::string("a.lua"));
    const auto first = fresh.registerClass<Entity>("Entity", params);
    EXPECT_EQ(object::RC_OK, first.first);
    EXPECT_EQ(1, first.second);
    const auto second = fresh.registerClass<Counter>("Counter", ObjectManager::ClassParams());
    EXPECT_EQ(object::RC_OK, second.first);
    EXPECT_EQ(2, second.second);
    // A second class under a taken name gets a new id; the name keeps the first.
    const auto again = fresh.registerClass<Counter>("Entity", ObjectManager::ClassParams());
    EXPECT_EQ(object::RC_OK, again.first);
    EXPECT_EQ(3, again.second);
    // The two halves of the later registration fare differently: its empty parameters replace the
    // single "script" entry, while the name goes on making an Entity, as the successful cast below
    // shows.
    ASSERT_NE(nullptr, fresh.getClassParams("Entity"));
    EXPECT_EQ(0u, fresh.getClassParams("Entity")->size()) << "replaced by the later registration";
    EXPECT_NE(nullptr, Entity::cast(fresh.makeObject("Entity")));
    EXPECT_EQ(nullptr, fresh.getClassParams("Unknown"));
}

TEST_F(EntFixture, TickAdvancesTheLiveObjectsInOrderOfMaking) {
    manager.registerClass<Counter>("Counter", ObjectManager::ClassParams());
    Counter* a = static_cast<Counter*>(manager.makeObject("Counter"));
    Counter* b = static_cast<Counter*>(manager.makeObject("Counter"));
    manager.tick();
    // Pointer a is dead from here on, and only b receives the second tick. Ticks are numbered from
    // 1, so b has heard 1 and 2.
    manager.destroyObject(a);
    manager.tick();
    EXPECT_EQ((std::vector<unsigned int>{1, 2}), b->ticks);
    EXPECT_EQ(2u, manager.getTickCount());
}

TEST_F(EntFixture, DestroyObjectTellsTheListeners) {
    Journal a(lines, "a");
    Object* o = manager.makeObject("Entity");
    // Mode 1 does not replay: the object exists already, yet only its destruction is expected in
    // the journal.
    manager.attachListener(&a, "a", 1);
    EXPECT_TRUE(manager.destroyObject(o));
    // The pointer now dangles, so the manager has to recognise it as unknown without reading
    // through it. Refused calls notify nobody, which leaves a single line.
    EXPECT_FALSE(manager.destroyObject(o));
    EXPECT_FALSE(manager.destroyObject(nullptr));
    EXPECT_EQ((std::vector<std::string>{"a destroyed 1"}), lines);
}

TEST(EntTeardown, ListenerGoingFirstIsNeverCalledAgain) {
    std::vector<std::string> lines;
    ObjectManager manager;
    manager.registerClass<Entity>("Entity", ObjectManager::ClassParams());
    {
        Journal a(lines, "a");
        manager.attachListener(&a, "a", 1);
        manager.makeObject("Entity");
    }
    // Drops what the journal wrote while it lived; any line after this would come from a call to a
    // destroyed listener.
    lines.clear();
    manager.makeObject("Entity"); // and the manager's destructor destroys both
    EXPECT_TRUE(lines.empty());
}

TEST(EntTeardown, ManagerGoingFirstTellsItsListenersAndLetsThemGo) {
    std::vector<std::string> lines;
    Journal a(lines, "a");
    {
        ObjectManager manager;
        manager.registerClass<Entity>("Entity", ObjectManager::ClassParams());
        manager.attachListener(&a, "a", 1);
        Entity* e = Entity::cast(manager.makeObject("Entity"));
        // The entity takes ownership of the machine, so the test never deletes it.
        e->attachVM(new FakeVM, "main");
        // Clears the creation and initialisation lines, leaving only what the manager's destructor
        // reports at the end of the block.
        lines.clear();
    }
    EXPECT_EQ((std::vector<std::string>{"a destroyed 1"}), lines);
    EXPECT_EQ(0, FakeVM::alive) << "the entity freed the machine still attached";
    ObjectManager other; // the listener may be attached again elsewhere
    // A listener can be attached only once, so this succeeds only if the first manager let go of
    // it.
    EXPECT_TRUE(other.attachListener(&a, "a", 1));
}

// An entity works without a manager. setFsmState enters a registered state directly, with no
// transition, while an event looks up the current state and the event to find the next:
// "awakening" with "spawn" leads to "alive".
TEST(Entity, StateMachineFollowsItsTransitions) {
    Entity e(ObjectId(1));
    e.addFsmState("awakening");
    e.addFsmState("alive");
    e.addFsmState("dead");
    e.addFsmTransition("awakening", "spawn", "alive");
    e.addFsmTransition("alive", "die", "dead");
    EXPECT_EQ("null", e.getFsmState());
    EXPECT_TRUE(e.setFsmState("awakening"));
    EXPECT_TRUE(e.processFsmEvent("spawn"));
    EXPECT_EQ("alive", e.getFsmState());
    EXPECT_TRUE(e.processFsmEvent("die"));
    EXPECT_EQ("dead", e.getFsmState());
}

// Each case must return false, write exactly this text to stderr and leave the state as it was.
TEST(Entity, MistakesAreReportedAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<bool(Entity&)> act;
        std::string text;
    };
    const Case cases[] = {
        {"UnknownEvent", [](Entity& e) { return e.processFsmEvent("fly"); },
         "error: machine<>::processEventCb():\n   transition not found! (evt=fly, src=awakening)\n\n"},
        {"UnknownState", [](Entity& e) { return e.setFsmState("flying"); },
         "error: machine<>::setState():\n   unregistered state.\n\n"},
    };
    for (const Case& c : cases) {
        Entity e(ObjectId(1));
        e.addFsmState("awakening");
        e.setFsmState("awakening");
        // Capturing starts just before the call and ends when the text is fetched, so the setup's
        // output stays out; only one capture may be active at a time.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.act(e)) << c.name;
        EXPECT_EQ(c.text, testing::internal::GetCapturedStderr()) << c.name;
        EXPECT_EQ("awakening", e.getFsmState()) << c.name;
    }
    // With no state set yet the report differs: the current state is invalid, so no transition is
    // looked for.
    Entity fresh(ObjectId(2));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(fresh.processFsmEvent("spawn"));
    EXPECT_EQ("error: machine<>::processEventCb():\n   invalid current state.\n\n",
              testing::internal::GetCapturedStderr());
}

TEST(Entity, ObserversHearStateChangesTicksAndTheEnd) {
    struct Observer : EntityObserver {
        void onFsmStateChanged(Entity&, const std::string& from, const std::string& to) override {
            heard.push_back(from + ">" + to);
        }
        void onTick(Entity&, unsigned int n) override { heard.push_back("tick " + std::to_string(n)); }
        void onEntityGone(Entity&) override { heard.push_back("gone"); }
        std::vector<std::string> heard;
    } observer;
    {
        Entity e(ObjectId(1));
        e.addObserver(&observer);
        // Adding the same observer again must have no effect, or every entry below would appear
        // twice.
        e.addObserver(&observer);
        e.addFsmState("a");
        e.addFsmState("b");
        e.addFsmTransition("a", "go", "b");
        e.setFsmState("a");
        e.processFsmEvent("go");
        e.processFsmEvent("go"); // refused: no change heard
        // The tick number is handed on unchanged. The end of the block then destroys the entity,
        // which gives "gone"; the observer is declared outside so that it is still there to hear
        // it.
        e.onTick(7);
    }
    EXPECT_EQ((std::vector<std::string>{"null>a", "a>b", "tick 7", "gone"}), observer.heard);
}

TEST(Entity, AttachAndDetachMachines) {
    Entity e(ObjectId(1));
    // This machine is never accepted, and a refused attachment leaves ownership with the caller.
    // The other one is a raw pointer because the entity takes it over.
    std::unique_ptr<FakeVM> refused(new FakeVM);
    FakeVM* main = new FakeVM;
    EXPECT_FALSE(e.attachVM(nullptr, "main"));
    EXPECT_FALSE(e.attachVM(refused.get(), ""));
    EXPECT_TRUE(e.attachVM(main, "main"));
    EXPECT_FALSE(e.attachVM(refused.get(), "main")) << "name in use";
    EXPECT_FALSE(e.attachVM(main, "other")) << "attached already";
    EXPECT_EQ(main, e.getVM("main"));
    EXPECT_EQ(nullptr, e.detachVM("other"));
    // Detaching hands ownership back, so the result goes into a unique_ptr; dropping it would leak
    // the machine.
    std::unique_ptr<scripting::IVM> back(e.detachVM("main"));
    EXPECT_EQ(main, back.get());
    EXPECT_EQ(nullptr, e.getVM("main"));
    EXPECT_EQ(2, FakeVM::alive) << "a detached machine is the caller's";
    back.reset();
    refused.reset();
    // The entity is still alive here, so it is not what freed the machines.
    EXPECT_EQ(0, FakeVM::alive);
}

} // namespace
