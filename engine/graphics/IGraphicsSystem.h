// The graphics module: what programs see of rendering.
//
// A program loads the plug-in "graphicsOgre" (ruzo::base::Library), which
// registers its creator under "ogre3d" in IGraphicsSystem::getRegistry(),
// then asks ruzo::templates::create<IGraphicsSystem>() for a system. The
// system owns one render window; each world (createWorld) is a scene of its
// own, drawn into that window through the viewports of its cameras:
//
//   system -> world -> scene nodes -> entities, lights, particle systems
//                   -> cameras -> viewports (rectangles of the window)
//
// Meshes, materials, particle templates and sky boxes are named by resource
// name ("cube.mesh", "Examples/Rockwall", "SkidSmoke"); the module brings
// every resource it offers with it.
//
// Errors (no display, unknown resource names, objects used after their world
// is gone) throw ruzo::Exception with a message that starts "graphics: ".
#pragma once

#include "base/SharedPtr.h"
#include "base/templates/Registry.h"
#include "engine/graphics/Export.h"
#include "engine/graphics/GraphicsFwd.h"

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include <string>

namespace ruzo {
namespace graphics {

class RUZO_GRAPHICS_API IGraphicsSystem {
public:
    /// Makes graphics systems; registered by a plug-in, owned by it.
    class RUZO_GRAPHICS_API ICreator {
    public:
        virtual ~ICreator();
        /// The id the creator is registered under ("ogre3d").
        virtual std::string getName() const = 0;
        /// A new system with its own render window; throws ruzo::Exception
        /// when no window can be opened (for example without an X display).
        virtual SharedPtr<IGraphicsSystem> create() = 0;
    };
    struct RegistryConfig {
        typedef std::string Id;
        typedef IGraphicsSystem::ICreator ICreator;
    };
    typedef templates::Registry<RegistryConfig> RegistryType;

    /// Slots of the shutdown signal take no arguments.
    typedef boost::signals2::signal<void()> ShutdownSignal;

    virtual ~IGraphicsSystem();

    /// A new, empty scene. The world keeps the system's window alive, so it
    /// may outlive the system handle. Never empty.
    virtual SharedPtr<IWorld> createWorld() = 0;

    /// Calls the slot when the module shuts down: when the render window is
    /// closed, or RUZO_QUIT_AFTER seconds after the system was created. The
    /// signal fires once, from inside IWorld::render.
    virtual boost::signals2::connection subscribeToShutdownSignal(const ShutdownSignal::slot_type& slot) = 0;

    /// The one registry of graphics creators in the process.
    static RegistryType& getRegistry();
};

} // namespace graphics
} // namespace ruzo
