// The GUI console's output: a CEGUI list box with one text item per
// message, and the index of the line kept visible (0 to the item count,
// the item count meaning the end). The list box owns its items. With
// RUZO_TRACE set, each line added is traced as "gui console line <text>".
#pragma once

#include "base/SmartAssert.h"
#include "engine/common/Trace.h"
#include "gui_addons/console/ruzoconsolemsg.h"

#include <CEGUI/CEGUI.h>

#include <cstdint>

namespace ruzo {
namespace gui {

class CEGUIOutputArea {
public:
    /// Refuses an empty list box (error-level assertion); stores it anyway.
    void setListBox(CEGUI::Listbox* listbox) {
        if (listbox == nullptr) {
            base::makeSmartAssert("listbox != NULL")
                .setFileContext(__FILE__, __LINE__)
                .error("How unkind of you to provide such a shit");
        }
        mListBox = listbox;
    }
    /// Forgets the list box (when the GUI goes); the index goes back to 0.
    void clear() {
        mListBox = nullptr;
        mIndex = 0;
    }
    CEGUI::Listbox* getListBox() const { return mListBox; }
    int32_t getVisibleIndex() const { return mIndex; }

    /// Appends a line and shows the end of the list.
    void addMessage(const Msg& msg) {
        if (!mListBox) {
            return;
        }
        mListBox->addItem(new CEGUI::ListboxTextItem(msg.text, 0, nullptr, false, true));
        engine::trace("gui console line " + msg.text);
        mIndex = count();
        show();
    }
    /// Moves the visible line `lines` up; twice as far from the end.
    void pageUp(int32_t lines) {
        if (!mListBox || mIndex == 0) {
            return;
        }
        int32_t step = mIndex == count() ? 2 * lines : lines;
        mIndex = mIndex - step > 0 ? mIndex - step : 0;
        show();
    }
    /// Moves the visible line `lines` down; twice as far from the top.
    void pageDown(int32_t lines) {
        if (!mListBox) {
            return;
        }
        int32_t step = mIndex == 0 ? 2 * lines : lines;
        mIndex = mIndex + step < count() ? mIndex + step : count();
        show();
    }
    void scrollToEnd() {
        if (!mListBox) {
            return;
        }
        mIndex = count();
        show();
    }

private:
    int32_t count() const { return static_cast<int32_t>(mListBox->getItemCount()); }
    // An index at or past the last line shows the end of the list.
    void show() { mListBox->ensureItemIsVisible(static_cast<size_t>(mIndex)); }

    CEGUI::Listbox* mListBox = nullptr;
    int32_t mIndex = 0;
};

} // namespace gui
} // namespace ruzo
