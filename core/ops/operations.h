// The table of core operations and the one dispatcher that the command line, the
// WebAssembly exports and the tests all call.
//
// Every operation takes text arguments (missing ones count as empty text, extra ones are
// ignored) and returns text (JSON or plain) or a boolean. Operations never throw and never
// fail on bad input: they fall back to defaults as their units describe. Every text answer
// is valid UTF-8: where an answer would carry argument bytes that are not UTF-8, each such
// byte is written as U+FFFD, in JSON (the writer's rule) and plain text (the table's) alike.
//
// One row per operation says everything about it: its name, its text arguments (their
// count is its arity), a one-line summary, for an operation that reads a request the record
// its one argument is read with (base/json.h: types, defaults, ranges, words), and the
// function that adapts the read arguments to its tool. The dispatcher reads the request
// with the row's record before the function runs, so the tool gets its values in range; the
// command line's help and its --FIELD VALUE options come from the same row.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/random.h"

namespace ravn {

// What an operation may ask of the platform: fresh randomness and the current year (read
// by the password check, once per loaded core).
struct Env {
    RandomSource& random;
    int (*current_year)();
};

enum class ResultKind { text, boolean };

struct OpResult {
    ResultKind kind = ResultKind::text;
    std::string text;  // the answer; "true" or "false" for booleans
    static OpResult of_text(std::string s) { return {ResultKind::text, std::move(s)}; }
    static OpResult of_bool(bool b) { return {ResultKind::boolean, b ? "true" : "false"}; }
};

using Args = std::span<const std::string_view>;
// The row's adapter: the text arguments, the request read with the row's record (an empty
// request for an operation without one) and the platform. The request is the call's own:
// a tool may wipe a secret in it.
using OpFn = OpResult (*)(Args args, Request& request, Env& env);

struct Operation {
    std::string_view name;
    size_t arity;                    // text arguments read: the words of usage
    std::span<const Field> request;  // the record argument 1 is read with; empty: none
    OpFn fn;
    // Help only, empty in the WebAssembly build (the page never shows it):
    std::string_view usage;    // the text arguments, one word each ("CODE [ALPHABET]")
    std::string_view summary;  // one line, ends with a full stop
};

// All operations, in a fixed order.
std::span<const Operation> operations();

// Finds an operation by exact name; nullptr when there is none.
const Operation* find_operation(std::string_view name);

// Runs one operation. Returns false (and leaves out untouched) for an unknown name.
bool call_operation(std::string_view name, Args args, Env& env, OpResult& out);

// The current year from the local calendar, read on the first call and kept.
int system_current_year();

// Argument i, or empty text when the caller passed fewer.
inline std::string_view arg(Args args, size_t i) { return i < args.size() ? args[i] : std::string_view{}; }

}  // namespace ravn
