/*
 * Builds a tree of containers from parser events. A read clears the state, runs a parser with this
 * object as its delegate, retains the root for the caller and clears again. Start events create a
 * container and attach it to its parent at once, so input that breaks off still leaves a partial
 * tree; end events add the simple values and step back out. stateStack tells which kind of
 * container encloses the current element, while the two typed stacks hold the containers
 * themselves.
 */
#include "game/data/CorvaneDictionaryMaker.h"

#include <cstring>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/base/XmlText.h"
#include "game/data/CorvaneSAXParser.h"

CorvaneDictionaryMaker::~CorvaneDictionaryMaker() { reset(); }

void CorvaneDictionaryMaker::reset() {
    rootArray.reset();
    rootDictionary.reset();
    currentDictionary = nullptr;
    currentArray = nullptr;
    dictionaryStack.clear();
    arrayStack.clear();
    stateStack.clear();
    currentKey.clear();
    currentValue.clear();
    state = SAX_NONE;
    // Cleared last: the raw pointers and stacks above refer to objects that these references keep
    // alive.
    opened.clear();
}

// The callers ignore the returned bool and take whatever root was built, which is how a partial
// result survives a failed parse.
template <class Source>
bool CorvaneDictionaryMaker::parseWith(ResultKind kind, const Source& parseCall) {
    reset();
    resultKind = kind;
    CorvaneSAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(this);
    return parseCall(parser);
}

engine::Dictionary* CorvaneDictionaryMaker::dictionaryWithContentsOfFile(const std::string& path) {
    parseWith(kResultDictionary, [&path](CorvaneSAXParser& parser) { return parser.parse(path); });
    engine::Dictionary* result = rootDictionary.get();
    if (result) result->retain();  // the caller's reference, which outlives the maker's
    // Has to follow the retain: it drops the maker's references, and without the caller's own the
    // root would be destroyed before being returned.
    reset();
    return result;
}

// The root is the first array opened at any depth, so one nested inside a leading <dict> counts
// too.
engine::Array* CorvaneDictionaryMaker::arrayWithContentsOfFile(const std::string& path) {
    parseWith(kResultArray, [&path](CorvaneSAXParser& parser) { return parser.parse(path); });
    engine::Array* result = rootArray.get();
    if (result) result->retain();
    reset();
    return result;
}

engine::Dictionary* CorvaneDictionaryMaker::dictionaryWithContentsOfData(const char* bytes, size_t length) {
    parseWith(kResultDictionary, [bytes, length](CorvaneSAXParser& parser) { return parser.parse(bytes, length); });
    engine::Dictionary* result = rootDictionary.get();
    if (result) result->retain();
    reset();
    return result;
}

void CorvaneDictionaryMaker::startElement(void* /*context*/, const char* name, const char** /*attributes*/) {
    if (std::strcmp(name, "dict") == 0) {
        auto* dictionary = new engine::Dictionary();
        // adopt takes over the reference that `new` created, so no release is needed here and the
        // other members can hold plain pointers.
        opened.push_back(engine::RefPtr<engine::Ref>::adopt(dictionary));
        currentDictionary = dictionary;
        if (resultKind == kResultDictionary && !rootDictionary) rootDictionary = dictionary;
        state = SAX_DICT;
        if (!stateStack.empty()) {
            if (stateStack.back() == SAX_ARRAY) {
                if (currentArray) currentArray->addObject(dictionary);
            } else if (!dictionaryStack.empty()) {
                // The parent comes from the stack because currentDictionary already points at the
                // new child. If the key is refused, the child is still pushed below and collects
                // its own entries, but it stays unattached, so its whole subtree is left out.
                if (keyCanBeSavedAgain()) dictionaryStack.back()->setObject(dictionary, currentKey);
            }
        }
        // Pushed only after attaching, or the dictionary would be taken for its own parent. Inside
        // <dict><array><dict> the stack reads DICT, ARRAY, DICT.
        stateStack.push_back(SAX_DICT);
        dictionaryStack.push_back(dictionary);
    } else if (std::strcmp(name, "key") == 0) {
        state = SAX_KEY;
    } else if (std::strcmp(name, "integer") == 0) {
        state = SAX_INT;
    } else if (std::strcmp(name, "real") == 0) {
        state = SAX_REAL;
    } else if (std::strcmp(name, "string") == 0) {
        state = SAX_STRING;
    } else if (std::strcmp(name, "array") == 0) {
        state = SAX_ARRAY;
        auto* array = new engine::Array();
        opened.push_back(engine::RefPtr<engine::Ref>::adopt(array));
        currentArray = array;
        if (resultKind == kResultArray && !rootArray) rootArray = array;
        if (!stateStack.empty()) {
            if (stateStack.back() == SAX_DICT) {
                // Starting an array leaves currentDictionary alone, so it is still the parent
                // here; currentArray has already moved on, which is why the nested case below uses
                // the stack.
                if (currentDictionary && keyCanBeSavedAgain()) currentDictionary->setObject(array, currentKey);
            } else if (!arrayStack.empty()) {
                arrayStack.back()->addObject(array);
            }
        }
        stateStack.push_back(SAX_ARRAY);
        arrayStack.push_back(array);
    } else {
        // <true/> and <false/> also come through here: they need no text, and endElement adds
        // their values.
        state = SAX_NONE;
    }
}

