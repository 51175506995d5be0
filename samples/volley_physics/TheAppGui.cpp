// The score board: the GUI layer over the 3-D view (two score labels and a
// Quit button from "volley.layout"), the mouse forwarded to it, and its
// shutdown. Start-up, layout loading and shutdown are the GUI layer's
// (engine/gui/GuiSystem.h); the game adds its windows and texts.
#include "TheApp.h"

#include "base/Log.h"
#include "base/ToString.h"
#include "engine/common/Trace.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/Input.h"
#include "engine/gui/Windows.h"

#include <CEGUI/CEGUI.h>

#include <iostream>
#include <sstream>

namespace {
void logInformation(const std::string& text, const std::string& location) {
    ruzo::base::log_information(text, "ruzo", location);
}

/// Writes a label's text to the trace, as the GUI shows it, so that tests
/// can follow the score board.
void traceLabel(const CEGUI::Window& label) {
    ruzo::engine::trace("gui text " + std::string(label.getName().c_str()) + " " + label.getText().c_str());
}

/// The labels' font: smaller than the GUI's default, so that "Volley 1: 10"
/// fits the label's tenth of the window's width.
const char* const kLabelFont = "DejaVuSans-10";

void placeLabel(CEGUI::Window& label, const std::string& text, float x, float y) {
    CEGUI::FontManager& fonts = CEGUI::FontManager::getSingleton();
    if (!fonts.isDefined(kLabelFont)) {
        fonts.createFromFile(std::string(kLabelFont) + ".font");
    }
    label.setFont(kLabelFont);
    label.setText(text);
    label.setSize(CEGUI::USize(CEGUI::UDim(0.1f, 0), CEGUI::UDim(0.05f, 0)));
    label.setPosition(CEGUI::UVector2(CEGUI::UDim(x, 0), CEGUI::UDim(y, 0)));
    traceLabel(label);
}
} // namespace

void TheApp::initGui() {
    mGui.reset(new ruzo::gui::GuiSystem());
    mGui->startWithAdapter(ruzo::gui::kRendererAdapter);
    mGuiRendererAdapter = mGui->getRendererAdapter();
    mGui->loadLayout("volley.layout", [this](CEGUI::Window& root) {
        mScoreLabel1 = ruzo::gui::findWindow(root, "Scores_Player1");
        placeLabel(*mScoreLabel1, "Volley 1: 0", 0.02f, 0.94f);
        mScoreLabel2 = ruzo::gui::findWindow(root, "Scores_Player2");
        placeLabel(*mScoreLabel2, "Volley 2: 0", 0.88f, 0.94f);
    });
}

void TheApp::subscribeQuit() {
    if (!ruzo::gui::GuiSystem::isRunning()) {
        return;
    }
    // A layout without the button leaves the game without it: reported as
    // the layout's other faults are, and the game goes on.
    try {
        CEGUI::Window* quit = ruzo::gui::findWindow("Quit");
        quit->subscribeEvent(CEGUI::PushButton::EventClicked, CEGUI::Event::Subscriber(&TheApp::onQuitClicked, this));
    } catch (CEGUI::Exception& e) {
        logInformation("CEGUI Exception: " + std::string(e.getMessage().c_str()), RUZO_LOG_LOCATION);
    }
}

bool TheApp::onQuitClicked(const CEGUI::EventArgs& /*args*/) {
    std::cout << "QUIT Clicked" << std::endl;
    requestShutdown();
    return true;
}

void TheApp::onMouseButtonUp(ruzo::input::MouseButton button) {
    std::cout << "MB up: " << static_cast<int>(button) << std::endl;
    ruzo::gui::injectMouseButtonUp(static_cast<unsigned int>(toGuiMouseButton(button)));
}

void TheApp::onMouseButtonDown(ruzo::input::MouseButton button) {
    std::cout << "MB down: " << static_cast<int>(button) << std::endl;
    ruzo::gui::injectMouseButtonDown(static_cast<unsigned int>(toGuiMouseButton(button)));
}

void TheApp::onMouseMoved(const ruzo::math::Vector3& delta) {
    ruzo::gui::injectMouseMove(delta.x * 1.0f, delta.y * 1.0f);
}

int TheApp::toGuiMouseButton(ruzo::input::MouseButton button) {
    return static_cast<int>(ruzo::gui::toGuiMouseButton(button));
}

void TheApp::updateScoreLabels() {
    std::ostringstream one;
    one << "Volley 1: " << mScore1;
    std::ostringstream two;
    two << "Volley 2: " << mScore2;
    // A label the layout did not give stays unwritten.
    if (mScoreLabel1 && ruzo::gui::GuiSystem::isRunning()) {
        mScoreLabel1->setText(one.str());
        traceLabel(*mScoreLabel1);
    }
    if (mScoreLabel2 && ruzo::gui::GuiSystem::isRunning()) {
        mScoreLabel2->setText(two.str());
        traceLabel(*mScoreLabel2);
    }
}

void TheApp::shutdownGui() {
    mScoreLabel1 = nullptr;
    mScoreLabel2 = nullptr;
    if (mGui) {
        mGui->shutdown();
    }
    mGuiRendererAdapter = nullptr;
}
