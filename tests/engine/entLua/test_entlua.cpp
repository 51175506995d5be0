// The Lua listener with real Lua machines: an entity's state changes and
// ticks reach the functions of its "main" machine, whatever the state texts
// hold, and the listener, the entities and the manager may go in any order.
#include "base/templates/Registry.h"
#include "engine/ent/Entity.h"
#include "engine/ent/ObjectManager.h"
#include "engine/entLua/LuaObjectManagerListener.h"
#include "engine/scripting/IScriptingSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace ruzo;
using namespace ruzo::ent;

namespace {

// The "lua" creator is registered by the linked scripting plug-in.
struct LuaFixture : testing::Test {
    LuaFixture() : lua(templates::create<scripting::IScriptingSystem>("lua")) {
        manager.registerClass<Entity>("Entity", ObjectManager::ClassParams());
    }

    /// An entity whose main machine records every call in the global log.
    Entity* makeRecordingEntity() {
        // The manager owns the entity; the returned pointer is only borrowed.
        Entity* e = Entity::cast(manager.makeObject("Entity"));
        scripting::IVM* vm = lua->createVM();
        EXPECT_TRUE(vm->execute("log = ''\n"
                                "function onFsmStateChanged(from, to) log = log .. from .. '>' .. to .. ';' end\n"
                                "function onTick(n) log = log .. 'tick' .. n .. ';' end"));
        // From here the entity frees the machine. It is attached after makeObject has returned, so
        // a listener finds no machine yet when it hears of the entity.
        EXPECT_TRUE(e->attachVM(vm, LuaObjectManagerListener::kMainVM));
        return e;
    }

    // A false condition raises a Lua error with the log as its message, and execute then returns
    // false.
    bool luaHolds(Entity* e, const std::string& condition) {
        return e->getVM(LuaObjectManagerListener::kMainVM)->execute("assert(" + condition + ", log)");
    }

    // Declared before the manager and so destroyed after it: the entities free their machines
    // while the scripting system still exists.
    SharedPtr<scripting::IScriptingSystem> lua;
    ObjectManager manager;
};

TEST_F(LuaFixture, StateChangesAndTicksReachTheMainMachine) {
    LuaObjectManagerListener listener(*lua);
    // Attached before the entity is made, because mode 1 reports new objects only.
    ASSERT_TRUE(manager.attachListener(&listener, "luaFsm", 1));
    Entity* e = makeRecordingEntity();
    e->addFsmState("awakening");
    e->addFsmState("alive");
    e->addFsmTransition("awakening", "spawn", "alive");
    e->setFsmState("awakening");
    e->processFsmEvent("spawn");
    manager.tick();
    EXPECT_TRUE(luaHolds(e, "log == 'null>awakening;awakening>alive;tick1;'"));
    EXPECT_EQ(&*lua, &listener.getScriptingSystem());
}

TEST_F(LuaFixture, EntitiesWithoutMachineOrFunctionsAreLeftAlone) {
    LuaObjectManagerListener listener(*lua);
    manager.attachListener(&listener, "luaFsm", 1);
    Entity* bare = Entity::cast(manager.makeObject("Entity"));
    bare->addFsmState("a");
    bare->setFsmState("a");
    Entity* plain = Entity::cast(manager.makeObject("Entity"));
    // This machine defines neither function, so a blind call would fail with a Lua error on
    // stderr, which the capture below would catch.
    plain->attachVM(lua->createVM(), "main");
    testing::internal::CaptureStderr();
    plain->addFsmState("a");
    plain->setFsmState("a");
    manager.tick();
    EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "no Lua error for undefined functions";
    // Both entities are followed, even though neither can receive a call.
    EXPECT_EQ(2u, listener.getEntityCount());
}

TEST_F(LuaFixture, StateTextsReachLuaExactlyAndNeverRunAsCode) {
    LuaObjectManagerListener listener(*lua);
    manager.attachListener(&listener, "luaFsm", 1);
    Entity* e = makeRecordingEntity();
    // The texts try to end a Lua string and run code, then cover quotes, a backslash and control
    // characters, a zero byte and bytes outside ASCII. The length 8 is needed because the plain
    // constructor would stop at the zero byte and keep only "nul".
    const std::string states[] = {"') injected = true --", "a\"b\\c\nd\te", std::string("nul\0byte", 8),
                                  "\xc3\xa9t\xc3\xa9 \x7f\xff"};
    for (const std::string& s : states) {
        e->addFsmState(s);
        ASSERT_TRUE(e->setFsmState(s));
        std::string bytes;
        // Compares byte values, so the check itself needs no quoting: a"b becomes 97,34,98.
        // Reading as unsigned keeps 0xff at 255 instead of -1.
        for (unsigned char c : s) {
            bytes += (bytes.empty() ? "" : ",") + std::to_string(c);
        }
        // The pattern takes the text between the last '>' and the final ';', so a state used here
        // must contain neither character.
        EXPECT_TRUE(e->getVM("main")->execute("local last = log:match('>([^;]*);$') or ''\n"
                                              "local t = {} for i = 1, #last do t[i] = last:byte(i) end\n"
                                              "assert(table.concat(t, ',') == '" + bytes + "', log)"))
            << "state " << s;
    }
    EXPECT_TRUE(luaHolds(e, "injected == nil"));
}

TEST_F(LuaFixture, ListenerMayGoBeforeItsEntitiesAndEntitiesBeforeIt) {
    auto listener = std::make_unique<LuaObjectManagerListener>(*lua);
    manager.attachListener(listener.get(), "luaFsm", 1);
    Entity* kept = makeRecordingEntity();
    Entity* gone = makeRecordingEntity();
    EXPECT_EQ(2u, listener->getEntityCount());
    manager.destroyObject(gone);
    EXPECT_EQ(1u, listener->getEntityCount());
    // The listener must stop observing the remaining entity as it goes; otherwise the state change
    // below would call a destroyed object.
    listener.reset();
    kept->addFsmState("a");
    kept->setFsmState("a"); // nobody forwards it any more
    EXPECT_TRUE(luaHolds(kept, "log == ''"));
}

TEST(LuaObjectManagerListenerQuote, MakesLuaStringLiterals) {
    EXPECT_EQ("\"plain\"", LuaObjectManagerListener::quote("plain"));
    // Lua's numeric escapes are decimal, so a newline is 010. Three digits keep a digit that
    // follows in the text from being read as part of the escape.
    EXPECT_EQ("\"a\\\"b\\\\c\\010\"", LuaObjectManagerListener::quote("a\"b\\c\n"));
    EXPECT_EQ("\"\\000\\255\"", LuaObjectManagerListener::quote(std::string("\0\xff", 2)));
}

} // namespace
