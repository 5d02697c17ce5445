#pragma once

#include <tinyxml2.h>

class CorvaneSAXParser;

/// Turns a tinyxml2 document walk into the start / end / text events of a CorvaneSAXParser.
/// Declarations, comments and unknown nodes send nothing; the walk goes on past them.
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    /// Not owned; the events are sent with it as their context.
    void setSAXParserImp(CorvaneSAXParser* parser) { parser_ = parser; }

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override;
    bool VisitExit(const tinyxml2::XMLElement& element) override;
    bool Visit(const tinyxml2::XMLText& text) override;

private:
    CorvaneSAXParser* parser_ = nullptr;
};
