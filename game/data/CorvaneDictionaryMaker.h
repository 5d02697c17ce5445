#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "game/data/CorvaneSAXDelegator.h"

/// The element being read.
enum CorvaneSAXState {
    SAX_NONE = 0,
    SAX_KEY = 1,
    SAX_DICT = 2,
    SAX_INT = 3,
    SAX_REAL = 4,
    SAX_STRING = 5,
    SAX_ARRAY = 6,
};

/// Builds engine dictionaries, arrays and strings from the events of an XML property list. Every
/// value becomes a String: numbers keep their text, <true/> and <false/> become "1" and "0"; <date>
/// and <data> are not kept. Bad input gives null or a partial result, never an error.
///
/// Use one maker per read. The maker holds a reference to every container it has opened until it
/// is destroyed, so stray elements outside the root (a second dictionary, values after the root
/// closed) can never reach a container that is already gone.
class CorvaneDictionaryMaker : public CorvaneSAXDelegator {
public:
    CorvaneDictionaryMaker() = default;
    ~CorvaneDictionaryMaker() override;
    CorvaneDictionaryMaker(const CorvaneDictionaryMaker&) = delete;
    CorvaneDictionaryMaker& operator=(const CorvaneDictionaryMaker&) = delete;

    /// The first <dict> of the file (a path or a resource name), or null. The caller owns one reference.
    engine::Dictionary* dictionaryWithContentsOfFile(const std::string& path);
    /// The first <array> of the file, or null. The caller owns one reference.
    engine::Array* arrayWithContentsOfFile(const std::string& path);
    /// The same as dictionaryWithContentsOfFile for bytes already in memory.
    engine::Dictionary* dictionaryWithContentsOfData(const char* bytes, size_t length);

    void startElement(void* context, const char* name, const char** attributes) override;
    void endElement(void* context, const char* name) override;
    void textHandler(void* context, const char* text, int length) override;

private:
    /// False, with a log line, for a key no property list could hold again.
    bool keyCanBeSavedAgain() const;
    enum ResultKind { kResultDictionary = 1, kResultArray = 2 };

    void reset();
    void addValue(const std::string& text, CorvaneSAXState parentState);
    template <class Source>
    bool parseWith(ResultKind kind, const Source& parseCall);

    ResultKind resultKind = kResultDictionary;
    engine::RefPtr<engine::Array> rootArray;
    engine::RefPtr<engine::Dictionary> rootDictionary;
    // The containers being filled and the ones around them: all kept alive by `opened`.
    engine::Dictionary* currentDictionary = nullptr;
    std::vector<engine::Dictionary*> dictionaryStack;
    std::string currentKey;
    std::string currentValue;
    CorvaneSAXState state = SAX_NONE;
    engine::Array* currentArray = nullptr;
    std::vector<engine::Array*> arrayStack;
    std::vector<CorvaneSAXState> stateStack;
    // Every container opened during the read, kept alive until the maker goes.
    std::vector<engine::RefPtr<engine::Ref>> opened;
};
