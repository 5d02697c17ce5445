/*
 * Forwards tinyxml2's visits to the parser's static event functions, with the parser as context,
 * in document order.
 */
#include "game/data/XmlSaxHander.h"

#include <cstring>
#include <vector>

#include "game/data/CorvaneSAXParser.h"

bool XmlSaxHander::VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) {
    std::vector<const char*> attributes;
    for (const tinyxml2::XMLAttribute* attribute = firstAttribute; attribute; attribute = attribute->Next()) {
        attributes.push_back(attribute->Name());
        attributes.push_back(attribute->Value());
    }
    // An element without attributes still sends a list, holding just this null. The list and its
    // borrowed strings serve for the duration of the call.
    attributes.push_back(nullptr);
    CorvaneSAXParser::startElement(parser_, element.Value(), attributes.data());
    // True lets the walk enter the children; false would skip them.
    return true;
}

bool XmlSaxHander::VisitExit(const tinyxml2::XMLElement& element) {
    CorvaneSAXParser::endElement(parser_, element.Value());
    return true;
}

bool XmlSaxHander::Visit(const tinyxml2::XMLText& text) {
    const char* value = text.Value();
    CorvaneSAXParser::textHandler(parser_, value, static_cast<int>(std::strlen(value)));
    return true;
}
