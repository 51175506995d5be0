// Contract checks. RUZO_ASSERT evaluates a condition once; when it is false
// it builds a temporary SmartAssert from the condition's text, adds the file
// and line, captures the listed values and, optionally, a message with a
// level. At the end of the statement the temporary hands its record to the
// handler for its level: the default handler prints the report to standard
// output and, for every level but warning, asks whether to go on (see
// base/native/Native.h); error and fatal always end the program.
//
//   RUZO_ASSERT(p != 0);                              // level DEBUG
//   RUZO_ASSERT(x > 0, x, y).error("bad x");          // captures x and y
//   RUZO_ASSERT(ok).msg("while loading").warning("going on");
#pragma once

#include "base/Export.h"

#include <functional>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace ruzo {
namespace base {

enum AssertionLevel {
    AL_WARNING = 0,
    AL_DEBUG = 1, ///< the level of an assertion without a level call
    AL_ERROR = 2,
    AL_FATAL = 3
};

/// The record of one failed assertion.
class RUZO_BASE_API SmartAssertContext {
public:
    explicit SmartAssertContext(const char* expression);

    void setFileContext(const std::string& file, int line);
    void addMessage(const std::string& text);
    /// An empty name is ignored; an empty value is stored as
    /// "null [or couldn't be streamed]"; a later value replaces an earlier one.
    void addValuePair(const std::string& name, const std::string& value);
    void setLevel(AssertionLevel level);
    AssertionLevel getLevel() const;
    std::string getExpression() const;
    std::string getFile() const;
    int getLine() const;
    /// All messages concatenated in order, without separator.
    std::string getMessage() const;
    /// Writes the seven-part report, every line ending with a line feed.
    void toStream(std::ostream& out) const;

private:
    std::string mFile;
    int mLine;
    std::string mExpression;
    std::unordered_map<std::string, std::string> mValuePairs;
    std::vector<std::string> mMessages;
    AssertionLevel mLevel;
};

/// The temporary an assertion macro builds; dispatches when destroyed.
/// Not copyable: a copy would report a second time.
class RUZO_BASE_API SmartAssert {
public:
    typedef std::function<void(SmartAssertContext const&)> Handler;

    explicit SmartAssert(const char* expression);
    SmartAssert(const SmartAssert&) = delete;
    SmartAssert& operator=(const SmartAssert&) = delete;
    ~SmartAssert();

    SmartAssert& setFileContext(const std::string& file, int line);
    void warning(const std::string& message);
    void debug(const std::string& message);
    void error(const std::string& message);
    void fatal(const std::string& message);
    SmartAssert& msg(const std::string& message);

    template <typename T>
    SmartAssert& captureValue(const T& value, const char* text) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << value;
        mContext.addValuePair(text ? text : "", out.str());
        return *this;
    }

    /// The macro continues its expression through these, alternately.
    SmartAssert& chainA;
    SmartAssert& chainB;

private:
    Handler getHandler();

    SmartAssertContext mContext;
    static std::map<AssertionLevel, Handler> mHandlers;
};

/// Header code: every deliverable that asserts has its own copy.
inline SmartAssert makeSmartAssert(const char* expression) { return SmartAssert(expression); }

namespace assert {
RUZO_BASE_API bool initAssert();
} // namespace assert

} // namespace base
} // namespace ruzo

#define RUZO_ASSERT_CAT_(a, b) a##b
#define RUZO_ASSERT_CAT(a, b) RUZO_ASSERT_CAT_(a, b)
#define RUZO_ASSERT_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, _9, n, ...) n
#define RUZO_ASSERT_COUNT(...) RUZO_ASSERT_COUNT_(__VA_ARGS__, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define RUZO_ASSERT_CAPTURE(v) captureValue((v), #v)

#define RUZO_ASSERT_1(c) \
    if (c) {             \
    } else               \
        ::ruzo::base::makeSmartAssert(#c).setFileContext(__FILE__, __LINE__).chainA
#define RUZO_ASSERT_2(c, a) RUZO_ASSERT_1(c).RUZO_ASSERT_CAPTURE(a).chainB
#define RUZO_ASSERT_3(c, a, b) RUZO_ASSERT_2(c, a).RUZO_ASSERT_CAPTURE(b).chainA
#define RUZO_ASSERT_4(c, a, b, d) RUZO_ASSERT_3(c, a, b).RUZO_ASSERT_CAPTURE(d).chainB
#define RUZO_ASSERT_5(c, a, b, d, e) RUZO_ASSERT_4(c, a, b, d).RUZO_ASSERT_CAPTURE(e).chainA
#define RUZO_ASSERT_6(c, a, b, d, e, f) RUZO_ASSERT_5(c, a, b, d, e).RUZO_ASSERT_CAPTURE(f).chainB
#define RUZO_ASSERT_7(c, a, b, d, e, f, g) RUZO_ASSERT_6(c, a, b, d, e, f).RUZO_ASSERT_CAPTURE(g).chainA
#define RUZO_ASSERT_8(c, a, b, d, e, f, g, h) \
    RUZO_ASSERT_7(c, a, b, d, e, f, g).RUZO_ASSERT_CAPTURE(h).chainB
#define RUZO_ASSERT_9(c, a, b, d, e, f, g, h, i) \
    RUZO_ASSERT_8(c, a, b, d, e, f, g, h).RUZO_ASSERT_CAPTURE(i).chainA

/// RUZO_ASSERT(condition [, value ...]) [.msg(text)] [.warning|debug|error|fatal(text)];
/// Captures up to eight values; wrap a condition holding a top-level comma
/// in parentheses.
#define RUZO_ASSERT(...) RUZO_ASSERT_CAT(RUZO_ASSERT_, RUZO_ASSERT_COUNT(__VA_ARGS__))(__VA_ARGS__)
