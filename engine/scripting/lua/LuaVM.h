// The Lua virtual machine of the "scriptingLua" plug-in, as programs see it:
// they reach it from an IVM with dynamic_cast and bind their own functions on
// its Lua state with luabind (luabind::open has already been called on it).
#pragma once

#include "engine/scripting/Export.h"
#include "engine/scripting/IVM.h"

struct lua_State;

namespace ruzo {
namespace scripting {

class RUZO_SCRIPTING_API LuaVM : public IVM {
public:
    ~LuaVM() override;
    /// The machine's Lua state; it lives as long as the machine.
    virtual lua_State* getLuaState() = 0;
};

} // namespace scripting
} // namespace ruzo
