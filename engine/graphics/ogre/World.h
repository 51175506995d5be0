// A graphics world over an OGRE scene manager: it makes the scene objects
// and, when it goes, detaches those still alive (see SceneObject.h).
#pragma once

#include "engine/graphics/Graphics.h"
#include "engine/graphics/ogre/SceneObject.h"

#include <string>

namespace ruzo {
namespace graphics {
namespace ogre {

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

} // namespace ogre
} // namespace graphics
} // namespace ruzo
