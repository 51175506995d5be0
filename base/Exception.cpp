/*
 * Stores the parts of an error and joins them into text when what() is first called. The text is
 * cached in mReport, and what() returns a pointer into that cache, so assignment has to clear it
 * and copying leaves it out.
 */
#include "base/Exception.h"

#include <string>

namespace ruzo {

Exception::Exception() : mLine(-1) {}

Exception::Exception(const std::string& message) : mMessage(message), mLine(-1) {}

Exception::Exception(const std::string& message, const std::string& source)
    : mMessage(message), mSource(source), mLine(-1) {}

// A null file becomes an empty text, since a std::string must not be built from null; what() then
// omits both FILE and LINE.
Exception::Exception(const std::string& message, const std::string& source, const char* file, int line)
    : mMessage(message), mSource(source), mFile(file ? file : ""), mLine(line) {}

Exception::Exception(const Exception& other)
    : std::exception(other), mMessage(other.mMessage), mSource(other.mSource),
      mFile(other.mFile), mLine(other.mLine) {}

Exception& Exception::operator=(const Exception& other) {
    if (this != &other) {
        // Otherwise what() would keep returning the report of the old values.
        mReport.clear();
        mMessage = other.mMessage;
        mSource = other.mSource;
        mFile = other.mFile;
        mLine = other.mLine;
    }
    return *this;
}

Exception::~Exception() = default;

const char* Exception::what() const noexcept {
    if (mReport.empty()) {
        std::string report = "RUZO EXCEPTION\n";
        if (!mFile.empty()) {
            report += "FILE: " + mFile + "\n";
            if (mLine >= 0) {
                report += "LINE: " + std::to_string(mLine) + "\n";
            }
        }
        report += "SOURCE: " + mSource + "\n";
        report += "REASON: " + mMessage + "\n";
        // Swapped in only when complete, so a non-empty mReport is a finished report.
        mReport.swap(report);
    }
    return mReport.c_str();
}

std::string Exception::getMessage() { return mMessage; }
std::string Exception::getSource() { return mSource; }
std::string Exception::getFile() { return mFile; }
int Exception::getLine() const { return mLine; }

} // namespace ruzo
