/*
 * Writes compact JSON through JsonWriter, and reads request records and string arrays through one
 * iterative walker. JsonWriter remembers, for each open container, whether an element has been
 * written, so each begin, key or value call first emits the comma it needs; after a key, none is
 * written. walk_json turns the text into events for a handler. RecordReader stores only declared
 * fields and checks types and repeats as events arrive; StringArrayReader collects strings.
 * read_request then falls back to all defaults on any failure, or else clamps and checks each
 * field against its declaration.
 */
#include "base/json.h"

#include "base/number.h"
#include "base/utf8_check.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>


namespace ravn {

// ---------------------------------------------------------------- writing

char* put_json_escape(char* o, unsigned char c) {
    static const char hex[] = "0123456789abcdef";
    *o++ = '\\';
    switch (c) {
        case '"': *o++ = '"'; break;
        case '\\': *o++ = '\\'; break;
        case '\b': *o++ = 'b'; break;
        case '\f': *o++ = 'f'; break;
        case '\n': *o++ = 'n'; break;
        case '\r': *o++ = 'r'; break;
        case '\t': *o++ = 't'; break;
        default:
            std::memcpy(o, "u00", 3);
            o += 3;
            *o++ = hex[c >> 4];
            *o++ = hex[c & 15];
    }
    return o;
}

void append_json_string(std::string& out, std::string_view s) {
    out.push_back('"');
    size_t i = 0;
    while (i < s.size()) {
        // A run that needs no escaping is copied at once: most keys and values are one run.
        size_t run = i;
        while (run < s.size()) {
            const unsigned char c = static_cast<unsigned char>(s[run]);
            // Bytes from 0x80 up also end the run, so that each multibyte sequence is checked
            // before it is copied.
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
            ++run;
        }
        out.append(s.data() + i, run - i);
        i = run;
        if (i == s.size()) break;
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Below 0x80 at this point can only be a control character, the quotation mark or the
        // backslash, since one of them stopped the run.
        if (c < 0x80) {
            char escape[6];
            out.append(escape, put_json_escape(escape, c));
            ++i;
            continue;
        }
        // Copy one well-formed UTF-8 sequence, or write U+FFFD for one bad byte.
        const size_t len = utf8_valid_length(s, i);
        if (len > 0) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    out.push_back('"');
}

void JsonWriter::separate() {
    // The value written right after a key takes no comma. Otherwise every element of a container
    // except its first is preceded by one; at top level (first_ empty) nothing is added.
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) out_.push_back(',');
        first_.back() = false;
    }
}

JsonWriter& JsonWriter::begin_object() {
    separate();
    out_.push_back('{');
    first_.push_back(true);
    return *this;
}
JsonWriter& JsonWriter::end_object() {
    // A closing brace never takes a comma, so separate() is not called. It must pair with
    // begin_object, since pop_back on an empty first_ is undefined.
    out_.push_back('}');
    first_.pop_back();
    return *this;
}
JsonWriter& JsonWriter::begin_array() {
    separate();
    out_.push_back('[');
    first_.push_back(true);
    return *this;
}
JsonWriter& JsonWriter::end_array() {
    out_.push_back(']');
    first_.pop_back();
    return *this;
}
namespace {

// Whether s is short and needs no escaping: written in one piece, as most keys and many
// values are (each append to the answer is a library call in WebAssembly).
constexpr size_t kShort = 48;
bool short_plain(std::string_view s) {
    if (s.size() > kShort) return false;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) return false;
    }
    return true;
}

// Appends "s" and then `after` (0 for nothing), s being short_plain.
void append_short(std::string& out, std::string_view s, char after) {
    // Two quotes, at most kShort characters and the optional trailing character fit in kShort + 3
    // bytes.
    char buf[kShort + 3];
    buf[0] = '"';
    std::memcpy(buf + 1, s.data(), s.size());
    buf[s.size() + 1] = '"';
    size_t n = s.size() + 2;
    if (after) buf[n++] = after;
    out.append(buf, n);
}

}  // namespace

