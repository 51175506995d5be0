/*
 * Keeps MIME types in a map keyed by extension, with file-name lookups reduced to extension
 * lookups. Lookups return references to map entries or to UNKNOWN; add never replaces an entry, so
 * these stay valid until the manager is assigned to or destroyed.
 */
#include "base/MimeTypeManager.h"

#include "base/Exception.h"
#include "base/templates/Singleton.h"

namespace ruzo {
namespace base {

const std::string MimeTypeManager::UNKNOWN = "unknown";

MimeTypeManager& MimeTypeManager::instance() { return templates::Singleton<MimeTypeManager>::instance(); }

MimeTypeManager::MimeTypeManager() = default;
MimeTypeManager::MimeTypeManager(const MimeTypeManager&) = default;
MimeTypeManager& MimeTypeManager::operator=(const MimeTypeManager&) = default;
MimeTypeManager::~MimeTypeManager() = default;

void MimeTypeManager::add(const std::string& mimeType, const std::string& extension) {
    // insert leaves an existing entry alone and reports false, so one search does both the check
    // and the insertion.
    if (!mTypes.insert(std::make_pair(extension, mimeType)).second) {
        RUZO_EXCEPT("Extension \"" + extension + "\" already registered.");
    }
}

const std::string& MimeTypeManager::getMimeTypeForExtension(const std::string& extension) const {
    std::map<std::string, std::string>::const_iterator i = mTypes.find(extension);
    return i == mTypes.end() ? UNKNOWN : i->second;
}

const std::string& MimeTypeManager::getMimeTypeForFileName(const std::string& fileName) const {
    const std::string::size_type dot = fileName.rfind('.');
    if (dot == std::string::npos) {
        return UNKNOWN;
    }
    // "a.tar.gz" is looked up as "gz", and "name." as the empty extension.
    return getMimeTypeForExtension(fileName.substr(dot + 1));
}

const char* MimeTypeManager::ruzo_private_currentClass() { return "ruzo::base::MimeTypeManager"; }

} // namespace base
} // namespace ruzo
