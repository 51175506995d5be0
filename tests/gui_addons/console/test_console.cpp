// The GUI console add-on: the history walk, paging of the output on a real
// CEGUI list box, the input line's caret, the console's operations with and
// without its parts, and the three refusals of empty parts.
#include "engine/gui/GuiSystem.h"
#include "engine/gui/Windows.h"
#include "gui_addons/console/ruzoconsole.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using ruzo::gui::Console;
using ruzo::gui::ConsoleHistory;
using ruzo::gui::Msg;

// ---- history ----

struct HistoryCase {
    // Becomes the last part of the generated test's name, so it has to be unique in the suite and
    // made of letters, digits or underscores.
    const char* name;
    std::vector<std::string> lines;
    /// 'P' getPrevious, 'N' getNext, 'A' add "new"
    std::string steps;
    std::vector<std::string> results; // one per P or N
};

class HistoryWalk : public testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryWalk, GivesTheLinesInOrder) {
    const HistoryCase& c = GetParam();
    ConsoleHistory history;
    for (const std::string& line : c.lines) {
        history.add(line);
    }
    std::vector<std::string> results;
    for (char step : c.steps) {
        if (step == 'P') {
            results.push_back(history.getPrevious());
        } else if (step == 'N') {
            results.push_back(history.getNext());
        } else {
            history.add("new");
        }
    }
    EXPECT_EQ(results, c.results);
}