// Setting after_key_ makes the following value call skip its comma. A short plain key goes out
// together with its colon in one append.
JsonWriter& JsonWriter::key(std::string_view k) {
    separate();
    if (short_plain(k)) {
        append_short(out_, k, ':');
    } else {
        append_json_string(out_, k);
        out_.push_back(':');
    }
    after_key_ = true;
    return *this;
}
JsonWriter& JsonWriter::value(std::string_view s) {
    separate();
    if (short_plain(s)) append_short(out_, s, 0);
    else append_json_string(out_, s);
    return *this;
}
JsonWriter& JsonWriter::value(bool b) {
    separate();
    out_ += b ? "true" : "false";
    return *this;
}
JsonWriter& JsonWriter::value(int64_t n) {
    separate();
    char buf[24];
    // 24 bytes hold any 64-bit integer in decimal: at most 20 characters, sign included.
    out_.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
    return *this;
}
JsonWriter& JsonWriter::value(uint64_t n) {
    separate();
    char buf[24];
    out_.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
    return *this;
}
JsonWriter& JsonWriter::value(double d) {
    // null() runs its own separate(). Checking first avoids a second separate(), which after a key
    // would add a stray comma.
    if (!std::isfinite(d)) return null();
    separate();
    append_json_number(out_, d);
    return *this;
}
JsonWriter& JsonWriter::null() {
    separate();
    out_ += "null";
    return *this;
}
// The text is appended unchecked; it must already be one complete JSON value.
JsonWriter& JsonWriter::raw(std::string_view json) {
    separate();
    out_.append(json);
    return *this;
}

std::string json_string_array(const std::vector<std::string>& items) {
    JsonWriter w;
    w.begin_array();
    for (const auto& s : items) w.value(s);
    w.end_array();
    return w.take();
}

// ---------------------------------------------------------------- reading

namespace {

// One JSON number as read: exact when it is an integer token of at most 18 digits, else the
// nearest double (out of range: infinity, as JSON.parse gives; tiny: zero).
struct Number {
    bool exact = false;
    int64_t integer = 0;
    double value = 0;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the number at s[p] by the JSON grammar -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool read_number(std::string_view s, size_t& p, Number& out) {
    const size_t start = p;
    if (p < s.size() && s[p] == '-') ++p;
    if (p >= s.size() || !is_digit(s[p])) return false;
    // A leading zero takes no further digits. In 012 the number ends after 0, and the walker then
    // fails on the 1, because it wants a comma or the end.
    if (s[p] == '0') ++p;
    else
        while (p < s.size() && is_digit(s[p])) ++p;
    const size_t int_end = p;
    if (p < s.size() && s[p] == '.') {
        ++p;
        if (p >= s.size() || !is_digit(s[p])) return false;
        while (p < s.size() && is_digit(s[p])) ++p;
    }
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
        ++p;
        if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
        if (p >= s.size() || !is_digit(s[p])) return false;
        while (p < s.size() && is_digit(s[p])) ++p;
    }
    const std::string_view token = s.substr(start, p - start);
    const bool negative = token[0] == '-';
    const size_t digits = int_end - start - (negative ? 1 : 0);
    // Integer tokens of up to 18 digits are summed exactly, as 10^18 - 1 fits in int64_t. Longer
    // tokens, or any with a fraction or exponent, go through strtod: 2.0 gives exact = false and
    // value 2.
    if (int_end == p && digits <= 18) {
        int64_t v = 0;
        for (size_t k = negative ? 1 : 0; k < token.size(); ++k) v = v * 10 + (token[k] - '0');
        out = {true, negative ? -v : v, static_cast<double>(negative ? -v : v)};
        return true;
    }
    // The token is copied so that strtod gets a terminated string; the view need not end where the
    // token ends.
    out = {false, 0, std::strtod(std::string(token).c_str(), nullptr)};
    return true;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool read_hex4(std::string_view s, size_t& p, uint32_t& out) {
    // Unless four hex digits follow, this fails and leaves p where it was. On success, p is past
    // the digits.
    if (p + 4 > s.size()) return false;
    out = 0;
    for (int k = 0; k < 4; ++k) {
        const int h = hex_value(s[p + k]);
        if (h < 0) return false;
        out = out << 4 | static_cast<uint32_t>(h);
    }
    p += 4;
    return true;
}

// Callers pass no code point above 0x10FFFF and no surrogate: a pair is combined first, and a lone
// surrogate becomes U+FFFD.
void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Reads the string whose opening quote is at s[p] into out (UTF-8). Raw bytes must be
// well-formed UTF-8 and no control character. A \u escape of a surrogate without its partner
// is allowed, as JSON.parse allows it, but the string then holds no valid text: `whole` is
// false and out keeps U+FFFD in its place.
bool read_string(std::string_view s, size_t& p, std::string& out, bool& whole) {
    out.clear();
    whole = true;
    ++p;
    while (p < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[p]);
        if (c == '"') {
            ++p;
            return true;
        }
        // A raw control byte, a raw newline for instance, makes the string invalid, since JSON
        // requires it to be escaped.
        if (c < 0x20) return false;
        if (c != '\\') {
            // An unescaped byte sequence must be well-formed UTF-8. Unlike on writing, a bad byte
            // fails the whole string instead of being replaced.
            const size_t len = utf8_valid_length(s, p);
            if (len == 0) return false;
            out.append(s.substr(p, len));
            p += len;
            continue;
        }
        if (++p >= s.size()) return false;
        const char e = s[p++];
        switch (e) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '/': out.push_back('/'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'u': {
                uint32_t u = 0;
                if (!read_hex4(s, p, u)) return false;
                if (u >= 0xD800 && u <= 0xDBFF && p + 6 <= s.size() && s[p] == '\\' &&
                    s[p + 1] == 'u') {
                    // Reading ahead through q leaves p at the second escape when that escape is no
                    // low surrogate, so it is read on its own next.
                    size_t q = p + 2;
                    uint32_t low = 0;
                    if (!read_hex4(s, q, low)) return false;
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                        p = q;
                        break;
                    }
                }
                if (u >= 0xD800 && u <= 0xDFFF) {
                    whole = false;  // a lone surrogate: the next escape is read on its own
                    u = 0xFFFD;
                }
                append_utf8(out, u);
                break;
            }
            default: return false;
        }
    }
    // Running out of text before the closing quote makes the string invalid.
    return false;
}

