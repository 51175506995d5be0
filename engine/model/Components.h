// The components that the model manager makes from files (see
// ModelManager.h for their description kinds).
#pragma once

#include "engine/model/Graphical.h"
#include "engine/model/ModelComponent.h"
#include "engine/model/Physical.h"

namespace ruzo {
namespace model {

/// "graphics/dotScene": a Graphical built from the .scene file "file".
class RUZO_MODEL_API DotSceneGraphical : public Graphical {
public:
    void initialise(const ComponentCreationContext& context) override;
};

/// "physics/dotXODE": a Physical built from the .xode file "file".
class RUZO_MODEL_API DotXodePhysical : public Physical {
public:
    void initialise(const ComponentCreationContext& context) override;
};

/// "model/dotLink": the links of the .link file "file"; they belong to the
/// model, this component only made them.
class RUZO_MODEL_API DotLinkComponent : public ModelComponent {
public:
    void initialise(const ComponentCreationContext& context) override;
};

} // namespace model
} // namespace ruzo
