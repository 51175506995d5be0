#include "engine/ent/Object.h"

namespace ruzo {
namespace ent {

Object::Object(const ObjectId& id) : mId(id) {}

Object::~Object() = default;

void Object::onTick(unsigned int) {}

} // namespace ent
} // namespace ruzo
