// The GUI console's interpreter: runs each executed line on a scripting
// virtual machine, not owned. Errors in the code are the machine's to report.
#pragma once

#include "base/SmartAssert.h"
#include "engine/scripting/IVM.h"

#include <string>

namespace ruzo {
namespace gui {

class ConsoleLuaProcessor {
public:
    /// Refuses an empty machine (error-level assertion); stores it anyway.
    void setLuaVM(scripting::IVM* pLuaVM) {
        if (pLuaVM == nullptr) {
            base::makeSmartAssert("pLuaVM != NULL")
                .setFileContext(__FILE__, __LINE__)
                .error("Oh no! How could you do that?!! Monster!");
        }
        mVM = pLuaVM;
    }
    /// Forgets the machine (before it is deleted).
    void clear() { mVM = nullptr; }
    scripting::IVM* getLuaVM() const { return mVM; }

    /// Runs the text; nothing without a machine.
    void execute(const std::string& text) {
        if (mVM) {
            mVM->execute(text);
        }
    }

private:
    scripting::IVM* mVM = nullptr;
};

} // namespace gui
} // namespace ruzo
