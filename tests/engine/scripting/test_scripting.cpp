// The scripting module through its registries, with the plug-ins loaded by
// name as the programs load them.
#include "base/Exception.h"
#include "base/Library.h"
#include "base/templates/Registry.h"
#include "engine/scripting/IBinder.h"
#include "engine/scripting/IScriptingSystem.h"
#include "engine/scripting/lua/LuaVM.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

using ruzo::scripting::IBinder;
using ruzo::scripting::IScript;
using ruzo::scripting::IScriptingSystem;
using ruzo::scripting::IVM;
using ruzo::scripting::LuaVM;

// Runs Lua text and script files in machines made by the scripting system registered as "lua", and
// checks what they print, report and return. The two plug-in libraries are loaded once for the
// suite, before SetUp asks the registry for a fresh system and machine for each test. Text goes
// through printed() or reported(), which capture standard output or standard error around one
// execute() call. Later tests add C++ functions and classes to a machine, through luabind directly
// or through a binder, and check that other machines do not see them.
int add(int a, int b) { return a + b; }

class ScriptingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sLua = new ruzo::base::Library("scriptingLua");
        sBindings = new ruzo::base::Library("scriptingBindingsLua");
    }
    static void TearDownTestSuite() {
        // Unloads in the reverse order of loading. The last fixture is already destroyed here, so
        // its system and machine are gone before the libraries.
        delete sBindings;
        delete sLua;
    }

    void SetUp() override {
        mSystem = ruzo::templates::create<IScriptingSystem>("lua");
        // A fatal failure in SetUp makes gtest skip the test body, which is why the tests use
        // mSystem and mVM unchecked.
        ASSERT_TRUE(mSystem);
        mVM.reset(mSystem->createVM());
        ASSERT_TRUE(mVM);
    }

    // Runs text and returns what it printed to standard output.
    std::string printed(const std::string& text, bool expectOk = true) {
        testing::internal::CaptureStdout();
        const bool ok = mVM->execute(text);
        // Empties C's output buffer into the capture before the capture is read.
        std::fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        // An ASSERT_ macro cannot stand here: it returns void, and this function returns a string.
        EXPECT_EQ(ok, expectOk) << text;
        return out;
    }

    // Runs text that must fail and returns what it reported on standard error.
    std::string reported(IVM& vm, const std::string& text) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(vm.execute(text)) << text;
        return testing::internal::GetCapturedStderr();
    }

    static ruzo::base::Library* sLua;
    static ruzo::base::Library* sBindings;
    ruzo::SharedPtr<IScriptingSystem> mSystem;
    // Declared after mSystem and so destroyed before it: the machine goes before the system that
    // made it.
    std::unique_ptr<IVM> mVM;
};

ruzo::base::Library* ScriptingTest::sLua = nullptr;
ruzo::base::Library* ScriptingTest::sBindings = nullptr;

TEST_F(ScriptingTest, PrintGoesToStandardOutput) {
    EXPECT_EQ(printed("print('hello from lua scripting ;)');"), "hello from lua scripting ;)\n");
    EXPECT_EQ(printed("print(1 + 2, 'x')"), "3\tx\n");
}

TEST_F(ScriptingTest, ScriptFromFileRunsInTheSameMachine) {
    const std::string path = testing::TempDir() + "ruzo_scripting_test.lua";
    {
        std::ofstream file(path);
        // The first run finds counter nil and prints 1. The second prints 2 only if the global
        // survived in the machine between the two runs.
        file << "counter = (counter or 0) + 1\nprint('script run ' .. counter)\n";
    }
    std::unique_ptr<IScript> script(mSystem->createScriptFromFile(path));
    ASSERT_TRUE(script);
    EXPECT_EQ(script->getFileName(), path);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(mVM->execute(*script));
    EXPECT_TRUE(mVM->execute(*script));
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "script run 1\nscript run 2\n");
    std::remove(path.c_str());
}

TEST_F(ScriptingTest, ErrorsAreReportedAndLeaveTheMachineUsable) {
    // The first text fails when it is compiled, the other two while they run.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"x = = 1", "unexpected symbol"},
        {"error('boom')", "boom"},
        {"local t = nil; return t.field", "attempt to index"},
    };
    for (const auto& c : cases) {
        const std::string err = reported(*mVM, c.text);
        // rfind with position 0 can match only at the start, so this checks the prefix.
        EXPECT_EQ(err.rfind("scriptingLua: ", 0), 0u) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(printed("print('still here')"), "still here\n");
    }
}

