// entfsm_demo: an entity whose behaviour is a state machine, made by the ent
// module's object manager. The program's listener gives each new entity a
// Lua machine named "main" and the states and transitions of its machine;
// the entity then goes "awakening" -spawn-> "alive" -die-> "dead".
//
// The "lua" scripting creator comes from linking the scripting plug-in; no
// plug-in is loaded by name.
#include "base/Exception.h"
#include "base/Log.h"
#include "base/SmartAssert.h"
#include "base/StringUtil.h"
#include "base/ToString.h"
#include "base/templates/Registry.h"
#include "engine/ent/Entity.h"
#include "engine/ent/ObjectManager.h"
#include "engine/entLua/LuaObjectManagerListener.h"
#include "engine/scripting/IScriptingSystem.h"
#include "prop/rtti_class.h"

#include <iostream>
#include <memory>
#include <string>

namespace {

const std::string ksAwakening = "awakening";
const std::string ksAlive = "alive";
const std::string ksDead = "dead";

ruzo::RttiClass gSimpleGraphicsCo("SimpleGraphicsCo", "Component");

} // namespace

namespace exapp {

class ExampleAppObjectMgrListener : public ruzo::ent::ObjectManagerListener {
public:
    explicit ExampleAppObjectMgrListener(ruzo::scripting::IScriptingSystem& scriptingSystem)
        : mScriptingSystem(scriptingSystem) {}

    void onObjectCreated(ruzo::ent::Object* obj) override {
        ruzo::base::log_information("exappOML::onObjectCreated: class is '" + obj->getClass().getName() + "'",
                                    "ruzo", RUZO_LOG_LOCATION);
        std::unique_ptr<ruzo::scripting::IVM> vm(mScriptingSystem.createVM());
        RUZO_ASSERT(vm);
        ruzo::ent::Entity* ent = ruzo::ent::Entity::cast(obj);
        RUZO_ASSERT(ent);
        // The entity takes the machine over; when it refuses, the machine
        // goes with vm here.
        if (vm && ent && ent->attachVM(vm.get(), "main")) {
            vm.release();
        }
    }

    void onObjectInitialized(ruzo::ent::Object* obj) override {
        ruzo::ent::Entity* ent = ruzo::ent::Entity::cast(obj);
        RUZO_ASSERT(ent);
        if (!ent) {
            return;
        }
        ent->addFsmState(ksAwakening);
        ent->addFsmState(ksAlive);
        ent->addFsmState(ksDead);
        ent->addFsmTransition(ksAwakening, "spawn", ksAlive);
        ent->addFsmTransition(ksAlive, "die", ksDead);
        ent->setFsmState(ksAwakening);
    }

    void onDestroyObject(ruzo::ent::Object* obj) override {
        ruzo::ent::Entity* ent = ruzo::ent::Entity::cast(obj);
        RUZO_ASSERT(ent);
        if (!ent) {
            return;
        }
        std::unique_ptr<ruzo::scripting::IVM> vm(ent->detachVM("main"));
        RUZO_ASSERT(vm);
    }

private:
    ruzo::scripting::IScriptingSystem& mScriptingSystem;
};

} // namespace exapp

namespace {

int run() {
    ruzo::SharedPtr<ruzo::scripting::IScriptingSystem> luaSys =
        ruzo::templates::create<ruzo::scripting::IScriptingSystem>("lua");
    RUZO_ASSERT(luaSys.get());

    // The object manager goes last, after both listeners: each listener
    // detaches itself when it goes, and the entity frees the machine still
    // attached to it.
    ruzo::ent::ObjectManager objectManager;
    ruzo::ent::LuaObjectManagerListener luaListener(*luaSys);
    objectManager.attachListener(&luaListener, "luaFsm", 1);

    ruzo::SharedPtr<exapp::ExampleAppObjectMgrListener> listener(new exapp::ExampleAppObjectMgrListener(*luaSys));
    objectManager.attachListener(listener.get(), "exapp_listener", 1);

    const std::pair<ruzo::object::ResultCode, ruzo::object::ClassId> ret =
        objectManager.registerClass<ruzo::ent::Entity>("Entity", ruzo::MakeStringMap());
    RUZO_ASSERT(ret.first == ruzo::object::RC_OK);

    ruzo::ent::Object* o = objectManager.makeObject("Entity");
    RUZO_ASSERT(o);
    ruzo::ent::Entity* e = ruzo::ent::Entity::cast(o);
    RUZO_ASSERT(e);
    if (e) {
        e->processFsmEvent("spawn");
        objectManager.tick();
        objectManager.tick();
        e->processFsmEvent("die");
    }

    listener.reset();
    luaSys.reset();
    return 0;
}

} // namespace

int main() {
    try {
        return run();
    } catch (ruzo::Exception& e) {
        std::cerr << "entfsm_demo: cannot run the entity: " << e.what() << std::endl;
        return 1;
    }
}
