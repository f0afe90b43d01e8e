#pragma once

#include <QString>
#include <cstdint>
#include <variant>

// A script value: empty, 32-bit integer, 64-bit real, string or boolean.
class Value {
public:
    enum class Kind { Empty, Integer, Real, String, Boolean };

    Value() = default;
    static Value integer(int32_t v) { return Value(std::in_place_type<int32_t>, v); }
    static Value real(double v) { return Value(std::in_place_type<double>, v); }
    static Value string(const QString& v) { return Value(std::in_place_type<QString>, v); }
    static Value boolean(bool v) { return Value(std::in_place_type<bool>, v); }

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
    // Built in place: moving a whole variant in makes GCC's
    // maybe-uninitialized analysis misfire under the sanitizers.
    template <typename T>
    Value(std::in_place_type_t<T> type, const T& v)
        : m_storage(type, v)
    {
    }
    Storage m_storage;
};

// Text form: "" for empty, decimal digits for integers, "True"/"False" for
// booleans; reals as C's "%.15G" writes them in the C locale ("0.1", "1000",
// "1E+15", "1E-05"), minus zero as "0", infinities as "Infinity" and
// "-Infinity".
QString TextForm(const Value& value);
QString TextForm(double real);

// Value of the longest leading part of text that reads as a number (sign,
// digits, one ".", exponent E or D; blanks and line feeds inside skipped;
// "&H" hexadecimal, "&O" octal). 0 when there is none. A hexadecimal or
// octal integer of up to 32 bits is two's complement ("&HFFFFFFFF" is -1);
// a larger one keeps its unsigned value. A number beyond the range of reals
// is an infinity, which no integer conversion accepts.
double NumericPrefixValue(QStringView text);

// True when the whole text, apart from surrounding blanks, is one number.
bool IsNumber(const QString& text);

// Rounds to the nearest integer, halves to the even neighbour. A result
// outside the 32-bit range raises ScriptError("Overflow").
int32_t IntegerConversion(double number);
// The integer conversion of a numeric text (its numeric prefix value).
int32_t IntegerConversion(QStringView numericText);

// empty → false; numbers → not 0; string → True/False in any case, else its
// number when it is one, else false.
bool BooleanConversion(const Value& value);
