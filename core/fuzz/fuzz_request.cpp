// libFuzzer target: the request reader. Any bytes are read as a request of a record that has
// every field type; a request is either read whole or replaced whole by the defaults, and the
// string-array reader agrees with the list rule. Built with the address and undefined-
// behaviour sanitizers by `make fuzz`.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/json.h"
#include "base/utf8_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ravn::Request r = ravn::read_request(
        text, {ravn::Field::u32("count", 10), ravn::Field::i32("min", -5),
               ravn::Field::boolean("filter", true), ravn::Field::str("script", "any"),
               ravn::Field::list("exclude")});
    if (!r.valid()) {
        // Defaults as a whole: no value of the text survives.
        if (r.u32("count") != 10 || r.i32("min") != -5 || !r.flag("filter") ||
            r.text("script") != "any" || !r.list("exclude").empty())
            std::abort();
    }
    // Whatever was read is text: valid UTF-8 (a lone surrogate escape makes a value no text).
    if (!ravn::utf8_valid(r.text("script"))) std::abort();
    for (const auto& item : r.list("exclude"))
        if (!ravn::utf8_valid(item)) std::abort();

    std::vector<std::string> items;
    if (ravn::read_string_array(text, items)) {
        for (const auto& item : items)
            if (!ravn::utf8_valid(item)) std::abort();
    } else if (!items.empty()) {
        std::abort();
    }
    return 0;
}
