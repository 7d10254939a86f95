// The permission table and its scopes, as allowed and refused calls.
#include "bridge/permissions.h"

#include <chrono>
#include <filesystem>
#include <set>

#include "bridge/commands.h"
#include "test_util.h"

namespace ravn::host {
namespace {

using json = nlohmann::ordered_json;
using testing::TempDir;
using testing::write_text;

// Builds a fresh tree in a temporary folder for each test. Documents holds files at two depths,
// and a folder named outside holds files that must stay unreachable. Two links sit inside
// Documents and point out of it, so a check that compared path text alone would let them through.
class PermissionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // docs and outside are plain strings, so later lines build paths by appending "/name" text
        // to them instead of joining filesystem paths.
        docs = tmp / "Documents";
        outside = tmp / "outside";
        // create_directories makes sub and sub/deeper in one call; "documents depth" reads a file
        // two levels down and "new file" writes into sub.
        std::filesystem::create_directories(docs + "/sub/deeper");
        std::filesystem::create_directories(outside);
        write_text(docs + "/a.json", "{}");
        write_text(docs + "/sub/deeper/b.json", "{}");
        // secret.json is the file that the traversal and link rows try to reach from inside
        // Documents.
        write_text(outside + "/secret.json", "{}");
        write_text(outside + "/[x]*.json", "{}");  // a picked name full of glob characters
        // ab.json is a sibling of the picked file. The "picked name is no pattern" and "picked
        // file's folder" rows expect such siblings to stay refused, so granting one picked file
        // must not widen to its folder or to names that its glob characters would match.
        write_text(outside + "/ab.json", "{}");
        // docs/escape/secret.json looks as if it lies inside Documents, but it names
        // outside/secret.json. The "folder link escape" and "write through folder link" rows
        // expect refusal, so the scope check must follow links before comparing.
        std::filesystem::create_directory_symlink(outside, docs + "/escape");
        // The same trick with a file link: innocent.json sits directly in Documents and leads to
        // secret.json.
        std::filesystem::create_symlink(outside + "/secret.json", docs + "/innocent.json");
    }
    // Google Test makes a new fixture object for each TEST_F, so every test gets its own temporary
    // folder and its own links.
    TempDir tmp;
    std::string docs, outside;
};

// A phone host's table: the desktop's, with the Documents route.
PermissionData phone_data(const std::string& documents) {
    // Starting from the desktop table keeps the two tables alike, so the phone table differs only
    // in its Documents route.
    PermissionData d = app_permission_data();
    d.documents_route = documents;
    return d;
}

// One call and its expected outcome. label is the window the call comes from, cmd and args are
// what check_call receives, and allowed is the expected verdict. error_part is searched for only
// when allowed is false.
struct Case {
    const char* what;
    std::string label;
    std::string cmd;
    json args;
    bool allowed;
    const char* error_part;  // a part of the refusal text
};

