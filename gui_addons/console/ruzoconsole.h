// The GUI console: an edit box and a list box of CEGUI turned into a Lua
// console. The application sets its parts once (an edit box, a list box, a
// virtual machine, through the public members) and then calls the
// operations from its key handlers; the console reads no keys itself.
// Executed lines are not echoed: the output holds what the Lua code sends
// (Msg records through addMessage). Until a part is set the operations that
// need it do nothing; releaseParts() forgets all three when the GUI or the
// machine goes.
//
// The process's one console is ConsoleSingleton::instance(); it is made on
// first use and destroyed at exit (a use after that makes it again).
#pragma once

#include "base/templates/Singleton.h"
#include "gui_addons/console/cegui/ruzoceguiinputarea.h"
#include "gui_addons/console/cegui/ruzoceguioutputarea.h"
#include "gui_addons/console/ruzoconsolehistory.h"
#include "gui_addons/console/ruzoconsoleluaprocessor.h"
#include "gui_addons/console/ruzoconsolemsg.h"

namespace ruzo {
namespace gui {

class Console {
public:
    /// Runs the input line: clears the edit box, adds the line to the
    /// history (also when empty), executes it and shows the end of the output.
    void execute() {
        std::string line = mInputArea.getInput();
        mInputArea.clearInput();
        mHistory.add(line);
        mLuaProcessor.execute(line);
        mOutputArea.scrollToEnd();
    }
    void showPreviousCommand() {
        mOutputArea.scrollToEnd();
        mInputArea.setInput(mHistory.getPrevious());
    }
    void showNextCommand() {
        mOutputArea.scrollToEnd();
        mInputArea.setInput(mHistory.getNext());
    }
    void pageUp(int32_t lines) { mOutputArea.pageUp(lines); }
    void pageDown(int32_t lines) { mOutputArea.pageDown(lines); }
    void addMessage(const Msg& msg) { mOutputArea.addMessage(msg); }

    /// Forgets the edit box, the list box and the machine; the history stays.
    void releaseParts() {
        mInputArea.clear();
        mLuaProcessor.clear();
        mOutputArea.clear();
    }

    CEGUIInputArea mInputArea;
    ConsoleLuaProcessor mLuaProcessor;
    ConsoleHistory mHistory;
    CEGUIOutputArea mOutputArea;
};

typedef base::templates::Singleton<Console, base::templates::CreateUsingNew, base::templates::RecreatingLifetime>
    ConsoleSingleton;

} // namespace gui
} // namespace ruzo
