// The log: the one process-wide channel for progress and diagnostic
// messages. A log call builds a Log::Message and hands it synchronously to
// every listener, in the order they were connected. The console appender
// (DebugLogAppender::onLog) is always the first listener: it writes
// "source: message" through the native console (standard output, coloured
// by severity on a terminal). Listeners cannot be disconnected one by one.
//
// The log is a singleton of libbase.so: destroyed at process exit and
// created again (with its console appender) if something logs after that.
//
//   ruzo::base::log_information("Loading plugin graphicsOgre", "ruzo", RUZO_LOG_LOCATION);
//   ruzo::base::Log::instance().onLog(&myListener);
#pragma once

#include "base/Export.h"

#include <boost/signals2/signal.hpp>

#include <string>

namespace ruzo {
namespace base {

class RUZO_BASE_API Log {
public:
    enum Severity { LS_INFORMATION = 0, LS_WARNING = 1, LS_ERROR = 2 };

    /// One log record, as listeners receive it.
    struct RUZO_BASE_API Message {
        Message(const std::string& message, Severity severity, const std::string& source,
                const std::string& location);

        std::string message;
        Severity severity;
        /// The part of the system that logs; programs pass "ruzo".
        std::string source;
        /// Where the call was made ("File: <path>@<line>"); not shown on the
        /// console.
        std::string location;
    };

    typedef boost::signals2::signal<void(Message const&)> MessageSignal;

    /// The singleton, created on first use.
    static Log& instance();

    /// Connects the console appender as the first listener.
    Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    /// Drops every connection.
    virtual ~Log();

    /// Connects a listener after those already connected. There is no handle
    /// to disconnect it; it lives as long as this log.
    void onLog(const MessageSignal::slot_type& listener);

    /// Builds a record and calls every listener with it before returning.
    void log(const std::string& message, Severity severity, const std::string& source,
             const std::string& location);

private:
    MessageSignal mSignal;
};

/// The console listener.
class RUZO_BASE_API DebugLogAppender {
public:
    DebugLogAppender() {}
    DebugLogAppender(const DebugLogAppender&) {}
    DebugLogAppender& operator=(const DebugLogAppender&) { return *this; }

    /// Writes the record's source and message as one console line, coloured
    /// by severity; the location is not written.
    static void onLog(Log::Message const& message);
};

RUZO_BASE_API void log_information(const std::string& message, const std::string& source,
                                   const std::string& location);
RUZO_BASE_API void log_warning(const std::string& message, const std::string& source,
                               const std::string& location);
RUZO_BASE_API void log_error(const std::string& message, const std::string& source,
                             const std::string& location);
/// Information with source "ruzo" and no location.
RUZO_BASE_API void log(const std::string& message);

} // namespace base
} // namespace ruzo
