/*
 * Turns each log call into a Message and sends it through one signal owned by the shared Log. The
 * free functions only choose the severity and fetch that instance, so their first use also creates
 * it and connects the console output.
 */
#include "base/Log.h"

#include "base/native/Native.h"
#include "base/templates/Singleton.h"

namespace ruzo {
namespace base {

namespace {

// A log created again at exit is a new object: listeners added to the earlier one are not
// connected to it.
typedef templates::Singleton<Log, templates::CreateUsingNew, templates::RecreatingLifetime> LogHolder;

native::DebugLog::Severity nativeSeverity(Log::Severity severity) {
    switch (severity) {
    case Log::LS_INFORMATION: return native::DebugLog::DL_INFORMATION;
    case Log::LS_WARNING: return native::DebugLog::DL_WARNING;
    // Errors leave the switch and share the final return with values outside the enumeration, so
    // an unexpected severity is shown as an error.
    case Log::LS_ERROR: break;
    }
    return native::DebugLog::DL_ERROR;
}

} // namespace

Log::Message::Message(const std::string& message_, Severity severity_, const std::string& source_,
                      const std::string& location_)
    : message(message_), severity(severity_), source(source_), location(location_) {}

Log& Log::instance() { return LogHolder::instance(); }

Log::Log() { mSignal.connect(&DebugLogAppender::onLog); }

Log::~Log() {}

void Log::onLog(const MessageSignal::slot_type& listener) { mSignal.connect(listener); }

void Log::log(const std::string& message, Severity severity, const std::string& source,
              const std::string& location) {
    // An exception thrown by a listener reaches the caller of log, and the listeners after it are
    // not called.
    mSignal(Message(message, severity, source, location));
}

void DebugLogAppender::onLog(Log::Message const& message) {
    native::debug_Log(message.message.c_str(), nativeSeverity(message.severity), message.source.c_str());
}

void log_information(const std::string& message, const std::string& source, const std::string& location) {
    Log::instance().log(message, Log::LS_INFORMATION, source, location);
}

void log_warning(const std::string& message, const std::string& source, const std::string& location) {
    Log::instance().log(message, Log::LS_WARNING, source, location);
}

void log_error(const std::string& message, const std::string& source, const std::string& location) {
    Log::instance().log(message, Log::LS_ERROR, source, location);
}

void log(const std::string& message) { Log::instance().log(message, Log::LS_INFORMATION, "ruzo", std::string()); }

} // namespace base
} // namespace ruzo
