#include "qr/qr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "text/utf8.h"

namespace ravn {

namespace {

std::string_view trim(std::string_view s) {
    size_t begin = s.size(), end = s.size();
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        if (is_white_space_or_bom(utf8_next(s, i))) continue;
        if (begin == s.size()) begin = at;
        end = i;  // just past the last character that is not blank
    }
    return begin == s.size() ? std::string_view{} : s.substr(begin, end - begin);
}

// A line break inside a field: CR LF, a lone CR or a lone LF. Readers split lines at any of
// them, so each becomes one space and a field can never start a line of its own.
bool line_break_at(std::string_view s, size_t& i) {
    if (s[i] == '\n') return true;
    if (s[i] != '\r') return false;
    if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    return true;
}

// A field with a backslash before each of `specials` and every line break turned to one space.
std::string escape_field(std::string_view s, std::string_view specials) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (line_break_at(s, i)) {
            out += ' ';
            continue;
        }
        if (specials.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// Wi-Fi payload fields escape \ ; , : and the double quote; vCard values \ ; and ,.
std::string wifi_escape(std::string_view s) { return escape_field(s, "\\;,:\""); }
std::string vcard_escape(std::string_view s) { return escape_field(s, "\\;,"); }

}  // namespace

bool parse_wifi_hidden(std::string_view flag) {
    const std::string t(trim(flag));
    if (t.empty() || t == "false") return false;
    char* end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    return !(end == t.c_str() + t.size() && d == 0);
}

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
    const std::string head = "{\"size\":" + std::to_string(n) + ",\"rows\":[";
    constexpr std::string_view kTail = "],\"error\":null}";
    // Every row is n digits in quotes, and a comma after all but the last.
    std::string out(head.size() + n * (n + 3) - 1 + kTail.size(), '\0');
    char* p = out.data();
    p = std::copy(head.begin(), head.end(), p);
    for (size_t y = 0; y < n; ++y) {
        if (y) *p++ = ',';
        *p++ = '"';
        // Modules are 0 or 1: eight at a time become '0' or '1' by one addition.
        const uint8_t* row = s.modules.data() + y * n;
        size_t x = 0;
        for (; x + 8 <= n; x += 8, p += 8) {
            uint64_t v;
            std::memcpy(&v, row + x, 8);
            v += 0x3030303030303030;
            std::memcpy(p, &v, 8);
        }
        for (; x < n; ++x) *p++ = char('0' + row[x]);
        *p++ = '"';
    }
    std::copy(kTail.begin(), kTail.end(), p);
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

}  // namespace ravn
