// The GUI console's history: every executed line, oldest first, empty lines
// and repeats included, and a position for walking it with the arrow keys.
//
// The position is either "none" (just past the newest entry, where a walk
// starts) or one entry. getPrevious steps toward older entries and stays on
// the oldest; getNext steps toward newer ones and gives the empty text at
// the newest, staying there.
#pragma once

#include <string>
#include <vector>

namespace ruzo {
namespace gui {

class ConsoleHistory {
public:
    /// Appends a line; the position becomes "none".
    void add(const std::string& line) {
        mEntries.push_back(line);
        mPosition = kNone;
    }

    std::string getPrevious() {
        if (mEntries.empty()) {
            return std::string();
        }
        if (mPosition == kNone) {
            mPosition = mEntries.size() - 1;
        } else if (mPosition > 0) {
            --mPosition;
        }
        return mEntries[mPosition];
    }

    std::string getNext() {
        if (mEntries.empty() || mPosition == kNone || mPosition + 1 == mEntries.size()) {
            return std::string();
        }
        ++mPosition;
        return mEntries[mPosition];
    }

    const std::vector<std::string>& getEntries() const { return mEntries; }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    std::vector<std::string> mEntries;
    size_t mPosition = kNone;
};

} // namespace gui
} // namespace ruzo
