// The GUI console's input line: a CEGUI edit box, not owned.
#pragma once

#include "base/SmartAssert.h"

#include <CEGUI/CEGUI.h>

#include <string>

namespace ruzo {
namespace gui {

class CEGUIInputArea {
public:
    /// Refuses an empty window (error-level assertion); stores it anyway.
    void setEditBox(CEGUI::Window* box) {
        // Spelled out so that the report shows the expression as written.
        if (box == nullptr) {
            base::makeSmartAssert("box != NULL").setFileContext(__FILE__, __LINE__).error("Just horrible!");
        }
        mBox = box;
    }
    /// Forgets the edit box (when the GUI goes).
    void clear() { mBox = nullptr; }
    CEGUI::Window* getEditBox() const { return mBox; }

    /// The current text; empty without an edit box.
    std::string getInput() const { return mBox ? std::string(mBox->getText().c_str()) : std::string(); }
    void clearInput() {
        if (mBox) {
            mBox->setText("");
        }
    }
    /// Sets the text and puts the caret at its end.
    void setInput(const std::string& text) {
        if (!mBox) {
            return;
        }
        mBox->setText(text);
        if (auto* edit = dynamic_cast<CEGUI::Editbox*>(mBox)) {
            edit->setCaretIndex(edit->getText().length());
        }
    }

private:
    CEGUI::Window* mBox = nullptr;
};

} // namespace gui
} // namespace ruzo
