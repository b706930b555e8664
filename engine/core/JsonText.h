// Reading JSON text from content, input files and recordings: every failure of the JSON library, a number
// beyond a double's range and nesting deeper than a sane limit become one short message, never an abort.
#pragma once
#include <string>

#include "platform/Registry.h"

namespace qf {

// Deeper nesting is refused before the library sees it (its recursion would overflow the stack).
constexpr int kMaxJsonDepth = 256;

struct JsonProblem {
    int line = 0;      // from 1; 0 when not known
    std::string what;  // empty when the text parsed
};

// Parses `text` into `out`; on failure `out` is left alone.
JsonProblem parseJsonText(const std::string& text, Json& out);
// "NAME: line N: not valid JSON (...)", or "" when the text parsed.
std::string parseJsonNamed(const std::string& text, const std::string& name, Json& out);
// Reads and parses a whole file; "NAME: cannot open the file" when it cannot be read.
std::string readJsonFile(const std::string& path, const std::string& name, Json& out);

}  // namespace qf

namespace qf {

// The number as the float (int) it becomes, or `fallback` when it is no number or does not fit.
float checkedFloatOr(const Json& j, float fallback);
int checkedIntOr(const Json& j, int fallback);

}  // namespace qf
