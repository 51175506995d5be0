/*
 * Finds the media folder from the place of the loaded library and fills OGRE's resource groups
 * from it. setUpResources is the entry: it registers the script folders, then makes textures,
 * parses scripts and makes meshes, in that order.
 */
#include "engine/graphics/ogre/Media.h"

#include "base/Exception.h"
#include "engine/graphics/ogre/MeshFactory.h"
#include "engine/graphics/ogre/TextureFactory.h"

#include <OGRE/OgreResourceGroupManager.h>

#include <dlfcn.h>
#include <sys/stat.h>

namespace ruzo {
namespace graphics {
namespace ogre {

namespace {

// False for a missing path as well as for a plain file.
bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string libraryFolder() {
    Dl_info info;
    // dladdr names the binary that contains the given function, so the search does not depend on
    // the working directory. A path such as /opt/ruzo/lib/x.so gives /opt/ruzo/lib; a name without
    // a slash gives ".".
    if (dladdr(reinterpret_cast<void*>(&findMediaFolder), &info) == 0 || !info.dli_fname) {
        return ".";
    }
    std::string path = info.dli_fname;
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

std::string findMediaFolder() {
    std::string lib = libraryFolder();
    const std::string candidates[] = {lib + "/../media/graphics", lib + "/../share/ruzo/media/graphics"};
    // The first existing folder wins, so a build tree's media goes before an installed one.
    for (const std::string& candidate : candidates) {
        if (isFolder(candidate)) {
            return candidate;
        }
    }
    RUZO_EXCEPT("graphics: the media folder is missing (looked for " + candidates[0] + " and " + candidates[1] +
                ")");
}

void setUpResources() {
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // OGRE's own programs for extruding stencil shadow volumes.
    groups.addResourceLocation(std::string(RUZO_OGRE_MEDIA_DIR) + "/ShadowVolume", "FileSystem",
                               Ogre::RGN_INTERNAL);
    // Throws when there is no folder, before any texture or mesh is made.
    std::string media = findMediaFolder();
    groups.addResourceLocation(media + "/materials", "FileSystem", Ogre::RGN_DEFAULT);
    groups.addResourceLocation(media + "/particles", "FileSystem", Ogre::RGN_DEFAULT);
    // Textures first, then the scripts that name them, then the meshes that
    // name the scripts' materials.
    createTextures(Ogre::RGN_DEFAULT);
    // Parses the scripts of the locations registered so far, so a new addResourceLocation belongs
    // above this call.
    groups.initialiseAllResourceGroups();
    createMeshes(Ogre::RGN_DEFAULT);
}

} // namespace ogre
} // namespace graphics
} // namespace ruzo