// Walks one JSON text (whitespace around it allowed, nothing after it) and hands each event
// to the handler, which may stop the walk by returning false. Iterative: nesting depth costs
// one byte of stack per level, so no input can exhaust the call stack.
template <typename Handler>
bool walk_json(std::string_view s, Handler& h) {
    // value: a value must come next. key_or_end and value_or_end: just after an opener, where the
    // container may close empty. key: after a comma in an object, so {"a":1,} fails. comma_or_end:
    // after a complete value.
    enum class Want { value, key_or_end, key, value_or_end, comma_or_end };
    std::vector<char> open;  // '{' or '[' per open container
    // One buffer is reused for every key and string.
    std::string text;
    size_t p = 0;
    Want want = Want::value;
    auto skip_space = [&] {
        while (p < s.size() && (s[p] == ' ' || s[p] == '\t' || s[p] == '\n' || s[p] == '\r')) ++p;
    };
    auto close = [&]() {
        const bool object = open.back() == '{';
        open.pop_back();
        ++p;
        want = Want::comma_or_end;
        return object ? h.end_object() : h.end_array();
    };
    for (;;) {
        skip_space();
        if (want == Want::comma_or_end) {
            // With no container open, the value read was the whole text, so anything but trailing
            // whitespace fails.
            if (open.empty()) return p == s.size();
            if (p >= s.size()) return false;
            if (s[p] == ',') {
                ++p;
                want = open.back() == '{' ? Want::key : Want::value;
                continue;
            }
            // The closer must match the innermost opener, so [1} fails.
            if (s[p] != (open.back() == '{' ? '}' : ']')) return false;
            if (!close()) return false;
            continue;
        }
        if (p >= s.size()) return false;
        const char c = s[p];
        if ((want == Want::key_or_end && c == '}') || (want == Want::value_or_end && c == ']')) {
            if (!close()) return false;
            continue;
        }
        if (want == Want::key_or_end || want == Want::key) {
            bool whole = true;
            if (c != '"' || !read_string(s, p, text, whole)) return false;
            skip_space();
            if (p >= s.size() || s[p] != ':') return false;
            ++p;
            if (!h.key(text)) return false;
            want = Want::value;
            continue;
        }
        bool ok = true;
        if (c == '{' || c == '[') {
            ++p;
            ok = c == '{' ? h.start_object() : h.start_array();
            open.push_back(c);
            want = c == '{' ? Want::key_or_end : Want::value_or_end;
            if (!ok) return false;
            continue;
        }
        if (c == '"') {
            bool whole = true;
            if (!read_string(s, p, text, whole)) return false;
            ok = h.string(text, whole);
        } else if (s.substr(p, 4) == "true" || s.substr(p, 5) == "false") {
            ok = h.boolean(c == 't');
            p += c == 't' ? 4 : 5;
        } else if (s.substr(p, 4) == "null") {
            ok = h.null();
            p += 4;
        } else {
            Number n;
            if (!read_number(s, p, n)) return false;
            ok = h.number(n);
        }
        if (!ok) return false;
        want = Want::comma_or_end;
    }
}

