// A graphics world over an OGRE scene manager, and the objects made in it.
//
// Every object the world hands out is a SceneObject registered with the
// world's core. Deleting an object destroys its OGRE side at once. When the
// world goes first, it destroys the OGRE side of every object still
// registered (viewports before cameras, attached objects before nodes) and
// marks them detached: they no longer point at the world, their other calls
// throw, and they only wait for their owner to delete them. Detached objects
// are kept in a process-wide list, so one that nobody deletes stays
// reachable until the process ends instead of leaking.
#pragma once

#include "base/SharedPtr.h"
#include "engine/graphics/Graphics.h"

#include <set>
#include <string>

namespace Ogre {
class AnimationState;
class ParticleEmitter;
class Camera;
class Entity;
class Light;
class MovableObject;
class ParticleSystem;
class SceneManager;
class SceneNode;
class Viewport;
} // namespace Ogre

namespace ruzo {
namespace graphics {
namespace ogre {

class Window;
class SceneObject;
class Camera;

/// What a world's objects share with it.
struct WorldCore {
    SharedPtr<Window> window;
    Ogre::SceneManager* scene = nullptr;
    std::set<SceneObject*> objects;
};

class SceneObject {
public:
    /// Destruction order when the world goes: lower first.
    enum Order { ORDER_VIEWPORT = 0, ORDER_ATTACHED = 1, ORDER_NODE = 2 };

    SceneObject(WorldCore* core, Order order);
    virtual ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Order getOrder() const { return mOrder; }
    /// True while the object is alive in that world.
    bool belongsTo(const WorldCore* core) const { return mCore == core; }
    bool isDetached() const { return mCore == nullptr; }
    /// Destroys the OGRE side and leaves the world (see above).
    void detach();

protected:
    /// The world's core; throws when the world is gone.
    WorldCore& core(const char* what) const;
    /// Each class destroys its OGRE objects here. Its destructor calls
    /// dispose(), since a base destructor cannot reach the override.
    virtual void releaseOgre() = 0;
    void dispose();

private:
    WorldCore* mCore;
    Order mOrder;
};

class World : public IWorld {
public:
    explicit World(const SharedPtr<Window>& window);
    ~World() override;

    void setSkyBox(const std::string& material) override;
    ILight* createLight() override;
    ICamera* createCamera() override;
    ISceneNode* createSceneNode(const std::string& name) override;
    IParticleSystem* createParticleSystem(const std::string& templateName) override;
    IEntity* createEntity(const std::string& mesh) override;
    IViewport* createViewport(ICamera* camera) override;
    std::vector<std::string> getShadowTechniques() const override;
    void setShadowTechnique(const std::string& name, const ShadowSettings& settings) override;
    void setShadowsEnabled(bool enabled) override;
    void setAmbientLight(const math::Color& color) override;
    void render(float seconds) override;

private:
    void applyShadows();

    WorldCore mCore;
    std::string mShadowTechnique;
    bool mShadowsEnabled = false;
};

/// An object that can be shown at a scene node.
class Attachable {
public:
    virtual ~Attachable() {}
    /// Shows the object at the node (taking it from where it was); the node
    /// must be of the same world.
    virtual void attachTo(WorldCore& core, Ogre::SceneNode* node) = 0;
};

class SceneNode : public ISceneNode, public SceneObject {
public:
    SceneNode(WorldCore* core, Ogre::SceneNode* node);
    ~SceneNode() override;

    void setPosition(const math::Vector3& position) override;
    void setOrientation(const math::Quaternion& orientation) override;
    math::Vector3 getPosition() override;
    math::Quaternion getOrientation() override;
    math::Vector3 getGlobalPosition() override;
    math::Quaternion getGlobalOrientation() override;

    ISceneNode* createChildNode(const std::string& name) override;
    void attachEntity(IEntity* entity) override;
    void attachLight(ILight* light) override;
    void attachParticleSystem(IParticleSystem* particleSystem) override;
    void setScale(const math::Vector3& scale) override;
    math::Vector3 getScale() override;
    void translate(const math::Vector3& offset, int space) override;

private:
    void releaseOgre() override;
    Ogre::SceneNode& node() const;
    void attach(Attachable* object, const char* kind);

