#pragma once

#include <functional>
#include <string>

namespace engine {

/// Writes one line to the engine log (standard error unless a sink is set). A trailing newline in
/// the message is dropped, so every call gives exactly one line. printf-style.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Writes a message as it is, one line.
void logLine(const std::string& message);

/// Replaces where log lines go; an empty function restores standard error. Returns the previous sink.
using LogSink = std::function<void(const std::string& line)>;
LogSink setLogSink(LogSink sink);

/// Captures every log line written while it lives (for tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& text() const { return text_; }
    int lineCount() const { return lines_; }
    bool contains(const std::string& fragment) const { return text_.find(fragment) != std::string::npos; }
    void clear() {
        text_.clear();
        lines_ = 0;
    }

private:
    std::string text_;
    int lines_ = 0;
    LogSink previous_;
};

}  // namespace engine