// A double passes if it is finite, whole and within lo..hi. So 2.0 and 2e0 pass for an integer
// field, while 2.5 and 1e300 fail.
bool integral_in(double d, double lo, double hi) {
    return std::isfinite(d) && std::floor(d) == d && d >= lo && d <= hi;
}

// Applies the reading rules while walking, so that a repeated key is seen (a document would
// keep only the last one) and nothing but the record's values is stored.
template <typename Slot>
struct RecordReader {
    std::vector<Slot>& slots;
    // seen can be sized from slots because slots is declared, and so initialized, first.
    std::vector<bool> seen = std::vector<bool>(slots.size(), false);
    int depth = 0;            // open containers
    Slot* pending = nullptr;  // record key read at depth 1, awaiting its value
    Slot* list = nullptr;     // list being collected at depth 2

    template <typename F>
    bool take(F&& accept) {
        // A scalar at depth 0 is a top-level value that is no object, so it fails. At depth 1 with
        // a pending record key, accept decides the value. A value under an unknown key, or
        // anything deeper, is skipped.
        if (depth == 0) return false;
        if (list && depth == 2) return false;  // a list element that is not a string
        if (depth == 1 && pending) {
            Slot* s = pending;
            pending = nullptr;
            return accept(*s);
        }
        return true;  // inside a skipped value
    }

    bool null() {
        // null under a record key fails the request, since the lambda refuses it. Under an unknown
        // key, take skips it.
        return take([](Slot&) { return false; });
    }
    bool boolean(bool b) {
        return take([&](Slot& s) {
            if (s.field.type != FieldType::boolean) return false;
            s.flag = b;
            return true;
        });
    }
    // An integer value (exact, or a double that is integral) within the field's range.
    bool number(const Number& n) {
        return take([&](Slot& s) {
            const bool u = s.field.type == FieldType::unsigned32;
            if (!u && s.field.type != FieldType::signed32) return false;
            // The limits are doubles so that exact and inexact values compare alike. A value
            // outside the type's range fails the whole request: count -1 gives all defaults, while
            // count 0 is clamped later.
            const double lo = u ? 0.0 : -2147483648.0, hi = u ? 4294967295.0 : 2147483647.0;
            if (n.exact ? (n.integer < lo || n.integer > hi) : !integral_in(n.value, lo, hi))
                return false;
            s.number = n.exact ? n.integer : static_cast<int64_t>(n.value);
            return true;
        });
    }
    // A string holding a lone surrogate escape is no text: the wrong type for a record key.
    bool string(std::string& v, bool whole) {
        // Strings at depth 2 inside a list field become its elements. A lone-surrogate string
        // fails the request.
        if (list && depth == 2) {
            if (!whole) return false;
            list->list.push_back(std::move(v));
            return true;
        }
        return take([&](Slot& s) {
            if (s.field.type != FieldType::text || !whole) return false;
            s.text = std::move(v);
            return true;
        });
    }
    bool start_object() {
        if (depth == 0) {
            depth = 1;
            return true;
        }
        if (list && depth == 2) return false;
        // An object under a record key fails. An object under an unknown key, or one nested
        // deeper, is walked and skipped, counted only by depth.
        if (depth == 1 && pending) return false;  // no record key holds an object
        ++depth;
        return true;
    }
    bool end_object() {
        --depth;
        return true;
    }
    bool key(const std::string& k) {
        // Only keys of the top-level object count; keys in skipped nested objects are ignored.
        // pending is cleared first, so an unknown key never takes the value of the previous record
        // key.
        if (depth != 1) return true;
        pending = nullptr;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].field.name == k) {
                // A repeat fails even when both values are valid: {"count":1,"count":2} makes the
                // request invalid.
                if (seen[i]) return false;  // a repeated record key
                seen[i] = true;
                pending = &slots[i];
                break;
            }
        }
        return true;
    }
    bool start_array() {
        if (depth == 0) return false;
        if (list && depth == 2) return false;  // nested array inside a list
        // An array under a record key must belong to a list field; its elements are then collected
        // at depth 2.
        if (depth == 1 && pending) {
            if (pending->field.type != FieldType::list) return false;
            list = pending;
            list->list.clear();
            pending = nullptr;
        }
        ++depth;
        return true;
    }
    bool end_array() {
        // Leaving depth 2 closes the list. Arrays under unknown keys only lower the depth.
        if (list && depth == 2) list = nullptr;
        --depth;
        return true;
    }
};

