// ruzo::base::MimeTypeManager: the process-wide table from file extension to
// MIME type. It starts empty; callers register pairs. Extensions are stored
// and compared exactly as given (case matters, no leading dot). Unknown
// extensions give UNKNOWN ("unknown").
//
// A singleton of libbase.so: destroyed at process exit; instance() after
// that throws std::logic_error "Dead Reference Detected".
#pragma once

#include "base/Export.h"

#include <map>
#include <string>

namespace ruzo {
namespace base {

class RUZO_BASE_API MimeTypeManager {
public:
    /// "unknown".
    static const std::string UNKNOWN;

    static MimeTypeManager& instance();

    MimeTypeManager();
    MimeTypeManager(const MimeTypeManager& other);
    MimeTypeManager& operator=(const MimeTypeManager& other);
    ~MimeTypeManager();

    /// Registers mimeType for extension. Throws ruzo::Exception
    /// `Extension "<extension>" already registered.` when the extension has
    /// a type already; the table is then unchanged.
    void add(const std::string& mimeType, const std::string& extension);
    const std::string& getMimeTypeForExtension(const std::string& extension) const;
    /// The type of the text after the last "." of fileName; UNKNOWN when
    /// there is no ".".
    const std::string& getMimeTypeForFileName(const std::string& fileName) const;

private:
    static const char* ruzo_private_currentClass();

    std::map<std::string, std::string> mTypes;
};

} // namespace base
} // namespace ruzo
