// An entity: an object whose behaviour is a state machine over text states
// and events, and which can hold script machines by name.
//
// Ownership: a machine handed to attachVM belongs to the entity until
// detachVM gives it back; the machines still attached when the entity goes
// are deleted with it. Observers (EntityObserver) are not owned; an entity
// tells each one when it goes, and an observer that goes first removes
// itself.
#pragma once

#include "engine/ent/Export.h"
#include "engine/ent/Object.h"
#include "engine/scripting/IVM.h"
#include "statemachine/fsm_oo_machine.h"

#include <map>
#include <string>
#include <vector>

namespace ruzo {
namespace ent {

class Entity;

/// Hears what happens to an entity: its state changes, its ticks and its end.
class RUZO_ENT_API EntityObserver {
public:
    virtual ~EntityObserver();
    /// The entity's machine went from one state to another (by an event or
    /// by setFsmState; from is "null" before the first state).
    virtual void onFsmStateChanged(Entity& entity, const std::string& from, const std::string& to);
    virtual void onTick(Entity& entity, unsigned int tickNumber);
    /// The entity is being destroyed; the observer is already removed.
    virtual void onEntityGone(Entity& entity);
};

class RUZO_ENT_API Entity : public Object {
public:
    /// The create and destroy functions of the class, for registerClass.
    static Object* create(const ObjectId& id);
    static void destroy(Object* object);
    /// The entity object is, or null (also for null).
    static Entity* cast(Object* object);
    /// The description of the "Entity" class (parent "Object").
    static const RttiClass& getEntityClass();

    explicit Entity(const ObjectId& id);
    /// Deletes the machines still attached and tells the observers.
    ~Entity() override;

    const RttiClass& getClass() const override;
    /// Tells the observers; tickNumber as the manager counts.
    void onTick(unsigned int tickNumber) override;

    /// Attaches vm under name and takes it over. False (the caller keeps
    /// vm) for a null vm, an empty name, a name in use or a machine attached
    /// already under another name.
    bool attachVM(scripting::IVM* vm, const std::string& name);
    /// Gives back the machine attached under name (the caller then owns
    /// it), or null when there is none.
    scripting::IVM* detachVM(const std::string& name);
    /// The machine attached under name, still owned by the entity, or null.
    scripting::IVM* getVM(const std::string& name) const;

    /// The state machine, with the state-machine templates' checks and
    /// texts on standard error.
    void addFsmState(const std::string& state);
    void addFsmTransition(const std::string& from, const std::string& event, const std::string& to);
    /// Makes state current; false (after the machine's report) when it is
    /// not registered.
    bool setFsmState(const std::string& state);
    /// Follows the transition for event from the current state; false
    /// (after the machine's report) when there is none.
    bool processFsmEvent(const std::string& event);
    const std::string& getFsmState() const { return mMachine.current(); }

    void addObserver(EntityObserver* observer);
    void removeObserver(EntityObserver* observer);

private:
    void notifyStateChanged(const std::string& from, const std::string& to);
    template <typename Fn>
    void forEachObserver(Fn fn);

    fsm::machine<std::string, std::string> mMachine;
    std::map<std::string, scripting::IVM*> mVMs;
    std::vector<EntityObserver*> mObservers;
};

} // namespace ent
} // namespace ruzo
