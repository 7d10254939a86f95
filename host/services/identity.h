// The program's identity and the main window's fixed configuration.
#pragma once

// kRavnVersion: configured from the CMake project version, the one place it is written.
#include "ravn_version.h"

namespace ravn::host {

inline constexpr const char* kProductName = "Ravn Generator";
inline constexpr const char* kVersion = kRavnVersion;
// Reverse-domain identifier; the per-user data and configuration folders are named after it.
inline constexpr const char* kAppId = "app.ravn.generator";

// The only window. Its label is what the permission table grants rights to.
inline constexpr const char* kMainLabel = "main";
inline constexpr int kDefaultWidth = 1000;  // logical pixels
inline constexpr int kDefaultHeight = 720;
inline constexpr int kMinWidth = 360;
inline constexpr int kMinHeight = 480;

// The page's origin: a private scheme answered only from the asset table.
inline constexpr const char* kScheme = "ravn";
inline constexpr const char* kOriginHost = "localhost";
// The website build's page without its preload of the core (see vite.config.js).
inline constexpr const char* kStartUrl = "ravn://localhost/desktop.html";

// Window geometry file in the configuration folder.
inline constexpr const char* kWindowStateFile = ".window-state.json";

}  // namespace ravn::host