TEST_F(PermissionsTest, AllowsAndRefusesCalls) {
    // Documents is the temporary docs folder, so every file row below is judged against the tree
    // that SetUp built.
    Permissions p(phone_data(docs));
    // resolve_path is given a file that SetUp created, so the dereference has a value to read. The
    // grant is for reading only, and only the "picked file" row reads it.
    p.grant_picked_path(*resolve_path(outside + "/[x]*.json"), FileAccess::read);
    // The expected texts show two kinds of refusal. A missing right quotes the right's name, as in
    // "missing right shell:allow-execute", and a right whose scope does not cover the argument
    // says "outside the scope of" that right. error_part therefore tells which check refused the
    // call. "empty label" and "other window" show that a call from any window but main is refused
    // before its arguments are looked at.
    const Case cases[] = {
        // Rights by window and operation.
        {"store load", "main", "store.load", {{"path", "ravn.json"}}, true, ""},
        {"store save", "main", "store.save", {{"handle", 1}}, true, ""},
        {"sign-in listener", "main", "oauth_listen", json::object(), true, ""},
        {"file dialog", "main", "dialog.open", json::object(), true, ""},
        {"message box", "main", "dialog.message", json::object(), false,
         "missing right dialog:allow-message"},
        {"confirm box", "main", "dialog.confirm", json::object(), false, "dialog:allow-confirm"},
        {"shell command", "main", "shell.execute", json::object(), false,
         "missing right shell:allow-execute"},
        {"other window",
         "settings",
         "store.load",
         {{"path", "ravn.json"}},
         false,
         "window \"settings\""},
        {"empty label", "", "app.version", json::object(), false, "app:allow-version"},

        // File system: Documents at any depth, nothing outside.
        {"documents file", "main", "fs.read_text_file", {{"path", docs + "/a.json"}}, true, ""},
        {"documents depth",
         "main",
         "fs.read_text_file",
         {{"path", docs + "/sub/deeper/b.json"}},
         true,
         ""},
        {"new file", "main", "fs.write_text_file", {{"path", docs + "/sub/new.json"}}, true, ""},
        {"base folder",
         "main",
         "fs.write_text_file",
         {{"path", "export.json"}, {"baseDir", "Document"}},
         true,
         ""},
        {"base folder, absolute",
         "main",
         "fs.write_text_file",
         {{"path", outside + "/x.json"}, {"baseDir", "Document"}},
         false,
         "outside the scope of fs:allow-write-text-file"},
        {"base folder, traversal",
         "main",
         "fs.write_text_file",
         {{"path", "../outside/x.json"}, {"baseDir", "Document"}},
         false,
         "outside the scope"},
        {"unknown base folder",
         "main",
         "fs.write_text_file",
         {{"path", "x.json"}, {"baseDir", "Home"}},
         false,
         "base folder"},
        {"traversal",
         "main",
         "fs.read_text_file",
         {{"path", docs + "/../outside/secret.json"}},
         false,
         "outside the scope of fs:allow-read-text-file"},
        {"traversal in new name",
         "main",
         "fs.write_text_file",
         {{"path", docs + "/sub/../../outside/new.json"}},
         false,
         "outside the scope"},
        {"folder link escape",
         "main",
         "fs.read_text_file",
         {{"path", docs + "/escape/secret.json"}},
         false,
         "outside the scope"},
        {"write through folder link",
         "main",
         "fs.write_text_file",
         {{"path", docs + "/escape/new.json"}},
         false,
         "outside the scope"},
        {"file link escape",
         "main",
         "fs.read_text_file",
         {{"path", docs + "/innocent.json"}},
         false,
         "outside the scope"},
        {"relative path",
         "main",
         "fs.read_text_file",
         {{"path", "a.json"}},
         false,
         "outside the scope"},
        {"missing folder",
         "main",
         "fs.write_text_file",
         {{"path", docs + "/nope/x.json"}},
         false,
         "outside the scope"},
        {"no path", "main", "fs.read_text_file", json::object(), false, "outside the scope"},
        {"outside",
         "main",
         "fs.read_text_file",
         {{"path", "/etc/passwd"}},
         false,
         "outside the scope"},
        {"picked file", "main", "fs.read_text_file", {{"path", outside + "/[x]*.json"}}, true, ""},
        {"picked name is no pattern",
         "main",
         "fs.read_text_file",
         {{"path", outside + "/ab.json"}},
         false,
         "outside the scope"},
        {"picked name is no pattern 2",
         "main",
         "fs.read_text_file",
         {{"path", outside + "/x.json"}},
         false,
         "outside the scope"},
        {"picked file's folder",
         "main",
         "fs.read_text_file",
         {{"path", outside + "/secret.json"}},
         false,
         "outside the scope"},

        // HTTP client: https on Google's API hosts only.
        {"drive api",
         "main",
         "http.fetch",
         {{"url", "https://www.googleapis.com/drive/v3/files?q=x"}},
         true,
         ""},
        {"upload host",
         "main",
         "http.fetch",
         {{"url", "https://content.googleapis.com/upload/drive/v3/files"}},
         true,
         ""},
        {"token host",
         "main",
         "http.fetch",
         {{"url", "https://oauth2.googleapis.com/token"}},
         true,
         ""},
        {"explicit default port",
         "main",
         "http.fetch",
         {{"url", "https://www.googleapis.com:443/x"}},
         true,
         ""},
        {"upper case host",
         "main",
         "http.fetch",
         {{"url", "https://WWW.GoogleApis.com/x"}},
         true,
         ""},
        {"plain http",
         "main",
         "http.fetch",
         {{"url", "http://www.googleapis.com/drive/v3/files"}},
         false,
         "outside the scope of http:allow-fetch"},
        {"other port",
         "main",
         "http.fetch",
         {{"url", "https://www.googleapis.com:8443/x"}},
         false,
         "outside the scope"},
        {"look-alike suffix",
         "main",
         "http.fetch",
         {{"url", "https://www.googleapis.com.evil.test/x"}},
         false,
         "outside the scope"},
        {"look-alike prefix",
         "main",
         "http.fetch",
         {{"url", "https://evilgoogleapis.com/x"}},
         false,
         "outside the scope"},
        {"bare domain",
         "main",
         "http.fetch",
         {{"url", "https://googleapis.com/x"}},
         false,
         "outside the scope"},
        {"user info",
         "main",
         "http.fetch",
         {{"url", "https://www.googleapis.com@evil.test/x"}},
         false,
         "outside the scope"},
        {"user info inside scope",
         "main",
         "http.fetch",
         {{"url", "https://user@www.googleapis.com/x"}},
         false,
         "outside the scope"},
        {"backslash",
         "main",
         "http.fetch",
         {{"url", "https://evil.test\\@www.googleapis.com/x"}},
         false,
         "outside the scope"},
        {"fragment trick",
         "main",
         "http.fetch",
         {{"url", "https://evil.test#.googleapis.com/x"}},
         false,
         "outside the scope"},
        {"other host",
         "main",
         "http.fetch",
         {{"url", "https://example.com/"}},
         false,
         "outside the scope"},
        {"no url", "main", "http.fetch", json::object(), false, "outside the scope"},
        // Literal addresses, a trailing dot, percent-encoded hosts and separators, data:.
        {"IPv4 literal",
         "main",
         "http.fetch",
         {{"url", "https://142.250.74.10/drive/v3/files"}},
         false,
         "outside the scope"},
        {"IPv4 in hexadecimal",
         "main",
         "http.fetch",
         {{"url", "https://0x8e.0xfa.0x4a.0xa/drive/v3/files"}},
         false,
         "outside the scope"},
        {"IPv6 loopback", "main", "http.fetch", {{"url", "https://[::1]/x"}}, false, "outside"},
        // Only the window tests' program lets its page reach a stand-in on this machine.
        {"plain HTTP to the loopback address",
         "main",
         "http.fetch",
         {{"url", "http://127.0.0.1:47613/token"}},
         false,
         "outside the scope"},
        {"IPv6 literal",
         "main",
         "http.fetch",
         {{"url", "https://[2607:f8b0:4004:c1b::5f]/drive/v3/files"}},
         false,
         "outside the scope"},
        {"IPv4-mapped IPv6",
         "main",
         "http.fetch",
         {{"url", "https://[::ffff:142.250.74.10]/x"}},
         false,
         "outside the scope"},
        {"trailing dot",
         "main",
         "http.fetch",
         {{"url", "https://www.googleapis.com./drive/v3/files"}},
         false,
         "outside the scope"},
        {"trailing dot after a look-alike",
         "main",
         "http.fetch",
         {{"url", "https://www.googleapis.com.evil.test./x"}},
         false,
         "outside the scope"},
        {"percent-encoded dots",
         "main",
         "http.fetch",
         {{"url", "https://www%2egoogleapis%2ecom/x"}},
         false,
         "outside the scope"},
        {"percent-encoded slash in the host",
         "main",
         "http.fetch",
         {{"url", "https://evil.test%2f.googleapis.com/x"}},
         false,
         "outside the scope"},
        {"percent-encoded hash in the host",
         "main",
         "http.fetch",
         {{"url", "https://evil.test%23.googleapis.com/x"}},
         false,
         "outside the scope"},
        {"percent-encoded at sign in the host",
         "main",
         "http.fetch",
         {{"url", "https://evil.test%40www.googleapis.com/x"}},
         false,
         "outside the scope"},
        {"percent-encoded at sign before the host",
         "main",
         "http.fetch",
         {{"url", "https://www.googleapis.com%40evil.test/x"}},
         false,
         "outside the scope"},
        {"percent-encoded colon and port",
         "main",
         "http.fetch",
         {{"url", "https://www.googleapis.com%3a8443/x"}},
         false,
         "outside the scope"},
        {"percent-encoded path stays on the host",
         "main",
         "http.fetch",
         {{"url", "https://www.googleapis.com/drive%2f..%2fv3/files"}},
         true,
         ""},
        {"data address",
         "main",
         "http.fetch",
         {{"url", "data:text/plain,https://www.googleapis.com/"}},
         false,
         "outside the scope"},

        // Opener: web, mail and phone addresses; nothing that runs or reads locally.
        {"sign-in page",
         "main",
         "opener.open_url",
         {{"url", "https://accounts.google.com/o/oauth2/v2/auth?x=1"}},
         true,
         ""},
        {"search",
         "main",
         "opener.open_url",
         {{"url", "https://www.google.com/search?q=luna"}},
         true,
         ""},
        {"any https", "main", "opener.open_url", {{"url", "https://example.org/page"}}, true, ""},
        {"any http",
         "main",
         "opener.open_url",
         {{"url", "http://example.org:8080/page"}},
         true,
         ""},
        {"mail", "main", "opener.open_url", {{"url", "mailto:someone@example.org"}}, true, ""},
        {"phone", "main", "opener.open_url", {{"url", "tel:+380441234567"}}, true, ""},
        {"local file",
         "main",
         "opener.open_url",
         {{"url", "file:///etc/passwd"}},
         false,
         "outside the scope of opener:allow-open-url"},
        {"script address",
         "main",
         "opener.open_url",
         {{"url", "javascript:alert(1)"}},
         false,
         "outside the scope"},
        {"app scheme",
         "main",
         "opener.open_url",
         {{"url", "ravn://localhost/index.html"}},
         false,
         "outside the scope"},
        {"ftp",
         "main",
         "opener.open_url",
         {{"url", "ftp://example.org/x"}},
         false,
         "outside the scope"},
        {"data page",
         "main",
         "opener.open_url",
         {{"url", "data:text/html,<script>alert(1)</script>"}},
         false,
         "outside the scope"},
        {"data page in base64",
         "main",
         "opener.open_url",
         {{"url", "data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg=="}},
         false,
         "outside the scope"},
        {"data upper case",
         "main",
         "opener.open_url",
         {{"url", "DATA:text/html,x"}},
         false,
         "outside the scope"},
        {"https to an IPv6 literal",
         "main",
         "opener.open_url",
         {{"url", "https://[::1]:8443/"}},
         true,
         ""},
        {"https with a trailing dot",
         "main",
         "opener.open_url",
         {{"url", "https://example.org./"}},
         true,
         ""},
        {"mail with a subject",
         "main",
         "opener.open_url",
         {{"url", "mailto:someone@example.org?subject=attach%20this&body=attachment"}},
         true,
         ""},
        // Some mail programs attach the local file an attach parameter names.
        {"mail attaching a file",
         "main",
         "opener.open_url",
         {{"url", "mailto:someone@example.org?attach=/home/user/.ssh/id_rsa"}},
         false,
         "attach"},
        {"mail attachment, mixed case",
         "main",
         "opener.open_url",
         {{"url", "mailto:someone@example.org?subject=hi&AttachMent=file:///etc/passwd"}},
         false,
         "attach"},
        {"mail attach upper case scheme",
         "main",
         "opener.open_url",
         {{"url", "MAILTO:someone@example.org?ATTACH=%2Fetc%2Fpasswd"}},
         false,
         "attach"},
        {"mail attach, percent-encoded name",
         "main",
         "opener.open_url",
         {{"url", "mailto:someone@example.org?%61ttach=/etc/passwd"}},
         false,
         "attach"},
        {"mail attach without a value",
         "main",
         "opener.open_url",
         {{"url", "mailto:someone@example.org?body=x&attach"}},
         false,
         "attach"},
        {"mail attach after a second question mark",
         "main",
         "opener.open_url",
         {{"url", "mailto:someone@example.org?subject=x?attach=/etc/passwd"}},
         false,
         "attach"},
        // Read as a mail program reads the query: fields split at "&" and ";", names
        // decoded, trimmed, case-folded and stripped of NULs; only the fields of a mail
        // link (to, cc, bcc, subject, body) pass.
        {"mail with every allowed field",
         "main",
         "opener.open_url",
         {{"url", "mailto:a@example.org?To=b@example.org&cc=c@example.org;BCC=d@example.org&"
                  "%73ubject=hi&body=line%0Aattach=x&&"}},
         true,
         ""},
        {"mail attach after a semicolon",
         "main",
         "opener.open_url",
         {{"url", "mailto:a@example.org?subject=x;attach=/etc/passwd"}},
         false,
         "attach"},
        {"mail attach with a NUL in its name",
         "main",
         "opener.open_url",
         {{"url", "mailto:a@example.org?attach%00=/etc/passwd"}},
         false,
         "attach"},
        {"mail attach after a plus",
         "main",
         "opener.open_url",
         {{"url", "mailto:a@example.org?+attach=/etc/passwd"}},
         false,
         "attach"},
        {"mail attach with encoded blanks",
         "main",
         "opener.open_url",
         {{"url", "mailto:a@example.org?%20%09attach%0D=/etc/passwd"}},
         false,
         "attach"},
        {"mail with an unknown field",
         "main",
         "opener.open_url",
         {{"url", "mailto:a@example.org?x-mailer-file=/etc/passwd"}},
         false,
         "x-mailer-file"},
        {"mail with a nameless field",
         "main",
         "opener.open_url",
         {{"url", "mailto:a@example.org?=/etc/passwd"}},
         false,
         "mail"},
        {"space inside",
         "main",
         "opener.open_url",
         {{"url", "https://example.org/a b"}},
         false,
         "outside the scope"},
    };
    // Each row runs on the same Permissions object. None of the rows grants anything, so the order
    // of the rows does not matter.
    for (const Case& c : cases) {
        CallCheck r = check_call(p, c.label, c.cmd, c.args);
        // Streaming what and the refusal text into the expectation makes a failing row name itself
        // in the test output.
        EXPECT_EQ(r.allowed, c.allowed) << c.what << ": " << r.error;
        // Allowed rows carry an empty error_part and an empty refusal, so the text is checked only
        // for refused rows.
        if (!c.allowed)
            EXPECT_NE(r.error.find(c.error_part), std::string::npos) << c.what << ": " << r.error;
    }
}

