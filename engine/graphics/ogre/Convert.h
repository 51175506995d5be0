// Conversions between the engine's maths types and OGRE's.
#pragma once

#include "base/math/Color.h"
#include "base/math/Quaternion.h"
#include "base/math/Vector3.h"

#include <OGRE/OgreColourValue.h>
#include <OGRE/OgreQuaternion.h>
#include <OGRE/OgreVector.h>

namespace ruzo {
namespace graphics {
namespace ogre {

// Components are copied one to one, with no change of axes or scale.
inline Ogre::Vector3 toOgre(const math::Vector3& v) { return Ogre::Vector3(v.x, v.y, v.z); }
inline math::Vector3 fromOgre(const Ogre::Vector3& v) { return math::Vector3(v.x, v.y, v.z); }

// Both quaternion constructors take w first: the identity is (1, 0, 0, 0). Four numbers in x, y,
// z, w order would compile too and give a wrong rotation.
inline Ogre::Quaternion toOgre(const math::Quaternion& q) { return Ogre::Quaternion(q.w, q.x, q.y, q.z); }
inline math::Quaternion fromOgre(const Ogre::Quaternion& q) { return math::Quaternion(q.w, q.x, q.y, q.z); }

inline Ogre::ColourValue toOgre(const math::Color& c) { return Ogre::ColourValue(c.r, c.g, c.b, c.a); }

} // namespace ogre
} // namespace graphics
} // namespace ruzo
