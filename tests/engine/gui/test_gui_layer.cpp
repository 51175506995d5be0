// The GUI layer over CEGUI 0.8 on CEGUI's NullRenderer: start-up and
// shutdown, the scheme, cursor, font and layout, finding windows by path,
// input injection with and without a GUI, and the renderer adapter plug-in
// where there is no window to draw into.
#include "base/Exception.h"
#include "base/Log.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/Input.h"
#include "engine/gui/PluginStart.h"
#include "engine/gui/Windows.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ruzo::gui::GuiSystem;

// Drives one GuiSystem through start, layout loading, input injection and shutdown, and checks the
// outcome through CEGUI's own singletons. The fixture creates the null renderer and starts the GUI
// before a test, and undoes both in reverse order after it; the plain tests further down begin
// with no GUI running. The first call of logLines() connects a handler to the process-wide log and
// later calls return the same vector, so a test that counts lines relies on a clear() before the
// step it checks. Injected input goes through free functions that take no GUI argument and reach
// whichever GUI is running.
std::vector<std::string>& logLines() {
    static std::vector<std::string> lines;
    // Guards against a second connection: two handlers would append each message twice and break
    // the exact line counts in the tests.
    static bool connected = false;
    if (!connected) {
        connected = true;
        // The handler can do without captures because the vector is static, so it stays valid for
        // every later test.
        ruzo::base::Log::instance().onLog(
            [](const ruzo::base::Log::Message& m) { lines.push_back(m.source + ": " + m.message); });
    }
    return lines;
}

/// A GUI started on a NullRenderer, with the console layout loaded unless a
/// test asks for another one.
class GuiLayer : public testing::Test {
protected:
    // The lines are cleared before start(), so a test sees the messages of its own start-up and
    // none from the test before it. Loading a layout is left to the tests.
    void SetUp() override {
        logLines().clear();
        mRenderer = &CEGUI::NullRenderer::create();
        // The null renderer has no display of its own: give it a window's size.
        mRenderer->setDisplaySize(CEGUI::Sizef(800, 600));
        mGui.start(*mRenderer);
    }
    // The GUI goes first because it still uses the renderer. A test that has already shut the GUI
    // down is fine here, since a repeated shutdown() has no effect.
    void TearDown() override {
        mGui.shutdown();
        CEGUI::NullRenderer::destroy(*mRenderer);
    }
    /// Layouts come from the test's own folder from now on.
    void useTestLayouts() {
        // The cast is unchecked: it requires a running GUI whose resource provider really is a
        // DefaultResourceProvider.
        auto* provider = static_cast<CEGUI::DefaultResourceProvider*>(
            CEGUI::System::getSingleton().getResourceProvider());
        // Only the "layouts" group moves; the other resource groups keep their folders, so the
        // scheme and font still load. The slash joins the folder literal at compile time.
        provider->setResourceGroupDirectory("layouts", RUZO_GUI_TEST_LAYOUTS "/");
    }
    // Needs a live CEGUI::System, so call it only between start and shutdown.
    CEGUI::GUIContext& context() { return CEGUI::System::getSingleton().getDefaultGUIContext(); }

    // Owned by the fixture, not by mGui: the renderer survives a shutdown, and the restart test
    // starts the GUI on it again.
    CEGUI::NullRenderer* mRenderer = nullptr;
    // Constructing the object starts nothing; the GUI runs only from start() on.
    GuiSystem mGui{RUZO_GUI_MEDIA};
};