// Besides the verdict, check_call returns the path that the file command will act on. It is
// resolved, not the text the page sent.
TEST_F(PermissionsTest, FileCallsCarryTheResolvedPath) {
    Permissions p(phone_data(docs));
    // The expected paths are built from the resolved Documents folder, not from docs. The
    // comparison then holds even where the temporary folder's own path goes through a link.
    std::string real_docs = *resolve_path(docs);
    // The "." and ".." segments collapse: sub/./deeper/../deeper/b.json becomes sub/deeper/b.json
    // under the resolved Documents folder.
    EXPECT_EQ(check_call(p, "main", "fs.read_text_file",
                         {{"path", docs + "/sub/./deeper/../deeper/b.json"}})
                  .resolved_path,
              real_docs + "/sub/deeper/b.json");
    // A relative path with baseDir "Document" is placed under Documents. e.json does not exist
    // yet, so resolving a name for a new file must work from its existing parent folder.
    EXPECT_EQ(
        check_call(p, "main", "fs.write_text_file", {{"path", "e.json"}, {"baseDir", "Document"}})
            .resolved_path,
        real_docs + "/e.json");
}

TEST_F(PermissionsTest, DocumentsFolderReachedThroughALink) {
    // A Documents folder that is itself a link still grants what lies inside it.
    std::string link = tmp / "DocsLink";
    // The link is made beside Documents in the temporary folder, so it is not itself under the
    // Documents route.
    std::filesystem::create_directory_symlink(docs, link);
    // The table gets the link, not the real folder, as its Documents route.
    Permissions p(phone_data(link));
    // a.json is reached through the link named in the table and is allowed.
    EXPECT_TRUE(check_call(p, "main", "fs.read_text_file", {{"path", link + "/a.json"}}).allowed);
    // A folder link inside the linked Documents folder still leads outside, and resolving it still
    // refuses the call.
    EXPECT_FALSE(
        check_call(p, "main", "fs.read_text_file", {{"path", link + "/escape/secret.json"}})
            .allowed);
}

