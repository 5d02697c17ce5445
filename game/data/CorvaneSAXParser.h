#pragma once

#include <cstddef>
#include <string>

class CorvaneSAXDelegator;

/// Parses XML with tinyxml2 and sends the walk of the document as start / end / text events to
/// its delegator. The parse's own error status is not reported: the walk visits whatever the
/// document kept, which for a malformed document is nothing.
class CorvaneSAXParser {
public:
    /// Property lists are small settings files; anything larger is refused unread.
    static constexpr size_t kMaxFileBytes = 1u << 20;

    /// Always true; the encoding is not used.
    bool init(const char* encoding);
    /// Not owned.
    void setDelegator(CorvaneSAXDelegator* delegator) { delegator_ = delegator; }
    /// Reads the whole file (a path, or a resource name) and parses it; false when it cannot be read.
    bool parse(const std::string& path);
    /// Parses `length` bytes (they need no terminating zero); the result of the walk.
    bool parse(const char* bytes, size_t length);

    static void startElement(void* context, const char* name, const char** attributes);
    static void endElement(void* context, const char* name);
    static void textHandler(void* context, const char* text, int length);

private:
    CorvaneSAXDelegator* delegator_ = nullptr;
};
