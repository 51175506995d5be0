// A part of a model: its graphics (Graphical), its physics (Physical), its
// links, or whatever another module adds (a vehicle). A component carries a
// tag (the "name=" of its description) by which the model finds it.
//
// Components made by the model manager are built in two steps: the factory
// makes the component, then the manager calls initialise with the creation
// context (between its pre- and post-initialise signals), where the
// component reads its files and makes its objects.
#pragma once

#include "engine/model/Export.h"

#include <string>

namespace ruzo {
namespace model {

class ComponentCreationContext;

class RUZO_MODEL_API ModelComponent {
public:
    ModelComponent();
    ModelComponent(const ModelComponent&) = delete;
    ModelComponent& operator=(const ModelComponent&) = delete;
    virtual ~ModelComponent();

    const std::string& getTag() const { return mTag; }
    void setTag(const std::string& tag) { mTag = tag; }

    /// The second step of a component made from a description; does nothing
    /// unless a component overrides it. Throws ruzo::Exception on bad input.
    virtual void initialise(const ComponentCreationContext& context);

private:
    std::string mTag;
};

} // namespace model
} // namespace ruzo