// The microphone: only sound, only right after the page asked, once per ask, and only
// where the table allows it at all.
TEST(Capture, MicrophoneOnlyRightAfterTheAsk) {
    using clock = std::chrono::steady_clock;
    // t0 is the clock's zero point; only the distance of each capture from t0 matters.
    const clock::time_point t0{};
    // later(s) is s seconds after the ask. The rows use 1, 30 and 31 seconds: 30 is still allowed
    // and 31 is refused, so the window closes after 30 seconds and includes its end.
    const auto later = [&](int s) { return t0 + std::chrono::seconds(s); };
    // table sets PermissionData::microphone, asked decides whether expect_microphone is called at
    // t0, audio and video are the request, and after_s is when take_capture runs.
    struct Row {
        const char* what;
        bool table, asked, audio, video;
        int after_s;
        bool allowed;
    };
    const Row rows[] = {
        {"sound, just asked", true, true, true, false, 1, true},
        {"sound, at the end of the window", true, true, true, false, 30, true},
        {"sound, asked too long ago", true, true, true, false, 31, false},
        {"sound, never asked", true, false, true, false, 1, false},
        {"camera", true, true, false, true, 1, false},
        {"sound and camera", true, true, true, true, 1, false},
        {"a table without the microphone", false, true, true, false, 1, false},
    };
    // Each row gets its own Permissions object, so an ask made in one row cannot be used up or
    // left over by another.
    for (const Row& r : rows) {
        // A default table with only the microphone flag set, so the last row shows the flag alone
        // decides "a table without the microphone".
        PermissionData data;
        data.microphone = r.table;
        Permissions p(data);
        if (r.asked) p.expect_microphone(t0);
        // take_capture is handed the time instead of reading the clock, so the 30-second edge can
        // be tested exactly.
        EXPECT_EQ(p.take_capture(r.audio, r.video, later(r.after_s)), r.allowed) << r.what;
    }
    // One ask, one capture; a refused request uses the ask up too.
    Permissions p(app_permission_data());
    // The desktop table must allow the microphone, or the first capture below would be refused.
    p.expect_microphone(t0);
    EXPECT_TRUE(p.take_capture(true, false, later(1)));
    // The second request is still inside the 30 seconds, but the one ask was used by the capture
    // before it.
    EXPECT_FALSE(p.take_capture(true, false, later(2)));
    // A fresh ask at t0 makes a new window available.
    p.expect_microphone(t0);
    // Sound with camera is refused, and this refusal uses up the ask.
    EXPECT_FALSE(p.take_capture(true, true, later(1)));
    // This sound-only request falls inside the window and would have been allowed, but the refused
    // request before it took the ask.
    EXPECT_FALSE(p.take_capture(true, false, later(1)));
}

