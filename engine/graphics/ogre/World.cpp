/*
 * Creates scene objects in one OGRE scene manager and sets its sky box, ambient light and shadows.
 * Each create method makes the OGRE object first, then returns a new wrapper that gets it together
 * with a pointer to mCore. The destructor detaches the remaining wrappers before it destroys the
 * scene. Shadow state has two parts, the chosen technique and the on or off switch; changing
 * either ends in applyShadows, which combines them.
 */
#include "engine/graphics/ogre/World.h"

#include "base/Exception.h"
#include "engine/graphics/ogre/Camera.h"
#include "engine/graphics/ogre/Convert.h"
#include "engine/graphics/ogre/Entity.h"
#include "engine/graphics/ogre/Light.h"
#include "engine/graphics/ogre/ParticleSystem.h"
#include "engine/graphics/ogre/SceneNode.h"
#include "engine/graphics/ogre/System.h"
#include "engine/graphics/ogre/Viewport.h"

#include <OGRE/Ogre.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace ruzo {
namespace graphics {
namespace ogre {

namespace {

struct ShadowTechniqueName {
    const char* name;
    Ogre::ShadowTechnique technique;
};

// Names offered by getShadowTechniques and accepted by setShadowTechnique. kDefaultShadowTechnique
// must be one of them, since applyShadows dereferences the found entry directly.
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
    // strtoul sets errno on overflow but never clears it, so an old error would look like a new
    // one.
    errno = 0;
    unsigned long value = std::strtoul(text.c_str(), &end, 10);
    // strtoul would accept a minus sign and wrap the number. Both 512px and text without digits
    // fail at *end. The limit of 16384 also keeps the value within the unsigned short that
    // setShadowTechnique casts to.
    if (text.empty() || text[0] == '-' || errno != 0 || *end != '\0' || value == 0 || value > 16384) {
        RUZO_EXCEPT("graphics: shadow setting \"" + key + "\" needs a positive whole number, not \"" + text + "\"");
    }
    return static_cast<unsigned int>(value);
}

float readDistance(const std::string& key, const std::string& text) {
    char* end = nullptr;
    errno = 0;
    float value = std::strtof(text.c_str(), &end);
    // Written as !(value >= 0) so that NaN, which strtof reads from the text nan, is refused as
    // well; inf sets no errno and is caught by HUGE_VALF.
    if (text.empty() || errno != 0 || *end != '\0' || !(value >= 0.0f) || value == HUGE_VALF) {
        RUZO_EXCEPT("graphics: shadow setting \"" + key + "\" needs a distance of 0 or more, not \"" + text + "\"");
    }
    return value;
}

/// A name no other object of the process has: OGRE wants one for every
/// camera and particle system of a scene, and an empty name counts as one.
std::string uniqueName(const char* kind) {
    // One count serves all worlds and both kinds: the first names could be ruzo camera 1 and ruzo
    // particles 2.
    static unsigned long count = 0;
    return std::string("ruzo ") + kind + " " + std::to_string(++count);
}

} // namespace

World::World(const SharedPtr<Window>& window) {
    mCore.window = window;
    mCore.scene = guarded("cannot create a scene", [] { return Ogre::Root::getSingleton().createSceneManager(); });
    // Modulative shadows multiply what they cover by this colour, so it halves the brightness.
    mCore.scene->setShadowColour(Ogre::ColourValue(0.5f, 0.5f, 0.5f));
}

World::~World() {
    // A copy that can be sorted by order, lowest first, and that stays intact if detach changes
    // mCore.objects.
    std::vector<SceneObject*> objects(mCore.objects.begin(), mCore.objects.end());
    std::stable_sort(objects.begin(), objects.end(),
                     [](const SceneObject* a, const SceneObject* b) { return a->getOrder() < b->getOrder(); });
    for (SceneObject* object : objects) {
        object->detach();
    }
    // Comes last because destroying the scene manager frees the OGRE objects that wrappers point
    // to until they are detached.
    quietly([&] {
        mCore.scene->setShadowTechnique(Ogre::SHADOWTYPE_NONE);
        Ogre::Root::getSingleton().destroySceneManager(mCore.scene);
    });
}

void World::setSkyBox(const std::string& material) {
    if (!Ogre::MaterialManager::getSingleton().resourceExists(material)) {
        RUZO_EXCEPT("graphics: unknown sky box material \"" + material + "\"");
    }
    // The box at 400 units must lie within the camera's clip distances, 1 and 10000 in
    // createCamera, or it would be cut away.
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
    // OGRE derives the aspect ratio from the viewport, so Viewport::setDimensions needs no call to
    // the camera.
    camera->setAutoAspectRatio(true);
    Ogre::SceneNode* holder = mCore.scene->getRootSceneNode()->createChildSceneNode();
    holder->attachObject(camera);
    // Upright like a camera of its own: lookAt never rolls it.
    holder->setFixedYawAxis(true, Ogre::Vector3::UNIT_Y);
    return new Camera(&mCore, camera, holder);
}

ISceneNode* World::createSceneNode(const std::string& name) {
    Ogre::SceneNode* node = guarded("cannot create the scene node \"" + name + "\"", [&] {
        Ogre::SceneNode* root = mCore.scene->getRootSceneNode();
        // OGRE refuses a name already used in the scene; the unnamed overload lets any number of
        // nodes go without one.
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
    // A mesh counts as known when the mesh manager already holds it, which covers meshes without a
    // file, or when some resource group has the file.
    if (!Ogre::MeshManager::getSingleton().resourceExists(mesh) &&
        !Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(mesh)) {
        RUZO_EXCEPT("graphics: unknown mesh \"" + mesh + "\"");
    }
    Ogre::Entity* entity =
        guarded("cannot create an entity of \"" + mesh + "\"", [&] { return mCore.scene->createEntity(mesh); });
    return new Entity(&mCore, entity);
}

IViewport* World::createViewport(ICamera* camera) {
    // The cast gives null for a null camera and for another ICamera class, so both end in the
    // exception.
    Camera* ours = dynamic_cast<Camera*>(camera);
    if (!ours || !ours->belongsTo(&mCore)) {
        RUZO_EXCEPT("graphics: a viewport needs a camera of its own world");
    }
    Ogre::RenderWindow* window = mCore.window->getOgreWindow();
    // One above the highest z order in the window, so the new viewport is drawn last: with 0 and 5
    // present it gets 6, in an empty window 0.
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
    // Starts from the scene's present values, so a setting left out keeps them. An empty list has
    // no first width, hence 512.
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
    // Stored only once the settings are applied, and kept while shadows are off, so
    // setShadowsEnabled(true) finds it later.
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
        // The lookup cannot give null: setShadowTechnique stores only names from the table, and an
        // empty name falls back to the default.
        technique = findShadowTechnique(mShadowTechnique.empty() ? kDefaultShadowTechnique : mShadowTechnique)->technique;
    }
    guarded("cannot switch the shadow technique", [&] { mCore.scene->setShadowTechnique(technique); });
}

void World::setAmbientLight(const math::Color& color) { mCore.scene->setAmbientLight(toOgre(color)); }

void World::render(float seconds) { mCore.window->renderFrame(seconds); }

} // namespace ogre
} // namespace graphics
} // namespace ruzo