TEST_F(ScriptingTest, MissingScriptFileIsReported) {
    // Making the script succeeds even without the file; the failure comes when it is executed.
    std::unique_ptr<IScript> script(mSystem->createScriptFromFile("no/such/file.lua"));
    ASSERT_TRUE(script);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mVM->execute(*script));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot open no/such/file.lua"), std::string::npos) << err;
}

TEST_F(ScriptingTest, FunctionBoundWithLuabindOnTheMachinesState) {
    // The lua_State is reached through the concrete class, hence the cast from IVM.
    LuaVM* lua = dynamic_cast<LuaVM*>(mVM.get());
    ASSERT_NE(lua, nullptr);
    lua_State* state = lua->getLuaState();
    ASSERT_NE(state, nullptr);
    luabind::module(state)[luabind::def("add", &add)];
    EXPECT_EQ(printed("print(add(2, 3))"), "5\n");
    // Neither a non-numeric string nor a table converts to int, so luabind finds no overload. The
    // call after it shows that the binding survives the error.
    const std::string err = reported(*mVM, "add('x', {})");
    EXPECT_NE(err.find("No matching overload"), std::string::npos) << err;
    EXPECT_EQ(printed("print(add(-1, 1))"), "0\n");
}

TEST_F(ScriptingTest, MachinesAreIndependent) {
    std::unique_ptr<IVM> other(mSystem->createVM());
    ASSERT_TRUE(other);
    EXPECT_TRUE(mVM->execute("shared = 1"));
    EXPECT_TRUE(other->execute("assert(shared == nil)"));
    EXPECT_TRUE(mVM->execute("assert(shared == 1)"));
}

TEST_F(ScriptingTest, IdsAreCaseSensitive) {
    try {
        ruzo::templates::create<IScriptingSystem>("Lua");
        // Reached only if create() did not throw.
        FAIL();
    } catch (ruzo::Exception& e) {
        EXPECT_EQ(e.getMessage(), "Unknown Type.");
    }
    EXPECT_TRUE(ruzo::templates::create<IScriptingSystem>());
}

TEST_F(ScriptingTest, BinderMakesEngineClassesReachable) {
    ruzo::SharedPtr<IBinder> binder = ruzo::templates::create<IBinder>();
    ASSERT_TRUE(binder);
    EXPECT_FALSE(binder->bind(nullptr));
    ASSERT_TRUE(binder->bind(mVM.get()));
    // The sum is (2, 3, 4), whose length is the root of 29, about 5.39.
    EXPECT_EQ(printed("local v = ruzo.Vector3(1, 2, 3) + ruzo.Vector3(1, 1, 1)\n"
                      "print(v.x, v.y, v.z, v:length() > 5.3)"),
              "2\t3\t4\ttrue\n");
    // The length is 5, so the parts become 3/5 and 4/5.
    EXPECT_EQ(printed("local q = ruzo.Vector3(3, 0, 4); q:normalise(); print(string.format('%.2f %.2f', q.x, q.z))"), "0.60 0.80\n");
    // A machine without the bindings does not see them.
    std::unique_ptr<IVM> plain(mSystem->createVM());
    const std::string err = reported(*plain, "local v = ruzo.Vector3(1, 2, 3)");
    EXPECT_NE(err.find("ruzo"), std::string::npos) << err;
}

TEST_F(ScriptingTest, BindingAMachineAgainDoesNothing) {
    // Once by the same binder, once by another one: the classes are there
    // once and the machine goes on.
    ruzo::SharedPtr<IBinder> binder = ruzo::templates::create<IBinder>();
    ruzo::SharedPtr<IBinder> other = ruzo::templates::create<IBinder>();
    ASSERT_TRUE(binder->bind(mVM.get()));
    EXPECT_TRUE(binder->bind(mVM.get()));
    EXPECT_TRUE(other->bind(mVM.get()));
    EXPECT_EQ(printed("print(ruzo.Vector3(1, 2, 2):length())"), "3\n");
    // Another machine is bound on its own.
    std::unique_ptr<IVM> second(mSystem->createVM());
    // A binder that has served one machine still binds the next.
    ASSERT_TRUE(binder->bind(second.get()));
    EXPECT_TRUE(second->execute("assert(ruzo.Vector3(0, 3, 4):length() == 5)"));
}

} // namespace
