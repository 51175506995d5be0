// The module's meshes, built by code at start-up. Sizes are in scene units;
// every mesh is centred on its origin unless said otherwise.
//
//   cube.mesh        a cube of edge 100                      (box)
//   box_1x1x1.mesh   a cube of edge 1                        (box)
//   sphere_d1.mesh   a sphere of diameter 1                  (Examples/BumpyMetal)
//   plane_1x1.mesh   a 1 x 1 square in the x-z plane, facing +y, subdivided
//                    so that lights fall on it smoothly      (Ruzo/Grid)
//   column.mesh      a column 300 high standing on the origin: plinth,
//                    shaft of radius 20, capital             (Examples/Athene/Basic)
//   ninja.mesh       a figure 180 high standing on the origin, facing +z,
//                    on a skeleton with the looping animation "HighJump"
//   carvix.mesh      a car body 4 long (along z), 1.8 wide, 1.2 high
//   wheel1.mesh      a wheel of radius 0.4 and width 0.3 turning about x
//   razor.mesh       a jet 50 long with its nose towards -z, 30 wide
//
// Materials are named in brackets; every mesh has edge lists for stencil
// shadows.
#pragma once

#include <string>

namespace ruzo {
namespace graphics {
namespace ogre {

/// Needs the module's materials parsed first.
void createMeshes(const std::string& group);

} // namespace ogre
} // namespace graphics
} // namespace ruzo
