// Scripted input: a timeline of key, mouse-move and button events read from
// the file that RUZO_INPUT_SCRIPT names (format in the README).
#pragma once

#include "engine/input/Devices.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ruzo {
namespace input {
namespace ogre {

class ScriptSource {
public:
    /// Reads the script; an unreadable file or line is a logged warning and
    /// gives no events.
    explicit ScriptSource(const std::string& path);

    std::size_t getEventCount() const { return mEvents.size(); }

    /// Feeds the devices every event due by this update: the update's number
    /// (1 for the first) and the seconds since the first update. Events come
    /// in file order; an event waits for the ones before it. A press of a key
    /// or button whose tap is still to be released waits for that release
    /// (at the next update), so two taps at one time give two presses.
    void feed(std::uint64_t update, double seconds, KeyboardDevice* keyboard, MouseDevice* mouse);

private:
    struct Event {
        enum Kind { KEY_DOWN, KEY_UP, BUTTON_DOWN, BUTTON_UP, MOVE };
        bool byUpdate;       // due at an update number, else at a time
        double when;         // seconds, or the update number
        Kind kind;
        int code;            // key or button
        math::Vector3 delta; // movement
    };

    bool parseLine(const std::string& line, std::vector<Event>& out) const;
    /// True when `e` presses what a tap of this update still holds down.
    bool releasePending(const Event& e) const;

    std::vector<Event> mEvents;
    std::size_t mNext;
    // A tap ("key", "click") releases at the update after its press.
    std::vector<Event> mPendingReleases;
    std::uint64_t mPendingFrom;
};

} // namespace ogre
} // namespace input
} // namespace ruzo
