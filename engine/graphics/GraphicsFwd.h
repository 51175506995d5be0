// Forward declarations of the graphics module's interfaces, for headers that
// only pass them around.
#pragma once

namespace ruzo {
namespace graphics {

class IGraphicsSystem;
class IWorld;
class ICamera;
class IViewport;
class ILight;
class ISceneNode;
class IEntity;
class IAnimationController;
class IParticleSystem;

} // namespace graphics
} // namespace ruzo
