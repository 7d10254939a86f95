/*
 * Implements the allow-lists declared in scope.h. Address patterns are split by hand into scheme,
 * host glob, port and path glob. The address under test first meets cheap textual refusals (unsafe
 * characters, a '%' in the authority) and then goes through libcurl's parser, with schemes and
 * hosts compared in lower case. Path patterns are lists of segments, matched by backtracking
 * against a path that resolve_path has already made canonical. glob_match serves hosts, paths,
 * opaque parts and single path segments alike.
 */
#include "bridge/scope.h"

#include <curl/curl.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace ravn::host {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Glob over one string: '*' matches any run of characters, '?' one character.
bool glob_match(std::string_view pat, std::string_view s) {
    // star_p and star_i remember the last '*' and where in s it began; on a mismatch the star
    // takes one more character and matching resumes after it. For "a*c" against "abbc", 'c' fails
    // on 'b' twice, the star grows each time, and 'c' then matches the last character.
    size_t p = 0, i = 0, star_p = std::string_view::npos, star_i = 0;
    while (i < s.size()) {
        if (p < pat.size() && pat[p] == '*') {
            star_p = p++;
            star_i = i;
        } else if (p < pat.size() && (pat[p] == '?' || pat[p] == s[i])) {
            ++p;
            ++i;
        } else if (star_p != std::string_view::npos) {
            p = star_p + 1;
            i = ++star_i;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    // Only trailing stars may be left over, and the loop above skips them: "a*" matches "a", "a?"
    // does not.
    return p == pat.size();
}

// The scheme of an address (RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." )) in
// lower case, or empty.
std::string scheme_of(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        // The first character must be a letter; digits, '+', '-' and '.' are allowed only after
        // it, so "1http:x" has no scheme.
        bool ok =
            std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return {};
    }
    return lower(url.substr(0, colon));
}

constexpr long kAnyPort = -2;  // a pattern's port "*"

long default_port(std::string_view scheme) {
    if (scheme == "https") return 443;
    if (scheme == "http") return 80;
    // -1 for any other scheme: such an address then matches a pattern without a port only when it
    // names no port either.
    return -1;
}

bool has_unsafe_chars(std::string_view url) {
    for (unsigned char c : url) {
        // Any byte up to space, DEL or a backslash refuses the whole address; bytes above 0x7f
        // pass.
        if (c <= 0x20 || c == 0x7f || c == '\\') return true;
    }
    return false;
}

struct UrlParts {
    std::string scheme, host, path;
    long port = -1;
};

std::optional<UrlParts> parse_hierarchical(std::string_view url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> h(curl_url(), curl_url_cleanup);
    if (!h) return std::nullopt;
    std::string text(url);
    // CURLU_NON_SUPPORT_SCHEME lets schemes libcurl cannot fetch still parse, so the pattern alone
    // decides which schemes are allowed.
    if (curl_url_set(h.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    auto part = [&](CURLUPart what, unsigned flags = 0) -> std::optional<std::string> {
        char* v = nullptr;
        if (curl_url_get(h.get(), what, &v, flags) != CURLUE_OK || !v) return std::nullopt;
        std::string s(v);
        curl_free(v);
        return s;
    };
    // Any user name, password or login options in the address refuse it outright.
    if (part(CURLUPART_USER) || part(CURLUPART_PASSWORD) || part(CURLUPART_OPTIONS))
        return std::nullopt;
    UrlParts out;
    auto scheme = part(CURLUPART_SCHEME);
    auto host = part(CURLUPART_HOST);
    auto path = part(CURLUPART_PATH);
    if (!scheme || !host || !path) return std::nullopt;
    out.scheme = lower(*scheme);
    out.host = lower(*host);
    out.path = *path;
    if (auto port = part(CURLUPART_PORT)) {
        char* end = nullptr;
        out.port = std::strtol(port->c_str(), &end, 10);
        if (*end != '\0') return std::nullopt;
    } else {
        out.port = default_port(out.scheme);
    }
    return out;
}

// A '%' in the authority: libcurl decodes some of these and not others, so a host is only
// ever matched as written in plain characters.
bool encoded_authority(std::string_view url) {
    size_t start = url.find("://");
    if (start == std::string_view::npos) return false;
    std::string_view rest = url.substr(start + 3);
    return rest.substr(0, rest.find_first_of("/?#")).find('%') != std::string_view::npos;
}

}  // namespace

std::optional<UrlPattern> UrlPattern::parse(std::string_view pattern) {
    UrlPattern p;
    p.text_ = std::string(pattern);
    p.scheme_ = scheme_of(pattern);
    if (p.scheme_.empty()) return std::nullopt;
    std::string_view rest = pattern.substr(p.scheme_.size() + 1);
    if (rest.substr(0, 2) != "//") {
        // No "//" after the colon makes an opaque pattern such as "mailto:*", whose whole rest is
        // one glob.
        p.opaque_ = true;
        p.rest_ = std::string(rest);
        return p;
    }
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;  // the path part is required
    std::string_view authority = rest.substr(0, slash);
    p.rest_ = std::string(rest.substr(slash));
    // rfind takes the last colon, so the port is what follows it; "*" means any port, and an empty
    // or non-numeric port rejects the pattern.
    size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos) {
        std::string port(authority.substr(colon + 1));
        char* end = nullptr;
        p.port_ = port == "*" ? kAnyPort : std::strtol(port.c_str(), &end, 10);
        if (port.empty() || (end && *end != '\0')) return std::nullopt;
        authority = authority.substr(0, colon);
    } else {
        p.port_ = default_port(p.scheme_);
    }
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
    p.host_ = lower(authority);
    return p;
}

bool UrlPattern::matches(std::string_view url) const {
    if (url.empty() || has_unsafe_chars(url)) return false;
    std::string scheme = scheme_of(url);
    if (scheme != scheme_) return false;
    // Opaque patterns glob over everything after the colon, query included, without libcurl.
    if (opaque_) return glob_match(rest_, url.substr(scheme.size() + 1));
    if (encoded_authority(url)) return false;
    auto parts = parse_hierarchical(url);
    // A parse failure, or a port that differs while the pattern's port is not "*", fails; host and
    // path are then globbed separately, and the query and fragment are never looked at.
    if (!parts || parts->scheme != scheme_ || (port_ != kAnyPort && parts->port != port_))
        return false;
    return glob_match(host_, parts->host) && glob_match(rest_, parts->path);
}

UrlScope::UrlScope(const std::vector<std::string>& patterns) {
    for (const auto& s : patterns) {
        // Patterns that do not parse are dropped, so a bad entry allows nothing rather than
        // failing construction.
        if (auto p = UrlPattern::parse(s)) patterns_.push_back(std::move(*p));
    }
}

bool UrlScope::allows(std::string_view url) const {
    return std::any_of(patterns_.begin(), patterns_.end(),
                       [&](const UrlPattern& p) { return p.matches(url); });
}

static std::vector<std::string> split_segments(std::string_view path) {
    std::vector<std::string> out;
    size_t i = 0;
    // Runs up to size() inclusive so the last segment is taken; empty pieces are dropped, so
    // "/a//b/" gives ["a", "b"] and "/" gives none.
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        if (j > i) out.emplace_back(path.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

PathPattern PathPattern::literal(std::string_view absolute_path) {
    PathPattern p;
    // Literal segments compare with ==, so even a segment spelled "*" or "**" matches only itself.
    for (auto& s : split_segments(absolute_path)) p.segments_.push_back({std::move(s), false});
    return p;
}

PathPattern PathPattern::under(std::string_view base, std::string_view glob_suffix) {
    PathPattern p = literal(base);
    for (auto& s : split_segments(glob_suffix)) p.segments_.push_back({std::move(s), true});
    return p;
}

bool PathPattern::matches(std::string_view canonical_path) const {
    if (canonical_path.empty() || canonical_path[0] != '/') return false;
    std::vector<std::string> path = split_segments(canonical_path);
    // Backtracking over "**" segments; patterns are short.
    auto rec = [&](auto&& self, size_t pi, size_t si) -> bool {
        if (pi == segments_.size()) return si == path.size();
        const Segment& seg = segments_[pi];
        // A glob "**" tries consuming zero, one, two and more path segments: under("/home/u",
        // "**") gives [home, u, **], which matches "/home/u" with none and "/home/u/a/b" with two.
        if (seg.glob && seg.text == "**") {
            for (size_t k = si; k <= path.size(); ++k)
                if (self(self, pi + 1, k)) return true;
            return false;
        }
        if (si == path.size()) return false;
        bool ok = seg.glob ? glob_match(seg.text, path[si]) : seg.text == path[si];
        return ok && self(self, pi + 1, si + 1);
    };
    return rec(rec, 0, 0);
}

bool PathScope::allows(std::string_view canonical_path) const {
    return std::any_of(patterns_.begin(), patterns_.end(),
                       [&](const PathPattern& p) { return p.matches(canonical_path); });
}

std::optional<std::string> mailto_field_refused(std::string_view url) {
    if (scheme_of(url) != "mailto") return std::nullopt;
    size_t q = url.find('?');
    if (q == std::string_view::npos) return std::nullopt;
    std::string_view fields = url.substr(q + 1);
    auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    while (true) {
        // A field ends at '&', ';' or '?', so "?to=a?attach=f" splits into two fields.
        size_t end = fields.find_first_of("&;?");
        std::string_view field = fields.substr(0, end);
        if (!field.empty()) {
            std::string_view raw = field.substr(0, field.find('='));
            std::string name;
            for (size_t i = 0; i < raw.size(); ++i) {
                char c = raw[i];
                // Only a '%' followed by two hex digits is decoded; a short or broken escape stays
                // literal.
                if (c == '%' && i + 2 < raw.size() && hex(raw[i + 1]) && hex(raw[i + 2])) {
                    c = static_cast<char>(std::stoi(std::string(raw.substr(i + 1, 2)), nullptr, 16));
                    i += 2;
                } else if (c == '+') {
                    c = ' ';
                }
                // NUL bytes, written or decoded from "%00", are dropped, so "att%00ach" reads as
                // "attach".
                if (c != '\0') name += c;
            }
            name = lower(name);
            size_t a = name.find_first_not_of(" \t\r\n\v\f");
            size_t b = name.find_last_not_of(" \t\r\n\v\f");
            name = a == std::string::npos ? std::string() : name.substr(a, b - a + 1);
            // The name is returned decoded, lowered and trimmed; a field with an empty name, such
            // as "=x", is refused with an empty string.
            if (name != "to" && name != "cc" && name != "bcc" && name != "subject" && name != "body")
                return name;
        }
        if (end == std::string_view::npos) return std::nullopt;
        fields = fields.substr(end + 1);
    }
}

std::optional<std::string> resolve_path(std::string_view path) {
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string p(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    char buf[PATH_MAX];
    if (realpath(p.c_str(), buf)) return std::string(buf);
    // Not there yet: the folder must exist; the last name is kept as given.
    size_t slash = p.rfind('/');
    std::string name = p.substr(slash + 1);
    // A "." or ".." as the last name cannot be kept unresolved, so the path is refused.
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    // For "/x" the folder is "/" and the result is "/x"; a folder that does not exist makes
    // realpath fail and gives nothing.
    std::string dir = slash == 0 ? "/" : p.substr(0, slash);
    if (!realpath(dir.c_str(), buf)) return std::nullopt;
    std::string out(buf);
    if (out != "/") out += '/';
    return out + name;
}

}  // namespace ravn::host
