// A message for the GUI console: one line of text for its output area.
#pragma once

#include <string>

namespace ruzo {
namespace gui {

struct Msg {
    std::string text;
};

} // namespace gui
} // namespace ruzo
