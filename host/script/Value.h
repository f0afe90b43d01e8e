#pragma once

#include <QString>
#include <cstdint>
#include <variant>

// A script value: empty, 32-bit integer, 64-bit real, string or boolean.
class Value {
public:
    enum class Kind { Empty, Integer, Real, String, Boolean };

    Value() = default;
    static Value integer(int32_t v) { return Value(Storage(v)); }
    static Value real(double v) { return Value(Storage(v)); }
    static Value string(const QString& v) { return Value(Storage(v)); }
    static Value boolean(bool v) { return Value(Storage(v)); }

    Kind kind() const { return static_cast<Kind>(m_storage.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }

    int32_t asInteger() const { return std::get<int32_t>(m_storage); }
    double asReal() const { return std::get<double>(m_storage); }
    const QString& asString() const { return std::get<QString>(m_storage); }
    bool asBoolean() const { return std::get<bool>(m_storage); }

    bool operator==(const Value& other) const = default;

private:
    // ORDER Kind: the alternatives stand in the order of the enum.
    using Storage = std::variant<std::monostate, int32_t, double, QString, bool>;
    explicit Value(Storage s)
        : m_storage(std::move(s))
    {
    }
    Storage m_storage;
};

// Text form: "" for empty, decimal digits for integers, at most 15
// significant digits for reals, "True"/"False" for booleans.
QString TextForm(const Value& value);
QString TextForm(double real);

// Value of the longest leading part of text that reads as a number (sign,
// digits, one ".", exponent E or D; blanks and line feeds inside skipped;
// "&H" hexadecimal, "&O" octal). 0 when there is none.
double NumericPrefixValue(const QString& text);

// True when the whole text, apart from surrounding blanks, is one number.
bool IsNumber(const QString& text);

// Rounds to the nearest integer, halves to the even neighbour. A result
// outside the 32-bit range raises ScriptError("Overflow").
int32_t IntegerConversion(double number);
// The integer conversion of a numeric text (its numeric prefix value).
int32_t IntegerConversion(const QString& numericText);

// empty → false; numbers → not 0; string → True/False in any case, else its
// number when it is one, else false.
bool BooleanConversion(const Value& value);
