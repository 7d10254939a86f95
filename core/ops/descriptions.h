// What the command line says about each operation: a one-line summary, the names of its
// text arguments, and, for the operations whose first argument is a request, the record
// their tool reads it with. The record is the tool's own declaration (the one its reader
// uses), so the help and the checks of the command line cannot drift from the reading.
//
// One row per row of the operation table, in the same order (the tests hold them together).
#pragma once

#include <span>
#include <string_view>

#include "base/json.h"

namespace ravn {

struct OperationDescription {
    std::string_view name;
    std::string_view summary;             // one line, ends with a full stop
    std::string_view params;              // the text arguments for a usage line ("CODE ALPHABET")
    std::span<const Field> (*request)();  // the request record of argument 1; nullptr: none
};

// Every operation's description, in the order of operations().
std::span<const OperationDescription> operation_descriptions();

// The description of an operation by exact name; nullptr when there is none.
const OperationDescription* find_description(std::string_view name);

}  // namespace ravn
