/*
 * Serialises a dictionary into an XML property list in memory, then returns the text or passes it
 * to an atomic file write. Writer walks the objects recursively, appending to one output string
 * and stopping at the first value that has no property-list form. The description of that problem
 * is kept while false returns climb back to the public call, which logs it. The output is complete
 * only on success; a failed walk leaves it cut off partway.
 */
#include "engine/base/PlistWriter.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Number.h"
#include "engine/base/PlistReader.h"
#include "engine/base/String.h"
#include "engine/base/XmlText.h"

namespace engine {
namespace {

// Meant for element content, not attributes, so quotes pass through. Each source character is
// handled once, so an added ampersand is not escaped again.
void appendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            // A raw carriage return would be turned into a line feed by every XML reader.
            case '\r': out += "&#13;"; break;
            default: out += c; break;
        }
    }
}

std::string encodeBase64(const std::string& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for strings shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts stop bytes from 0x80 up from being sign-extended over the rest of the group.
        const unsigned group = (static_cast<unsigned char>(bytes[i]) << 16) |
                               (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                               static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += kDigits[(group >> 6) & 63];
        out += kDigits[group & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two bytes remain, padded with zero bits. For M (77) the top six bits are 19 and
        // the next six 16, giving "TQ=="; two bytes give three digits and one equals sign.
        unsigned group = static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) group |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += rest == 2 ? kDigits[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    // `depth` counts the containers around the value, so a container is passed depth + 1 while a
    // leaf is indented by depth itself. Integer and Bool must be tested before Number, their base,
    // or they would come out as reals. A null value matches no type and fails.
    bool writeValue(const Ref* value, int depth, const std::string& where) {
        if (const auto* dictionary = dynamic_cast<const Dictionary*>(value))
            return writeDictionary(*dictionary, depth + 1, where);
        if (const auto* array = dynamic_cast<const Array*>(value)) return writeArray(*array, depth + 1, where);
        indent(depth);
        if (const auto* text = dynamic_cast<const String*>(value)) {
            // Text that XML cannot carry goes out as base64 data, which the reader turns back into
            // a String of the same bytes.
            if (isXmlText(text->getString())) {
                out_ += "<string>";
                appendEscaped(out_, text->getString());
                out_ += "</string>\n";
            } else {
                out_ += "<data>" + encodeBase64(text->getString()) + "</data>\n";
            }
        } else if (const auto* integer = dynamic_cast<const Integer*>(value)) {
            out_ += "<integer>" + integer->toString() + "</integer>\n";
        } else if (const auto* boolean = dynamic_cast<const Bool*>(value)) {
            out_ += boolean->getValue() ? "<true/>\n" : "<false/>\n";
        } else if (const auto* number = dynamic_cast<const Number*>(value)) {
            // Float and Double: toString gives the shortest digits that read back to the same value.
            out_ += "<real>" + number->toString() + "</real>\n";
        } else {
            return fail(where + " holds an object that is not a property-list value");
        }
        return true;
    }

    bool writeDictionary(const Dictionary& dictionary, int depth, const std::string& where) {
        // This limit also ends the recursion when a container holds itself. It is the reader's own
        // limit, so nesting accepted here is not too deep to read back.
        if (depth > PlistReader::kMaxNestingDepth) return fail(where + " is nested too deeply (or holds itself)");
        indent(depth - 1);
        if (dictionary.count() == 0) {
            out_ += "<dict/>\n";
            return true;
        }
        out_ += "<dict>\n";
        for (const auto& entry : dictionary) {
            // A key has no base64 form to fall back on, so a bad one fails the whole write.
            if (!isXmlText(entry.first)) return fail("a key in " + where + " is not valid XML text");
            indent(depth);
            out_ += "<key>";
            appendEscaped(out_, entry.first);
            out_ += "</key>\n";
            if (!writeValue(entry.second, depth, where + "/" + entry.first.substr(0, 40))) return false;
        }
        indent(depth - 1);
        out_ += "</dict>\n";
        return true;
    }

    bool writeArray(const Array& array, int depth, const std::string& where) {
        if (depth > PlistReader::kMaxNestingDepth) return fail(where + " is nested too deeply (or holds itself)");
        indent(depth - 1);
        if (array.count() == 0) {
            out_ += "<array/>\n";
            return true;
        }
        out_ += "<array>\n";
        size_t index = 0;
        for (const Ref* element : array) {
            if (!writeValue(element, depth, where + "[" + std::to_string(index++) + "]")) return false;
        }
        indent(depth - 1);
        out_ += "</array>\n";
        return true;
    }

    const std::string& problem() const { return problem_; }

private:
    /// One tab per enclosing container below the root, which sits at the left margin.
    void indent(int tabs) { out_.append(static_cast<size_t>(tabs), '\t'); }

    bool fail(const std::string& problem) {
        // Callers return at once on false, so the first problem is not overwritten.
        problem_ = problem;
        return false;
    }

    std::string& out_;
    std::string problem_;
};

bool write(const Dictionary* dictionary, std::string& xml, std::string& problem) {
    if (!dictionary) {
        problem = "no dictionary";
        return false;
    }
    xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    Writer writer(xml);
    if (!writer.writeDictionary(*dictionary, 1, "the root")) {
        problem = writer.problem();
        return false;
    }
    xml += "</plist>\n";
    return true;
}

}  // namespace

bool PlistWriter::writeToString(const Dictionary* dictionary, std::string& xml) {
    std::string problem;
    if (write(dictionary, xml, problem)) return true;
    log("PlistWriter: cannot write a property list: %s", problem.c_str());
    return false;
}

bool PlistWriter::writeToFile(const Dictionary* dictionary, const std::string& path) {
    // The document is finished in memory first, so a value that cannot be written leaves an
    // existing file untouched.
    std::string xml;
    std::string problem;
    if (!write(dictionary, xml, problem)) {
        log("PlistWriter: %s not written: %s", path.c_str(), problem.c_str());
        return false;
    }
    return FileUtils::writeFileAtomically(path, xml);
}

}  // namespace engine
