// Actions: named ids that a program subscribes to, and conditions (a key
// held, a key pressed, ...) that make them fire.
//
//   ruzo::input::ActionMap map;
//   map.reg(ruzo::input::ACTIONID_LEFT,
//           new ruzo::input::KeyboardActionCondition(keyboard, ruzo::input::KC_LEFT,
//                                                    ruzo::input::KAM_HELD));
//   map.subscribeToActionIdV(ruzo::input::ACTIONID_LEFT, [] { ... });
//   // each frame, after the input update: map.update();
//
// The map owns the conditions it is given; ConditionConnection::disconnect
// removes one again. Key bindings can also come from a file (loadFromFile).
#pragma once

#include "engine/input/Devices.h"
#include "engine/input/Export.h"
#include "engine/input/KeyCode.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ruzo {
namespace input {

/// An action's number and name. Constructing one makes its name known to
/// ActionMap::loadFromFile (the first id constructed with a name keeps it).
class RUZO_INPUT_API ActionId {
public:
    ActionId(int id, const std::string& name);
    int id() const { return mId; }
    const std::string& name() const { return mName; }

    /// The number of the action named so; false when no id has that name.
    static bool findByName(const std::string& name, int& id);

private:
    int mId;
    std::string mName;
};

/// The id's number plus n (for ids of a program's own: ACTIONID_USER + 1).
RUZO_INPUT_API int operator+(const ActionId& id, int n);
RUZO_INPUT_API bool operator<(const ActionId& a, const ActionId& b);
RUZO_INPUT_API bool operator==(const ActionId& a, const ActionId& b);
RUZO_INPUT_API bool operator!=(const ActionId& a, const ActionId& b);

/// The module's actions, named as in key-binding files: "none", "left",
/// "right", "forward", "reverse", "strafe_left", "strafe_right", "up",
/// "down", "fire", "jump". A program's own ids start above ACTIONID_USER.
RUZO_INPUT_API extern const ActionId ACTIONID_NONE;
RUZO_INPUT_API extern const ActionId ACTIONID_LEFT;
RUZO_INPUT_API extern const ActionId ACTIONID_RIGHT;
RUZO_INPUT_API extern const ActionId ACTIONID_FORWARD;
RUZO_INPUT_API extern const ActionId ACTIONID_REVERSE;
RUZO_INPUT_API extern const ActionId ACTIONID_STRAFE_LEFT;
RUZO_INPUT_API extern const ActionId ACTIONID_STRAFE_RIGHT;
RUZO_INPUT_API extern const ActionId ACTIONID_UP;
RUZO_INPUT_API extern const ActionId ACTIONID_DOWN;
RUZO_INPUT_API extern const ActionId ACTIONID_FIRE;
RUZO_INPUT_API extern const ActionId ACTIONID_JUMP;
RUZO_INPUT_API extern const ActionId ACTIONID_USER;

/// Something that makes an action fire.
class RUZO_INPUT_API ActionCondition {
public:
    virtual ~ActionCondition();
    /// Asked once per ActionMap::update: true when the action fires now.
    virtual bool holds() = 0;
};

/// When a keyboard condition holds:
/// - KAM_HELD (0): in every map update while the key is down, and once for
///   a press that began and ended between two map updates;
/// - KAM_RELEASED (1): once per release of the key;
/// - KAM_PRESSED (2): once per press of the key, however long it is held.
/// Presses and releases count from the condition's construction on.
enum KeyboardActionMode { KAM_HELD = 0, KAM_RELEASED = 1, KAM_PRESSED = 2 };

class RUZO_INPUT_API KeyboardActionCondition : public ActionCondition {
public:
    KeyboardActionCondition(KeyboardDevice* keyboard, KeyCode key, KeyboardActionMode mode);
    /// The mode as its number; an unknown number never holds.
    KeyboardActionCondition(KeyboardDevice* keyboard, KeyCode key, int mode);
    ~KeyboardActionCondition() override;

    bool holds() override;

    KeyCode getKeyCode() const { return mKey; }
    int getMode() const { return mMode; }

private:
    DeviceLink<KeyboardDevice> mKeyboard;
    KeyCode mKey;
    int mMode;
    std::uint32_t mSeenPresses;
    std::uint32_t mSeenReleases;
};

namespace detail {
struct ActionMapCore;
}

/// The handle of one condition registered in a map. Copies name the same
/// registration; dropping them all leaves the condition registered.
class RUZO_INPUT_API ConditionConnection {
public:
    ConditionConnection();
    /// Removes the condition from its map and deletes it; does nothing when
    /// it was removed already or the map is gone.
    void disconnect() const;
    bool connected() const;

private:
    friend class ActionMap;
    ConditionConnection(const std::shared_ptr<detail::ActionMapCore>& core, std::uint64_t key);

    std::weak_ptr<detail::ActionMapCore> mCore;
    std::uint64_t mKey;
};

class RUZO_INPUT_API ActionMap {
public:
    typedef boost::signals2::signal<void()> ActionSignal;
    typedef std::function<void(const ConditionConnection&)> ConnectionSink;

    ActionMap();
    ActionMap(const ActionMap&) = delete;
    ActionMap& operator=(const ActionMap&) = delete;
    ~ActionMap();

    /// Registers a condition for an action; the map owns it from now on. A
    /// null condition registers nothing (the connection is not connected).
    ConditionConnection reg(const ActionId& action, ActionCondition* condition);

    /// Calls the slot whenever the action fires.
    boost::signals2::connection subscribeToActionIdV(const ActionId& action, const ActionSignal::slot_type& slot);

    /// Asks every condition, in registration order, then fires each action
    /// with a condition that holds once, in the order of the first such
    /// condition. Handlers may register and disconnect conditions.
    void update();

    /// The number of registered conditions.
    std::size_t getConditionCount() const;

    /// Registers the key bindings of a file for the keyboard, passing each
    /// new registration to onRegistered (when set). One binding per line,
    /// "<action> <key> <mode>": the action by name (ActionId) or number, the
    /// key by name or scan code (parseKeyCode), the mode by name ("held",
    /// "released", "pressed") or number; '#' starts a comment. Lines that
    /// cannot be read are reported as warnings and skipped. False when the
    /// file cannot be opened or a line was skipped.
    static bool loadFromFile(ActionMap& map, const std::string& path, KeyboardDevice* keyboard,
                             const ConnectionSink& onRegistered = ConnectionSink());

private:
    std::shared_ptr<detail::ActionMapCore> mCore;
};

} // namespace input
} // namespace ruzo
