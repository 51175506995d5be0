// The ent module's object manager: a registry of object classes (the object
// library's ObjectManager, with parameters per class), the objects made from
// them, and the listeners told of each object's creation, initialisation and
// destruction.
//
// - makeObject(className) makes the object, tells every attached listener of
//   its creation (in attach order), then every listener of its
//   initialisation, and returns it: whatever the listeners set up stands
//   when it returns.
// - tick() advances every live object by one step: Object::onTick with the
//   tick's number (1, 2, ...), in the order the objects were made.
// - The manager owns its objects: destroyObject and the manager's
//   destructor tell the attached listeners, then hand the object to its
//   class's destroy function. Listeners are not owned; each detaches itself
//   when it goes, so the manager never calls a listener that is gone.
//
// Attach modes: kAttachForNewObjects (1) hears the objects made from then
// on; kAttachAndReplay (2) also hears, at once, the creation and
// initialisation of the objects alive already. Other values are refused.
#pragma once

#include "base/templates/AssocVector.h"
#include "engine/ent/Export.h"
#include "engine/ent/Object.h"
#include "engine/ent/ObjectManagerListener.h"
#include "object/objectmanager.h"

#include <string>
#include <utility>
#include <vector>

namespace ruzo {
namespace ent {

class RUZO_ENT_API ObjectManager {
public:
    typedef AssocVector<std::string, std::string> ClassParams;
    enum AttachMode { kAttachForNewObjects = 1, kAttachAndReplay = 2 };

    ObjectManager();
    /// Destroys the live objects (newest first, telling the listeners), then
    /// detaches the listeners.
    ~ObjectManager();
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    /// Attaches listener under name. False for a null listener, an empty or
    /// taken name, a listener attached already or an unknown mode.
    bool attachListener(ObjectManagerListener* listener, const std::string& name, int mode);
    /// False when no listener is attached under name.
    bool detachListener(const std::string& name);
    ObjectManagerListener* getListener(const std::string& name) const;

    /// Registers class T (with static create(const ObjectId&) and
    /// destroy(Object*)) under name, through the object library's registry
    /// and its result codes; the parameters are kept only when it succeeds.
    /// The first class gets id 1.
    template <typename T>
    std::pair<object::ResultCode, object::ClassId> registerClass(const std::string& name, const ClassParams& params) {
        const std::pair<object::ResultCode, object::ClassId> ret =
            mRegistry.registerClass(name, &T::create, &T::destroy);
        if (ret.first == object::RC_OK) {
            mClassParams[name] = params;
        }
        return ret;
    }
    /// The parameters registered with a class, or null for an unknown name.
    const ClassParams* getClassParams(const std::string& className) const;

    /// A new object of the class (see above); null for an unknown class or
    /// when its create function gives nothing.
    Object* makeObject(const std::string& className);
    /// Tells the listeners and destroys the object; false when it is not
    /// one of this manager's.
    bool destroyObject(Object* object);
    void tick();

    unsigned int getTickCount() const { return mTicks; }
    size_t getObjectCount() const { return mObjects.size(); }

private:
    friend class ObjectManagerListener;

    struct Attached {
        std::string name;
        ObjectManagerListener* listener;
    };

    /// Calls fn for each listener attached when the call began and still
    /// attached when its turn comes.
    template <typename Fn>
    void forEachListener(Fn fn);
    void forget(ObjectManagerListener* listener);

    object::ObjectManager<Object, ObjectId> mRegistry;
    AssocVector<std::string, ClassParams> mClassParams;
    std::vector<Attached> mListeners;
    std::vector<Object*> mObjects;
    unsigned int mTicks = 0;
};

} // namespace ent
} // namespace ruzo
