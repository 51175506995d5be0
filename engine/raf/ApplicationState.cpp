/*
 * Binds a state to its application for life and defines the virtual destructors out of line.
 */
#include "engine/raf/ApplicationState.h"

namespace ruzo {
namespace raf {

ApplicationState::ApplicationState(Application& app) : mApp(app) {}
ApplicationState::~ApplicationState() {}

MainState::MainState(Application& app) : ApplicationState(app) {}
MainState::~MainState() {}

} // namespace raf
} // namespace ruzo
