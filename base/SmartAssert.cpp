/*
 * Collects the facts of a failed assertion in a context and reports them when the SmartAssert
 * object is destroyed. Chained calls fill the context first; the destructor then fetches the
 * handler for its level and runs it, so nothing can be added later. The handler table is shared by
 * all SmartAssert objects and filled on demand.
 */
#include "base/SmartAssert.h"

#include "base/ToString.h"
#include "base/native/Native.h"

#include <cstdlib>
#include <iostream>
#include <sstream>

namespace ruzo {
namespace base {

namespace {

const char* levelWord(AssertionLevel level) {
    switch (level) {
    case AL_WARNING: return "WARNING";
    case AL_DEBUG: return "DEBUG";
    case AL_ERROR: return "ERROR";
    case AL_FATAL: return "FATAL";
    }
    // Reached only by a value that is none of the four levels.
    return "UNKNOWN";
}

[[noreturn]] void abortProgram() {
    // std::abort need not flush open streams, so without these two calls the report just printed
    // could be lost.
    std::cout.flush();
    std::fflush(nullptr);
    std::abort();
}

} // namespace

// The handler every level gets: print the report, ask for debug and above,
// and always stop for error and fatal.
void defaultAssertHandler(SmartAssertContext const& context) {
    std::ostringstream report;
    context.toStream(report);
    std::cout << "\n" << report.str();
    std::cout.flush();
    if (context.getLevel() != AL_WARNING) {
        bool ignore = false;
        const std::string message = context.getMessage();
        const std::string expression = context.getExpression();
        const std::string file = context.getFile();
        // The program stops here only if the call returns false and ignore is still false; either
        // a true result or ignore set to true lets it continue.
        if (!native::debug_AssertFailed(message.c_str(), expression.c_str(), file.c_str(),
                                        context.getLine(), ignore) &&
            !ignore) {
            abortProgram();
        }
    }
    // Applies even if the answer above was to continue, so code after a failed assertion runs only
    // for warning and debug levels.
    if (context.getLevel() == AL_ERROR || context.getLevel() == AL_FATAL) {
        abortProgram();
    }
}

// ---------------------------------------------------------------------------
SmartAssertContext::SmartAssertContext(const char* expression)
    : mLine(0), mExpression(expression ? expression : ""), mLevel(AL_DEBUG) {}

void SmartAssertContext::setFileContext(const std::string& file, int line) {
    mFile = file;
    mLine = line;
}

void SmartAssertContext::addMessage(const std::string& text) { mMessages.push_back(text); }

void SmartAssertContext::addValuePair(const std::string& name, const std::string& value) {
    if (name.empty()) {
        return;
    }
    // A name added twice keeps the later value.
    mValuePairs[name] = value.empty() ? std::string("null [or couldn't be streamed]") : value;
}

void SmartAssertContext::setLevel(AssertionLevel level) { mLevel = level; }
AssertionLevel SmartAssertContext::getLevel() const { return mLevel; }
std::string SmartAssertContext::getExpression() const { return mExpression; }
std::string SmartAssertContext::getFile() const { return mFile; }
int SmartAssertContext::getLine() const { return mLine; }

// Joins the messages without a separator, for the native dialog call; toStream puts each on its
// own line instead.
std::string SmartAssertContext::getMessage() const {
    std::string all;
    for (const std::string& m : mMessages) {
        all += m;
    }
    return all;
}

void SmartAssertContext::toStream(std::ostream& out) const {
    const std::string dashes(57, '-');
    out << dashes << "\n";
    out << levelWord(mLevel) << "LEVEL ASSERTION FAILED \n";
    out << "Expression: " << mExpression << "\n";
    out << "File: " << mFile << " (" << toString(mLine) << ")\n";
    for (const std::string& m : mMessages) {
        out << m << "\n";
    }
    for (const auto& pair : mValuePairs) {
        out << "\t" << pair.first << ": " << pair.second << "\n";
    }
    out << dashes << "\n";
}

// ---------------------------------------------------------------------------
std::map<AssertionLevel, SmartAssert::Handler> SmartAssert::mHandlers;

// Both chain members are bound to this same object, so continuing through either one fills the
// same context.
SmartAssert::SmartAssert(const char* expression) : chainA(*this), chainB(*this), mContext(expression) {}

// Runs when the assertion expression is complete, so the handler sees every message and value
// added along the chain.
SmartAssert::~SmartAssert() {
    Handler handler = getHandler();
    if (handler) {
        handler(mContext);
    } else {
        // Used when the table holds an empty handler for this level; the report is still printed,
        // but nobody is asked and the program is not stopped.
        std::ostringstream report;
        mContext.toStream(report);
        std::cout << "\n[ COULD NOT GET AN ASSERTION HANDLER. WRITING TO STDOUT. ]\n" << report.str();
        std::cout.flush();
    }
}

SmartAssert& SmartAssert::setFileContext(const std::string& file, int line) {
    mContext.setFileContext(file, line);
    return *this;
}

void SmartAssert::warning(const std::string& message) {
    // Each of the four level methods overwrites the level but appends its message: after debug and
    // then error, the level is AL_ERROR and both texts are kept. They return nothing, so such a
    // call ends a chain.
    mContext.setLevel(AL_WARNING);
    mContext.addMessage("Warning: " + message);
}

void SmartAssert::debug(const std::string& message) {
    mContext.setLevel(AL_DEBUG);
    mContext.addMessage("Debug: " + message);
}

void SmartAssert::error(const std::string& message) {
    mContext.setLevel(AL_ERROR);
    mContext.addMessage("Error: " + message);
}

void SmartAssert::fatal(const std::string& message) {
    mContext.setLevel(AL_FATAL);
    mContext.addMessage("Fatal: " + message);
}

// Leaves the level as it is, which is AL_DEBUG if none was set, and returns the object so that
// more calls can follow.
SmartAssert& SmartAssert::msg(const std::string& message) {
    mContext.addMessage("Message: " + message);
    return *this;
}

SmartAssert::Handler SmartAssert::getHandler() {
    // A table with fewer than four entries gets the default handler for all four levels, including
    // those already present. The loop steps by one, so the level values must be consecutive from
    // AL_WARNING to AL_FATAL.
    if (mHandlers.size() < 4) {
        for (int level = AL_WARNING; level <= AL_FATAL; ++level) {
            mHandlers[static_cast<AssertionLevel>(level)] = &defaultAssertHandler;
        }
    }
    // For a level outside the table, operator[] adds an empty handler, which sends the destructor
    // to its standard-output fallback.
    return mHandlers[mContext.getLevel()];
}

namespace assert {
// Has nothing to set up, because getHandler fills the table when the first assertion fails.
bool initAssert() { return true; }
} // namespace assert

} // namespace base
} // namespace ruzo
