// Reading model descriptions: "module/kind:key=value;key=value|...".
#include "engine/model/ModelManager.h"

#include "base/Exception.h"

namespace ruzo {
namespace model {

namespace {

// Empty or blank text gives an empty string; without the early return begin would be npos, with
// which substr throws.
std::string trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    std::size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos)
        return std::string();
    std::size_t end = text.find_last_not_of(blanks);
    return text.substr(begin, end - begin + 1);
}

// Keeps empty parts and returns at least one: "a||b" gives "a", "" and "b", and empty text gives
// one empty part.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (;;) {
        std::size_t end = text.find(separator, begin);
        parts.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos)
            return parts;
        begin = end + 1;
    }
}

} // namespace

// Cuts at '|', then ':', then ';', then '='. "graphics/dotScene:name=x;file=a.scene" gives module
// graphics, kind dotScene and two settings. As '|' and ';' are cut first, no value can contain
// them.
std::vector<ModelManager::ComponentDescription> ModelManager::parseDescription(const std::string& description) {
    std::vector<ComponentDescription> components;
    for (const std::string& rawPart : split(description, '|')) {
        const std::string part = trim(rawPart);
        const std::size_t colon = part.find(':');
        // Without a colon substr takes the whole part, which is then a component without settings.
        const std::string kindText = trim(part.substr(0, colon));
        const std::size_t slash = kindText.find('/');
        ComponentDescription component;
        if (slash != std::string::npos) {
            component.module = trim(kindText.substr(0, slash));
            component.kind = trim(kindText.substr(slash + 1));
        }
        // Catches a missing slash too, as both fields are then still empty; an empty description
        // or a trailing '|' also ends here.
        if (component.module.empty() || component.kind.empty())
            RUZO_EXCEPT("model description: the part '" + part + "' does not start with module/kind");
        if (colon != std::string::npos) {
            for (const std::string& rawSetting : split(part.substr(colon + 1), ';')) {
                const std::string setting = trim(rawSetting);
                // Lets a trailing or doubled ';' pass.
                if (setting.empty())
                    continue;
                const std::size_t equals = setting.find('=');
                const std::string key = trim(setting.substr(0, equals));
                if (equals == std::string::npos || key.empty()) {
                    RUZO_EXCEPT("model description: the setting '" + setting + "' of " + kindText +
                                " is not key=value");
                }
                // Cut at the first '=', so "a=b=c" gives key a and value b=c; a repeated key keeps
                // the last value.
                component.settings[key] = trim(setting.substr(equals + 1));
            }
        }
        components.push_back(component);
    }
    return components;
}

} // namespace model
} // namespace ruzo