    Ogre::SceneNode* mNode;
};

class Entity : public IEntity, public IAnimationController, public SceneObject, public Attachable {
public:
    Entity(WorldCore* core, Ogre::Entity* entity);
    ~Entity() override;

    IAnimationController* getAnimationController() override { return this; }
    void setMaterial(const std::string& material) override;
    void setCastsShadows(bool casts) override;
    void enableAnimation(const std::string& name, bool enabled) override;
    void advanceAnimation(const std::string& name, float seconds) override;
    void attachTo(WorldCore& core, Ogre::SceneNode* node) override;

private:
    void releaseOgre() override;
    Ogre::Entity& entity() const;
    Ogre::AnimationState& animation(const std::string& name) const;

    Ogre::Entity* mEntity;
};

class Light : public ILight, public SceneObject, public Attachable {
public:
    Light(WorldCore* core, Ogre::Light* light, Ogre::SceneNode* holder);
    ~Light() override;

    void setType(int type) override;
    void setCastsShadows(bool casts) override;
    void setDiffuseColor(const math::Color& color) override;
    void setSpecularColor(const math::Color& color) override;
    void setAttenuation(float range, float constant, float linear, float quadratic) override;
    void setSpotlightRange(float innerDegrees, float outerDegrees, float falloff) override;
    void setDirection(const math::Vector3& direction) override;
    /// The light sits on a node of its own (its direction), which is put
    /// under the node it is attached to.
    void attachTo(WorldCore& core, Ogre::SceneNode* node) override;

private:
    void releaseOgre() override;
    Ogre::Light& light() const;

    Ogre::Light* mLight;
    Ogre::SceneNode* mHolder;
};

class ParticleSystem : public IParticleSystem, public SceneObject, public Attachable {
public:
    ParticleSystem(WorldCore* core, Ogre::ParticleSystem* system);
    ~ParticleSystem() override;

    void setRate(unsigned int emitter, float particlesPerSecond) override;
    float getRate(unsigned int emitter) const override;
    void setMinVelocity(unsigned int emitter, float speed) override;
    float getMinVelocity(unsigned int emitter) const override;
    void setMaxVelocity(unsigned int emitter, float speed) override;
    float getMaxVelocity(unsigned int emitter) const override;
    void attachTo(WorldCore& core, Ogre::SceneNode* node) override;

private:
    void releaseOgre() override;
    Ogre::ParticleSystem& system() const;
    Ogre::ParticleEmitter& emitter(unsigned int index) const;

    Ogre::ParticleSystem* mSystem;
};

class Camera : public ICamera, public SceneObject {
public:
    Camera(WorldCore* core, Ogre::Camera* camera, Ogre::SceneNode* holder);
    ~Camera() override;

    void setPosition(const math::Vector3& position) override;
    void setOrientation(const math::Quaternion& orientation) override;
    math::Vector3 getPosition() override;
    math::Quaternion getOrientation() override;
    math::Vector3 getGlobalPosition() override;
    math::Quaternion getGlobalOrientation() override;

    void setNearClipDistance(float distance) override;
    void setFarClipDistance(float distance) override;
    void setFixedYawAxis(const math::Vector3& axis) override;
    void lookAt(const math::Vector3& target) override;

    Ogre::Camera* getOgreCamera() const { return mCamera; }

private:
    void doPitch(float degrees) override;
    void doRotate(const math::Vector3& axis, float degrees) override;
    void releaseOgre() override;
    Ogre::SceneNode& holder() const;

    Ogre::Camera* mCamera;
    Ogre::SceneNode* mHolder;
};

class Viewport : public IViewport, public SceneObject {
public:
    Viewport(WorldCore* core, Camera* camera, Ogre::Viewport* viewport);
    ~Viewport() override;

    void setDimensions(float left, float top, float width, float height) override;
    void setZOrder(int zOrder) override;
    int getZOrder() const override;
    /// The camera is being deleted: show nothing from now on.
    void forgetCamera(const Camera* camera);

private:
    void releaseOgre() override;
    Ogre::Viewport& viewport() const;

    Camera* mCamera;
    Ogre::Viewport* mViewport;
};

} // namespace ogre
} // namespace graphics
} // namespace ruzo
