// Base64 (RFC 4648) decoding for the bytes the page sends through the bridge, which carries
// JSON text only (a saved image, a sound).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ravn::host {

// The bytes of `in`: the standard alphabet, "=" padding optional. Anything else, and a
// length or final bits that no encoder would produce, gives nothing, so a file is never
// written half-decoded.
std::optional<std::string> decode_base64(std::string_view in);

}  // namespace ravn::host
