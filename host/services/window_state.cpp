/*
 * Reads and writes per-label window geometry as a JSON object keyed by label. Loading keeps only
 * entries whose width and height are positive in-range integers and raises them to the given
 * minimums. It keeps a position only when both x and y are valid and fills absent or mistyped
 * flags with defaults. Any read or parse failure gives an empty map. Saving writes the same shape,
 * with mode 0600, and omits x and y unless both are set.
 */
#include "services/window_state.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "services/files.h"

namespace ravn::host {

using json = nlohmann::ordered_json;

WindowStates load_window_states(const std::string& path, int min_width, int min_height) {
    WindowStates out;
    auto text = read_file(path);
    if (!text) return out;
    // With exceptions off, bad JSON becomes a discarded value instead of throwing.
    json doc = json::parse(text.value(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return out;
    constexpr int kLimit = 1 << 15;  // X11 coordinates are 16-bit
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const json& e = it.value();
        if (!e.is_object()) continue;
        // Rejects non-integers such as 2.5 or "10". Bounds are exclusive: 32767 is kept, while
        // 32768 and -32768 are rejected.
        auto num = [&](const char* k) -> std::optional<int> {
            auto f = e.find(k);
            if (f == e.end() || !f->is_number_integer()) return std::nullopt;
            long long v = f->get<long long>();
            if (v <= -kLimit || v >= kLimit) return std::nullopt;
            return static_cast<int>(v);
        };
        // A flag that is absent or not a boolean takes the fallback, so "true" as a string counts
        // as absent.
        auto flag = [&](const char* k, bool fallback) {
            auto f = e.find(k);
            return f != e.end() && f->is_boolean() ? f->get<bool>() : fallback;
        };
        auto w = num("width"), h = num("height");
        // A zero, negative or unusable size drops the whole entry, not just the field.
        if (!w || !h || *w <= 0 || *h <= 0) continue;
        WindowGeometry g;
        // For example, a saved width of 300 with min_width 400 loads as 400.
        g.width = std::max(*w, min_width);
        g.height = std::max(*h, min_height);
        g.x = num("x");
        g.y = num("y");
        // A lone coordinate is discarded, so the window never gets half a position.
        if (!g.x || !g.y) g.x = g.y = std::nullopt;
        g.maximized = flag("maximized", false);
        g.visible = flag("visible", true);
        g.decorated = flag("decorated", true);
        g.fullscreen = flag("fullscreen", false);
        out[it.key()] = g;
    }
    return out;
}

Status save_window_states(const std::string& path, const WindowStates& states) {
    json doc = json::object();
    for (const auto& [label, g] : states) {
        json e = {{"width", g.width},     {"height", g.height},       {"maximized", g.maximized},
                  {"visible", g.visible}, {"decorated", g.decorated}, {"fullscreen", g.fullscreen}};
        // Mirrors the load rule: a position is written only as a pair.
        if (g.x && g.y) {
            e["x"] = *g.x;
            e["y"] = *g.y;
        }
        doc[label] = e;
    }
    return write_file_atomic(path, doc.dump(2), 0600);
}

}  // namespace ravn::host
