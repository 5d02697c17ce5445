#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Array;
class String;

/// String keys to retained objects, kept in sorted key order (byte-wise): iteration, allKeys() and
/// the property-list writer all see the keys in that order, so written files are deterministic.
class Dictionary : public Ref {
public:
    using Entries = std::map<std::string, Ref*>;
    using const_iterator = Entries::const_iterator;

    Dictionary() = default;
    ~Dictionary() override;

    static Dictionary* create();
    /// Reads an XML property list (see PlistReader); null if it cannot be read.
    static Dictionary* createWithContentsOfFile(const std::string& nameOrPath);
    bool init() { return true; }

    size_t count() const { return entries_.size(); }
    /// Retains `object` (not null) under `key`, releasing what the key held before.
    void setObject(Ref* object, const std::string& key);
    /// The object under `key`, or null. Not retained for the caller.
    Ref* objectForKey(const std::string& key) const;
    /// The value under `key` as text, never null: the stored String itself, an autoreleased String of
    /// a number's text (Number::toString), or an autoreleased empty String for a missing key or a
    /// container.
    String* valueForKey(const std::string& key) const;
    /// Releases the object under `key`; nothing happens for a missing key.
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();
    /// An autoreleased array of String keys, in sorted order.
    Array* allKeys() const;
    std::vector<std::string> keys() const;

    // Typed getters: strings and numbers convert to each other; a missing key or a value of
    // another kind (a container, say) gives the default.
    std::string stringForKey(const std::string& key, const std::string& defaultValue = std::string()) const;
    int intForKey(const std::string& key, int defaultValue = 0) const;
    float floatForKey(const std::string& key, float defaultValue = 0.0f) const;
    double doubleForKey(const std::string& key, double defaultValue = 0.0) const;
    bool boolForKey(const std::string& key, bool defaultValue = false) const;
    /// Null when missing or not of that kind.
    Dictionary* dictionaryForKey(const std::string& key) const;
    Array* arrayForKey(const std::string& key) const;

    /// Writes this dictionary as an XML property list, atomically (see PlistWriter).
    bool writeToFile(const std::string& path) const;

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    Entries entries_;
};

}  // namespace engine
