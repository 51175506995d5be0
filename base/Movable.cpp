/*
 * Builds translate on the virtual position accessors, so derived classes need not supply it.
 */
#include "base/Movable.h"

namespace ruzo {

Movable::~Movable() {}

void Movable::translate(const math::Vector3& offset) {
    const math::Vector3 position = getPosition();
    setPosition(math::Vector3(position.x + offset.x, position.y + offset.y, position.z + offset.z));
}

} // namespace ruzo
