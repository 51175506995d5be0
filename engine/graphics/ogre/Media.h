// The module's resources: material and particle scripts from the media
// folder, meshes and textures made by our own code (MeshFactory.h,
// TextureFactory.h).
#pragma once

#include <string>

namespace ruzo {
namespace graphics {
namespace ogre {

/// The folder of the module's scripts: media/graphics next to the library
/// folder of the build tree (lib/../media/graphics) or of an installation
/// (lib/../share/ruzo/media/graphics). Throws ruzo::Exception when neither
/// exists.
std::string findMediaFolder();

/// Makes the textures and meshes, registers the script folders and parses
/// the scripts. Needs the GL context of a render window.
void setUpResources();

} // namespace ogre
} // namespace graphics
} // namespace ruzo