void CorvaneDictionaryMaker::endElement(void* /*context*/, const char* name) {
    // Read before any pop. Outside every container it falls back to SAX_DICT, which sends a stray
    // value to the last current dictionary, if there is one.
    const CorvaneSAXState parentState = stateStack.empty() ? SAX_DICT : stateStack.back();
    if (std::strcmp(name, "dict") == 0) {
        // The walk is a tree, so every end matches a start; the checks only guard against misuse.
        if (!stateStack.empty()) stateStack.pop_back();
        if (!dictionaryStack.empty()) dictionaryStack.pop_back();
        // Entries that follow the inner </dict> now go to the enclosing dictionary again.
        if (!dictionaryStack.empty()) currentDictionary = dictionaryStack.back();
    } else if (std::strcmp(name, "array") == 0) {
        if (!stateStack.empty()) stateStack.pop_back();
        if (!arrayStack.empty()) arrayStack.pop_back();
        if (!arrayStack.empty()) currentArray = arrayStack.back();
    } else if (std::strcmp(name, "true") == 0) {
        addValue("1", parentState);
    } else if (std::strcmp(name, "false") == 0) {
        addValue("0", parentState);
    } else if (std::strcmp(name, "string") == 0 || std::strcmp(name, "integer") == 0 ||
               std::strcmp(name, "real") == 0) {
        addValue(currentValue, parentState);
        // Without this, an empty <string/> coming next would repeat the previous value.
        currentValue.clear();
    }
    // Makes textHandler skip the line breaks and indentation between elements.
    state = SAX_NONE;
}

void CorvaneDictionaryMaker::textHandler(void* /*context*/, const char* text, int length) {
    if (state == SAX_NONE || length <= 0) return;
    const std::string piece(text, static_cast<size_t>(length));
    if (state == SAX_KEY) {
        currentKey = piece;
    } else if (state == SAX_INT || state == SAX_REAL || state == SAX_STRING) {
        // A parser may deliver one value's text in several calls, so pieces are joined: "12" then
        // "34" gives "1234".
        currentValue += piece;
    }
}

void CorvaneDictionaryMaker::addValue(const std::string& text, CorvaneSAXState parentState) {
    // Made without the autorelease pool: a read must not leave objects behind for the next frame.
    auto* value = new engine::String(text);
    if (parentState == SAX_ARRAY) {
        if (currentArray) currentArray->addObject(value);
    } else if (currentDictionary && keyCanBeSavedAgain()) {
        currentDictionary->setObject(value, currentKey);
    }
    // Gives up the reference from `new`; a value that no container took is destroyed here.
    value->release();
}

bool CorvaneDictionaryMaker::keyCanBeSavedAgain() const {
    if (engine::isXmlText(currentKey)) return true;
    // No property list could hold such a key, so keeping it would make the whole file impossible to
    // save again (a player's progress, say); its entry goes.
    engine::log("CorvaneDictionaryMaker: skipping an entry whose key is not UTF-8 XML text");
    return false;
}
