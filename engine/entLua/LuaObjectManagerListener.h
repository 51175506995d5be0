// Drives entities from Lua. Attached to an ent ObjectManager, it watches
// every entity the manager makes and forwards what happens to the entity to
// Lua functions of the entity's "main" machine, when that machine defines
// them:
//
//   function onFsmStateChanged(from, to) ... end   -- after every state change
//   function onTick(n) ... end                     -- on each ObjectManager::tick()
//
// The machine is looked up at each event, so it may be attached after the
// entity was made (or never: then nothing runs). A Lua error is reported by
// the scripting module (standard error) and changes nothing else. The
// scripting system given to the constructor is the one whose machines the
// entities run; the listener keeps a reference to it and must not outlive it.
#pragma once

#include "engine/ent/Entity.h"
#include "engine/ent/ObjectManagerListener.h"
#include "engine/entLua/Export.h"
#include "engine/scripting/IScriptingSystem.h"

#include <set>
#include <string>

namespace ruzo {
namespace ent {

class RUZO_ENTLUA_API LuaObjectManagerListener : public ObjectManagerListener, private EntityObserver {
public:
    /// The name of the machine whose functions are called.
    static const char* const kMainVM;

    explicit LuaObjectManagerListener(scripting::IScriptingSystem& scriptingSystem);
    /// Stops watching the entities still alive.
    ~LuaObjectManagerListener() override;

    scripting::IScriptingSystem& getScriptingSystem() const { return mScriptingSystem; }
    /// The number of entities watched.
    size_t getEntityCount() const { return mEntities.size(); }

    void onObjectCreated(Object* object) override;
    void onDestroyObject(Object* object) override;

    /// A Lua string literal holding text exactly (any bytes), for building
    /// calls from program data without the data becoming code.
    static std::string quote(const std::string& text);

private:
    void onFsmStateChanged(Entity& entity, const std::string& from, const std::string& to) override;
    void onTick(Entity& entity, unsigned int tickNumber) override;
    void onEntityGone(Entity& entity) override;
    void call(Entity& entity, const std::string& function, const std::string& arguments);

    scripting::IScriptingSystem& mScriptingSystem;
    std::set<Entity*> mEntities;
};

} // namespace ent
} // namespace ruzo
