/*
 * Mirrors entity events into Lua calls. Creation notices from the manager make this object an
 * observer of each entity; the entity's own notices then pass through call, which builds a chunk
 * of Lua source and runs it on the entity's machine. mEntities records where this object is
 * registered, so its destructor can unregister.
 */
#include "engine/entLua/LuaObjectManagerListener.h"

#include <cstdio>

namespace ruzo {
namespace ent {

const char* const LuaObjectManagerListener::kMainVM = "main";

LuaObjectManagerListener::LuaObjectManagerListener(scripting::IScriptingSystem& scriptingSystem)
    : mScriptingSystem(scriptingSystem) {}

LuaObjectManagerListener::~LuaObjectManagerListener() {
    for (Entity* e : mEntities) {
        e->removeObserver(this);
    }
}

void LuaObjectManagerListener::onObjectCreated(Object* object) {
    Entity* entity = Entity::cast(object);
    // Detaching from a manager leaves mEntities as it is, so a later attach with replay can report
    // a known entity; the insert result prevents a second registration.
    if (entity && mEntities.insert(entity).second) {
        entity->addObserver(this);
    }
}

void LuaObjectManagerListener::onDestroyObject(Object* object) {
    Entity* entity = Entity::cast(object);
    if (entity && mEntities.erase(entity) != 0) {
        entity->removeObserver(this);
    }
}

void LuaObjectManagerListener::onFsmStateChanged(Entity& entity, const std::string& from, const std::string& to) {
    call(entity, "onFsmStateChanged", quote(from) + ", " + quote(to));
}

void LuaObjectManagerListener::onTick(Entity& entity, unsigned int tickNumber) {
    call(entity, "onTick", std::to_string(tickNumber));
}

void LuaObjectManagerListener::onEntityGone(Entity& entity) { mEntities.erase(&entity); }

// The arguments are pasted in as Lua source, so text must go through quote first.
void LuaObjectManagerListener::call(Entity& entity, const std::string& function, const std::string& arguments) {
    scripting::IVM* vm = entity.getVM(kMainVM);
    if (!vm) {
        return;
    }
    // rawget: an undefined function is simply absent, even under a strict
    // global table.
    vm->execute("local f = rawget(_G, '" + function + "') if type(f) == 'function' then f(" + arguments +
                ") end");
}

std::string LuaObjectManagerListener::quote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32 || c >= 127) {
            char escaped[8];
            // Three digits keep a following digit apart: a newline then "1" gives \0101, whereas
            // \101 would read as "A".
            std::snprintf(escaped, sizeof escaped, "\\%03u", static_cast<unsigned int>(c));
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

} // namespace ent
} // namespace ruzo
