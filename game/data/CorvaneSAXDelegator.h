#pragma once

/// Receives the start, end and text events of an XML walk. `context` is the parser that sends them.
class CorvaneSAXDelegator {
public:
    virtual ~CorvaneSAXDelegator() = default;
    /// `attributes` is name, value, name, value, ... ended by a null entry.
    virtual void startElement(void* context, const char* name, const char** attributes) = 0;
    virtual void endElement(void* context, const char* name) = 0;
    /// `text` is not zero-terminated at `length` bytes.
    virtual void textHandler(void* context, const char* text, int length) = 0;
};
