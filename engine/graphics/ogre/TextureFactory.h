// The module's textures, painted by code at start-up: the material and
// particle scripts in media/graphics name them.
//
//   ruzo_metal.png        bumpy brushed metal        (Examples/BumpyMetal)
//   ruzo_rock.png         irregular stone blocks     (Examples/Rockwall)
//   ruzo_marble.png       veined white marble        (Examples/Athene/Basic)
//   ruzo_crate.png        wooden planks in a frame   (box)
//   ruzo_grid.png         tiles for ground planes
//   ruzo_space.png        a cube map of stars and a  (Examples/SpaceSkyBox)
//                         faint nebula
//   ruzo_smoke.png        a soft puff with alpha     (SkidSmoke)
//   ruzo_flare.png        a hot glow with alpha      (thruster2)
#pragma once

#include <string>

namespace ruzo {
namespace graphics {
namespace ogre {

void createTextures(const std::string& group);

} // namespace ogre
} // namespace graphics
} // namespace ruzo
