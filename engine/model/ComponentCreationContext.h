// What a component factory and a component's initialise get to work with:
// the worlds, the central controller and the named parameters the model
// manager was given, the model being built (its earlier components are
// there already), and the component's own part of the description.
//
// Nothing here is owned by the context; it lives only while one component
// is made.
#pragma once

#include "engine/graphics/GraphicsFwd.h"
#include "engine/model/Export.h"
#include "engine/model/Fwd.h"
#include "engine/physics/Fwd.h"

#include <any>
#include <map>
#include <string>

namespace ruzo {
namespace model {

class RUZO_MODEL_API ComponentCreationContext {
public:
    typedef std::map<std::string, std::string> Settings;
    typedef std::map<std::string, std::any> NamedParameters;

    ComponentCreationContext(Model& model, graphics::IWorld* graphicalWorld, physics::IWorld* physicalWorld,
                             CentralControllerBase* controller, const NamedParameters& parameters,
                             const std::string& module, const std::string& kind, const Settings& settings);

    Model& getModel() const { return mModel; }
    /// Null when the manager was given none.
    graphics::IWorld* getGraphicalWorld() const { return mGraphicalWorld; }
    physics::IWorld* getPhysicalWorld() const { return mPhysicalWorld; }
    CentralControllerBase* getCentralController() const { return mController; }

    /// The named parameter, or null without one.
    const std::any* getNamedParameter(const std::string& name) const;
    const NamedParameters& getNamedParameters() const { return mParameters; }

    /// "graphics" and "dotScene" of "graphics/dotScene:...".
    const std::string& getModule() const { return mModule; }
    const std::string& getKind() const { return mKind; }
    /// The key=value settings of the component's part, "name" among them.
    const Settings& getSettings() const { return mSettings; }
    bool hasSetting(const std::string& key) const { return mSettings.count(key) != 0; }
    /// The setting's value, or fallback without one.
    std::string getSetting(const std::string& key, const std::string& fallback = std::string()) const;
    /// The setting's value; throws ruzo::Exception naming the component and
    /// the key when it is missing.
    std::string requireSetting(const std::string& key) const;

    /// The graphics world; throws naming the component when there is none.
    graphics::IWorld& requireGraphicalWorld() const;
    physics::IWorld& requirePhysicalWorld() const;
    CentralControllerBase& requireCentralController() const;

    /// "module/kind" of model 'name', for messages.
    std::string describe() const;

private:
    Model& mModel;
    graphics::IWorld* mGraphicalWorld;
    physics::IWorld* mPhysicalWorld;
    CentralControllerBase* mController;
    const NamedParameters& mParameters;
    std::string mModule;
    std::string mKind;
    Settings mSettings;
};

} // namespace model
} // namespace ruzo
