// A stand-in "ceguiOgreRendererAdapter" that starts but throws from
// getVersion, as RUZO_TEST_THROW says: "cegui" a CEGUI exception, "std" a
// standard one.
#include "engine/gui/IRendererAdapter.h"

#include <CEGUI/CEGUI.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

class ThrowingAdapter : public ruzo::gui::IRendererAdapter {
public:
    std::string getVersion() override {
        const char* what = std::getenv("RUZO_TEST_THROW");
        if (what && std::string(what) == "cegui") {
            CEGUI_THROW(CEGUI::GenericException("the stand-in adapter has no version"));
        }
        throw std::runtime_error("the stand-in adapter has no version");
    }
    bool initialise() override { return true; }
    void shutdown() override {}
    CEGUI::Renderer* getRenderer() override { return nullptr; }
};

} // namespace

RUZO_PLUGIN_START {
    return new ThrowingAdapter();
}
