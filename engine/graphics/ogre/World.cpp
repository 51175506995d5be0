#include "engine/graphics/ogre/World.h"

#include "base/Exception.h"
#include "engine/graphics/ogre/Convert.h"
#include "engine/graphics/ogre/System.h"

#include <OGRE/Ogre.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <unordered_set>
#include <vector>

namespace ruzo {
namespace graphics {
namespace ogre {

namespace {

// Objects whose world has gone, waiting for their owners (see World.h).
// Never destroyed, so that those nobody deletes stay reachable.
std::unordered_set<SceneObject*>& detachedObjects() {
    static auto* objects = new std::unordered_set<SceneObject*>();
    return *objects;
}

struct ShadowTechniqueName {
    const char* name;
    Ogre::ShadowTechnique technique;
};

const ShadowTechniqueName kShadowTechniques[] = {
    {"stencil_additive", Ogre::SHADOWTYPE_STENCIL_ADDITIVE},
    {"stencil_modulative", Ogre::SHADOWTYPE_STENCIL_MODULATIVE},
    {"texture_modulative", Ogre::SHADOWTYPE_TEXTURE_MODULATIVE},
};

const char* const kDefaultShadowTechnique = "stencil_modulative";

const ShadowTechniqueName* findShadowTechnique(const std::string& name) {
    for (const ShadowTechniqueName& entry : kShadowTechniques) {
        if (name == entry.name) {
            return &entry;
        }
    }
    return nullptr;
}

unsigned int readCount(const std::string& key, const std::string& text) {
    char* end = nullptr;
    errno = 0;
    unsigned long value = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || text[0] == '-' || errno != 0 || *end != '\0' || value == 0 || value > 16384) {
        RUZO_EXCEPT("graphics: shadow setting \"" + key + "\" needs a positive whole number, not \"" + text + "\"");
    }
    return static_cast<unsigned int>(value);
}

float readDistance(const std::string& key, const std::string& text) {
    char* end = nullptr;
    errno = 0;
    float value = std::strtof(text.c_str(), &end);
    if (text.empty() || errno != 0 || *end != '\0' || !(value >= 0.0f) || value == HUGE_VALF) {
        RUZO_EXCEPT("graphics: shadow setting \"" + key + "\" needs a distance of 0 or more, not \"" + text + "\"");
    }
    return value;
}

template <class T>
T* ownObject(IEntity* entity, const char* what) {
    T* object = dynamic_cast<T*>(entity);
    if (!object) {
        RUZO_EXCEPT(std::string("graphics: ") + what);
    }
    return object;
}

/// Shows a movable object at a node, taking it from the node it was at.
void moveObject(Ogre::MovableObject* object, Ogre::SceneNode* node) {
    if (object->getParentSceneNode()) {
        object->getParentSceneNode()->detachObject(object);
    }
    node->attachObject(object);
}

/// A name no other object of the process has: OGRE wants one for every
/// camera and particle system of a scene, and an empty name counts as one.
std::string uniqueName(const char* kind) {
    static unsigned long count = 0;
    return std::string("ruzo ") + kind + " " + std::to_string(++count);
}

// Destroying OGRE objects never throws out of a destructor.
template <class F>
void quietly(F&& f) {
    try {
        f();
    } catch (const Ogre::Exception&) {
    }
}

} // namespace

// ---------------------------------------------------------------- SceneObject

SceneObject::SceneObject(WorldCore* core, Order order) : mCore(core), mOrder(order) { mCore->objects.insert(this); }

SceneObject::~SceneObject() {}

void SceneObject::detach() {
    if (!mCore) {
        return;
    }
    releaseOgre();
    mCore->objects.erase(this);
    mCore = nullptr;
    detachedObjects().insert(this);
}

void SceneObject::dispose() {
    if (mCore) {
        releaseOgre();
        mCore->objects.erase(this);
        mCore = nullptr;
    } else {
        detachedObjects().erase(this);
    }
}

WorldCore& SceneObject::core(const char* what) const {
    if (!mCore) {
        RUZO_EXCEPT(std::string("graphics: ") + what + " used after its world was destroyed");
    }
    return *mCore;
}

// ---------------------------------------------------------------------- World

World::World(const SharedPtr<Window>& window) {
    mCore.window = window;
    mCore.scene = guarded("cannot create a scene", [] { return Ogre::Root::getSingleton().createSceneManager(); });
    mCore.scene->setShadowColour(Ogre::ColourValue(0.5f, 0.5f, 0.5f));
}

World::~World() {
    std::vector<SceneObject*> objects(mCore.objects.begin(), mCore.objects.end());
    std::stable_sort(objects.begin(), objects.end(),
                     [](const SceneObject* a, const SceneObject* b) { return a->getOrder() < b->getOrder(); });
    for (SceneObject* object : objects) {
        object->detach();
    }
    quietly([&] {
        mCore.scene->setShadowTechnique(Ogre::SHADOWTYPE_NONE);
        Ogre::Root::getSingleton().destroySceneManager(mCore.scene);
    });
}

void World::setSkyBox(const std::string& material) {
    if (!Ogre::MaterialManager::getSingleton().resourceExists(material)) {
        RUZO_EXCEPT("graphics: unknown sky box material \"" + material + "\"");
    }
    guarded("cannot show the sky box \"" + material + "\"", [&] { mCore.scene->setSkyBox(true, material, 400.0f); });
}

ILight* World::createLight() {
    Ogre::Light* light = mCore.scene->createLight();
    Ogre::SceneNode* holder = mCore.scene->getRootSceneNode()->createChildSceneNode();
    holder->attachObject(light);
    return new Light(&mCore, light, holder);
}

ICamera* World::createCamera() {
    Ogre::Camera* camera = mCore.scene->createCamera(uniqueName("camera"));
    camera->setNearClipDistance(1.0f);
    camera->setFarClipDistance(10000.0f);
    camera->setAutoAspectRatio(true);
    Ogre::SceneNode* holder = mCore.scene->getRootSceneNode()->createChildSceneNode();
    holder->attachObject(camera);
    return new Camera(&mCore, camera, holder);
}

ISceneNode* World::createSceneNode(const std::string& name) {
    Ogre::SceneNode* node = guarded("cannot create the scene node \"" + name + "\"", [&] {
        Ogre::SceneNode* root = mCore.scene->getRootSceneNode();
        return name.empty() ? root->createChildSceneNode() : root->createChildSceneNode(name);
    });
    return new SceneNode(&mCore, node);
}

IParticleSystem* World::createParticleSystem(const std::string& templateName) {
    if (!Ogre::ParticleSystemManager::getSingleton().getTemplate(templateName)) {
        RUZO_EXCEPT("graphics: unknown particle system template \"" + templateName + "\"");
    }
    Ogre::ParticleSystem* system = guarded("cannot create the particle system \"" + templateName + "\"",
                                           [&] { return mCore.scene->createParticleSystem(uniqueName("particles"), templateName); });
    return new ParticleSystem(&mCore, system);
}

IEntity* World::createEntity(const std::string& mesh) {
    if (!Ogre::MeshManager::getSingleton().resourceExists(mesh) &&
        !Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(mesh)) {
        RUZO_EXCEPT("graphics: unknown mesh \"" + mesh + "\"");
    }
    Ogre::Entity* entity =
        guarded("cannot create an entity of \"" + mesh + "\"", [&] { return mCore.scene->createEntity(mesh); });
    return new Entity(&mCore, entity);
}

IViewport* World::createViewport(ICamera* camera) {
    Camera* ours = dynamic_cast<Camera*>(camera);
    if (!ours || !ours->belongsTo(&mCore)) {
        RUZO_EXCEPT("graphics: a viewport needs a camera of its own world");
    }
    Ogre::RenderWindow* window = mCore.window->getOgreWindow();
    int zOrder = 0;
    for (unsigned short i = 0; i < window->getNumViewports(); ++i) {
        zOrder = std::max(zOrder, window->getViewport(i)->getZOrder() + 1);
    }
    Ogre::Viewport* viewport =
        guarded("cannot create a viewport", [&] { return window->addViewport(ours->getOgreCamera(), zOrder); });
    return new Viewport(&mCore, ours, viewport);
}

std::vector<std::string> World::getShadowTechniques() const {
    std::vector<std::string> names;
    for (const ShadowTechniqueName& entry : kShadowTechniques) {
        names.push_back(entry.name);
    }
    return names;
}

void World::setShadowTechnique(const std::string& name, const ShadowSettings& settings) {
    if (!findShadowTechnique(name)) {
        RUZO_EXCEPT("graphics: unknown shadow technique \"" + name + "\"");
    }
    // Read every setting before applying any, so a bad one changes nothing.
    Ogre::SceneManager& scene = *mCore.scene;
    unsigned int texSize = scene.getShadowTextureConfigList().empty() ? 512 : scene.getShadowTextureConfigList()[0].width;
    unsigned int texCount = static_cast<unsigned int>(scene.getShadowTextureConfigList().size());
    float farDistance = scene.getShadowFarDistance();
    float extrusion = scene.getShadowDirectionalLightExtrusionDistance();
    for (const auto& setting : settings) {
        if (setting.first == "tex_size") {
            texSize = readCount(setting.first, setting.second);
        } else if (setting.first == "tex_count") {
            texCount = readCount(setting.first, setting.second);
        } else if (setting.first == "far_distance") {
            farDistance = readDistance(setting.first, setting.second);
        } else if (setting.first == "directional_light_extrusion_distance") {
            extrusion = readDistance(setting.first, setting.second);
        } else {
            RUZO_EXCEPT("graphics: unknown shadow setting \"" + setting.first + "\"");
        }
    }
    guarded("cannot apply the shadow settings", [&] {
        scene.setShadowTextureSettings(static_cast<unsigned short>(texSize), static_cast<unsigned short>(texCount));
        scene.setShadowFarDistance(farDistance);
        scene.setShadowDirectionalLightExtrusionDistance(extrusion);
    });
    mShadowTechnique = name;
    applyShadows();
}

void World::setShadowsEnabled(bool enabled) {
    mShadowsEnabled = enabled;
    applyShadows();
}

void World::applyShadows() {
    Ogre::ShadowTechnique technique = Ogre::SHADOWTYPE_NONE;
    if (mShadowsEnabled) {
        technique = findShadowTechnique(mShadowTechnique.empty() ? kDefaultShadowTechnique : mShadowTechnique)->technique;
    }
    guarded("cannot switch the shadow technique", [&] { mCore.scene->setShadowTechnique(technique); });
}

void World::setAmbientLight(const math::Color& color) { mCore.scene->setAmbientLight(toOgre(color)); }

void World::render(float seconds) { mCore.window->renderFrame(seconds); }

// ------------------------------------------------------------------ SceneNode

SceneNode::SceneNode(WorldCore* core, Ogre::SceneNode* node) : SceneObject(core, ORDER_NODE), mNode(node) {}

SceneNode::~SceneNode() { dispose(); }

void SceneNode::releaseOgre() {
    quietly([&] { mNode->getCreator()->destroySceneNode(mNode); });
    mNode = nullptr;
}

Ogre::SceneNode& SceneNode::node() const {
    core("a scene node");
    return *mNode;
}

void SceneNode::setPosition(const math::Vector3& position) { node().setPosition(toOgre(position)); }

void SceneNode::setOrientation(const math::Quaternion& orientation) { node().setOrientation(toOgre(orientation)); }

math::Vector3 SceneNode::getPosition() { return fromOgre(node().getPosition()); }

math::Quaternion SceneNode::getOrientation() { return fromOgre(node().getOrientation()); }

math::Vector3 SceneNode::getGlobalPosition() {
    // Composed along the parents here: OGRE's cached derived transforms are
    // only brought up to date by a render.
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    for (const Ogre::Node* n = &node(); n; n = n->getParent()) {
        position = n->getOrientation() * (n->getScale() * position) + n->getPosition();
    }
    return fromOgre(position);
}

math::Quaternion SceneNode::getGlobalOrientation() {
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    for (const Ogre::Node* n = &node(); n; n = n->getParent()) {
        orientation = n->getOrientation() * orientation;
    }
    return fromOgre(orientation);
}

ISceneNode* SceneNode::createChildNode(const std::string& name) {
    WorldCore& world = core("a scene node");
    Ogre::SceneNode* child = guarded("cannot create the scene node \"" + name + "\"", [&] {
        return name.empty() ? mNode->createChildSceneNode() : mNode->createChildSceneNode(name);
    });
    return new SceneNode(&world, child);
}

void SceneNode::attach(Attachable* object, const char* kind) {
    WorldCore& world = core("a scene node");
    SceneObject* scene = dynamic_cast<SceneObject*>(object);
    if (!object || !scene || !scene->belongsTo(&world)) {
        RUZO_EXCEPT(std::string("graphics: only ") + kind + " of the node's own world can be attached to it");
    }
    guarded(std::string("cannot attach ") + kind, [&] { object->attachTo(world, mNode); });
}

void SceneNode::attachEntity(IEntity* entity) { attach(dynamic_cast<Attachable*>(entity), "entities"); }

void SceneNode::attachLight(ILight* light) { attach(dynamic_cast<Attachable*>(light), "lights"); }

void SceneNode::attachParticleSystem(IParticleSystem* particleSystem) {
    attach(dynamic_cast<Attachable*>(particleSystem), "particle systems");
}

void SceneNode::setScale(const math::Vector3& scale) { node().setScale(toOgre(scale)); }

math::Vector3 SceneNode::getScale() { return fromOgre(node().getScale()); }

void SceneNode::translate(const math::Vector3& offset, int space) {
    if (space < TS_LOCAL || space > TS_WORLD) {
        RUZO_EXCEPT("graphics: translate needs space 0 (local), 1 (parent) or 2 (world), not " +
                    std::to_string(space));
    }
    node().translate(toOgre(offset), static_cast<Ogre::Node::TransformSpace>(space));
}

// --------------------------------------------------------------------- Entity

Entity::Entity(WorldCore* core, Ogre::Entity* entity) : SceneObject(core, ORDER_ATTACHED), mEntity(entity) {}

Entity::~Entity() { dispose(); }

void Entity::releaseOgre() {
    quietly([&] { mEntity->_getManager()->destroyEntity(mEntity); });
    mEntity = nullptr;
}

Ogre::Entity& Entity::entity() const {
    core("an entity");
    return *mEntity;
}

void Entity::setMaterial(const std::string& material) {
    Ogre::Entity& e = entity();
    if (!Ogre::MaterialManager::getSingleton().resourceExists(material)) {
        RUZO_EXCEPT("graphics: unknown material \"" + material + "\"");
    }
    guarded("cannot set the material \"" + material + "\"", [&] { e.setMaterialName(material); });
}

void Entity::setCastsShadows(bool casts) { entity().setCastShadows(casts); }

Ogre::AnimationState& Entity::animation(const std::string& name) const {
    Ogre::Entity& e = entity();
    if (!e.hasAnimationState(name)) {
        RUZO_EXCEPT("graphics: the mesh \"" + e.getMesh()->getName() + "\" has no animation \"" + name + "\"");
    }
    return *e.getAnimationState(name);
}

void Entity::enableAnimation(const std::string& name, bool enabled) {
    Ogre::AnimationState& state = animation(name);
    state.setLoop(true);
    state.setEnabled(enabled);
}

void Entity::advanceAnimation(const std::string& name, float seconds) { animation(name).addTime(seconds); }

void Entity::attachTo(WorldCore&, Ogre::SceneNode* node) { moveObject(mEntity, node); }

// ---------------------------------------------------------------------- Light

Light::Light(WorldCore* core, Ogre::Light* light, Ogre::SceneNode* holder)
    : SceneObject(core, ORDER_ATTACHED), mLight(light), mHolder(holder) {}

Light::~Light() { dispose(); }

void Light::releaseOgre() {
    quietly([&] {
        Ogre::SceneManager* scene = mLight->_getManager();
        scene->destroyLight(mLight);
        scene->destroySceneNode(mHolder);
    });
    mLight = nullptr;
    mHolder = nullptr;
}

Ogre::Light& Light::light() const {
    core("a light");
    return *mLight;
}

void Light::setType(int type) {
    Ogre::Light& l = light();
    switch (type) {
    case LT_POINT:
        l.setType(Ogre::Light::LT_POINT);
        break;
    case LT_DIRECTIONAL:
        l.setType(Ogre::Light::LT_DIRECTIONAL);
        break;
    case LT_SPOT:
        l.setType(Ogre::Light::LT_SPOTLIGHT);
        break;
    default:
        RUZO_EXCEPT("graphics: light type " + std::to_string(type) + " is not 0 (point), 1 (directional) or 2 (spot)");
    }
}

void Light::setCastsShadows(bool casts) { light().setCastShadows(casts); }

void Light::setDiffuseColor(const math::Color& color) { light().setDiffuseColour(toOgre(color)); }

void Light::setSpecularColor(const math::Color& color) { light().setSpecularColour(toOgre(color)); }

void Light::setAttenuation(float range, float constant, float linear, float quadratic) {
    light().setAttenuation(range, constant, linear, quadratic);
}

void Light::setSpotlightRange(float innerDegrees, float outerDegrees, float falloff) {
    light().setSpotlightRange(Ogre::Degree(innerDegrees), Ogre::Degree(outerDegrees), falloff);
}

void Light::setDirection(const math::Vector3& direction) {
    light();
    Ogre::Vector3 d = toOgre(direction);
    if (d.isZeroLength()) {
        RUZO_EXCEPT("graphics: a light's direction cannot be the zero vector");
    }
    // The light shines along its holder's -z axis.
    mHolder->setOrientation(Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(d.normalisedCopy(), Ogre::Vector3::UNIT_X));
}

void Light::attachTo(WorldCore&, Ogre::SceneNode* node) {
    if (mHolder->getParentSceneNode() == node) {
        return;
    }
    if (mHolder->getParent()) {
        mHolder->getParent()->removeChild(mHolder);
    }
    node->addChild(mHolder);
}

// ------------------------------------------------------------- ParticleSystem

ParticleSystem::ParticleSystem(WorldCore* core, Ogre::ParticleSystem* system)
    : SceneObject(core, ORDER_ATTACHED), mSystem(system) {}

ParticleSystem::~ParticleSystem() { dispose(); }

void ParticleSystem::releaseOgre() {
    quietly([&] { mSystem->_getManager()->destroyParticleSystem(mSystem); });
    mSystem = nullptr;
}

Ogre::ParticleSystem& ParticleSystem::system() const {
    core("a particle system");
    return *mSystem;
}

Ogre::ParticleEmitter& ParticleSystem::emitter(unsigned int index) const {
    Ogre::ParticleSystem& s = system();
    if (index >= s.getNumEmitters()) {
        RUZO_EXCEPT("graphics: the particle system has " + std::to_string(s.getNumEmitters()) + " emitter(s), no emitter " +
                    std::to_string(index));
    }
    return *s.getEmitter(static_cast<unsigned short>(index));
}

void ParticleSystem::setRate(unsigned int index, float particlesPerSecond) {
    emitter(index).setEmissionRate(particlesPerSecond);
}

float ParticleSystem::getRate(unsigned int index) const { return emitter(index).getEmissionRate(); }

void ParticleSystem::setMinVelocity(unsigned int index, float speed) { emitter(index).setMinParticleVelocity(speed); }

float ParticleSystem::getMinVelocity(unsigned int index) const { return emitter(index).getMinParticleVelocity(); }

void ParticleSystem::setMaxVelocity(unsigned int index, float speed) { emitter(index).setMaxParticleVelocity(speed); }

float ParticleSystem::getMaxVelocity(unsigned int index) const { return emitter(index).getMaxParticleVelocity(); }

void ParticleSystem::attachTo(WorldCore&, Ogre::SceneNode* node) { moveObject(mSystem, node); }

// --------------------------------------------------------------------- Camera

Camera::Camera(WorldCore* core, Ogre::Camera* camera, Ogre::SceneNode* holder)
    : SceneObject(core, ORDER_ATTACHED), mCamera(camera), mHolder(holder) {}

Camera::~Camera() { dispose(); }

void Camera::releaseOgre() {
    // Viewports showing this camera stop showing it first.
    WorldCore& world = core("a camera");
    std::vector<SceneObject*> objects(world.objects.begin(), world.objects.end());
    for (SceneObject* object : objects) {
        if (Viewport* viewport = dynamic_cast<Viewport*>(object)) {
            viewport->forgetCamera(this);
        }
    }
    quietly([&] {
        Ogre::SceneManager* scene = mCamera->getSceneManager();
        scene->destroyCamera(mCamera);
        scene->destroySceneNode(mHolder);
    });
    mCamera = nullptr;
    mHolder = nullptr;
}

Ogre::SceneNode& Camera::holder() const {
    core("a camera");
    return *mHolder;
}

void Camera::setPosition(const math::Vector3& position) { holder().setPosition(toOgre(position)); }

void Camera::setOrientation(const math::Quaternion& orientation) { holder().setOrientation(toOgre(orientation)); }

math::Vector3 Camera::getPosition() { return fromOgre(holder().getPosition()); }

math::Quaternion Camera::getOrientation() { return fromOgre(holder().getOrientation()); }

// The camera's node hangs from the scene root: its pose is already global.
math::Vector3 Camera::getGlobalPosition() { return getPosition(); }

math::Quaternion Camera::getGlobalOrientation() { return getOrientation(); }

void Camera::setNearClipDistance(float distance) {
    holder();
    guarded("cannot set the near clip distance", [&] { mCamera->setNearClipDistance(distance); });
}

void Camera::setFarClipDistance(float distance) {
    holder();
    guarded("cannot set the far clip distance", [&] { mCamera->setFarClipDistance(distance); });
}

void Camera::setFixedYawAxis(const math::Vector3& axis) { holder().setFixedYawAxis(true, toOgre(axis)); }

void Camera::lookAt(const math::Vector3& target) { holder().lookAt(toOgre(target), Ogre::Node::TS_WORLD); }

void Camera::doPitch(float degrees) { holder().pitch(Ogre::Degree(degrees), Ogre::Node::TS_LOCAL); }

void Camera::doRotate(const math::Vector3& axis, float degrees) {
    holder().rotate(toOgre(axis).normalisedCopy(), Ogre::Degree(degrees), Ogre::Node::TS_PARENT);
}

// ------------------------------------------------------------------- Viewport

Viewport::Viewport(WorldCore* core, Camera* camera, Ogre::Viewport* viewport)
    : SceneObject(core, ORDER_VIEWPORT), mCamera(camera), mViewport(viewport) {
    mViewport->setBackgroundColour(Ogre::ColourValue(0.05f, 0.05f, 0.1f));
}

Viewport::~Viewport() { dispose(); }

void Viewport::releaseOgre() {
    if (mViewport) {
        WorldCore& world = core("a viewport");
        quietly([&] { world.window->getOgreWindow()->removeViewport(mViewport->getZOrder()); });
        mViewport = nullptr;
    }
    mCamera = nullptr;
}

void Viewport::forgetCamera(const Camera* camera) {
    if (mCamera == camera) {
        releaseOgre();
    }
}

Ogre::Viewport& Viewport::viewport() const {
    core("a viewport");
    if (!mViewport) {
        RUZO_EXCEPT("graphics: a viewport used after its camera was deleted");
    }
    return *mViewport;
}

void Viewport::setDimensions(float left, float top, float width, float height) {
    viewport().setDimensions(left, top, width, height);
}

void Viewport::setZOrder(int zOrder) {
    Ogre::Viewport& old = viewport();
    if (old.getZOrder() == zOrder) {
        return;
    }
    Ogre::RenderWindow* window = core("a viewport").window->getOgreWindow();
    if (window->hasViewportWithZOrder(zOrder)) {
        RUZO_EXCEPT("graphics: another viewport of the window already has z order " + std::to_string(zOrder));
    }
    // OGRE fixes a viewport's z order when it is made: make it again.
    float left = old.getLeft(), top = old.getTop(), width = old.getWidth(), height = old.getHeight();
    Ogre::ColourValue background = old.getBackgroundColour();
    window->removeViewport(old.getZOrder());
    mViewport = window->addViewport(mCamera->getOgreCamera(), zOrder, left, top, width, height);
    mViewport->setBackgroundColour(background);
}

int Viewport::getZOrder() const { return viewport().getZOrder(); }

} // namespace ogre
} // namespace graphics
} // namespace ruzo
