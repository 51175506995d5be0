// The model manager makes models from model descriptions and owns them.
//
// A description is a text of components separated by "|"; each names a
// module and a kind, "module/kind", then optionally ":" and settings
// "key=value" separated by ";":
//
//   graphics/dotScene:name=gfx;file=media/a.scene|physics/dotXODE:name=phy;file=media/a.xode
//
// The setting "name" is the component's tag (Model::getComponentByTag).
// Blanks around the parts, keys and values are dropped. Each component is
// made by the factory registered for its "module/kind", in the order of the
// description; for each the manager fires the pre-initialise signal, calls
// the component's initialise, then fires the post-initialise signal. Kinds
// every manager knows (see FORMATS.md for the files):
//   graphics/empty      a Graphical without nodes
//   graphics/dotScene   a Graphical built from the .scene file "file"
//   physics/empty       a Physical without actors
//   physics/dotXODE     a Physical built from the .xode file "file"
//   model/dotLink       the links of the .link file "file" (needs the
//                       model's Graphical and Physical components before it
//                       and a central controller)
// Other modules add kinds with registerComponentFactory (the factories are
// shared by every manager of the process).
//
// Templates are named descriptions read from .model files
// (loadTemplatesFromDotModel) or added with addTemplate.
//
// Ownership: models belong to the manager until clear() or its destruction
// (the last made is deleted first). The worlds and the controller given as
// creation context are not owned; a model may be cleared before or after
// them.
#pragma once

#include "engine/graphics/GraphicsFwd.h"
#include "engine/model/ComponentCreationContext.h"
#include "engine/model/Export.h"
#include "engine/model/Fwd.h"
#include "engine/model/Model.h"
#include "engine/physics/Fwd.h"

#include "base/SharedPtr.h"

#include <boost/signals2/signal.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ruzo {
namespace model {

class RUZO_MODEL_API ModelManager {
public:
    typedef boost::signals2::signal<void(const ComponentCreationContext&, ModelComponent&)> ComponentSignal;
    /// Makes a component (not yet initialised); null or a throw when it
    /// cannot.
    typedef std::function<ModelComponent*(const ComponentCreationContext&)> ComponentFactory;

    ModelManager();
    ModelManager(const ModelManager&) = delete;
    ModelManager& operator=(const ModelManager&) = delete;
    /// Clears: every model is deleted.
    ~ModelManager();

    void setCreationContext_GraphicalWorld(graphics::IWorld* world) { mGraphicalWorld = world; }
    /// Takes the world's address; the manager does not keep it alive.
    void setCreationContext_GraphicalWorld(const SharedPtr<graphics::IWorld>& world) { mGraphicalWorld = world.get(); }
    void setCreationContext_PhysicalWorld(physics::IWorld* world) { mPhysicalWorld = world; }
    void setCreationContext_PhysicalWorld(const SharedPtr<physics::IWorld>& world) { mPhysicalWorld = world.get(); }
    void setCreationContext_CentralController(CentralControllerBase* controller) { mController = controller; }
    /// A value handed to every factory (for example "vehicleSystem"); setting
    /// a name again replaces its value.
    void setCreationContext_NamedParameter(const std::string& name, const std::any& value);

    boost::signals2::connection subscribeToPreInitializeComponentSignal(const ComponentSignal::slot_type& slot);
    boost::signals2::connection subscribeToPostInitializeComponentSignal(const ComponentSignal::slot_type& slot);

    /// Makes and keeps the model. Throws ruzo::Exception (and keeps nothing
    /// of the model) for a name already in use, a description that cannot be
    /// read, an unknown "module/kind" (named in the message) or a component
    /// that fails to build.
    Model* createModel(const std::string& name, const std::string& description);
    /// createModel with the template's description; an unknown template
    /// throws naming it.
    Model* createModelFromTemplate(const std::string& name, const std::string& templateName);
    /// Adds the templates of a .model file (a name read again replaces its
    /// description). False, with the reason logged as an error and no
    /// template added, when the file cannot be read or is not a valid
    /// .model file.
    bool loadTemplatesFromDotModel(const std::string& path);
    void addTemplate(const std::string& name, const std::string& description);
    /// The template's description, or null.
    const std::string* getTemplate(const std::string& name) const;

    /// The model of that name, or null.
    Model* getModel(const std::string& name) const;
    std::vector<Model*> getModels() const;
    /// Deletes the model of that name; false without one.
    bool destroyModel(const std::string& name);
    /// Deletes every model, the last made first. Templates stay.
    void clear();

    /// Registers the factory of "module/kind" for every manager; registering
    /// a kind again replaces its factory.
    static void registerComponentFactory(const std::string& module, const std::string& kind,
                                         const ComponentFactory& factory);
    static bool hasComponentFactory(const std::string& module, const std::string& kind);

    /// One component part of a description.
    struct ComponentDescription {
        std::string module;
        std::string kind;
        ComponentCreationContext::Settings settings;
    };
    /// Splits a description; throws ruzo::Exception on a part without
    /// "module/kind" or a setting without "=".
    static std::vector<ComponentDescription> parseDescription(const std::string& description);

private:
    graphics::IWorld* mGraphicalWorld;
    physics::IWorld* mPhysicalWorld;
    CentralControllerBase* mController;
    ComponentCreationContext::NamedParameters mParameters;
    ComponentSignal mPreInitSignal;
    ComponentSignal mPostInitSignal;
    std::vector<std::unique_ptr<Model>> mModels;
    std::map<std::string, std::string> mTemplates;
};

} // namespace model
} // namespace ruzo
