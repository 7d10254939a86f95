// libFuzzer target: the JSON writer. The bytes are cut into pieces that become strings, keys,
// numbers and nested containers; whatever they hold, the text written must parse back as JSON
// (nlohmann's strict parser, which refuses bad UTF-8), and a string that was valid UTF-8 must
// read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/utf8_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Pieces end at 0xFF bytes; the first byte of each piece picks what it becomes.
    std::vector<std::string_view> pieces;
    const char* text = reinterpret_cast<const char*>(data);
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i)
        if (i == size || data[i] == 0xFF) {
            pieces.emplace_back(text + start, i - start);
            start = i + 1;
        }

    ravn::JsonWriter w;
    std::vector<bool> in_object;  // per open container
    std::vector<std::string> strings;  // the valid strings written, in order
    size_t written = 0;                // all strings written as values
    w.begin_array();
    in_object.push_back(false);
    for (std::string_view p : pieces) {
        const uint8_t op = p.empty() ? 0 : static_cast<uint8_t>(p[0]);
        const std::string_view body = p.empty() ? p : p.substr(1);
        if (in_object.back()) w.key(body);  // every value in an object gets a key first
        switch (op % 6) {
            case 0:
                w.value(body);
                ++written;
                if (ravn::utf8_valid(body)) strings.emplace_back(body);
                break;
            case 1: {
                double d = 0;
                std::memcpy(&d, body.data(), std::min(body.size(), sizeof d));
                w.value(d);
                break;
            }
            case 2: w.value(static_cast<int64_t>(body.size()) - 7); break;
            case 3:
                if (in_object.size() < 64) {
                    w.begin_object();
                    in_object.push_back(true);
                } else {
                    w.null();
                }
                break;
            case 4:
                if (in_object.size() < 64) {
                    w.begin_array();
                    in_object.push_back(false);
                } else {
                    w.value(true);
                }
                break;
            default:
                if (in_object.size() > 1) {
                    if (in_object.back()) w.null();  // the key above needs its value
                    in_object.back() ? w.end_object() : w.end_array();
                    in_object.pop_back();
                } else {
                    w.value(false);
                }
        }
    }
    while (!in_object.empty()) {
        in_object.back() ? w.end_object() : w.end_array();
        in_object.pop_back();
    }

    const std::string& out = w.str();
    if (!ravn::utf8_valid(out)) std::abort();
    // Parse back with a strict reader, collecting the string values in document order
    // (keys apart): the valid strings written must be exactly these, in this order.
    struct Collect {
        using json = nlohmann::json;
        std::vector<std::string> found;
        bool null() { return true; }
        bool boolean(bool) { return true; }
        bool number_integer(json::number_integer_t) { return true; }
        bool number_unsigned(json::number_unsigned_t) { return true; }
        bool number_float(json::number_float_t, const json::string_t&) { return true; }
        bool string(json::string_t& v) {
            found.push_back(v);
            return true;
        }
        bool binary(json::binary_t&) { return false; }
        bool start_object(std::size_t) { return true; }
        bool key(json::string_t&) { return true; }
        bool end_object() { return true; }
        bool start_array(std::size_t) { return true; }
        bool end_array() { return true; }
        bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
            return false;
        }
    } collect;
    if (!nlohmann::json::sax_parse(out, &collect, nlohmann::json::input_format_t::json, true))
        std::abort();
    if (collect.found.size() != written) std::abort();
    size_t k = 0;
    for (const auto& v : collect.found)
        if (k < strings.size() && v == strings[k]) ++k;
    if (k != strings.size()) std::abort();
    return 0;
}