// The scheme, cursor and font are checked after loadLayout() because that call brings them in, not
// start().
TEST_F(GuiLayer, StartsWithInformativeLoggingAndLoadsSchemeCursorFontAndLayout) {
    EXPECT_TRUE(GuiSystem::isRunning());
    EXPECT_EQ(CEGUI::Logger::getSingleton().getLoggingLevel(), CEGUI::Informative);
    std::vector<CEGUI::Window*> found;
    // Collecting the roots instead of setting one pointer lets the size check below catch both a
    // callback that never runs and one that runs twice.
    ASSERT_TRUE(mGui.loadLayout("console.layout", [&](CEGUI::Window& root) { found.push_back(&root); }));

    EXPECT_TRUE(CEGUI::SchemeManager::getSingleton().isDefined("TaharezLook"));
    const CEGUI::Image* cursor = context().getMouseCursor().getDefaultImage();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->getName(), "TaharezLook/MouseArrow");
    EXPECT_EQ(context().getMouseCursor().getImage(), cursor);
    const CEGUI::Font* font = context().getDefaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getName(), "Tahoma-12");
    EXPECT_EQ(font->getProperty("Name"), "Tahoma-12");
    EXPECT_GT(font->getLineSpacing(), 10.0f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], context().getRootWindow());
    EXPECT_EQ(found[0]->getName(), "Console");

    // The first two lines come from start(), the third from loadLayout(). Comparing the whole
    // vector also fails on any additional message or a changed order.
    std::vector<std::string> expected = {"ruzo: Initialising CEGUI...", "ruzo: Setting CEGUI logging level...",
                                         "ruzo: Loading scheme..."};
    EXPECT_EQ(logLines(), expected);
    // CEGUI writes its log in the working folder.
    std::ifstream log("CEGUI.log");
    EXPECT_TRUE(log.good());
}

// A leading slash means the full path, starting with the root window's own name; without it the
// name is searched for at any depth. So "Edit" finds Console/Wnd/Edit, while "/Console/Edit" fails
// because it leaves out Wnd, and "/Other/Wnd/Edit" fails on the root's name.
TEST_F(GuiLayer, FindsWindowsByPathFromTheRootOrByName) {
    ASSERT_TRUE(mGui.loadLayout("console.layout"));
    struct Case {
        const char* pathOrName;
        const char* found; // the window's own path; null: not found
        const char* type;
    };
    const Case cases[] = {
        {"/Console/Wnd/Edit", "Console/Wnd/Edit", "TaharezLook/Editbox"},
        {"/Console/Wnd/List", "Console/Wnd/List", "TaharezLook/Listbox"},
        {"/Console/Wnd", "Console/Wnd", "TaharezLook/FrameWindow"},
        {"/Console", "Console", "DefaultWindow"},
        {"Edit", "Console/Wnd/Edit", "TaharezLook/Editbox"},
        {"Console", "Console", "DefaultWindow"},
        {"/Console/Wnd/Nothing", nullptr, nullptr},
        {"/Other/Wnd/Edit", nullptr, nullptr},
        {"/Console/Edit", nullptr, nullptr},
        {"Nothing", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pathOrName);
        if (c.found) {
            CEGUI::Window* window = ruzo::gui::findWindow(c.pathOrName);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->getNamePath(), c.found);
            EXPECT_EQ(window->getType(), c.type);
        } else {
            // A failed search throws and never returns null, so callers need no null check; the
            // empty name counts as not found too.
            EXPECT_THROW(ruzo::gui::findWindow(c.pathOrName), CEGUI::UnknownObjectException);
        }
    }
}

