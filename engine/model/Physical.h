// The physics of a model: named actors (and the joints made with them).
//
// Ownership: actors and joints belong to their physics world (IWorld), which
// frees them; the Physical only names them and never deletes them, so a
// model may be cleared before or after its physics world.
#pragma once

#include "engine/model/ModelComponent.h"
#include "engine/physics/Fwd.h"

#include <string>
#include <vector>

namespace ruzo {
namespace model {

class RUZO_MODEL_API Physical : public ModelComponent {
public:
    struct ActorEntry {
        physics::IActor* actor;
        std::string name;
    };
    struct JointEntry {
        physics::IJoint* joint;
        std::string name;
    };

    Physical();
    ~Physical() override;

    /// Names an actor of a world (null is ignored).
    void addActor(physics::IActor* actor, const std::string& name);
    void addJoint(physics::IJoint* joint, const std::string& name);
    /// The first actor of that name, or null.
    physics::IActor* getActor(const std::string& name) const;
    const std::vector<ActorEntry>& getActors() const { return mActors; }
    const std::vector<JointEntry>& getJoints() const { return mJoints; }

private:
    std::vector<ActorEntry> mActors;
    std::vector<JointEntry> mJoints;
};

} // namespace model
} // namespace ruzo
