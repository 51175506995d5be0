// Loading libinputOgre.so registers its creator under "ogre", the input
// system's name in the application-framework configurations; being the only
// input creator, it is also the registry's default.
#include "engine/input/ogre/InputSystem.h"

#include <memory>

namespace {

ruzo::templates::CreatorRegistration<ruzo::input::IInputSystem>
    gRegistration("ogre", std::make_shared<ruzo::input::ogre::InputSystemCreator>());

} // namespace
