/*
 * Turns each message into a single line and hands it to the current sink, or to standard error
 * when none is set. The sink is one value shared by the whole process; LogCapture swaps itself in
 * and puts the former one back when destroyed.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/Format.h"

namespace engine {
namespace {

LogSink& sink() {
    static LogSink current;
    return current;
}

}  // namespace

void logLine(const std::string& message) {
    std::string line = message;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // A message with inner line breaks still makes one log line.
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = formatV(format, args);
    va_end(args);
    logLine(message);
}

LogSink setLogSink(LogSink newSink) {
    LogSink previous = std::move(sink());
    sink() = std::move(newSink);
    return previous;
}

LogCapture::LogCapture() {
    previous_ = setLogSink([this](const std::string& line) {
        text_ += line;
        text_ += '\n';
        ++lines_;
    });
}

// Each capture restores the sink it found, so nested captures must be destroyed innermost first.
LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

}  // namespace engine
