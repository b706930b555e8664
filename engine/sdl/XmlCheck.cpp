/*
 * Scans the text once from left to right, keeping a stack of the elements still open. Each '<' is
 * sorted by the characters after it, and its branch moves the position past the whole construct or
 * returns the first problem found. Start tags push their name, end tags must match the top, and a
 * clean end needs an empty stack and a root that was seen. Attribute syntax and entities are not
 * examined.
 */
#include "engine/sdl/XmlCheck.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace qf {

namespace {

// Bytes from 0x80 up count as name characters, so a UTF-8 name is read whole. The cast matters
// because isalnum is undefined for negative char values.
bool nameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

std::string xmlProblem(const std::string& text) {
    std::vector<std::string> open;
    bool rootSeen = false;
    size_t i = 0;
    auto line = [&](size_t at) {
        return std::to_string(1 +
                              std::count(text.begin(), text.begin() + long(std::min(at, text.size())), '\n'));
    };
    auto fail = [&](const std::string& what, size_t at) { return "line " + line(at) + ": " + what; };
    // Gives the position just past the end marker, or npos when it is missing.
    auto skipTo = [&](const char* end, size_t from) {
        size_t at = text.find(end, from);
        return at == std::string::npos ? std::string::npos : at + std::string(end).size();
    };
    while (i < text.size()) {
        if (text[i] != '<') {
            if (open.empty() && !std::isspace(static_cast<unsigned char>(text[i])))
                return fail("text outside the root element", i);
            ++i;
            continue;
        }
        size_t start = i;
        // Comments and CDATA must be tested before the general "<!" branch, which would end them
        // at their first '>'.
        if (text.compare(i, 4, "<!--") == 0) {
            // The search starts behind the opening marker, so "<!-->" does not close itself with
            // its own dashes.
            if ((i = skipTo("-->", i + 4)) == std::string::npos)
                return fail("a comment is not closed", start);
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            if ((i = skipTo("]]>", i + 9)) == std::string::npos)
                return fail("a CDATA section is not closed", start);
        } else if (text.compare(i, 2, "<?") == 0) {
            if ((i = skipTo("?>", i + 2)) == std::string::npos)
                return fail("a processing instruction is not closed", start);
        } else if (text.compare(i, 2, "<!") == 0) {
            if ((i = skipTo(">", i + 2)) == std::string::npos)
                return fail("a declaration is not closed", start);
        } else if (text.compare(i, 2, "</") == 0) {
            size_t n = i + 2;
            while (n < text.size() && nameChar(text[n])) ++n;
            std::string name = text.substr(i + 2, n - i - 2);
            while (n < text.size() && std::isspace(static_cast<unsigned char>(text[n]))) ++n;
            if (n >= text.size() || text[n] != '>')
                return fail("the end tag </" + name + " is not closed", start);
            // For "<a><b></a>" the stack is a, b when </a> arrives, so the message is "</a> does
            // not close <b>".
            if (open.empty() || open.back() != name)
                return fail(
                    "</" + name + "> does not close " + (open.empty() ? "anything" : "<" + open.back() + ">"),
                    start);
            open.pop_back();
            i = n + 1;
        } else {
            size_t n = i + 1;
            while (n < text.size() && nameChar(text[n])) ++n;
            std::string name = text.substr(i + 1, n - i - 1);
            if (name.empty()) return fail("a '<' that starts no tag", start);
            // An empty stack after a root was seen means that root has already closed.
            if (open.empty() && rootSeen) return fail("a second root element <" + name + ">", start);
            bool closed = false, selfClosing = false;
            while (n < text.size() && !closed) {
                char c = text[n];
                if (c == '"' || c == '\'') {
                    // A quoted value is skipped in one jump, so the '>' in t="x>y" does not end
                    // the tag.
                    size_t q = text.find(c, n + 1);
                    if (q == std::string::npos)
                        return fail("an attribute value of <" + name + "> is not closed", n);
                    n = q + 1;
                } else if (c == '>') {
                    closed = true;
                    ++n;
                } else if (c == '/' && n + 1 < text.size() && text[n + 1] == '>') {
                    closed = selfClosing = true;
                    n += 2;
                } else if (c == '<') {
                    // A '<' outside quotes means this tag was cut short; the line reported is
                    // where the tag began.
                    return fail("the tag <" + name + "> is not closed", start);
                } else {
                    ++n;
                }
            }
            if (!closed) return fail("the tag <" + name + "> is not closed", start);
            rootSeen = true;
            // A self-closing tag is never pushed, so <a/> alone is a complete document.
            if (!selfClosing) open.push_back(name);
            i = n;
        }
    }
    // The top of the stack is the innermost open element: "<a><b>" names b.
    if (!open.empty()) return "the element <" + open.back() + "> is not closed by the end of the file";
    if (!rootSeen) return "no root element";
    return {};
}

}  // namespace qf