// loadLayout() turns a CEGUI exception into one log line and a false result, including an
// exception thrown inside the caller's callback.
TEST_F(GuiLayer, AGuiExceptionIsLoggedAndEndsTheLayoutStep) {
    useTestLayouts();
    struct Case {
        const char* layout;
        const char* lookUp; // looked up in the callback; null: nothing
        bool callbackRuns;
        const char* logged; // start of the logged message
    };
    // The first two layouts fail before the callback can run. The third loads, then the lookup
    // inside the callback throws. The fourth uses the same layout with a window that exists, which
    // also shows that earlier failures do not block a later load.
    const Case cases[] = {
        {"missing.layout", nullptr, false, "ruzo: CEGUI Exception: "},
        {"bad_widget.layout", nullptr, false, "ruzo: CEGUI Exception: "},
        {"buttons.layout", "/Root/List", true, "ruzo: CEGUI Exception: there is no window \"/Root/List\""},
        {"buttons.layout", "/Root/Quit", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // Cleared for each case, so the counts below cover one loadLayout() call.
        logLines().clear();
        bool ran = false;
        bool ok = mGui.loadLayout(c.layout, [&](CEGUI::Window&) {
            ran = true;
            if (c.lookUp) {
                ruzo::gui::findWindow(c.lookUp);
            }
        });
        EXPECT_EQ(ran, c.callbackRuns);
        // A null message stands for success, so the expected result follows from the same column.
        EXPECT_EQ(ok, c.logged == nullptr);
        ASSERT_FALSE(logLines().empty());
        // The scheme step is logged on each load, even when the layout itself then fails.
        EXPECT_EQ(logLines().front(), "ruzo: Loading scheme...");
        if (c.logged) {
            ASSERT_EQ(logLines().size(), 2u);
            // rfind() with position 0 can match only at the start, which makes this a prefix test;
            // the rest of CEGUI's message is left open.
            EXPECT_EQ(logLines()[1].rfind(c.logged, 0), 0u) << logLines()[1];
        } else {
            EXPECT_EQ(logLines().size(), 1u);
        }
    }
    // The steps before the failure stay done.
    EXPECT_EQ(context().getDefaultFont()->getName(), "Tahoma-12");
}

// Traces the text and the caret together: 14 characters put the caret at 14, Backspace removes the
// closing parenthesis, Home moves the caret to 0, and the typed '-' leaves it at 1.
TEST_F(GuiLayer, TypedCharactersReachTheActiveEditBoxAndZeroTypesNothing) {
    ASSERT_TRUE(mGui.loadLayout("console.layout"));
    auto* edit = static_cast<CEGUI::Editbox*>(ruzo::gui::findWindow("/Console/Wnd/Edit"));
    // Keyboard input goes to the active window, so without this the characters would not reach the
    // edit box.
    edit->activate();
    for (char c : std::string("io.write('ok')")) {
        // The cast keeps a character above 127 from becoming a negative number where char is
        // signed, and so a huge code point.
        EXPECT_TRUE(ruzo::gui::injectChar(static_cast<unsigned char>(c)));
    }
    // Zero is also what keyCodeToChar() gives for a key that types nothing, so its result can be
    // passed on without a check.
    EXPECT_FALSE(ruzo::gui::injectChar(0));
    EXPECT_EQ(edit->getText(), "io.write('ok')");
    EXPECT_EQ(edit->getCaretIndex(), 14u);
    // Backspace, then Home and a character: the key codes are CEGUI's scan codes.
    EXPECT_TRUE(ruzo::gui::injectKeyDown(14));
    ruzo::gui::injectKeyUp(14);
    ruzo::gui::injectKeyDown(199);
    ruzo::gui::injectKeyUp(199);
    ruzo::gui::injectChar('-');
    EXPECT_EQ(edit->getText(), "-io.write('ok'");
    EXPECT_EQ(edit->getCaretIndex(), 1u);
}

// Clicks are counted by a handler on the button, so a press has to pass through the button
// mapping, the injection and CEGUI's hit test to count.
TEST_F(GuiLayer, MouseButtonsAndMovesReachTheWidgets) {
    useTestLayouts();
    ASSERT_TRUE(mGui.loadLayout("buttons.layout"));
    int clicks = 0;
    ruzo::gui::findWindow("Quit")->subscribeEvent(CEGUI::PushButton::EventClicked,
                                                  [&](const CEGUI::EventArgs&) {
                                                      ++clicks;
                                                      return true;
                                                  });
    // injectMouseMove() takes offsets, not positions. Starting at the origin makes the first
    // offset from there equal to a screen position.
    context().injectMousePosition(0, 0);
    // The input module's buttons: 0 is the left button; 7 becomes it too.
    // (The presses lie apart, so that CEGUI sees no double click.)
    const std::pair<unsigned char, float> presses[] = {{0, 110}, {7, 190}};
    for (const auto& press : presses) {
        EXPECT_TRUE(ruzo::gui::injectMouseMove(press.second, 120));
        ruzo::gui::injectMouseButtonDown(ruzo::gui::toGuiMouseButton(press.first));
        ruzo::gui::injectMouseButtonUp(ruzo::gui::toGuiMouseButton(press.first));
        // Moves back to the origin, so the next offset is again a position: the presses land at x
        // = 110 and x = 190, not at 110 and 300.
        ruzo::gui::injectMouseMove(-press.second, -120);
    }
    EXPECT_EQ(clicks, 2);
    // The right button clicks nothing.
    ruzo::gui::injectMouseMove(150, 130);
    ruzo::gui::injectMouseButtonDown(ruzo::gui::toGuiMouseButton(1));
    ruzo::gui::injectMouseButtonUp(ruzo::gui::toGuiMouseButton(1));
    EXPECT_EQ(clicks, 2);
}

// The tip must stay hidden until time is fed in: the mouse move alone is not enough, and the
// pulses add up to two seconds, past the hover time.
TEST_F(GuiLayer, TimePulsesShowToolTips) {
    useTestLayouts();
    ASSERT_TRUE(mGui.loadLayout("buttons.layout"));
    // The type has to be set before the tooltip object is asked for, because CEGUI creates the
    // object from it.
    context().setDefaultTooltipType("TaharezLook/Tooltip");
    CEGUI::Tooltip* tip = context().getDefaultTooltipObject();
    ASSERT_NE(tip, nullptr);
    context().injectMousePosition(0, 0);
    ruzo::gui::injectMouseMove(400, 120);
    // Stops the test if the layout's geometry no longer puts "Line" at (400, 120); otherwise the
    // failure would look like a timing fault.
    ASSERT_EQ(context().getWindowContainingMouse(), ruzo::gui::findWindow("Line"));
    EXPECT_FALSE(tip->isVisible());
    for (int i = 0; i < 20; ++i) {
        ruzo::gui::injectTimePulse(0.1f);
    }
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->getText(), "Type here");
}

