// The base of every object an ent ObjectManager makes: it knows its object
// id and its class description, and is advanced by the manager's tick().
#pragma once

#include "engine/ent/Export.h"
#include "object/objectmanager.h"
#include "prop/rtti_class.h"

namespace ruzo {
namespace ent {

typedef ruzo::object::ObjectId<ruzo::object::default_objectid_traits> ObjectId;

class RUZO_ENT_API Object {
public:
    explicit Object(const ObjectId& id);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const ObjectId& getId() const { return mId; }
    /// The class description; its name is the class's name.
    virtual const RttiClass& getClass() const = 0;
    /// One step of the object's life; tickNumber counts the manager's ticks
    /// from 1. Does nothing here.
    virtual void onTick(unsigned int tickNumber);

private:
    ObjectId mId;
};

} // namespace ent
} // namespace ruzo
