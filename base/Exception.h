// ruzo::Exception: the engine's one exception type for unrecoverable
// failures. It carries a message, a source text, the throwing source file and
// line, and renders them as a multi-line report that what() builds once.
//
// Throw sites use RUZO_EXCEPT(message), which attaches the file and line.
#pragma once

#include "base/Export.h"

#include <exception>
#include <string>

namespace ruzo {

class RUZO_BASE_API Exception : public std::exception {
public:
    /// All texts empty, line -1.
    Exception();
    /// Message only; source and file empty, line -1.
    explicit Exception(const std::string& message);
    /// Message and source; file empty, line -1.
    Exception(const std::string& message, const std::string& source);
    /// All four: file is the throw site's source-file name (not null).
    Exception(const std::string& message, const std::string& source, const char* file, int line);

    /// Copies message, source, file and line; the copy builds its own report.
    Exception(const Exception& other);
    /// Copies the values; the report is built anew on the next what().
    Exception& operator=(const Exception& other);
    ~Exception() override;

    /// The report: "RUZO EXCEPTION", then "FILE: ", "LINE: " (only with a
    /// file and a line >= 0), "SOURCE: " and "REASON: " lines, each ending
    /// with a line feed. Built on first call and kept; the pointer stays
    /// valid while the exception lives and is not assigned to.
    const char* what() const noexcept override;
    virtual std::string getMessage();
    virtual std::string getSource();
    virtual std::string getFile();
    virtual int getLine() const;

private:
    mutable std::string mReport;
    std::string mMessage;
    std::string mSource;
    std::string mFile;
    int mLine;
};

} // namespace ruzo

/// Throws ruzo::Exception with an empty source and the throw site's location.
#define RUZO_EXCEPT(message) throw ::ruzo::Exception((message), std::string(), __FILE__, __LINE__)
