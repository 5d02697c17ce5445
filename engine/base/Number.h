#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {

/// Base of the scalar number objects of property lists (`Integer`, `Float`, `Double`, `Bool`). A
/// reader or writer tells them apart with dynamic_cast; code that only wants a value uses the
/// conversions here or asks a dictionary for its text (`Dictionary::valueForKey`).
class Number : public Ref {
public:
    /// The value as text that reads back to the same value: decimal for integers, the shortest
    /// round-trip digits for floats and doubles, "1" / "0" for booleans (so String::boolValue agrees).
    virtual std::string toString() const = 0;
    virtual double doubleValue() const = 0;
    virtual float floatValue() const { return static_cast<float>(doubleValue()); }
    /// Integers clamp to the int range; floating values truncate toward zero (NaN gives 0).
    virtual int intValue() const;
    virtual bool boolValue() const { return doubleValue() != 0.0; }
};

/// A 64-bit signed integer (<integer> in a property list).
class Integer : public Number {
public:
    Integer() = default;
    explicit Integer(long long value) : value_(value) {}
    static Integer* create(long long value);
    bool init(long long value);

    long long getValue() const { return value_; }
    std::string toString() const override;
    double doubleValue() const override { return static_cast<double>(value_); }
    int intValue() const override;
    bool boolValue() const override { return value_ != 0; }

private:
    long long value_ = 0;
};

/// A single-precision value; written to a property list as <real> with digits that read back to
/// the same float.
class Float : public Number {
public:
    Float() = default;
    explicit Float(float value) : value_(value) {}
    static Float* create(float value);
    bool init(float value);

    float getValue() const { return value_; }
    std::string toString() const override;
    double doubleValue() const override { return value_; }
    float floatValue() const override { return value_; }

private:
    float value_ = 0.0f;
};

/// A double-precision value (<real>; the property-list reader makes every <real> a Double).
class Double : public Number {
public:
    Double() = default;
    explicit Double(double value) : value_(value) {}
    static Double* create(double value);
    bool init(double value);

    double getValue() const { return value_; }
    std::string toString() const override;
    double doubleValue() const override { return value_; }

private:
    double value_ = 0.0;
};

/// <true/> or <false/>.
class Bool : public Number {
public:
    Bool() = default;
    explicit Bool(bool value) : value_(value) {}
    static Bool* create(bool value);
    bool init(bool value);

    bool getValue() const { return value_; }
    std::string toString() const override { return value_ ? "1" : "0"; }
    double doubleValue() const override { return value_ ? 1.0 : 0.0; }
    int intValue() const override { return value_ ? 1 : 0; }
    bool boolValue() const override { return value_; }

private:
    bool value_ = false;
};

/// The shortest decimal text that reads back (strtof / strtod) to exactly `value`; "nan", "inf" and
/// "-inf" for the special values.
std::string shortestFloatText(float value);
std::string shortestDoubleText(double value);

}  // namespace engine
