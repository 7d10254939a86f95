// Saved window geometry, per window label, in ".window-state.json" of the configuration
// folder: size, position, and whether the window was maximised, visible, decorated and
// full-screen. The size is always the un-maximised size, so closing a maximised window
// never loses the size it returns to.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "services/result.h"

namespace ravn::host {

struct WindowGeometry {
    int width = 0;
    int height = 0;
    std::optional<int> x, y;  // absent when the window system does not tell (Wayland)
    bool maximized = false;
    bool visible = true;
    bool decorated = true;
    bool fullscreen = false;
};

using WindowStates = std::map<std::string, WindowGeometry>;

// Reads the file; a missing or unreadable file, or an entry with unusable values, gives
// no entry (the window then opens with its defaults). Sizes below the minimum are raised.
WindowStates load_window_states(const std::string& path, int min_width, int min_height);

// Writes the file atomically.
Status save_window_states(const std::string& path, const WindowStates& states);

}  // namespace ravn::host