// right_for turns "service.operation" into "service:allow-operation", with the operation's
// underscores turned into hyphens. For example, fs.write_text_file gives fs:allow-write-text-file.
// A name without a dot, such as oauth_listen, gives allow-oauth-listen. window_state keeps its
// underscore because only the operation part is hyphenated.
TEST(RightNames, FollowServiceAndOperation) {
    const std::pair<const char*, const char*> cases[] = {
        {"store.load", "store:allow-load"},
        {"fs.write_text_file", "fs:allow-write-text-file"},
        {"oauth_listen", "allow-oauth-listen"},
        {"window_state.filename", "window_state:allow-filename"},
    };
    // The structured binding takes each pair by value, which copies only two string pointers.
    for (auto [cmd, right] : cases) EXPECT_EQ(Permissions::right_for(cmd), right) << cmd;
}

// A right with no command behind it would only widen what a compromised page could reach.
TEST(CommandTable, EveryGrantedRightNamesACommand) {
    // Checks the desktop table; granted() lists the rights it hands out.
    Permissions p(app_permission_data());
    for (const std::string& right : p.granted()) {
        bool found = false;
        // A plain scan of the command table: a right passes if at least one command names it.
        for (const Command& c : commands()) found = found || c.right == right;
        EXPECT_TRUE(found) << right << " is granted, but no command needs it";
    }
}

