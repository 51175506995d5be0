// Action ids, keyboard conditions and the action map.
#include "engine/input/ActionMap.h"

#include "base/Log.h"
#include "base/ToString.h"

#include <fstream>
#include <sstream>
#include <utility>

namespace ruzo {
namespace input {

// ---------------------------------------------------------------- action ids

namespace {

// The table is a local static so that it exists as soon as the first ActionId is constructed, even
// one at namespace scope in another source file, whose initialisation may run before this file's.
std::map<std::string, int>& actionNames() {
    static std::map<std::string, int> names;
    return names;
}

} // namespace

ActionId::ActionId(int id, const std::string& name) : mId(id), mName(name) {
    // An unnamed id stays out of the table. insert() leaves an existing name alone: after the
    // constants below, ActionId(1001, "left") still leaves "left" standing for 1.
    if (!name.empty()) {
        actionNames().insert(std::make_pair(name, id));
    }
}

bool ActionId::findByName(const std::string& name, int& id) {
    const std::map<std::string, int>& names = actionNames();
    const auto it = names.find(name);
    if (it == names.end()) {
        return false;
    }
    id = it->second;
    return true;
}

int operator+(const ActionId& id, int n) { return id.id() + n; }
// Ordering and equality look at the number alone, so ids with different names but the same number
// are the same action.
bool operator<(const ActionId& a, const ActionId& b) { return a.id() < b.id(); }
bool operator==(const ActionId& a, const ActionId& b) { return a.id() == b.id(); }
bool operator!=(const ActionId& a, const ActionId& b) { return a.id() != b.id(); }

// Constructing these constants is what enters their names in the table, so a binding file can use
// them without further setup.
const ActionId ACTIONID_NONE(0, "none");
const ActionId ACTIONID_LEFT(1, "left");
const ActionId ACTIONID_RIGHT(2, "right");
const ActionId ACTIONID_FORWARD(3, "forward");
const ActionId ACTIONID_REVERSE(4, "reverse");
const ActionId ACTIONID_STRAFE_LEFT(5, "strafe_left");
const ActionId ACTIONID_STRAFE_RIGHT(6, "strafe_right");
const ActionId ACTIONID_UP(7, "up");
const ActionId ACTIONID_DOWN(8, "down");
const ActionId ACTIONID_FIRE(9, "fire");
const ActionId ACTIONID_JUMP(10, "jump");
const ActionId ACTIONID_USER(1000, "user");

// ---------------------------------------------------------------- conditions

ActionCondition::~ActionCondition() {}

KeyboardActionCondition::KeyboardActionCondition(KeyboardDevice* keyboard, KeyCode key, KeyboardActionMode mode)
    : KeyboardActionCondition(keyboard, key, static_cast<int>(mode)) {}

KeyboardActionCondition::KeyboardActionCondition(KeyboardDevice* keyboard, KeyCode key, int mode)
    : mKeyboard(keyboard),
      mKey(key),
      mMode(mode),
      mSeenPresses(keyboard ? keyboard->getPressCount(key) : 0),
      mSeenReleases(keyboard ? keyboard->getReleaseCount(key) : 0) {}

KeyboardActionCondition::~KeyboardActionCondition() {}

// Compares the device's counts with those seen at the last call, then stores the new ones whatever
// the mode. Each call thus uses up the news: a second call right after it sees no press. Two
// presses between calls, say from 3 to 5, give a single true.
bool KeyboardActionCondition::holds() {
    const KeyboardDevice* keyboard = mKeyboard.get();
    if (!keyboard) {
        return false;
    }
    const std::uint32_t presses = keyboard->getPressCount(mKey);
    const std::uint32_t releases = keyboard->getReleaseCount(mKey);
    const bool pressed = presses != mSeenPresses;
    const bool released = releases != mSeenReleases;
    mSeenPresses = presses;
    mSeenReleases = releases;
    switch (mMode) {
    case KAM_HELD:
        // The count catches a tap that is already over: the key is up again, but the count has
        // moved.
        return keyboard->isKeyDown(mKey) || pressed;
    case KAM_RELEASED:
        return released;
    case KAM_PRESSED:
        return pressed;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- the map

namespace detail {

// The state behind a map, held by the map through a shared pointer and by its connections through
// weak ones, so a handle can outlive the map without keeping its conditions alive.
struct ActionMapCore {
    struct Entry {
        std::uint64_t key;
        int action;
        std::unique_ptr<ActionCondition> condition;
    };

    std::vector<Entry> entries;
    // Keys start at 1 and are not reused, so the key 0 of an empty connection matches nothing and
    // an old handle cannot remove a later condition.
    std::uint64_t nextKey = 1;
    // By action number, made at the first subscription. Inserting into a std::map leaves iterators
    // valid, so a handler may subscribe to another action while update() is firing.
    std::map<int, std::unique_ptr<ActionMap::ActionSignal>> signals;

    bool remove(std::uint64_t key) {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->key == key) {
                // Taken out of the table before it is deleted, so that a
                // condition's destructor never sees a half-removed entry.
                std::unique_ptr<ActionCondition> condition = std::move(it->condition);
                // Erasing moves the later entries up and keeps their order, which decides the
                // firing order in update().
                entries.erase(it);
                return true;
            }
        }
        return false;
    }

    bool has(std::uint64_t key) const {
        for (const Entry& entry : entries) {
            if (entry.key == key) {
                return true;
            }
        }
        return false;
    }
};

} // namespace detail

ConditionConnection::ConditionConnection() : mKey(0) {}

ConditionConnection::ConditionConnection(const std::shared_ptr<detail::ActionMapCore>& core, std::uint64_t key)
    : mCore(core), mKey(key) {}

void ConditionConnection::disconnect() const {
    // The lock also keeps the core alive until the removal is finished.
    if (std::shared_ptr<detail::ActionMapCore> core = mCore.lock()) {
        core->remove(mKey);
    }
}

bool ConditionConnection::connected() const {
    const std::shared_ptr<detail::ActionMapCore> core = mCore.lock();
    return core && core->has(mKey);
}

ActionMap::ActionMap() : mCore(std::make_shared<detail::ActionMapCore>()) {}

ActionMap::~ActionMap() {}

ConditionConnection ActionMap::reg(const ActionId& action, ActionCondition* condition) {
    if (!condition) {
        return ConditionConnection();
    }
    const std::uint64_t key = mCore->nextKey++;
    // The temporary entry owns the condition before the vector grows, so the condition is deleted
    // if that growth throws.
    mCore->entries.push_back(detail::ActionMapCore::Entry{key, action.id(), std::unique_ptr<ActionCondition>(condition)});
    return ConditionConnection(mCore, key);
}

boost::signals2::connection ActionMap::subscribeToActionIdV(const ActionId& action, const ActionSignal::slot_type& slot) {
    std::unique_ptr<ActionSignal>& signal = mCore->signals[action.id()];
    if (!signal) {
        signal.reset(new ActionSignal);
    }
    return signal->connect(slot);
}

void ActionMap::update() {
    // Every condition is asked first (each keeps its own count of presses),
    // then the actions fire: their handlers may change the table freely.
    std::vector<int> firing;
    // A condition must not register or disconnect anything in this map from holds(), since that
    // would invalidate this loop.
    for (detail::ActionMapCore::Entry& entry : mCore->entries) {
        if (entry.condition->holds()) {
            // If conditions for 1, 9 and 1 hold, the list becomes 1, 9 and each action fires once.
            bool listed = false;
            for (int action : firing) {
                listed = listed || action == entry.action;
            }
            if (!listed) {
                firing.push_back(entry.action);
            }
        }
    }
    // The core is held for the whole loop, so a handler that destroys the
    // map does not pull the signals from under the loop.
    const std::shared_ptr<detail::ActionMapCore> core = mCore;
    // The list is settled by now: a handler that disconnects the condition of a later action does
    // not stop that action in this update.
    for (int action : firing) {
        const auto it = core->signals.find(action);
        if (it != core->signals.end()) {
            (*it->second)();
        }
    }
}

std::size_t ActionMap::getConditionCount() const { return mCore->entries.size(); }

namespace {

bool parseNumber(const std::string& text, int& value) {
    std::istringstream in(text);
    int number = 0;
    // The whole text must be the number: "12" reaches the end of the stream, while "12x" stops at
    // the x and is refused. The caller's value changes only on success.
    if (!(in >> number) || !in.eof()) {
        return false;
    }
    value = number;
    return true;
}

bool parseMode(const std::string& text, int& mode) {
    if (text == "held") {
        mode = KAM_HELD;
    } else if (text == "released") {
        mode = KAM_RELEASED;
    } else if (text == "pressed") {
        mode = KAM_PRESSED;
    } else {
        // A number must be one of the three modes: "1" means released, "3" is refused.
        return parseNumber(text, mode) && mode >= KAM_HELD && mode <= KAM_PRESSED;
    }
    return true;
}

} // namespace

// Bindings are registered as their lines are read, so a false result does not undo those already
// made.
bool ActionMap::loadFromFile(ActionMap& map, const std::string& path, KeyboardDevice* keyboard,
                             const ConnectionSink& onRegistered) {
    std::ifstream file(path.c_str());
    if (!file) {
        base::log_warning("cannot open the key-binding file \"" + path + "\"", "input", RUZO_LOG_LOCATION);
        return false;
    }
    bool allRead = true;
    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        const std::string::size_type comment = line.find('#');
        if (comment != std::string::npos) {
            line.erase(comment);
        }
        std::istringstream fields(line);
        std::string actionText, keyText, modeText, extra;
        if (!(fields >> actionText)) {
            continue; // blank or comment only
        }
        int action = 0;
        KeyCode key = KC_UNASSIGNED;
        int mode = KAM_HELD;
        // Exactly three fields are accepted: "left 30 held" gives action 1 in mode 0, while a
        // missing or fourth field fails the line. A known name is tried before a number.
        const bool ok = (fields >> keyText >> modeText) && !(fields >> extra) &&
                        (ActionId::findByName(actionText, action) || parseNumber(actionText, action)) &&
                        parseKeyCode(keyText, key) && parseMode(modeText, mode);
        if (!ok) {
            base::log_warning(path + ":" + toString(lineNumber) + ": cannot read the key binding \"" + line + "\"",
                              "input", RUZO_LOG_LOCATION);
            allRead = false;
            continue;
        }
        const ConditionConnection connection =
            map.reg(ActionId(action, std::string()), new KeyboardActionCondition(keyboard, key, mode));
        // Calling an empty std::function would throw. Without a sink the connection is dropped,
        // which leaves the condition registered.
        if (onRegistered) {
            onRegistered(connection);
        }
    }
    return allRead;
}

} // namespace input
} // namespace ruzo
