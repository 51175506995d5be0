// Hears the life of the objects an ent ObjectManager makes. Attach it with
// ObjectManager::attachListener; it may go before the manager: its
// destructor detaches it from every manager it is attached to.
#pragma once

#include "engine/ent/Export.h"
#include "engine/ent/Object.h"

#include <vector>

namespace ruzo {
namespace ent {

class ObjectManager;

class RUZO_ENT_API ObjectManagerListener {
public:
    ObjectManagerListener();
    /// Detaches the listener from every manager it is attached to.
    virtual ~ObjectManagerListener();
    ObjectManagerListener(const ObjectManagerListener&) = delete;
    ObjectManagerListener& operator=(const ObjectManagerListener&) = delete;

    /// An object was made (never null); it is not initialised yet.
    virtual void onObjectCreated(Object* object);
    /// Every listener has heard of the object's creation.
    virtual void onObjectInitialized(Object* object);
    /// The object is about to be destroyed.
    virtual void onDestroyObject(Object* object);

private:
    friend class ObjectManager;
    std::vector<ObjectManager*> mManagers;
};

} // namespace ent
} // namespace ruzo
