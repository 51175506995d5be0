// The plug-in library graphicsOgre: loading it registers the creator
// "ogre3d" in the graphics registry.
#include "engine/graphics/ogre/System.h"

#include <memory>

namespace ruzo {
namespace graphics {
namespace ogre {
namespace {

class Creator : public IGraphicsSystem::ICreator {
public:
    std::string getName() const override { return "ogre3d"; }
    SharedPtr<IGraphicsSystem> create() override { return std::make_shared<GraphicsSystem>(); }
};

templates::CreatorRegistration<IGraphicsSystem> gRegistration("ogre3d", std::make_shared<Creator>());

} // namespace
} // namespace ogre
} // namespace graphics
} // namespace ruzo
