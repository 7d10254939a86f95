// Compact JSON writing and the reading of request records.
//
// Writing: no spaces or line breaks, keys in the order the caller adds them, strings
// escaped as JSON requires (quotation mark, backslash, control characters) and every other
// character written as UTF-8. A byte sequence that is not UTF-8 is written as U+FFFD, so
// the answer is always valid JSON. Numbers of bits keep full double precision.
//
// Reading: an operation declares its record (name, type, default, and what it accepts) and
// read_request applies the reading rules shared by every operation:
//   - the text is one JSON value with only whitespace around it, and that value is an object;
//   - a record key must have its type: unsigned = integer in 0..2^32-1, signed = integer in
//     -2^31..2^31-1 (an integral value written with a fraction or exponent, such as 2.0,
//     counts as that integer), boolean, text, list = array of strings; null is never a type;
//   - a record key given twice makes the request invalid;
//   - keys outside the record are skipped whatever their value;
//   - an invalid request is replaced as a whole by the defaults, silently;
//   - then each field keeps to what it declares: a number outside its range reads as the
//     nearer end (count 0 -> 1, above 100 -> 100), a value outside its words as the default.
// So an operation reads its values as they are: the record is the one place its ranges live.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ravn {

class JsonWriter {
public:
    // Room for a typical answer at once: growing a string step by step costs more than the
    // rest of writing a short answer.
    JsonWriter() { out_.reserve(512); }

    JsonWriter& begin_object();
    JsonWriter& end_object();
    JsonWriter& begin_array();
    JsonWriter& end_array();
    JsonWriter& key(std::string_view k);
    JsonWriter& value(std::string_view s);
    JsonWriter& value(const char* s) { return value(std::string_view(s)); }
    JsonWriter& value(const std::string& s) { return value(std::string_view(s)); }
    JsonWriter& value(bool b);
    JsonWriter& value(int64_t n);
    JsonWriter& value(uint64_t n);
    JsonWriter& value(int n) { return value(static_cast<int64_t>(n)); }
    JsonWriter& value(unsigned n) { return value(static_cast<uint64_t>(n)); }
    // Shortest text that reads back as the same double; non-finite values become null.
    JsonWriter& value(double d);
    JsonWriter& null();
    // Inserts already-written JSON as one value.
    JsonWriter& raw(std::string_view json);

    const std::string& str() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    void separate();
    std::string out_;
    std::vector<bool> first_;  // per open container: no element written yet
    bool after_key_ = false;
};

// Appends s to out as a quoted JSON string.
void append_json_string(std::string& out, std::string_view s);

// Writes at o the escape of the ASCII character c, one that a JSON string cannot hold as it
// is (a control character, the quotation mark or the backslash): 2 or 6 bytes. Returns the
// end.
char* put_json_escape(char* o, unsigned char c);

// JSON array of strings, e.g. ["a","b"].
std::string json_string_array(const std::vector<std::string>& items);

enum class FieldType { unsigned32, signed32, boolean, text, list };

// One field of a request record. Besides its name, type and default, a field may state
// what it accepts: a number range (lo..hi, both ends included) or the words it knows
// (choices; for a number, the numbers it knows). The reader keeps values to them (above);
// the command line shows them and refuses option values outside them.
struct Field {
    std::string_view name;
    FieldType type;
    int64_t number = 0;          // default of unsigned32 and signed32
    bool flag = false;           // default of boolean
    std::string_view text = {};  // default of text
    int64_t lo = 0, hi = -1;     // accepted numbers, both ends included; none when lo > hi
    std::string_view choices = {};  // accepted words, '|'-separated; empty: any text

    static constexpr Field u32(std::string_view n, uint32_t d) { return {n, FieldType::unsigned32, d}; }
    static constexpr Field i32(std::string_view n, int32_t d) { return {n, FieldType::signed32, d}; }
    static constexpr Field boolean(std::string_view n, bool d) { return {n, FieldType::boolean, 0, d}; }
    static constexpr Field str(std::string_view n, std::string_view d) {
        return {n, FieldType::text, 0, false, d};
    }
    static constexpr Field list(std::string_view n) { return {n, FieldType::list}; }

    constexpr Field range(int64_t low, int64_t high) const {
        Field f = *this;
        f.lo = low;
        f.hi = high;
        return f;
    }
    constexpr Field one_of(std::string_view words) const {
        Field f = *this;
        f.choices = words;
        return f;
    }
    constexpr bool has_range() const { return lo <= hi; }
    // Whether a value is among the choices (true when the field declares none).
    constexpr bool allows(std::string_view word) const;
    constexpr bool allows(int64_t number) const;
    // Whether the default itself keeps to the range and the words.
    constexpr bool default_allowed() const {
        if (type == FieldType::text) return allows(text);
        if (type != FieldType::unsigned32 && type != FieldType::signed32) return true;
        return (!has_range() || (lo <= number && number <= hi)) && allows(number);
    }
};

constexpr bool Field::allows(std::string_view word) const {
    if (choices.empty()) return true;
    for (std::string_view rest = choices;;) {
        const size_t bar = rest.find('|');
        if (rest.substr(0, bar) == word) return true;
        if (bar == std::string_view::npos) return false;
        rest.remove_prefix(bar + 1);
    }
}

constexpr bool Field::allows(int64_t n) const {
    if (choices.empty()) return true;
    // Choices of a number are written in decimal without sign or leading zeros (12|15|18).
    for (std::string_view rest = choices;;) {
        const size_t bar = rest.find('|');
        const std::string_view word = rest.substr(0, bar);
        int64_t v = 0;
        for (char c : word) v = v * 10 + (c - '0');
        if (!word.empty() && v == n) return true;
        if (bar == std::string_view::npos) return false;
        rest.remove_prefix(bar + 1);
    }
}

// A read request: every field of the record holds either the given value or its default.
// Accessors take the field's name; asking for a name the record does not declare, or with
// the wrong type, is a programming error (assert) and yields a zero value.
class Request {
public:
    uint32_t u32(std::string_view name) const;
    int32_t i32(std::string_view name) const;
    bool flag(std::string_view name) const;
    const std::string& text(std::string_view name) const;
    const std::vector<std::string>& list(std::string_view name) const;
    // Whether the request text was valid (false: every field holds its default).
    bool valid() const { return valid_; }

private:
    friend Request read_request(std::string_view, std::span<const Field>);
    struct Slot {
        Field field{};
        int64_t number = 0;
        bool flag = false;
        std::string text;
        std::vector<std::string> list;
    };
    const Slot* find(std::string_view name, FieldType type) const;
    std::vector<Slot> slots_;
    bool valid_ = true;
};

Request read_request(std::string_view json, std::span<const Field> record);
inline Request read_request(std::string_view json, std::initializer_list<Field> record) {
    return read_request(json, std::span<const Field>(record.begin(), record.size()));
}

// The most values one call of a list generator makes (the top of each record's `count`).
inline constexpr uint32_t kMaxCount = 100;

// Reads a JSON array of strings (the user-word list of check_password, for instance).
// Anything else, including an array holding a non-string, gives false and leaves out empty.
bool read_string_array(std::string_view json, std::vector<std::string>& out);

}  // namespace ravn
