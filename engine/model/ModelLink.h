// Links make one thing of a model follow another: a scene node follows a
// physics actor, a smoke node follows a wheel.
//
// A link keeps the connections handed to it (addConnection: its slots on a
// controller's update signal, a world's post-step signal) and disconnects
// them when it is deleted, so nothing calls a link that is gone, whichever
// goes first, the model or the signals' owners.
//
// ModelMovableLink reads a source Movable in update and tells its
// subscribers when the position or the orientation changed;
// ModelMovableDirectLink passes the source's pose on as it is. Links are
// made with new and handed to a Model (addLink or createLink), which deletes
// them.
#pragma once

#include "base/Movable.h"
#include "base/math/Quaternion.h"
#include "base/math/Vector3.h"
#include "engine/model/Export.h"
#include "engine/model/Updatable.h"

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include <vector>

namespace ruzo {
namespace model {

class RUZO_MODEL_API ModelLink {
public:
    ModelLink();
    ModelLink(const ModelLink&) = delete;
    ModelLink& operator=(const ModelLink&) = delete;
    /// Disconnects every connection handed to addConnection.
    virtual ~ModelLink();

    /// Keeps the connection until the link goes.
    void addConnection(const boost::signals2::connection& connection);

private:
    std::vector<boost::signals2::scoped_connection> mConnections;
};

class RUZO_MODEL_API ModelMovableLink : public ModelLink, public Updatable2<unsigned int, float> {
public:
    typedef boost::signals2::signal<void(const math::Vector3&)> PositionSignal;
    typedef boost::signals2::signal<void(const math::Quaternion&)> OrientationSignal;

    ModelMovableLink();
    ~ModelMovableLink() override;

    /// The Movable followed (not owned); null stops the link.
    void setSource(Movable* source) { mSource = source; }
    Movable* getSource() const { return mSource; }

    boost::signals2::connection subscribeToPositionChanged(const PositionSignal::slot_type& slot);
    boost::signals2::connection subscribeToOrientationChanged(const OrientationSignal::slot_type& slot);
    /// The target's setPosition / setOrientation as the slot (null: nothing
    /// is connected). The target must outlive the link or be disconnected.
    boost::signals2::connection subscribeToPositionChanged(Movable* target);
    boost::signals2::connection subscribeToOrientationChanged(Movable* target);

protected:
    /// Fires each signal whose value differs from the one sent last (the
    /// first call fires both).
    void send(const math::Vector3& position, const math::Quaternion& orientation);

private:
    Movable* mSource;
    PositionSignal mPositionSignal;
    OrientationSignal mOrientationSignal;
    bool mSentOnce;
    math::Vector3 mLastPosition;
    math::Quaternion mLastOrientation;
};

/// Passes the source's position and orientation on at every update (when
/// they changed); without a source it does nothing.
class RUZO_MODEL_API ModelMovableDirectLink : public ModelMovableLink {
public:
    ModelMovableDirectLink();
    ~ModelMovableDirectLink() override;
    void update(unsigned int value, float timeStep) override;
};

} // namespace model
} // namespace ruzo
