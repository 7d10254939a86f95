#include "qr/qr.h"

#include <cstdlib>

#include "text/utf8.h"

namespace ravn {

namespace {

// The White_Space property of the Unicode character database, and the byte-order mark
// that pasted text often starts with.
bool is_blank(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::string_view trim(std::string_view s) {
    size_t begin = s.size(), end = s.size();
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        if (is_blank(utf8_next(s, i))) continue;
        if (begin == s.size()) begin = at;
        end = i;  // just past the last character that is not blank
    }
    return begin == s.size() ? std::string_view{} : s.substr(begin, end - begin);
}

std::string wifi_escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\\' || c == ';' || c == ',' || c == ':' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

std::string vcard_escape(std::string_view s) {
    std::string doubled;
    for (char c : s) {
        doubled += c;
        if (c == '\\') doubled += '\\';
    }
    std::string out;
    for (char c : doubled) {
        if (c == ';' || c == ',') out += '\\';
        out += c == '\n' ? ' ' : c;
    }
    return out;
}

bool hidden_flag(std::string_view s) {
    const std::string t(trim(s));
    if (t.empty() || t == "false") return false;
    char* end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    return !(end == t.c_str() + t.size() && d == 0);
}

}  // namespace

QrEcc parse_qr_level(std::string_view level) {
    if (level.empty()) return QrEcc::medium;
    switch (level[0]) {
        case 'L': case 'l': return QrEcc::low;
        case 'Q': case 'q': return QrEcc::quartile;
        case 'H': case 'h': return QrEcc::high;
        default: return QrEcc::medium;
    }
}

std::string qr_matrix_json(std::string_view text, QrEcc ecc) {
    QrSymbol s;
    if (!qr_encode(text, ecc, s)) return R"({"size":0,"rows":[],"error":"too_long"})";
    const size_t n = size_t(s.size);
    std::string out;
    out.reserve(n * (n + 3) + 48);
    out += "{\"size\":";
    out += std::to_string(n);
    out += ",\"rows\":[";
    for (size_t y = 0; y < n; ++y) {
        out += y ? ",\"" : "\"";
        const uint8_t* row = s.modules.data() + y * n;
        for (size_t x = 0; x < n; ++x) out += char('0' + row[x]);
        out += '"';
    }
    out += "],\"error\":null}";
    return out;
}

WifiSecurity parse_wifi_security(std::string_view s) {
    if (s == "WEP") return WifiSecurity::wep;
    if (s == "nopass") return WifiSecurity::nopass;
    return WifiSecurity::wpa;
}

std::string qr_wifi(std::string_view ssid, std::string_view password, WifiSecurity security,
                    bool hidden) {
    std::string out = "WIFI:T:";
    out += security == WifiSecurity::wep ? "WEP" : security == WifiSecurity::nopass ? "nopass" : "WPA";
    out += ";S:" + wifi_escape(ssid) + ";";
    if (security != WifiSecurity::nopass) out += "P:" + wifi_escape(password) + ";";
    if (hidden) out += "H:true;";
    out += ";";
    return out;
}

std::string qr_vcard(std::string_view name, std::string_view phone, std::string_view email,
                     std::string_view organisation, std::string_view url) {
    std::string out = "BEGIN:VCARD\nVERSION:3.0\n";
    const std::string_view full = trim(name);
    if (!full.empty()) {
        const size_t cut = full.rfind(' ');
        const std::string_view given = cut == std::string_view::npos ? full : full.substr(0, cut);
        const std::string_view family =
            cut == std::string_view::npos ? std::string_view{} : full.substr(cut + 1);
        out += "N:" + vcard_escape(family) + ";" + vcard_escape(given) + ";;;\n";
        out += "FN:" + vcard_escape(full) + "\n";
    }
    const std::pair<const char*, std::string_view> fields[] = {
        {"ORG", organisation}, {"TEL", phone}, {"EMAIL", email}, {"URL", url}};
    for (const auto& [property, value] : fields) {
        const std::string_view v = trim(value);
        if (!v.empty()) out += std::string(property) + ":" + vcard_escape(v) + "\n";
    }
    out += "END:VCARD";
    return out;
}

// ---- Core operations ------------------------------------------------------------------

OpResult op_qr_matrix(Args a, Env&) {
    return OpResult::of_text(qr_matrix_json(arg(a, 0), parse_qr_level(arg(a, 1))));
}
OpResult op_qr_wifi(Args a, Env&) {
    return OpResult::of_text(
        qr_wifi(arg(a, 0), arg(a, 1), parse_wifi_security(arg(a, 2)), hidden_flag(arg(a, 3))));
}
OpResult op_qr_vcard(Args a, Env&) {
    return OpResult::of_text(qr_vcard(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4)));
}

}  // namespace ravn
