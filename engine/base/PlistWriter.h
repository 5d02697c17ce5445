#pragma once

#include <string>

namespace engine {

class Dictionary;

/// Writes a Dictionary as an XML property list (Apple header and DOCTYPE, version 1.0, tab
/// indentation, keys in the dictionary's sorted order), readable by PlistReader and by other
/// property-list readers (Python's plistlib).
///
/// Values: Dictionary, Array, String (<string>, with & < > escaped and carriage returns as
/// "&#13;"; a String whose bytes are not valid UTF-8 XML text, such as control characters, is
/// written as <data> in base64, which PlistReader reads back to the same String), Integer
/// (<integer>), Float and Double (<real>, shortest digits that read back to the same float or
/// double), Bool (<true/>, <false/>).
///
/// Anything else (another Ref kind, a key that is not valid XML text, containers nested deeper than
/// PlistReader::kMaxNestingDepth, which also catches a container inside itself) fails the whole
/// write with one log line.
class PlistWriter {
public:
    /// The property list as text; false (and `xml` unspecified) when the dictionary cannot be written.
    static bool writeToString(const Dictionary* dictionary, std::string& xml);
    /// Replaces the file at `path` atomically (FileUtils::writeFileAtomically): on failure the old
    /// file is untouched and false is returned. The folder must exist.
    static bool writeToFile(const Dictionary* dictionary, const std::string& path);
};

}  // namespace engine
