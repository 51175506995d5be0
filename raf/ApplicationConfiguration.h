// What a framework application tells the raf module about itself: the
// plug-in libraries to load and the creator ids of the systems to create.
//
//   class TheConfiguration : public ruzo::raf::ApplicationConfiguration {
//   public:
//       ruzo::Vector<std::string> getLibraries() override {
//           ruzo::Vector<std::string> v = ruzo::MakeStringVector() << "graphicsOgre" << "inputOgre";
//           return v;
//       }
//       ruzo::Vector<std::string> getGraphicsSystems() override { ... "ogre3d" ... }
//   };
//
// Only getLibraries must be answered; every other list is empty by default.
// The module asks each question when ruzo::raf::runApplication starts and
// expects the same answers whenever it asks again.
#pragma once

#include "base/SharedPtr.h"
#include "base/StringUtil.h"
#include "base/templates/Vector.h"

#include <string>

namespace ruzo {
namespace raf {

class ApplicationConfiguration {
public:
    virtual ~ApplicationConfiguration() {}

    /// Plug-in libraries, loaded in this order (ruzo::base::Library names,
    /// such as "graphicsOgre").
    virtual Vector<std::string> getLibraries() = 0;
    /// Creator ids of the graphics systems to create ("ogre3d").
    virtual Vector<std::string> getGraphicsSystems() { return emptyList(); }
    /// Creator ids of the scripting systems to create ("lua").
    virtual Vector<std::string> getScriptingSystems() { return emptyList(); }
    /// Creator ids of script binders (ruzo::scripting::IBinder) to create;
    /// Application::getScriptingBindings gives them by id.
    virtual Vector<std::string> getExtraSystems() { return emptyList(); }
    /// Creator ids of the physics systems to create ("ode").
    virtual Vector<std::string> getPhysicsSystems() { return emptyList(); }
    /// Creator ids of the input systems to create ("ogre").
    virtual Vector<std::string> getInputSystems() { return emptyList(); }
    /// An object of the application's own that the module keeps alive for
    /// the run (from the start of runApplication until its systems are
    /// released); Application::getExtraObject gives it. Any type.
    virtual SharedPtr<void> getExtraObject() { return SharedPtr<void>(); }
    /// True: the module logs each stage of the run (libraries, systems,
    /// state hooks entered) with ruzo::base::log_information.
    virtual bool getExtraFlag() { return false; }

private:
    static Vector<std::string> emptyList() {
        Vector<std::string> list = MakeStringVector();
        return list;
    }
};

} // namespace raf
} // namespace ruzo
