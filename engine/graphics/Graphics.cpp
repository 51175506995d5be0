// The interface library: the graphics registry (one per process, shared by
// the program and the plug-ins), the interfaces' destructors and the current
// render window.
#include "engine/graphics/Graphics.h"

namespace ruzo {
namespace graphics {

IGraphicsSystem::ICreator::~ICreator() {}
IGraphicsSystem::~IGraphicsSystem() {}
IWorld::~IWorld() {}
ICamera::~ICamera() {}
IViewport::~IViewport() {}
ILight::~ILight() {}
ISceneNode::~ISceneNode() {}
IAnimationController::~IAnimationController() {}
IEntity::~IEntity() {}
IParticleSystem::~IParticleSystem() {}

IGraphicsSystem::RegistryType& IGraphicsSystem::getRegistry() {
    static RegistryType registry;
    return registry;
}

namespace {
RenderWindowInfo gCurrentWindow;
}

RenderWindowInfo getCurrentRenderWindow() { return gCurrentWindow; }

namespace detail {
void setCurrentRenderWindow(const RenderWindowInfo* info) { gCurrentWindow = info ? *info : RenderWindowInfo(); }
} // namespace detail

} // namespace graphics
} // namespace ruzo
