// The model manager: descriptions, the component factories, templates and
// the models it owns.
#include "engine/model/ModelManager.h"

#include "base/Exception.h"
#include "base/Log.h"
#include "base/ToString.h"
#include "engine/model/Components.h"
#include "engine/model/Graphical.h"
#include "engine/model/ModelFiles.h"
#include "engine/model/Physical.h"

#include <mutex>

namespace ruzo {
namespace model {

// --- ComponentCreationContext ---

ComponentCreationContext::ComponentCreationContext(Model& model, graphics::IWorld* graphicalWorld,
                                                   physics::IWorld* physicalWorld,
                                                   CentralControllerBase* controller,
                                                   const NamedParameters& parameters, const std::string& module,
                                                   const std::string& kind, const Settings& settings)
    : mModel(model),
      mGraphicalWorld(graphicalWorld),
      mPhysicalWorld(physicalWorld),
      mController(controller),
      mParameters(parameters),
      mModule(module),
      mKind(kind),
      mSettings(settings) {}

// The pointer leads to the stored value itself, not a copy. Null means the name was not set; a
// name set to an empty std::any still gives a pointer.
const std::any* ComponentCreationContext::getNamedParameter(const std::string& name) const {
    auto it = mParameters.find(name);
    return it == mParameters.end() ? nullptr : &it->second;
}

// The fallback stands in only for a missing key: a key present with an empty value returns the
// empty text.
std::string ComponentCreationContext::getSetting(const std::string& key, const std::string& fallback) const {
    auto it = mSettings.find(key);
    return it == mSettings.end() ? fallback : it->second;
}

// Opens the error messages of the require methods and of createModel, for example
// "graphics/dotScene of model 'car'".
std::string ComponentCreationContext::describe() const {
    return mModule + "/" + mKind + " of model '" + mModel.getName() + "'";
}

// Checks presence only; an empty value passes and is left to the component to judge.
std::string ComponentCreationContext::requireSetting(const std::string& key) const {
    auto it = mSettings.find(key);
    if (it == mSettings.end())
        RUZO_EXCEPT(describe() + ": the setting '" + key + "' is missing");
    return it->second;
}

// The world is checked when a component asks for it, so a manager without one can still make
// components that never ask.
graphics::IWorld& ComponentCreationContext::requireGraphicalWorld() const {
    if (!mGraphicalWorld)
        RUZO_EXCEPT(describe() + ": the model manager has no graphics world");
    return *mGraphicalWorld;
}

physics::IWorld& ComponentCreationContext::requirePhysicalWorld() const {
    if (!mPhysicalWorld)
        RUZO_EXCEPT(describe() + ": the model manager has no physics world");
    return *mPhysicalWorld;
}

CentralControllerBase& ComponentCreationContext::requireCentralController() const {
    if (!mController)
        RUZO_EXCEPT(describe() + ": the model manager has no central controller");
    return *mController;
}

// --- Factories ---

namespace {

// The process-wide table of factories, keyed "module/kind". The mutex guards byKind, so code
// touching the map holds it.
struct Factories {
    std::mutex mutex;
    std::map<std::string, ModelManager::ComponentFactory> byKind;
    // The built-in factories only construct and ignore the context; anything that needs the
    // context waits for initialise.
    Factories() {
        byKind["graphics/empty"] = [](const ComponentCreationContext&) { return new Graphical; };
        byKind["physics/empty"] = [](const ComponentCreationContext&) { return new Physical; };
        byKind["graphics/dotScene"] = [](const ComponentCreationContext&) { return new DotSceneGraphical; };
        byKind["physics/dotXODE"] = [](const ComponentCreationContext&) { return new DotXodePhysical; };
        byKind["model/dotLink"] = [](const ComponentCreationContext&) { return new DotLinkComponent; };
    }
};

// A local static is built on first use, so another module can register a kind even while its own
// static objects are being constructed.
Factories& factories() {
    static Factories all;
    return all;
}

} // namespace

void ModelManager::registerComponentFactory(const std::string& module, const std::string& kind,
                                            const ComponentFactory& factory) {
    Factories& all = factories();
    std::lock_guard<std::mutex> lock(all.mutex);
    // Replacing a factory affects later lookups only; components already made are untouched.
    all.byKind[module + "/" + kind] = factory;
}

bool ModelManager::hasComponentFactory(const std::string& module, const std::string& kind) {
    Factories& all = factories();
    std::lock_guard<std::mutex> lock(all.mutex);
    return all.byKind.count(module + "/" + kind) != 0;
}

// --- ModelManager ---

ModelManager::ModelManager() : mGraphicalWorld(nullptr), mPhysicalWorld(nullptr), mController(nullptr) {}

// Clearing here fixes the deletion order and runs while the signals and maps still exist; the
// vector's own destructor promises no order.
ModelManager::~ModelManager() {
    clear();
}

void ModelManager::setCreationContext_NamedParameter(const std::string& name, const std::any& value) {
    mParameters[name] = value;
}

boost::signals2::connection ModelManager::subscribeToPreInitializeComponentSignal(
    const ComponentSignal::slot_type& slot) {
    // at_back makes slots run in the order they were connected.
    return mPreInitSignal.connect(slot, boost::signals2::at_back);
}

boost::signals2::connection ModelManager::subscribeToPostInitializeComponentSignal(
    const ComponentSignal::slot_type& slot) {
    return mPostInitSignal.connect(slot, boost::signals2::at_back);
}

// The model joins mModels only after its last component is done. Until then getModel(name) returns
// null, even from a signal slot, and any throw deletes the model with the components added so far.
Model* ModelManager::createModel(const std::string& name, const std::string& description) {
    if (getModel(name))
        RUZO_EXCEPT("model '" + name + "' exists already");
    // The whole description is parsed before anything is made, so a malformed last part stops the
    // first component too.
    const std::vector<ComponentDescription> parts = parseDescription(description);
    std::unique_ptr<Model> model(new Model(name));
    for (const ComponentDescription& part : parts) {
        ComponentFactory factory;
        {
            // The factory is copied under the lock and called after it is released. A factory may
            // therefore register kinds or create models itself without deadlocking on this
            // non-recursive mutex.
            Factories& all = factories();
            std::lock_guard<std::mutex> lock(all.mutex);
            auto it = all.byKind.find(part.module + "/" + part.kind);
            if (it == all.byKind.end()) {
                RUZO_EXCEPT("model '" + name + "': unknown component kind '" + part.module + "/" + part.kind +
                            "'");
            }
            factory = it->second;
        }
        ComponentCreationContext context(*model, mGraphicalWorld, mPhysicalWorld, mController, mParameters,
                                         part.module, part.kind, part.settings);
        std::unique_ptr<ModelComponent> component(factory(context));
        if (!component)
            RUZO_EXCEPT(context.describe() + ": the factory made no component");
        // The tag is set before the first signal, so slots and initialise can already read it.
        component->setTag(context.getSetting("name"));
        mPreInitSignal(context, *component);
        // During initialise the model holds only the earlier parts, not this component. That is
        // why a part that looks up others, such as model/dotLink, must come after them.
        component->initialise(context);
        // The reference is taken before release() empties the unique_ptr, because the
        // post-initialise signal still needs the component.
        ModelComponent& made = *component;
        model->addComponent(component.release());
        mPostInitSignal(context, made);
    }
    mModels.push_back(std::move(model));
    return mModels.back().get();
}

Model* ModelManager::createModelFromTemplate(const std::string& name, const std::string& templateName) {
    const std::string* description = getTemplate(templateName);
    if (!description)
        RUZO_EXCEPT("model '" + name + "': unknown model template '" + templateName + "'");
    return createModel(name, *description);
}

bool ModelManager::loadTemplatesFromDotModel(const std::string& path) {
    try {
        // readDotModel returns the complete list before the loop stores its first entry, so a file
        // that fails to read leaves mTemplates unchanged.
        for (const files::ModelTemplate& entry : files::readDotModel(path))
            mTemplates[entry.name] = entry.description;
        return true;
    } catch (ruzo::Exception& e) {
        base::log_error(e.getMessage(), "ruzo", RUZO_LOG_LOCATION);
        return false;
    }
}

// The text is not parsed here; a malformed description shows up when a model is created from it.
void ModelManager::addTemplate(const std::string& name, const std::string& description) {
    mTemplates[name] = description;
}

// The pointer leads into the map: adding other templates leaves it valid, while replacing this one
// changes the text it points to.
const std::string* ModelManager::getTemplate(const std::string& name) const {
    auto it = mTemplates.find(name);
    return it == mTemplates.end() ? nullptr : &it->second;
}

Model* ModelManager::getModel(const std::string& name) const {
    for (const std::unique_ptr<Model>& model : mModels) {
        if (model->getName() == name)
            return model.get();
    }
    return nullptr;
}

// A snapshot in creation order. The list stays usable while models are destroyed, but pointers to
// destroyed models dangle.
std::vector<Model*> ModelManager::getModels() const {
    std::vector<Model*> models;
    for (const std::unique_ptr<Model>& model : mModels)
        models.push_back(model.get());
    return models;
}

bool ModelManager::destroyModel(const std::string& name) {
    for (auto it = mModels.begin(); it != mModels.end(); ++it) {
        if ((*it)->getName() == name) {
            // Erasing invalidates the iterator, hence the immediate return. The remaining models
            // keep their order, which clear relies on.
            mModels.erase(it);
            return true;
        }
    }
    return false;
}

// Models made as A, B, C go as C, B, A; vector::clear would not promise that order.
void ModelManager::clear() {
    while (!mModels.empty())
        mModels.pop_back();
}

} // namespace model
} // namespace ruzo
