#include "game/data/CorvaneSAXParser.h"

#include <tinyxml2.h>

#include "engine/base/FileUtils.h"
#include "game/data/CorvaneSAXDelegator.h"
#include "game/data/XmlSaxHander.h"

bool CorvaneSAXParser::init(const char* /*encoding*/) { return true; }

bool CorvaneSAXParser::parse(const std::string& path) {
    std::string bytes;
    if (!engine::FileUtils::getInstance()->getFileData(path, bytes, kMaxFileBytes)) return false;
    return parse(bytes.data(), bytes.size());
}

bool CorvaneSAXParser::parse(const char* bytes, size_t length) {
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // tinyxml2 looks at the first byte before it checks the length, so an empty buffer is not
    // handed to it; the walk of the empty document then sends no events.
    if (bytes && length > 0) document.Parse(bytes, length);
    XmlSaxHander handler;
    handler.setSAXParserImp(this);
    return document.Accept(&handler);
}

void CorvaneSAXParser::startElement(void* context, const char* name, const char** attributes) {
    auto* parser = static_cast<CorvaneSAXParser*>(context);
    if (parser && parser->delegator_) parser->delegator_->startElement(context, name, attributes);
}

void CorvaneSAXParser::endElement(void* context, const char* name) {
    auto* parser = static_cast<CorvaneSAXParser*>(context);
    if (parser && parser->delegator_) parser->delegator_->endElement(context, name);
}

void CorvaneSAXParser::textHandler(void* context, const char* text, int length) {
    auto* parser = static_cast<CorvaneSAXParser*>(context);
    if (parser && parser->delegator_) parser->delegator_->textHandler(context, text, length);
}