// Checks that the command table stays consistent with itself and with the naming rule.
TEST(CommandTable, RowsAreUniqueFollowTheNamingAndHaveHandlers) {
    // The set holds string_views into the command table's names, which stay valid while commands()
    // is in use.
    std::set<std::string_view> names;
    for (const Command& c : commands()) {
        // insert reports false for a name it already holds, so a repeated command name fails here.
        EXPECT_TRUE(names.insert(c.name).second) << c.name << " twice";
        // Every command's right must equal the name derived from the command. The table and
        // right_for therefore cannot drift apart.
        EXPECT_EQ(c.right, Permissions::right_for(c.name)) << c.name;
        EXPECT_NE(c.handler, nullptr) << c.name;
        // Comparing addresses shows that find_command returns the table's own row, not a copy or
        // another row with the same name.
        EXPECT_EQ(find_command(c.name), &c);
    }
    // An unknown name yields nullptr, not an error.
    EXPECT_EQ(find_command("store.reset"), nullptr);
}

// The scope kind decides which argument check_call judges: the URL for http.fetch and
// opener.open_url, the path for the fs commands. store.set has none, so any arguments pass once
// the right is held.
TEST(CommandTable, ScopedCommandsCarryTheirScope) {
    const std::pair<const char*, ScopeKind> cases[] = {
        {"http.fetch", ScopeKind::http_url},       {"opener.open_url", ScopeKind::opener_url},
        {"fs.read_text_file", ScopeKind::fs_read}, {"fs.write_text_file", ScopeKind::fs_write},
        {"fs.write_file", ScopeKind::fs_write},    {"store.set", ScopeKind::none},
    };
    for (auto [name, scope] : cases) {
        const Command* c = find_command(name);
        // ASSERT ends this test before a missing command would be dereferenced on the next line.
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->scope, scope) << name;
    }
}

