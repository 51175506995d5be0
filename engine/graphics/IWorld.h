// A graphics world: one scene with its objects, shadows, sky and ambient
// light.
//
// Ownership: createLight, createCamera, createSceneNode, createEntity,
// createParticleSystem and createViewport return new objects that belong to
// the caller, who may hold them in a SharedPtr, delete them, or hand nodes to
// another module. Deleting an object removes it from the scene (an entity
// leaves its node, a node leaves its parent and drops what was attached to
// it). When the world itself goes, every object still alive is taken out of
// the scene and its rendering resources are freed with the world; the
// objects then only wait to be deleted, and any other call on them throws
// ruzo::Exception. Objects nobody deletes hold nothing of the scene after
// that; their small remains stay reachable until the process ends.
#pragma once

#include "base/math/Color.h"
#include "engine/graphics/Export.h"
#include "engine/graphics/GraphicsFwd.h"

#include <map>
#include <string>
#include <vector>

namespace ruzo {
namespace graphics {

class RUZO_GRAPHICS_API IWorld {
public:
    /// Settings of setShadowTechnique, each optional, values as text:
    /// "tex_size" (shadow texture size in pixels), "tex_count" (number of
    /// shadow textures), "far_distance" (no shadows beyond it, scene units),
    /// "directional_light_extrusion_distance" (scene units).
    typedef std::map<std::string, std::string> ShadowSettings;

    virtual ~IWorld();

    /// Surrounds the scene with the cube-map material (for example
    /// "Examples/SpaceSkyBox"); an unknown material throws.
    virtual void setSkyBox(const std::string& material) = 0;
    /// A point light, white, not yet attached to a node (it shines from the
    /// scene origin until attached).
    virtual ILight* createLight() = 0;
    /// A camera at the origin looking along -z; it draws nothing until a
    /// viewport shows it.
    virtual ICamera* createCamera() = 0;
    /// A node under the scene root; the name may be empty (a unique one is
    /// made up). A name already used in this world throws.
    virtual ISceneNode* createSceneNode(const std::string& name) = 0;
    /// A particle system of a template ("SkidSmoke", "thruster2"); an
    /// unknown template throws.
    virtual IParticleSystem* createParticleSystem(const std::string& templateName) = 0;
    /// An entity of a mesh ("cube.mesh", "ninja.mesh", ...); an unknown mesh
    /// throws.
    virtual IEntity* createEntity(const std::string& mesh) = 0;
    /// A viewport of the render window showing the camera, covering the
    /// whole window, above every viewport made before it. The camera must be
    /// one of this world's.
    virtual IViewport* createViewport(ICamera* camera) = 0;

    /// The shadow techniques this world offers, by name: "stencil_additive",
    /// "stencil_modulative", "texture_modulative".
    virtual std::vector<std::string> getShadowTechniques() const = 0;
    /// Selects a technique of getShadowTechniques and applies the settings
    /// (ShadowSettings). It shows while shadows are enabled; an unknown name
    /// or an unreadable setting throws and changes nothing.
    virtual void setShadowTechnique(const std::string& name, const ShadowSettings& settings) = 0;
    /// Shadows on or off. Enabled without a selected technique, the world
    /// uses "stencil_modulative".
    virtual void setShadowsEnabled(bool enabled) = 0;
    virtual void setAmbientLight(const math::Color& color) = 0;

    /// Draws one frame of the render window, with `seconds` since the
    /// previous frame (animations of particle systems advance by it). At
    /// most 60 frames are drawn per second: a faster caller is held back.
    /// The shutdown signal fires from here.
    virtual void render(float seconds) = 0;
};

} // namespace graphics
} // namespace ruzo
