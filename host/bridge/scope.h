// Address and path scopes: the allow-lists that limit the HTTP client, the opener and the
// file-system service. Deny by default; a value is allowed when it matches one entry.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravn::host {

// An address pattern.
//   Hierarchical: "SCHEME://HOST[:PORT]/PATH", e.g. "https://*.googleapis.com/*".
//     The scheme and the port (the scheme's default when absent; "*" for any) compare
//     exactly; "*" in
//     HOST matches any run of host characters ("*.example.com" never matches
//     "example.com" nor "example.com.evil.test"); "*" in PATH matches any run of
//     characters, "/" included. The query and fragment of an address are not matched.
//   Opaque: "SCHEME:*" (mailto:, tel:): the scheme compares exactly, "*" the rest.
// Addresses are parsed by libcurl, the same parser that connects, with dot segments
// removed first. Addresses with user info, a backslash, white space or control characters,
// or a percent sign anywhere in the host part (an encoded name, separator or zone) never
// match.
class UrlPattern {
public:
    static std::optional<UrlPattern> parse(std::string_view pattern);
    bool matches(std::string_view url) const;
    const std::string& text() const { return text_; }

private:
    std::string text_;
    std::string scheme_;
    bool opaque_ = false;
    std::string host_;  // lower case glob
    long port_ = -1;
    std::string rest_;  // path glob, or the opaque part's glob
};

// A list of address patterns; empty allows nothing.
class UrlScope {
public:
    UrlScope() = default;
    explicit UrlScope(const std::vector<std::string>& patterns);  // invalid patterns are skipped
    bool allows(std::string_view url) const;

private:
    std::vector<UrlPattern> patterns_;
};

// The first field of a mailto: address that a mail link has no business carrying, or
// nothing. The query (after the first "?") is read as a mail program reads it: split at
// "&", ";" and any further "?", each name percent-decoded ("+" as a space), stripped of
// NUL characters, trimmed of blanks and line breaks, and compared without regard to case.
// Only "to", "cc", "bcc", "subject" and "body" pass; empty pieces ("a&&b") are skipped.
// Some mail programs attach the local file an "attach" field names, and others take
// header fields of their own, so everything else is refused. Not a mailto: address: nothing.
std::optional<std::string> mailto_field_refused(std::string_view url);

// A path pattern over '/'-separated segments. In a glob segment "*" matches any run of
// characters except "/" and "?" one character; a "**" segment matches any number of
// segments (none included). Literal patterns (folders from the environment, paths picked
// in a dialog) treat every character as itself.
class PathPattern {
public:
    static PathPattern literal(std::string_view absolute_path);
    // `base` literally, followed by the glob segments of `glob_suffix` (e.g. "**").
    static PathPattern under(std::string_view base, std::string_view glob_suffix);
    // Matches a path already made canonical by resolve_path.
    bool matches(std::string_view canonical_path) const;

private:
    struct Segment {
        std::string text;
        bool glob = false;
    };
    std::vector<Segment> segments_;
};

class PathScope {
public:
    void add(PathPattern p) { patterns_.push_back(std::move(p)); }
    bool allows(std::string_view canonical_path) const;

private:
    std::vector<PathPattern> patterns_;
};

// Makes an absolute path canonical: symbolic links and "." / ".." resolved by the file
// system. An existing path resolves completely; a path that does not exist yet resolves
// its folder (which must exist) and keeps its last name. Relative paths, empty paths,
// names "." or ".." at the end and embedded NUL characters give nothing.
std::optional<std::string> resolve_path(std::string_view path);

}  // namespace ravn::host