// PathPattern::under joins a literal base folder with a glob. "*" and "?" stay within one path
// segment, and "?" matches exactly one character. "**" matches the base itself and any depth below
// it, but not /dx, which only shares the base's letters. With an empty glob only the base itself
// matches, and a "*" in the base is an ordinary character.
TEST(PathPatterns, StarStaysInsideOneSegment) {
    const struct {
        const char* base;
        const char* glob;
        const char* path;
        bool match;
    } cases[] = {
        {"/d", "*.json", "/d/a.json", true},
        {"/d", "*.json", "/d/sub/a.json", false},
        {"/d", "**", "/d", true},
        {"/d", "**", "/d/x/y/z", true},
        {"/d", "**", "/dx/y", false},
        {"/d", "**/*.json", "/d/x/y/a.json", true},
        {"/d", "**/*.json", "/d/x/y/a.txt", false},
        {"/d", "?.json", "/d/a.json", true},
        {"/d", "?.json", "/d/ab.json", false},
        {"/d*", "", "/dx", false},  // the base is literal
        {"/d*", "", "/d*", true},
    };
    for (const auto& c : cases) {
        // The message names base, glob and path, so a failing row can be found among the eleven.
        EXPECT_EQ(PathPattern::under(c.base, c.glob).matches(c.path), c.match)
            << c.base << " " << c.glob << " " << c.path;
    }
}

}  // namespace
}  // namespace ravn::host