// Also fixes two misuse rules: loadLayout() without a running GUI throws instead of returning
// false, and a second GuiSystem cannot start while one runs. The refused start leaves the first
// GUI running.
TEST_F(GuiLayer, ShutdownEndsTheGuiAndCanStartAgain) {
    ASSERT_TRUE(mGui.loadLayout("console.layout"));
    mGui.shutdown();
    EXPECT_FALSE(GuiSystem::isRunning());
    mGui.shutdown();
    EXPECT_THROW(mGui.loadLayout("console.layout"), ruzo::Exception);
    mGui.start(*mRenderer);
    EXPECT_TRUE(mGui.loadLayout("console.layout"));
    GuiSystem second(RUZO_GUI_MEDIA);
    EXPECT_THROW(second.start(*mRenderer), ruzo::Exception);
    EXPECT_TRUE(GuiSystem::isRunning());
}

// Input may arrive before the GUI starts or after it ends, so each injection reports false, or
// just returns, instead of touching a missing CEGUI system. findWindow() throws the same exception
// as for an unknown name.
TEST(GuiInput, InjectionWithoutAGuiDoesNothing) {
    ASSERT_FALSE(GuiSystem::isRunning());
    EXPECT_FALSE(ruzo::gui::injectKeyDown(30));
    EXPECT_FALSE(ruzo::gui::injectKeyUp(30));
    EXPECT_FALSE(ruzo::gui::injectChar('a'));
    EXPECT_FALSE(ruzo::gui::injectMouseButtonDown(0));
    EXPECT_FALSE(ruzo::gui::injectMouseButtonUp(0));
    EXPECT_FALSE(ruzo::gui::injectMouseMove(1, 1));
    ruzo::gui::injectTimePulse(0.1f);
    EXPECT_THROW(ruzo::gui::findWindow("/Console/Wnd/Edit"), CEGUI::UnknownObjectException);
}

// Only 0 to 3 have their own mapping; any other number becomes the left button, 4 included,
// although CEGUI has a fifth button.
TEST(GuiInput, MouseButtonsMapToCeguisNumbering) {
    const std::pair<unsigned char, CEGUI::MouseButton> cases[] = {
        {0, CEGUI::LeftButton}, {1, CEGUI::RightButton}, {2, CEGUI::MiddleButton}, {3, CEGUI::X1Button},
        {4, CEGUI::LeftButton}, {7, CEGUI::LeftButton},  {255, CEGUI::LeftButton},
    };
    for (const auto& c : cases) {
        // The cast to int makes a failure print the button as a number and not as a raw character.
        EXPECT_EQ(ruzo::gui::toGuiMouseButton(c.first), static_cast<unsigned int>(c.second)) << int(c.first);
    }
}

