/*
 * Turns the command line's arguments into one operation call and its printed answer.
 * run_command_line picks help, version or an operation found by find_operation. For an operation
 * with a request record, request_from_options turns its options into compact JSON: it collects
 * each option's values per field, then checks and writes them through write_value in record order.
 * Otherwise the text arguments are passed on as given after an arity check. The help texts are
 * built from the same Operation and Field rows that the checks read, with columns padded to the
 * longest name.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/json.h"
#include "cli/sound_file.h"
#include "ravn_version.h"

namespace ravn {

namespace {

// Prefix of every refusal message and of each operation's usage line.
constexpr std::string_view kProgram = "ravn-core";

// Word shown in the help's type column; the return after the switch covers a value outside the
// listed enumerators.
std::string_view type_name(FieldType t) {
    switch (t) {
        case FieldType::unsigned32: return "unsigned";
        case FieldType::signed32: return "signed";
        case FieldType::boolean: return "boolean";
        case FieldType::text: return "text";
        case FieldType::list: return "list";
    }
    return "?";
}

// The default as a request would write it.
std::string default_text(const Field& f) {
    // A text default is quoted and escaped by append_json_string, so it reads as it would in
    // REQUEST_JSON; a list's default is always shown empty.
    switch (f.type) {
        case FieldType::unsigned32:
        case FieldType::signed32: return std::to_string(f.number);
        case FieldType::boolean: return f.flag ? "true" : "false";
        case FieldType::text: {
            std::string s;
            append_json_string(s, f.text);
            return s;
        }
        case FieldType::list: return "[]";
    }
    return {};
}

// The numbers a field's type can hold, narrowed by its declared range.
std::pair<int64_t, int64_t> number_bounds(const Field& f) {
    // Starts from the whole type: signed32 gives -2147483648..2147483647 and unsigned32 gives
    // 0..4294967295. A declared range only narrows this, so an unsigned field declared -5..100
    // yields 0..100, and a range never widens what the type holds.
    int64_t lo = f.type == FieldType::signed32 ? std::numeric_limits<int32_t>::min() : 0;
    int64_t hi = f.type == FieldType::signed32 ? std::numeric_limits<int32_t>::max()
                                               : std::numeric_limits<uint32_t>::max();
    if (f.has_range()) {
        lo = std::max(lo, f.lo);
        hi = std::min(hi, f.hi);
    }
    return {lo, hi};
}

// Wraps in double quotes without escaping, to show the offending text in messages.
std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Checks one option value against its field; on success writes it to w.
bool write_value(const Field& f, std::string_view value, JsonWriter& w, std::string& error) {
    // Messages name the option as it is typed, with its dashes.
    const std::string option = "--" + std::string(f.name);
    // A number's words are checked as written: "012" is not one of 12|15|18|21|24.
    if (f.type != FieldType::boolean && !f.allows(value)) {
        error = option + " must be one of " + std::string(f.choices) + ", not " + quoted(value);
        return false;
    }
    switch (f.type) {
        case FieldType::unsigned32:
        case FieldType::signed32: {
            // from_chars reads into int64_t, which is wider than either 32-bit type. A value such
            // as 4294967296 therefore still parses and is refused by the range test below, not as
            // "not a number".
            const auto [lo, hi] = number_bounds(f);
            int64_t n = 0;
            const char* end = value.data() + value.size();
            const auto [ptr, ec] = std::from_chars(value.data(), end, n);
            // All of the text must be digits with an optional leading minus. "5x" stops at x, so
            // ptr != end; "+5" and " 5" fail to parse; a value beyond int64_t sets an error code.
            // Each of these is refused as not a whole number.
            if (value.empty() || ptr != end || ec != std::errc{}) {
                error = option + " wants a whole number, not " + quoted(value);
                return false;
            }
            if (n < lo || n > hi) {
                error = option + " must be from " + std::to_string(lo) + " to " + std::to_string(hi) +
                        ", not " + std::string(value);
                return false;
            }
            w.value(n);
            return true;
        }
        case FieldType::boolean:
            // Booleans skip the choices test above and take only the exact lowercase words, so
            // "True" or "1" is refused.
            if (value != "true" && value != "false") {
                error = option + " is true or false, not " + quoted(value);
                return false;
            }
            w.value(value == "true");
            return true;
        case FieldType::text:
        // Text and list items are written as given; in this function their only check is the
        // choices test above.
        case FieldType::list: w.value(value); return true;
    }
    // Reached for a type outside the enumerators; it reports failure without setting error.
    return false;
}

// Linear search returning a pointer into record; request_from_options turns it back into an index
// by subtracting record.data().
const Field* find_field(std::span<const Field> record, std::string_view name) {
    for (const Field& f : record)
        if (f.name == name) return &f;
    return nullptr;
}

// Pads on the right up to width and never truncates, so a longer text pushes the next column out.
std::string pad(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

}  // namespace

// width is the longest operation name, and each name is padded two spaces beyond it so the
// summaries line up.
std::string command_line_help() {
    std::string h;
    h += "usage: ravn-core OPERATION [ARGUMENT...]\n";
    h += "       ravn-core OPERATION [--FIELD VALUE...]   (operations that read a request)\n";
    h += "       ravn-core OPERATION --help\n";
    h += "       ravn-core --version\n\n";
    h += "Runs one operation of the Ravn Generator core and prints its answer on one line.\n\n";
    h += "operations:\n";
    size_t width = 0;
    for (const auto& op : operations()) width = std::max(width, op.name.size());
    for (const auto& op : operations())
        h += "  " + pad(std::string(op.name), width + 2) + std::string(op.summary) + "\n";
    // The one command that reads a file rather than text (cli/sound_file.h).
    h += "\n  " + pad(std::string(kMorseListenCommand), width + 2) + std::string(kMorseListenSummary) + "\n";
    h += "\nExit status: 0 with an answer, 2 when the arguments are refused.\n";
    return h;
}

// An operation without a request record shows its usage text as the argument line. One with a
// record lists each field with its type, default, range and allowed words, aligned on the longest
// field name, with the type padded to 10 columns.
std::string operation_help(const Operation& op) {
    const std::string call = std::string(kProgram) + " " + std::string(op.name);
    std::string h = call + ": " + std::string(op.summary) + "\n\n";
    if (op.request.empty()) {
        h += "usage: " + call + (op.usage.empty() ? "" : " " + std::string(op.usage)) + "\n";
        return h;
    }
    const std::span<const Field> record = op.request;
    h += "usage: " + call + " [--FIELD VALUE]...\n";
    h += "       " + call + " REQUEST_JSON\n\n";
    h += "request fields (each option sets the field of the same name):\n";
    size_t width = 0;
    for (const Field& f : record) width = std::max(width, f.name.size());
    for (const Field& f : record) {
        std::string line = "  --" + pad(std::string(f.name), width + 2) +
                           pad(std::string(type_name(f.type)), 10) + "default " + default_text(f);
        if (f.has_range()) line += "  range " + std::to_string(f.lo) + ".." + std::to_string(f.hi);
        if (!f.choices.empty()) line += "  one of " + std::string(f.choices);
        h += line + "\n";
    }
    h += "\nBooleans: --NAME, --no-NAME or --NAME=true|false. Lists: one item per --NAME.\n";
    h += "Options outside a range or its words are refused; REQUEST_JSON is read as the\n";
    h += "program's screens send it (numbers clamped, other words read as the default).\n";
    return h;
}

// Works in two passes. The first reads every option and collects its values per field, refusing a
// bad shape, unknown name, missing value or repeat at once. The second writes the fields in record
// order and checks each value with write_value. For example, --tag=a --loud --tag b gives loud
// {"true"} and tag {"a","b"}, written in record order whatever the order on the line.
RequestFromOptions request_from_options(std::span<const Field> record,
                                        std::span<const std::string_view> options) {
    RequestFromOptions r;
    // Fields in record order, list items in the order given; a field given twice is refused
    // as the reader refuses a key given twice.
    std::vector<std::vector<std::string_view>> given(record.size());
    for (size_t i = 0; i < options.size(); ++i) {
        std::string_view o = options[i];
        // Bare words, "--" and "-x" are refused here; fewer than three characters cannot hold a
        // name after the dashes.
        if (o.size() < 3 || o.substr(0, 2) != "--") {
            r.error = "unexpected argument " + quoted(o) + " (options are written --FIELD VALUE)";
            return r;
        }
        o.remove_prefix(2);
        std::string_view name = o, value;
        bool has_value = false;
        // --NAME=VALUE carries its value inline and never consumes the next argument.
        if (const size_t eq = o.find('='); eq != std::string_view::npos) {
            name = o.substr(0, eq);
            value = o.substr(eq + 1);
            has_value = true;
        }
        const Field* f = find_field(record, name);
        bool negative = false;
        // --no-NAME is tried only after the exact name fails, only without =VALUE, and only for a
        // boolean field; --no-count for a number field ends as "unknown option --no-count".
        if (!f && name.substr(0, 3) == "no-" && !has_value) {
            f = find_field(record, name.substr(3));
            negative = f && f->type == FieldType::boolean;
            if (!negative) f = nullptr;
        }
        if (!f) {
            r.error = "unknown option --" + std::string(name);
            return r;
        }
        const size_t k = static_cast<size_t>(f - record.data());
        // A bare boolean takes no following argument, so in --loud 5 the 5 is then refused as an
        // unexpected argument.
        if (f->type == FieldType::boolean && !has_value) {
            value = negative ? "false" : "true";
        } else if (!has_value) {
            if (i + 1 >= options.size()) {
                r.error = "--" + std::string(name) + " needs a value";
                return r;
            }
            value = options[++i];
        }
        // Lists collect every occurrence in order. Any other field seen twice is refused,
        // including --loud followed by --no-loud.
        if (!given[k].empty() && f->type != FieldType::list) {
            r.error = "--" + std::string(f->name) + " is given twice";
            return r;
        }
        given[k].push_back(value);
    }
    JsonWriter w;
    w.begin_object();
    // Only given fields are written, so an empty option list yields {} and the defaults are left
    // to the request reader. A bad value returns here with r.ok still false, and the partial JSON
    // is dropped.
    for (size_t k = 0; k < record.size(); ++k) {
        if (given[k].empty()) continue;
        const Field& f = record[k];
        w.key(f.name);
        if (f.type == FieldType::list) w.begin_array();
        for (std::string_view v : given[k])
            if (!write_value(f, v, w, r.error)) return r;
        if (f.type == FieldType::list) w.end_array();
    }
    w.end_object();
    r.json = w.take();
    r.ok = true;
    return r;
}

// Decides in this order: no arguments (general help on err, status 2), --help or -h, --version,
// the operation name, the operation's own --help, then options or text arguments. The status stays
// kExitOk unless refuse sets kExitUsage.
CommandOutcome run_command_line(std::span<const std::string_view> args, Env& env) {
    CommandOutcome c;
    // Ends the message with a pointer to the relevant help, "(see ravn-core OPERATION --help)", or
    // "(see ravn-core --help)" when hint is empty, and returns a copy of c.
    auto refuse = [&](std::string message, std::string_view hint) {
        c.status = kExitUsage;
        c.err = std::string(kProgram) + ": " + message + "\n" + "(see " + std::string(kProgram) +
                (hint.empty() ? "" : " " + std::string(hint)) + " --help)\n";
        return c;
    };
    if (args.empty()) {
        c.status = kExitUsage;
        c.err = command_line_help();
        return c;
    }
    const std::string_view first = args[0];
    if (first == "--help" || first == "-h") {
        c.out = command_line_help();
        return c;
    }
    if (first == "--version") {
        c.out = "ravn-core " + std::string(kRavnVersion) + "\n";
        return c;
    }
    const Operation* op = find_operation(first);
    if (!op) return refuse("unknown operation " + quoted(first), "");
    std::span<const std::string_view> rest = args.subspan(1);
    if (!rest.empty() && (rest[0] == "--help" || rest[0] == "-h")) {
        c.out = operation_help(*op);
        return c;
    }
    std::vector<std::string_view> call(rest.begin(), rest.end());
    // Must outlive call, which keeps a view of it once the options have been turned into JSON.
    std::string request;
    // Options stand for the request only where the first argument is a request record; a
    // text argument such as the Morse code "-- ---" is passed on as written.
    if (!op->request.empty() && !rest.empty() && rest[0].substr(0, 2) == "--") {
        RequestFromOptions r = request_from_options(op->request, rest);
        if (!r.ok) return refuse(r.error, op->name);
        request = std::move(r.json);
        call.assign({request});
    } else if (rest.size() > op->arity) {
        return refuse(std::string(op->name) + " takes " + std::to_string(op->arity) + " argument" +
                          (op->arity == 1 ? "" : "s") + ", not " + std::to_string(rest.size()),
                      op->name);
    }
    OpResult result;
    // The result's text is printed with a newline, and the status is left at kExitOk whatever
    // call_operation returns.
    call_operation(op->name, call, env, result);
    c.out = result.text + "\n";
    return c;
}

}  // namespace ravn