// An array of whole strings and nothing else.
struct StringArrayReader {
    std::vector<std::string>& items;
    int depth = 0;
    // Every event fails except the single outer array and strings directly in it, so ["a",1] and
    // ["a",["b"]] give false.
    bool null() { return false; }
    bool boolean(bool) { return false; }
    bool number(const Number&) { return false; }
    bool string(std::string& v, bool whole) {
        if (depth != 1 || !whole) return false;
        items.push_back(std::move(v));
        return true;
    }
    bool start_object() { return false; }
    bool end_object() { return false; }
    bool key(const std::string&) { return false; }
    // The post-increment both checks that this is the outermost array and counts it.
    bool start_array() { return depth++ == 0; }
    bool end_array() {
        --depth;
        return true;
    }
};

}  // namespace

Request read_request(std::string_view text, std::span<const Field> record) {
    Request r;
    for (const Field& f : record) {
        Request::Slot slot;
        slot.field = f;
        r.slots_.push_back(std::move(slot));
    }
    // Each slot gets its field's default again. This runs before the walk, and again after a
    // failed walk, which may have stored some slots before it stopped.
    auto reset = [&] {
        for (auto& s : r.slots_) {
            s.number = s.field.number;
            s.flag = s.field.flag;
            s.text = std::string(s.field.text);
            s.list.clear();
        }
    };
    reset();
    RecordReader<Request::Slot> reader{r.slots_};
    if (!walk_json(text, reader)) {
        reset();
        r.valid_ = false;
        return r;  // defaults keep to their fields (the operation table checks its records)
    }
    for (auto& s : r.slots_) {
        const Field& f = s.field;
        // A text outside its choices reads as the default. Numbers are clamped before the choice
        // check: with range 1..100, 0 becomes 1, and a value not among the choices becomes the
        // default.
        if (f.type == FieldType::text && !f.allows(s.text)) s.text = std::string(f.text);
        if (f.type != FieldType::unsigned32 && f.type != FieldType::signed32) continue;
        if (f.has_range()) s.number = std::clamp(s.number, f.lo, f.hi);
        if (!f.allows(s.number)) s.number = f.number;
    }
    return r;
}

const Request::Slot* Request::find(std::string_view name, FieldType type) const {
    for (const auto& s : slots_)
        if (s.field.name == name) {
            // In a build without asserts, a wrong type returns nullptr, and the accessors then
            // yield a zero value.
            assert(s.field.type == type);
            return s.field.type == type ? &s : nullptr;
        }
    assert(!"field not declared in the record");
    return nullptr;
}

uint32_t Request::u32(std::string_view name) const {
    const Slot* s = find(name, FieldType::unsigned32);
    return s ? static_cast<uint32_t>(s->number) : 0;
}
int32_t Request::i32(std::string_view name) const {
    const Slot* s = find(name, FieldType::signed32);
    return s ? static_cast<int32_t>(s->number) : 0;
}
bool Request::flag(std::string_view name) const {
    const Slot* s = find(name, FieldType::boolean);
    return s && s->flag;
}
const std::string& Request::text(std::string_view name) const {
    // A static empty string lets the accessor return a reference even when no slot is found.
    static const std::string empty;
    const Slot* s = find(name, FieldType::text);
    return s ? s->text : empty;
}
const std::vector<std::string>& Request::list(std::string_view name) const {
    static const std::vector<std::string> empty;
    const Slot* s = find(name, FieldType::list);
    return s ? s->list : empty;
}

bool read_string_array(std::string_view text, std::vector<std::string>& out) {
    out.clear();
    // Items collect in a local vector, so out, cleared above, stays empty when the walk fails.
    std::vector<std::string> items;
    StringArrayReader reader{items};
    if (!walk_json(text, reader)) return false;
    out = std::move(items);
    return true;
}

}  // namespace ravn
