// Window input: keyboard and mouse events of the graphics module's render
// window, read through OIS on an X connection of its own (so the graphics
// module's own event handling is not disturbed). Nothing is grabbed: the
// pointer and the keyboard stay free for the rest of the desktop.
#pragma once

#include "engine/input/Devices.h"

#include <memory>

namespace ruzo {
namespace input {
namespace ogre {

class WindowSource {
public:
    WindowSource();
    ~WindowSource();
    WindowSource(const WindowSource&) = delete;
    WindowSource& operator=(const WindowSource&) = delete;

    /// Follows the graphics module's current window (attaching to a new one,
    /// letting go of one that closed) and feeds the devices what it reported
    /// since the last call. Without a window it does nothing.
    void feed(KeyboardDevice* keyboard, MouseDevice* mouse);

    /// True while attached to a window.
    bool isAttached() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace ogre
} // namespace input
} // namespace ruzo
