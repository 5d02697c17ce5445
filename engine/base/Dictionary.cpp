/*
 * Maps string keys to objects and holds one reference to each stored value: setObject takes it,
 * and replacing, removing or clearing an entry gives it back. The map is brought up to date before
 * a release runs, because that release may destroy the object and run code that comes back here.
 * The scalar getters look up through objectForKey, then try String, then Number, then the caller's
 * default. File input and output are handed to PlistReader and PlistWriter.
 */
#include "engine/base/Dictionary.h"

#include <cassert>

#include "engine/base/Array.h"
#include "engine/base/Number.h"
#include "engine/base/PlistReader.h"
#include "engine/base/PlistWriter.h"
#include "engine/base/String.h"

namespace engine {

Dictionary::~Dictionary() { removeAllObjects(); }

Dictionary* Dictionary::create() { return createAutoreleased<Dictionary>(); }

Dictionary* Dictionary::createWithContentsOfFile(const std::string& nameOrPath) {
    return PlistReader::dictionaryWithContentsOfFile(nameOrPath);
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    assert(object && "Dictionary::setObject: a dictionary cannot hold null; use removeObjectForKey");
    // Retained before the lookup so that storing an object again under its own key keeps it alive:
    // a count of 1 goes to 2 here and back to 1 when the old value is released.
    object->retain();
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        entries_.emplace(key, object);
        return;
    }
    // Store first, release after: the old value's destructor may look at this dictionary.
    Ref* old = found->second;
    found->second = object;
    old->release();
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : found->second;
}

String* Dictionary::valueForKey(const std::string& key) const {
    Ref* object = objectForKey(key);
    // dynamic_cast of a null pointer gives null, so a missing key falls through both tests to the
    // empty String.
    if (auto* text = dynamic_cast<String*>(object)) return text;
    if (auto* number = dynamic_cast<Number*>(object)) return String::create(number->toString());
    return String::create();
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto found = entries_.find(key);
    if (found == entries_.end()) return;
    // Copied out first, because erase invalidates the iterator.
    Ref* old = found->second;
    entries_.erase(found);
    old->release();
}

void Dictionary::removeAllObjects() {
    // The swap empties the dictionary before the first release, so a destructor that calls back
    // sees no entries and cannot disturb the loop.
    Entries leaving;
    leaving.swap(entries_);
    for (auto& entry : leaving) entry.second->release();
}

Array* Dictionary::allKeys() const {
    Array* keyArray = Array::createWithCapacity(entries_.size());
    for (const auto& entry : entries_) keyArray->addObject(String::create(entry.first));
    return keyArray;
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> result;
    result.reserve(entries_.size());
    for (const auto& entry : entries_) result.push_back(entry.first);
    return result;
}

std::string Dictionary::stringForKey(const std::string& key, const std::string& defaultValue) const {
    Ref* object = objectForKey(key);
    if (auto* text = dynamic_cast<String*>(object)) return text->getString();
    if (auto* number = dynamic_cast<Number*>(object)) return number->toString();
    return defaultValue;
}

int Dictionary::intForKey(const std::string& key, int defaultValue) const {
    Ref* object = objectForKey(key);
    // The default covers only a missing key or another kind of object. Text that is no number
    // still gives whatever String::intValue makes of it.
    if (auto* text = dynamic_cast<String*>(object)) return text->intValue();
    if (auto* number = dynamic_cast<Number*>(object)) return number->intValue();
    return defaultValue;
}

float Dictionary::floatForKey(const std::string& key, float defaultValue) const {
    Ref* object = objectForKey(key);
    if (auto* text = dynamic_cast<String*>(object)) return text->floatValue();
    if (auto* number = dynamic_cast<Number*>(object)) return number->floatValue();
    return defaultValue;
}

double Dictionary::doubleForKey(const std::string& key, double defaultValue) const {
    Ref* object = objectForKey(key);
    if (auto* text = dynamic_cast<String*>(object)) return text->doubleValue();
    if (auto* number = dynamic_cast<Number*>(object)) return number->doubleValue();
    return defaultValue;
}

bool Dictionary::boolForKey(const std::string& key, bool defaultValue) const {
    Ref* object = objectForKey(key);
    if (auto* text = dynamic_cast<String*>(object)) return text->boolValue();
    if (auto* number = dynamic_cast<Number*>(object)) return number->boolValue();
    return defaultValue;
}

Dictionary* Dictionary::dictionaryForKey(const std::string& key) const {
    // A missing key and a value of another kind both come out as null, so a caller that must tell
    // them apart needs objectForKey.
    return dynamic_cast<Dictionary*>(objectForKey(key));
}

Array* Dictionary::arrayForKey(const std::string& key) const { return dynamic_cast<Array*>(objectForKey(key)); }

bool Dictionary::writeToFile(const std::string& path) const { return PlistWriter::writeToFile(this, path); }

}  // namespace engine
