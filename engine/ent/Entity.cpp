/*
 * Gives an entity a state machine, named script VMs and a list of observers. State changes, set
 * directly or caused by an event, go through the machine first, and observers hear of them
 * afterwards. Attached VMs belong to the entity and are deleted with it; observers do not, and
 * must be removed before they are deleted. Apart from the farewell in the destructor, notices go
 * through one loop that tolerates changes to the observer list.
 */
#include "engine/ent/Entity.h"

#include <algorithm>

namespace ruzo {
namespace ent {

EntityObserver::~EntityObserver() = default;
// The empty bodies let an observer override only the notices it wants.
void EntityObserver::onFsmStateChanged(Entity&, const std::string&, const std::string&) {}
void EntityObserver::onTick(Entity&, unsigned int) {}
void EntityObserver::onEntityGone(Entity&) {}

Object* Entity::create(const ObjectId& id) { return new Entity(id); }

void Entity::destroy(Object* object) { delete object; }

Entity* Entity::cast(Object* object) { return dynamic_cast<Entity*>(object); }

const RttiClass& Entity::getEntityClass() {
    static const RttiClass cls("Entity", "Object");
    return cls;
}

Entity::Entity(const ObjectId& id) : Object(id) {}

Entity::~Entity() {
    std::vector<EntityObserver*> observers;
    // Empties the member first, so an observer that removes itself in onEntityGone does not
    // disturb the list being walked.
    observers.swap(mObservers);
    for (EntityObserver* o : observers) {
        o->onEntityGone(*this);
    }
    // Comes after the farewell, so observers can still reach the VMs during it.
    for (auto& named : mVMs) {
        delete named.second;
    }
}

const RttiClass& Entity::getClass() const { return getEntityClass(); }

void Entity::onTick(unsigned int tickNumber) {
    forEachObserver([&](EntityObserver* o) { o->onTick(*this, tickNumber); });
}

bool Entity::attachVM(scripting::IVM* vm, const std::string& name) {
    if (!vm || name.empty() || mVMs.count(name) != 0) {
        return false;
    }
    // The same VM under two names would be deleted twice by the destructor.
    for (const auto& named : mVMs) {
        if (named.second == vm) {
            return false;
        }
    }
    mVMs[name] = vm;
    return true;
}

scripting::IVM* Entity::detachVM(const std::string& name) {
    auto it = mVMs.find(name);
    if (it == mVMs.end()) {
        return nullptr;
    }
    scripting::IVM* vm = it->second;
    // Without its entry the VM is no longer deleted with the entity; it belongs to the caller
    // again.
    mVMs.erase(it);
    return vm;
}

scripting::IVM* Entity::getVM(const std::string& name) const {
    auto it = mVMs.find(name);
    return it == mVMs.end() ? nullptr : it->second;
}

void Entity::addFsmState(const std::string& state) { mMachine.addState(state); }

void Entity::addFsmTransition(const std::string& from, const std::string& event, const std::string& to) {
    mMachine.addTransition(from, event, to);
}

bool Entity::setFsmState(const std::string& state) {
    // A copy, since the machine's current state is about to change.
    const std::string from = mMachine.current();
    mMachine.setState(state);
    // Success is judged by where the machine ends up. Setting the state it is already in therefore
    // succeeds too, and observers are told with both names equal.
    if (mMachine.current() != state) {
        return false;
    }
    notifyStateChanged(from, state);
    return true;
}

bool Entity::processFsmEvent(const std::string& event) {
    typedef fsm::machine<std::string, std::string> Machine;
    std::string from;
    bool switched = false;
    mMachine.processEventCb(
        event, [&](Machine&, const std::string&) { switched = true; },
        [&](Machine&, const std::string& left) { from = left; });
    // Observers are told after the machine has finished with the event, so one that sends another
    // event does not enter it midway. An event that causes no switch is not reported.
    if (switched) {
        notifyStateChanged(from, mMachine.current());
    }
    return switched;
}

void Entity::addObserver(EntityObserver* observer) {
    // Null and repeated observers are ignored, so each gets a notice once.
    if (observer && std::find(mObservers.begin(), mObservers.end(), observer) == mObservers.end()) {
        mObservers.push_back(observer);
    }
}

void Entity::removeObserver(EntityObserver* observer) {
    mObservers.erase(std::remove(mObservers.begin(), mObservers.end(), observer), mObservers.end());
}

void Entity::notifyStateChanged(const std::string& from, const std::string& to) {
    forEachObserver([&](EntityObserver* o) { o->onFsmStateChanged(*this, from, to); });
}

template <typename Fn>
void Entity::forEachObserver(Fn fn) {
    // Over a copy: an observer may add or remove observers; one removed
    // meanwhile is not called.
    const std::vector<EntityObserver*> observers = mObservers;
    for (EntityObserver* o : observers) {
        // Tests the live list before each call. An observer added during the round is not in the
        // copy and waits for the next notice. The entity must stay alive until the loop ends.
        if (std::find(mObservers.begin(), mObservers.end(), o) != mObservers.end()) {
            fn(o);
        }
    }
}

} // namespace ent
} // namespace ruzo
