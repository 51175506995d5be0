/*
 * Plays input events from a text file into the devices. The constructor parses the whole file into
 * mEvents, and feed(), to be called once per update with rising update numbers, moves mNext
 * forward through them and injects those that are due. The list is followed strictly in file
 * order, so an event that is not yet due holds back all later ones. A tap is stored as a press and
 * a release, and the release waits in mPendingReleases for the next update.
 */
#include "engine/input/ogre/ScriptSource.h"

#include "base/Log.h"
#include "base/ToString.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ruzo {
namespace input {
namespace ogre {

namespace {

bool parseReal(const std::string& text, double& value) {
    if (text.empty()) {
        return false;
    }
    // Read in the classic locale, so '.' is the decimal point everywhere.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double number = 0.0;
    // Requiring the end of the text refuses trailing characters: "1.5x" reads 1.5 but fails.
    if (!(in >> number) || !in.eof()) {
        return false;
    }
    value = number;
    return true;
}

// Reads "5f" as update 5, and "1.5s" or plain "1.5" as seconds. Negative times are refused, which
// keeps -1 free to mark the release half of a tap.
bool parseWhen(std::string text, bool& byUpdate, double& when) {
    byUpdate = false;
    if (!text.empty() && text.back() == 'f') {
        byUpdate = true;
        text.pop_back();
    } else if (!text.empty() && text.back() == 's') {
        text.pop_back();
    }
    double value = 0.0;
    if (!parseReal(text, value) || value < 0.0) {
        return false;
    }
    if (byUpdate && (value != static_cast<double>(static_cast<long long>(value)) || value < 1.0)) {
        return false; // update numbers are whole and start at 1
    }
    when = value;
    return true;
}

bool parseButton(const std::string& text, int& button) {
    double value = 0.0;
    // The range is checked before the cast, so the result is 0 to 7 and fits a MouseButton; "1.5"
    // fails the whole-number test.
    if (!parseReal(text, value) || value < 0.0 || value >= MouseDevice::kButtonCount ||
        value != static_cast<double>(static_cast<int>(value))) {
        return false;
    }
    button = static_cast<int>(value);
    return true;
}

} // namespace

ScriptSource::ScriptSource(const std::string& path) : mNext(0), mPendingFrom(0) {
    std::ifstream file(path.c_str());
    if (!file) {
        base::log_warning("cannot open the input script \"" + path + "\"", "input", RUZO_LOG_LOCATION);
        return;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        if (!parseLine(line, mEvents)) {
            base::log_warning(path + ":" + toString(lineNumber) + ": cannot read the input event \"" + line + "\"",
                              "input", RUZO_LOG_LOCATION);
        }
    }
}

bool ScriptSource::parseLine(const std::string& text, std::vector<Event>& out) const {
    std::string line(text);
    const std::string::size_type comment = line.find('#');
    if (comment != std::string::npos) {
        line.erase(comment);
    }
    std::istringstream fields(line);
    std::vector<std::string> words;
    std::string word;
    while (fields >> word) {
        words.push_back(word);
    }
    if (words.empty()) {
        // Blank and comment-only lines count as read and add nothing, so the constructor gives no
        // warning for them.
        return true;
    }
    Event event = Event();
    if (words.size() < 3 || !parseWhen(words[0], event.byUpdate, event.when)) {
        return false;
    }
    const std::string& verb = words[1];
    if (verb == "keydown" || verb == "keyup" || verb == "key") {
        if (words.size() != 3 || !parseKeyCode(words[2], event.code)) {
            return false;
        }
        event.kind = verb == "keyup" ? Event::KEY_UP : Event::KEY_DOWN;
        out.push_back(event);
        if (verb == "key") {
            event.kind = Event::KEY_UP;
            event.when = -1.0; // the release of a tap
            out.push_back(event);
        }
        return true;
    }
    if (verb == "buttondown" || verb == "buttonup" || verb == "click") {
        if (words.size() != 3 || !parseButton(words[2], event.code)) {
            return false;
        }
        event.kind = verb == "buttonup" ? Event::BUTTON_UP : Event::BUTTON_DOWN;
        out.push_back(event);
        if (verb == "click") {
            event.kind = Event::BUTTON_UP;
            event.when = -1.0;
            out.push_back(event);
        }
        return true;
    }
    if (verb == "move") {
        double d[3] = {0.0, 0.0, 0.0};
        // x and y are required, the wheel is optional and stays 0: "2s move 10 -5" gives (10, -5,
        // 0).
        if (words.size() < 4 || words.size() > 5) {
            return false;
        }
        for (std::size_t i = 2; i < words.size(); ++i) {
            if (!parseReal(words[i], d[i - 2])) {
                return false;
            }
        }
        event.kind = Event::MOVE;
        event.delta = math::Vector3(static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2]));
        out.push_back(event);
        return true;
    }
    return false;
}

// A device ignores a press of a key it still holds, so a press whose release is pending would be
// lost. feed() stops at it and retries at the next update. Two lines "5f key W" thus give down at
// 5, up and down at 6, and up at 7.
bool ScriptSource::releasePending(const Event& e) const {
    if (e.kind != Event::KEY_DOWN && e.kind != Event::BUTTON_DOWN) {
        return false;
    }
    const Event::Kind release = e.kind == Event::KEY_DOWN ? Event::KEY_UP : Event::BUTTON_UP;
    for (const Event& pending : mPendingReleases) {
        if (pending.kind == release && pending.code == e.code) {
            return true;
        }
    }
    return false;
}

void ScriptSource::feed(std::uint64_t update, double seconds, KeyboardDevice* keyboard, MouseDevice* mouse) {
    // A null device is one not activated: its events are used up without effect, not kept for
    // later.
    auto apply = [&](const Event& e) {
        switch (e.kind) {
        case Event::KEY_DOWN:
            if (keyboard) keyboard->injectKeyDown(e.code);
            break;
        case Event::KEY_UP:
            if (keyboard) keyboard->injectKeyUp(e.code);
            break;
        case Event::BUTTON_DOWN:
            if (mouse) mouse->injectButtonDown(static_cast<MouseButton>(e.code));
            break;
        case Event::BUTTON_UP:
            if (mouse) mouse->injectButtonUp(static_cast<MouseButton>(e.code));
            break;
        case Event::MOVE:
            if (mouse) mouse->injectMove(e.delta);
            break;
        }
    };
    // The releases of taps pressed in an earlier update come first.
    if (!mPendingReleases.empty() && update > mPendingFrom) {
        for (const Event& e : mPendingReleases) {
            apply(e);
        }
        mPendingReleases.clear();
    }
    while (mNext < mEvents.size()) {
        const Event& e = mEvents[mNext];
        if (e.when < 0.0) {
            // The release half of a tap, due at the next update.
            mPendingReleases.push_back(e);
            // Remembering the update keeps the release out of the one that pressed, so a reader of
            // isKeyDown between the two updates can see the tap.
            mPendingFrom = update;
            ++mNext;
            continue;
        }
        // The comparison is "at or after", so an event whose time fell between two updates goes
        // out at the later one.
        const bool due = e.byUpdate ? static_cast<double>(update) >= e.when : seconds >= e.when;
        if (!due || releasePending(e)) {
            break;
        }
        apply(e);
        ++mNext;
    }
}

} // namespace ogre
} // namespace input
} // namespace ruzo
