/*
 * Runs the life cycle of objects built by the class registry and reports it to listeners. Handlers
 * may call back into the manager, so loops that call out walk a copy of the list and, in ticks and
 * broadcasts, recheck the live list before each call. The link to a listener is stored on both
 * sides, in mListeners here and in the listener's mManagers, so either side can go first and undo
 * it through forget.
 */
#include "engine/ent/ObjectManager.h"

#include <algorithm>

namespace ruzo {
namespace ent {

ObjectManagerListener::ObjectManagerListener() = default;

ObjectManagerListener::~ObjectManagerListener() {
    // forget takes the manager out of mManagers, which shortens the list and ends the loop.
    while (!mManagers.empty()) {
        mManagers.back()->forget(this);
    }
}

void ObjectManagerListener::onObjectCreated(Object*) {}
void ObjectManagerListener::onObjectInitialized(Object*) {}
void ObjectManagerListener::onDestroyObject(Object*) {}

ObjectManager::ObjectManager() = default;

ObjectManager::~ObjectManager() {
    // Objects go before listeners so that the listeners still hear each destruction. Rereading
    // back() on every round tolerates handlers that change the list.
    while (!mObjects.empty()) {
        destroyObject(mObjects.back());
    }
    while (!mListeners.empty()) {
        forget(mListeners.back().listener);
    }
}

bool ObjectManager::attachListener(ObjectManagerListener* listener, const std::string& name, int mode) {
    if (!listener || name.empty() || (mode != kAttachForNewObjects && mode != kAttachAndReplay)) {
        return false;
    }
    for (const Attached& a : mListeners) {
        if (a.name == name || a.listener == listener) {
            return false;
        }
    }
    mListeners.push_back(Attached{name, listener});
    listener->mManagers.push_back(this);
    if (mode == kAttachAndReplay) {
        // The copy keeps the loops valid if a callback makes an object. Such an object reaches
        // this listener through makeObject, since it is attached by now, and is not replayed as
        // well.
        const std::vector<Object*> objects = mObjects;
        for (Object* o : objects) {
            listener->onObjectCreated(o);
        }
        for (Object* o : objects) {
            listener->onObjectInitialized(o);
        }
    }
    return true;
}

bool ObjectManager::detachListener(const std::string& name) {
    ObjectManagerListener* listener = getListener(name);
    if (!listener) {
        return false;
    }
    forget(listener);
    return true;
}

ObjectManagerListener* ObjectManager::getListener(const std::string& name) const {
    for (const Attached& a : mListeners) {
        if (a.name == name) {
            return a.listener;
        }
    }
    return nullptr;
}

const ObjectManager::ClassParams* ObjectManager::getClassParams(const std::string& className) const {
    AssocVector<std::string, ClassParams>::const_iterator it = mClassParams.find(className);
    return it == mClassParams.end() ? nullptr : &it->second;
}

Object* ObjectManager::makeObject(const std::string& className) {
    Object* object = mRegistry.createObject(className);
    if (!object) {
        return nullptr;
    }
    mObjects.push_back(object);
    forEachListener([object](ObjectManagerListener* l) { l->onObjectCreated(object); });
    // A second full pass: with listeners A and B the order is created A, created B, initialized A,
    // initialized B.
    forEachListener([object](ObjectManagerListener* l) { l->onObjectInitialized(object); });
    return object;
}

bool ObjectManager::destroyObject(Object* object) {
    std::vector<Object*>::iterator it = std::find(mObjects.begin(), mObjects.end(), object);
    if (!object || it == mObjects.end()) {
        return false;
    }
    // Leaves the list before the listeners are told, so a handler that destroys the same object
    // again gets false.
    mObjects.erase(it);
    forEachListener([object](ObjectManagerListener* l) { l->onDestroyObject(object); });
    mRegistry.destroyObject(object->getId());
    return true;
}

void ObjectManager::tick() {
    // The local copy gives all objects of this step the same number even if a handler calls tick()
    // again.
    const unsigned int tickNumber = ++mTicks;
    // Objects made or destroyed by a tick's handlers: only those alive
    // before the tick and still alive get it.
    const std::vector<Object*> objects = mObjects;
    for (Object* o : objects) {
        if (std::find(mObjects.begin(), mObjects.end(), o) != mObjects.end()) {
            o->onTick(tickNumber);
        }
    }
}

template <typename Fn>
void ObjectManager::forEachListener(Fn fn) {
    const std::vector<Attached> listeners = mListeners;
    for (const Attached& a : listeners) {
        for (const Attached& now : mListeners) {
            if (now.listener == a.listener) {
                fn(a.listener);
                // Needed beyond saving time: fn may have attached or detached listeners, which
                // invalidates the inner loop's iterators.
                break;
            }
        }
    }
}

void ObjectManager::forget(ObjectManagerListener* listener) {
    mListeners.erase(std::remove_if(mListeners.begin(), mListeners.end(),
                                    [listener](const Attached& a) { return a.listener == listener; }),
                     mListeners.end());
    std::vector<ObjectManager*>& managers = listener->mManagers;
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
}

} // namespace ent
} // namespace ruzo