// A result of 0 means that the key types nothing. The codes from 71 on in the table give a
// character only without Shift, and -1 and 256 check that codes on either side of the key range
// are refused.
TEST(GuiInput, KeyCharactersWithAndWithoutShift) {
    struct Case {
        int code;
        char plain;
        char shifted;
    };
    const Case cases[] = {
        {2, '1', '!'},   {10, '9', '('},  {11, '0', ')'},  {12, '-', '_'},  {13, '=', '+'},
        {16, 'q', 'Q'},  {25, 'p', 'P'},  {26, '[', '{'},  {27, ']', '}'},  {30, 'a', 'A'},
        {38, 'l', 'L'},  {39, ';', ':'},  {40, '\'', '"'}, {41, '`', '~'},  {43, '\\', '|'},
        {44, 'z', 'Z'},  {50, 'm', 'M'},  {51, ',', '<'},  {53, '/', '?'},  {55, '*', '*'},
        {57, ' ', ' '},  {71, '7', 0},    {82, '0', 0},    {83, '.', 0},    {74, '-', 0},
        {141, '=', 0},   {181, '/', 0},   {145, '@', 0},   {147, '_', 0},
        // Keys that type nothing: Escape, Backspace, Tab, Enter, Shift, the
        // arrows, PgUp, and codes outside the keyboard.
        {1, 0, 0},       {14, 0, 0},      {15, 0, 0},      {28, 0, 0},      {42, 0, 0},
        {54, 0, 0},      {200, 0, 0},     {201, 0, 0},     {0, 0, 0},       {-1, 0, 0},
        {256, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ruzo::gui::keyCodeToChar(c.code, false), c.plain) << c.code;
        EXPECT_EQ(ruzo::gui::keyCodeToChar(c.code, true), c.shifted) << c.code;
    }
    // Every letter row: Shift gives the upper case of the same letter.
    const std::string rows = "qwertyuiop" "asdfghjkl" "zxcvbnm";
    // The scan codes of q, a and z; codes run on without gaps within a row, so the tenth key of
    // the first row is 16 + 9 = 25, the p.
    const int starts[] = {16, 30, 44};
    const int lengths[] = {10, 9, 7};
    // Runs on across the rows: the second row begins at index 10 of the joined string, the third
    // at 19.
    size_t at = 0;
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < lengths[row]; ++i, ++at) {
            EXPECT_EQ(ruzo::gui::keyCodeToChar(starts[row] + i, false), rows[at]);
            EXPECT_EQ(ruzo::gui::keyCodeToChar(starts[row] + i, true), std::toupper(rows[at]));
        }
    }
}

// A failed load leaves the caller's library pointer null, and a failed startWithAdapter() leaves
// no GUI marked as running, so later tests can start one.
TEST(GuiPluginStart, ALibraryThatCannotBeLoadedThrows) {
    std::unique_ptr<ruzo::base::Library> library;
    EXPECT_THROW(ruzo::gui::loadPlugin("noSuchRendererAdapter", library), ruzo::Exception);
    EXPECT_EQ(library, nullptr);
    GuiSystem gui;
    EXPECT_THROW(gui.startWithAdapter("noSuchRendererAdapter"), ruzo::Exception);
    EXPECT_FALSE(GuiSystem::isRunning());
}

// Without a graphics system there is no window to draw into: the adapter
// says so and does not start, and the loader's assertion ends the program.
TEST(GuiPluginStartDeathTest, TheAdapterWithoutAWindowStopsWithAClearError) {
    // The threadsafe style runs the test binary anew for the child process, so the child does not
    // inherit state from the GUIs of earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // gtest matches only the child's stderr, so the child sends its stdout there too. Standard
    // input is /dev/null so that a read gets end-of-file instead of waiting for a key. The exit
    // code must be 1; death by a signal does not pass.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            std::freopen("/dev/null", "r", stdin);
            GuiSystem gui;
            gui.startWithAdapter();
        },
        testing::ExitedWithCode(1),
        "Loading plugin ceguiOgreRendererAdapter\n"
        ".*there is no OGRE render window to draw the GUI into.*"
        "bRet.*Plugin initialization failed");
}

} // namespace
