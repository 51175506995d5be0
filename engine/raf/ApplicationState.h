// States of a framework application. The module runs one main state per
// run: a state made by Application::createMainState, owned by the module from
// then on and deleted when the run ends. MainState is the kind of state that
// can be the main one; RtMainState (RtMainState.h) is the real-time main
// state with its frame loop.
#pragma once

#include "engine/raf/Export.h"

namespace ruzo {
namespace raf {

class Application;

class RUZO_RAF_API ApplicationState {
public:
    explicit ApplicationState(Application& app);
    ApplicationState(const ApplicationState&) = delete;
    ApplicationState& operator=(const ApplicationState&) = delete;
    virtual ~ApplicationState();

    /// The application that made the state; it outlives the state.
    Application& getApp() { return mApp; }

private:
    Application& mApp;
};

class RUZO_RAF_API MainState : public ApplicationState {
public:
    explicit MainState(Application& app);
    ~MainState() override;
};

} // namespace raf
} // namespace ruzo
