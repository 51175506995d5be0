// A model: a named set of components (graphics, physics, ...) and the links
// that tie them together.
//
// Ownership: the model owns the components handed to addComponent and the
// links handed to addLink (or made by createLink). Its destructor deletes the
// links first (which disconnects their slots), then the components, the last
// added first.
#pragma once

#include "base/Movable.h"
#include "engine/model/Export.h"
#include "engine/model/ModelComponent.h"
#include "engine/model/ModelLink.h"

#include <functional>
#include <string>
#include <vector>

namespace ruzo {
namespace model {

class RUZO_MODEL_API Model {
public:
    /// Makes a movable link between source and target; null when it cannot.
    typedef std::function<ModelMovableLink*(Movable* source, Movable* target)> LinkFactory;

    explicit Model(const std::string& name = std::string());
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    virtual ~Model();

    const std::string& getName() const { return mName; }

    /// Takes the component (null is ignored).
    void addComponent(ModelComponent* component);
    /// The first component with that tag, or null.
    ModelComponent* getComponentByTag(const std::string& tag) const;
    const std::vector<ModelComponent*>& getComponents() const { return mComponents; }

    /// Takes the link (null is ignored).
    void addLink(ModelLink* link);
    const std::vector<ModelLink*>& getLinks() const { return mLinks; }
    /// A link of the registered type from source to target (its position
    /// and orientation signals drive the target), owned by the model. The
    /// caller subscribes its update where it wants it (for example to a
    /// central controller's update signal; hand that connection to the
    /// link's addConnection so it ends with the link). Throws
    /// ruzo::Exception for a type nobody registered.
    ModelMovableLink* createLink(Movable* source, Movable* target, const std::string& type);

    /// The link registry shared by every model: "ruzo.movable" (a
    /// ModelMovableDirectLink) is there from the start. Registering a name
    /// again replaces its factory.
    static void registerLinkType(const std::string& type, const LinkFactory& factory);
    static bool hasLinkType(const std::string& type);

private:
    std::string mName;
    std::vector<ModelComponent*> mComponents;
    std::vector<ModelLink*> mLinks;
};

} // namespace model
} // namespace ruzo