// With a, b, c the fourth 'P' stays on the oldest line and gives "a" again, and the three 'N' then
// give "b", "c" and "". An 'N' on the newest line gives an empty string without leaving that line:
// in "PNNP" the last 'P' gives "b", not "c". After an add the walk begins at the added line.
INSTANTIATE_TEST_SUITE_P(
    Console, HistoryWalk,
    testing::Values(
        HistoryCase{"Empty", {}, "PNPN", {"", "", "", ""}},
        HistoryCase{"BackToTheOldestAndForward", {"a", "b", "c"}, "PPPPNNN", {"c", "b", "a", "a", "b", "c", ""}},
        HistoryCase{"NextBeforeAnyPrevious", {"a", "b"}, "NNP", {"", "", "b"}},
        HistoryCase{"NextAtTheNewestStaysThere", {"a", "b", "c"}, "PNNP", {"c", "", "", "b"}},
        HistoryCase{"AddStartsTheWalkAgain", {"a", "b"}, "PPAPP", {"b", "a", "new", "b"}},
        HistoryCase{"EmptyLinesAndRepeatsCount", {"x", "", "x"}, "PPPP", {"x", "", "x", "x"}}),
    [](const testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

// ---- a recording machine ----

/// A virtual machine that keeps the texts it was asked to run.
class RecordingVM : public ruzo::scripting::IVM {
public:
    bool execute(const std::string& text) override {
        texts.push_back(text);
        return true;
    }
    bool execute(ruzo::scripting::IScript&) override { return false; }
    std::vector<std::string> texts;
};

// ---- on real widgets ----

/// The console layout on a NullRenderer, its edit box and list box.
class ConsoleOnWidgets : public testing::Test {
protected:
    // The renderer has to exist before the GUI starts on it, and the layout has to be loaded
    // before its windows are looked up. If the load fails, ASSERT_TRUE leaves SetUp and the test
    // body is skipped, but TearDown still runs, with the console's parts unset.
    void SetUp() override {
        mRenderer = &CEGUI::NullRenderer::create();
        mRenderer->setDisplaySize(CEGUI::Sizef(800, 600));
        mGui.start(*mRenderer);
        ASSERT_TRUE(mGui.loadLayout("console.layout"));
        // The casts are unchecked: the layout has to keep an edit box and a list box under these
        // two paths.
        mEdit = static_cast<CEGUI::Editbox*>(ruzo::gui::findWindow("/Console/Wnd/Edit"));
        mList = static_cast<CEGUI::Listbox*>(ruzo::gui::findWindow("/Console/Wnd/List"));
        mConsole.mInputArea.setEditBox(mEdit);
        mConsole.mOutputArea.setListBox(mList);
        mConsole.mLuaProcessor.setLuaVM(&mVM);
    }
    void TearDown() override {
        // The console holds plain pointers to the widgets, so it drops them before the GUI goes;
        // the renderer is destroyed last, after the GUI that was started on it.
        mConsole.releaseParts();
        mGui.shutdown();
        CEGUI::NullRenderer::destroy(*mRenderer);
    }
    void addLines(int count) {
        for (int i = 0; i < count; ++i) {
            mConsole.addMessage(Msg{"line " + std::to_string(i)});
        }
    }
    /// Whether the list shows item `index` (or its last item, past the end).
    bool shows(size_t index) {
        size_t count = mList->getItemCount();
        if (index >= count) {
            // The visible index may equal the number of lines, so 100 of 100 means item 99. The
            // list needs at least one item here, or the subtraction wraps around.
            index = count - 1;
        }
        CEGUI::Scrollbar* bar = mList->getVertScrollbar();
        float top = 0;
        for (size_t i = 0; i < index; ++i) {
            top += mList->getListboxItemFromIndex(i)->getPixelSize().d_height;
        }
        float bottom = top + mList->getListboxItemFromIndex(index)->getPixelSize().d_height;
        float from = bar->getScrollPosition();
        // The item has to lie wholly within the page, give or take half a pixel for float
        // rounding. With items 10 high and a page of 100, item 12 spans 120 to 130 and is shown
        // for scroll positions from about 30 to 120.
        return top >= from - 0.5f && bottom <= from + bar->getPageSize() + 0.5f;
    }

    CEGUI::NullRenderer* mRenderer = nullptr;
    ruzo::gui::GuiSystem mGui{RUZO_GUI_MEDIA};
    CEGUI::Editbox* mEdit = nullptr;
    CEGUI::Listbox* mList = nullptr;
    // Declared before mConsole, which keeps a pointer to it, so that it is destroyed after the
    // console.
    RecordingVM mVM;
    Console mConsole;
};

TEST_F(ConsoleOnWidgets, PagingMovesTheVisibleLineInDoubledStepsFromEitherEnd) {
    struct Case {
        int lines;
        bool fromEnd;
        bool up;
        std::vector<int> indices; // after each call
    };
    // A page of 30 that leaves an end moves by 60, and one that starts in between moves by 30: up
    // from 100 gives 40, then 10, then stops at 0, and down from 0 gives 60, 90, then stops at
    // 100. With 45 lines the doubled step is cut to 45.
    const Case cases[] = {
        {100, true, true, {40, 10, 0, 0}},
        {100, false, false, {60, 90, 100, 100}},
        {100, true, false, {100}},
        {0, true, false, {0, 0}},
        {0, true, true, {0}},
        {50, false, true, {0}},
        {45, false, false, {45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + (c.fromEnd ? " from the end" : " from the top") +
                     (c.up ? " up" : " down"));
        // One fixture serves all the rows, so both the widget and the output area are emptied, or
        // the lines of the last row would count in the next.
        mList->resetList();
        mConsole.mOutputArea.clear();
        mConsole.mOutputArea.setListBox(mList);
        addLines(c.lines);
        EXPECT_EQ(mConsole.mOutputArea.getVisibleIndex(), c.lines);
        if (!c.fromEnd) {
            // Pages up until the top is reached, however many lines there are; 100 lines take
            // three calls, by way of 40 and 10.
            while (mConsole.mOutputArea.getVisibleIndex() > 0) {
                mConsole.pageUp(30);
            }
        }
        for (int expected : c.indices) {
            if (c.up) {
                mConsole.pageUp(30);
            } else {
                mConsole.pageDown(30);
            }
            EXPECT_EQ(mConsole.mOutputArea.getVisibleIndex(), expected);
            if (c.lines > 0) {
                EXPECT_TRUE(shows(static_cast<size_t>(expected))) << expected;
            }
        }
    }
}

TEST_F(ConsoleOnWidgets, AMessageAlwaysShowsTheNewLastLine) {
    addLines(100);
    EXPECT_EQ(mList->getItemCount(), 100u);
    EXPECT_TRUE(shows(99));
    EXPECT_FALSE(shows(0));
    // The two calls lead from 100 to 40 and then to 10, so the last line is out of sight when the
    // next message comes.
    mConsole.pageUp(30);
    mConsole.pageUp(30);
    EXPECT_TRUE(shows(10));
    EXPECT_FALSE(shows(99));
    mConsole.addMessage(Msg{"hi"});
    EXPECT_EQ(mConsole.mOutputArea.getVisibleIndex(), 101);
    EXPECT_EQ(mList->getListboxItemFromIndex(100)->getText(), "hi");
    EXPECT_TRUE(shows(100));
    // The list box owns the items: they go with it.
    EXPECT_TRUE(mList->getListboxItemFromIndex(100)->isAutoDeleted());
}

TEST_F(ConsoleOnWidgets, ExecuteRunsClearsAndRemembersTheLine) {
    mEdit->setText("io.write('ok')");
    mConsole.execute();
    EXPECT_EQ(mEdit->getText(), "");
    mConsole.execute(); // an empty line is run and remembered too
    EXPECT_EQ(mVM.texts, (std::vector<std::string>{"io.write('ok')", ""}));
    EXPECT_EQ(mConsole.mHistory.getEntries(), mVM.texts);
    // Nothing is echoed into the output.
    EXPECT_EQ(mList->getItemCount(), 0u);
}

TEST_F(ConsoleOnWidgets, RecalledCommandsPutTheCaretAtTheirEnd) {
    for (const char* line : {"a = 1", "print(a + 41)"}) {
        mEdit->setText(line);
        mConsole.execute();
    }
    // Paging up once from 60 lines is a doubled step to index 0, so the 60 expected below shows
    // that recalling a command brings the output back to its end.
    addLines(60);
    mConsole.pageUp(30);
    mConsole.showPreviousCommand();
    EXPECT_EQ(mEdit->getText(), "print(a + 41)");
    EXPECT_EQ(mEdit->getCaretIndex(), 13u);
    EXPECT_EQ(mConsole.mOutputArea.getVisibleIndex(), 60);
    mConsole.showPreviousCommand();
    EXPECT_EQ(mEdit->getText(), "a = 1");
    EXPECT_EQ(mEdit->getCaretIndex(), 5u);
    mConsole.showNextCommand();
    EXPECT_EQ(mEdit->getText(), "print(a + 41)");
    mConsole.showNextCommand();
    EXPECT_EQ(mEdit->getText(), "");
    EXPECT_EQ(mEdit->getCaretIndex(), 0u);
    EXPECT_EQ(mConsole.mInputArea.getInput(), "");
    mConsole.mInputArea.setInput("x");
    EXPECT_EQ(mConsole.mInputArea.getInput(), "x");
    mConsole.mInputArea.clearInput();
    EXPECT_EQ(mEdit->getText(), "");
}

TEST_F(ConsoleOnWidgets, ReleasedPartsAreForgotten) {
    // The widgets are still alive, as the GUI is not yet shut down, so mList can show that the
    // later message did not reach it. TearDown releases the parts a second time, which has to be
    // harmless.
    mConsole.releaseParts();
    EXPECT_EQ(mConsole.mInputArea.getEditBox(), nullptr);
    EXPECT_EQ(mConsole.mOutputArea.getListBox(), nullptr);
    EXPECT_EQ(mConsole.mLuaProcessor.getLuaVM(), nullptr);
    EXPECT_EQ(mConsole.mOutputArea.getVisibleIndex(), 0);
    mConsole.addMessage(Msg{"lost"});
    mConsole.execute();
    EXPECT_EQ(mList->getItemCount(), 0u);
    EXPECT_TRUE(mVM.texts.empty());
}

// Before its parts are set, the console's operations do nothing (beyond
// remembering the empty line executed).
TEST(ConsoleWithoutParts, OperationsDoNothing) {
    Console console;
    console.execute();
    console.showPreviousCommand();
    console.showNextCommand();
    console.pageUp(30);
    console.pageDown(30);
    console.addMessage(Msg{"hi"});
    // Without an edit box the input reads as an empty string, and execute remembers it even with
    // no machine to run it.
    EXPECT_EQ(console.mHistory.getEntries(), std::vector<std::string>{""});
    EXPECT_EQ(console.mOutputArea.getVisibleIndex(), 0);
    EXPECT_EQ(console.mInputArea.getInput(), "");
}

TEST(ConsoleSingleton, OneConsoleForTheProcess) {
    Console& console = ruzo::gui::ConsoleSingleton::instance();
    EXPECT_EQ(&console, &ruzo::gui::ConsoleSingleton::instance());
}

// The set-up refusals stop the program with their error-level reports
// (without a terminal to ask, with exit code 1).
TEST(ConsoleDeathTest, EmptyPartsAreRefused) {
    // In this style the child process runs the test binary afresh, so it does not depend on the
    // state of the parent's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        void (*setUp)(Console&);
        const char* report;
    };
    // The reports are regular expressions, hence the escaped dots and question mark; "[^\n]*" lets
    // the leading directories vary but keeps the path on one line.
    const Case cases[] = {
        {"edit box", [](Console& c) { c.mInputArea.setEditBox(nullptr); },
         "ERRORLEVEL ASSERTION FAILED.*Expression: box != NULL\nFile: [^\n]*gui_addons/console/cegui/"
         "ruzoceguiinputarea\\.h .*Error: Just horrible!"},
        {"machine", [](Console& c) { c.mLuaProcessor.setLuaVM(nullptr); },
         "ERRORLEVEL ASSERTION FAILED.*Expression: pLuaVM != NULL\nFile: [^\n]*gui_addons/console/"
         "ruzoconsoleluaprocessor\\.h .*Error: Oh no! How could you do that\\?!! Monster!"},
        {"list box", [](Console& c) { c.mOutputArea.setListBox(nullptr); },
         "ERRORLEVEL ASSERTION FAILED.*Expression: listbox != NULL\nFile: [^\n]*gui_addons/console/cegui/"
         "ruzoceguioutputarea\\.h .*Error: How unkind of you to provide such a shit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The death test matches stderr alone, so the child joins stdout to it, and stdin is
        // /dev/null so that nobody can answer a question. A refusal that returned would reach
        // _Exit(0) and fail the check for code 1.
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                std::freopen("/dev/null", "r", stdin);
                Console console;
                c.setUp(console);
                std::fprintf(stderr, "went on\n");
                std::_Exit(0);
            },
            testing::ExitedWithCode(1), c.report);
    }
}

} // namespace
