/*
 * Parses JSON text and reports bad input as a line number and a short message instead of a library
 * exception. The nesting check runs before the parser, and each kind of exception is then turned
 * into a JsonProblem. The named and file versions wrap that result in one string, empty on
 * success. The number helpers at the end swap a ValueError for the caller's fallback.
 */
#include "engine/core/JsonText.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace qf {

namespace {

int lineAt(const std::string& text, size_t byte) {
    size_t upTo = std::min(byte, text.size());
    return 1 + int(std::count(text.begin(), text.begin() + long(upTo), '\n'));
}

// The first place where brackets nest deeper than the limit, or npos.
size_t tooDeep(const std::string& text) {
    // Brackets inside strings don't count, and an escaped quote doesn't end a string. Bracket
    // kinds are not matched here; the parser reports mismatches.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 256th open level passes; the 257th returns its own position.
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

// The library's messages start with "[json.exception.kind.N] "; the rest is what a reader needs.
std::string plainMessage(const char* what) {
    std::string s = what;
    if (!s.empty() && s[0] == '[') {
        size_t end = s.find("] ");
        if (end != std::string::npos) s = s.substr(end + 2);
    }
    // Long tokens are echoed by the library; a message stays one short line.
    if (s.size() > 160) s = s.substr(0, 157) + "...";
    return s;
}

}  // namespace

JsonProblem parseJsonText(const std::string& text, Json& out) {
    if (size_t at = tooDeep(text); at != std::string::npos)
        return {lineAt(text, at), "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
    try {
        // When parse throws, the assignment never happens, which is what leaves out untouched.
        out = Json::parse(text);
        return {};
    } catch (const Json::parse_error& e) {
        // The library counts bytes from 1, with 0 for unknown, while lineAt wants an offset from
        // 0.
        return {lineAt(text, e.byte == 0 ? 0 : e.byte - 1), plainMessage(e.what())};
    } catch (const Json::out_of_range& e) {
        // A number beyond a double's range: find its text to name the line.
        std::string msg = plainMessage(e.what());
        int line = 0;
        // The library quotes the number, as in '1e999'. If shortening cut off the closing quote,
        // both searches find the same one, the test below fails and the line stays 0, meaning
        // unknown.
        size_t open = msg.find('\'');
        size_t close = msg.rfind('\'');
        if (open != std::string::npos && close > open + 1) {
            size_t at = text.find(msg.substr(open + 1, close - open - 1));
            if (at != std::string::npos) line = lineAt(text, at);
        }
        return {line, msg};
    } catch (const Json::exception& e) {
        return {0, plainMessage(e.what())};
    }
}

std::string parseJsonNamed(const std::string& text, const std::string& name, Json& out) {
    JsonProblem p = parseJsonText(text, out);
    if (p.what.empty()) return {};
    std::string where = p.line > 0 ? name + ": line " + std::to_string(p.line) : name;
    return where + ": not valid JSON (" + p.what + ")";
}

std::string readJsonFile(const std::string& path, const std::string& name, Json& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return name + ": cannot open the file";
    std::ostringstream ss;
    // An empty file yields empty text, which the parser refuses, so it is reported as invalid
    // JSON.
    ss << in.rdbuf();
    return parseJsonNamed(ss.str(), name, out);
}

}  // namespace qf

namespace qf {

float checkedFloatOr(const Json& j, float fallback) {
    try {
        // Only ValueError leads to the fallback; another exception would pass through to the
        // caller.
        return checkedFloat(j);
    } catch (const ValueError&) {
        return fallback;
    }
}

int checkedIntOr(const Json& j, int fallback) {
    try {
        return checkedInt(j);
    } catch (const ValueError&) {
        return fallback;
    }
}

}  // namespace qf
