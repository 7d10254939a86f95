#include "base/json.h"

#include "base/number.h"
#include "base/utf8_check.h"

#include <cassert>
#include <cmath>

#include <nlohmann/json.hpp>

namespace ravn {

// ---------------------------------------------------------------- writing

void append_json_string(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out.push_back('"');
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (c < 0x20) {
                        out += "\\u00";
                        out.push_back(hex[c >> 4]);
                        out.push_back(hex[c & 15]);
                    } else {
                        out.push_back(static_cast<char>(c));
                    }
            }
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
JsonWriter& JsonWriter::key(std::string_view k) {
    separate();
    append_json_string(out_, k);
    out_.push_back(':');
    after_key_ = true;
    return *this;
}
JsonWriter& JsonWriter::value(std::string_view s) {
    separate();
    append_json_string(out_, s);
    return *this;
}
JsonWriter& JsonWriter::value(bool b) {
    separate();
    out_ += b ? "true" : "false";
    return *this;
}
JsonWriter& JsonWriter::value(int64_t n) {
    separate();
    out_ += std::to_string(n);
    return *this;
}
JsonWriter& JsonWriter::value(uint64_t n) {
    separate();
    out_ += std::to_string(n);
    return *this;
}
JsonWriter& JsonWriter::value(double d) {
    if (!std::isfinite(d)) return null();
    separate();
    out_ += json_number(d);
    return *this;
}
JsonWriter& JsonWriter::null() {
    separate();
    out_ += "null";
    return *this;
}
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

using nlohmann::json;

bool integral_in(double d, double lo, double hi) {
    return std::isfinite(d) && std::floor(d) == d && d >= lo && d <= hi;
}

// Streams the request through nlohmann's SAX interface, so that a repeated key is seen
// (a DOM would keep only the last one) and nothing but the record's values is stored.
template <typename Slot>
struct RecordReader {
    std::vector<Slot>& slots;
    std::vector<bool> seen = std::vector<bool>(slots.size(), false);
    int depth = 0;          // open containers
    Slot* pending = nullptr;  // record key read at depth 1, awaiting its value
    Slot* list = nullptr;     // list being collected at depth 2

    template <typename F>
    bool take(F&& accept) {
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
        return take([](Slot&) { return false; });
    }
    bool boolean(bool b) {
        return take([&](Slot& s) {
            if (s.field.type != FieldType::boolean) return false;
            s.flag = b;
            return true;
        });
    }
    bool number(double d) {
        return take([&](Slot& s) {
            if (s.field.type == FieldType::unsigned32 && integral_in(d, 0, 4294967295.0)) {
                s.number = static_cast<int64_t>(d);
                return true;
            }
            if (s.field.type == FieldType::signed32 &&
                integral_in(d, -2147483648.0, 2147483647.0)) {
                s.number = static_cast<int64_t>(d);
                return true;
            }
            return false;
        });
    }
    bool number_integer(json::number_integer_t v) {
        return take([&](Slot& s) {
            if (s.field.type == FieldType::unsigned32 && v >= 0 && v <= 4294967295LL) {
                s.number = v;
                return true;
            }
            if (s.field.type == FieldType::signed32 && v >= -2147483648LL && v <= 2147483647LL) {
                s.number = v;
                return true;
            }
            return false;
        });
    }
    bool number_unsigned(json::number_unsigned_t v) {
        if (v > 4294967295ULL) return take([](Slot&) { return false; });
        return number_integer(static_cast<json::number_integer_t>(v));
    }
    bool number_float(json::number_float_t d, const json::string_t&) { return number(d); }
    bool string(json::string_t& v) {
        if (list && depth == 2) {
            list->list.push_back(std::move(v));
            return true;
        }
        return take([&](Slot& s) {
            if (s.field.type != FieldType::text) return false;
            s.text = std::move(v);
            return true;
        });
    }
    bool binary(json::binary_t&) { return false; }

    bool start_object(std::size_t) {
        if (depth == 0) {
            depth = 1;
            return true;
        }
        if (list && depth == 2) return false;
        if (depth == 1 && pending) return false;  // no record key holds an object
        ++depth;
        return true;
    }
    bool end_object() {
        --depth;
        return true;
    }
    bool key(json::string_t& k) {
        if (depth != 1) return true;
        pending = nullptr;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].field.name == k) {
                if (seen[i]) return false;  // a repeated record key
                seen[i] = true;
                pending = &slots[i];
                break;
            }
        }
        return true;
    }
    bool start_array(std::size_t) {
        if (depth == 0) return false;
        if (list && depth == 2) return false;  // nested array inside a list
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
        if (list && depth == 2) list = nullptr;
        --depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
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
    bool ok = json::sax_parse(text.begin(), text.end(), &reader, json::input_format_t::json,
                              /*strict=*/true);
    if (!ok) {
        reset();
        r.valid_ = false;
    }
    return r;
}

const Request::Slot* Request::find(std::string_view name, FieldType type) const {
    for (const auto& s : slots_)
        if (s.field.name == name) {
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
    json v = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (!v.is_array()) return false;
    std::vector<std::string> items;
    for (const auto& e : v) {
        if (!e.is_string()) return false;
        items.push_back(e.get<std::string>());
    }
    out = std::move(items);
    return true;
}

}  // namespace ravn
