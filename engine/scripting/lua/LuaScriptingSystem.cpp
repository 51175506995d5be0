// The "scriptingLua" plug-in: a scripting system over Lua 5.2 whose machines
// have the standard libraries and luabind opened. Loading the library
// registers its creator under "lua".
#include "engine/scripting/IScriptingSystem.h"
#include "engine/scripting/lua/LuaVM.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <iostream>
#include <memory>
#include <string>

namespace ruzo {
namespace scripting {
namespace {

// Expects the error value on top of the stack and pops it, so the machine can be used again.
// lua_tostring gives null for a value that is neither string nor number, such as a table passed to
// error().
void reportError(lua_State* state) {
    const char* message = lua_tostring(state, -1);
    std::cerr << "scriptingLua: " << (message ? message : "(error object is not a string)") << std::endl;
    lua_pop(state, 1);
}

// Runs the chunk on top of the stack, or reports why loading it failed.
bool runLoaded(lua_State* state, int loadStatus) {
    // A failed load and a failed call both leave one error value on the stack, so a single report
    // serves both. The chunk is not called when loading failed.
    if (loadStatus != LUA_OK || lua_pcall(state, 0, 0, 0) != LUA_OK) {
        reportError(state);
        return false;
    }
    return true;
}

class LuaScript : public IScript {
public:
    explicit LuaScript(const std::string& fileName) : mFileName(fileName) {}
    const std::string& getFileName() const override { return mFileName; }

private:
    std::string mFileName;
};

// unique_ptr skips its deleter for a null pointer, so lua_close is not reached when no state could
// be made.
struct LuaStateCloser {
    void operator()(lua_State* state) const { lua_close(state); }
};

class LuaVMImpl : public LuaVM {
public:
    // A failed allocation leaves the state null and skips the set-up; createVM asks isValid()
    // before handing the machine out.
    LuaVMImpl() : mState(luaL_newstate()) {
        if (mState) {
            luaL_openlibs(mState.get());
            luabind::open(mState.get());
        }
    }

    bool isValid() const { return mState != nullptr; }

    bool execute(const std::string& text) override {
        lua_State* state = mState.get();
        // The text doubles as the chunk name, which Lua quotes in its error messages.
        return runLoaded(state, luaL_loadbuffer(state, text.data(), text.size(), text.c_str()));
    }

    bool execute(IScript& script) override {
        lua_State* state = mState.get();
        return runLoaded(state, luaL_loadfile(state, script.getFileName().c_str()));
    }

    lua_State* getLuaState() override { return mState.get(); }

private:
    std::unique_ptr<lua_State, LuaStateCloser> mState;
};

class LuaScriptingSystem : public IScriptingSystem {
public:
    IVM* createVM() override {
        // Held by a unique_ptr so that the early return deletes the machine; release() then passes
        // ownership to the caller.
        std::unique_ptr<LuaVMImpl> vm(new LuaVMImpl());
        if (!vm->isValid()) {
            std::cerr << "scriptingLua: cannot create a Lua state (out of memory)" << std::endl;
            return nullptr;
        }
        return vm.release();
    }

    IScript* createScriptFromFile(const std::string& fileName) override { return new LuaScript(fileName); }
};

class LuaScriptingCreator : public IScriptingSystem::RegistryConfig::ICreator {
public:
    ruzo::SharedPtr<IScriptingSystem> create() override { return std::make_shared<LuaScriptingSystem>(); }
};

ruzo::templates::CreatorRegistration<IScriptingSystem> gRegistration("lua", std::make_shared<LuaScriptingCreator>());

} // namespace
} // namespace scripting
} // namespace ruzo
