// Opening links (the feedback mail) and escaping query values for them.
#pragma once
#include <string>
#include <string_view>

namespace qf {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Form encoding of a query value: letters, digits and the punctuation in `keep` kept, a space as "+",
    // every other byte (UTF-8 included) as %XX with capital hex digits. The feedback mail keeps no
    // punctuation at all (keep = "").
    static std::string escapeQuery(const std::string& value, std::string_view keep = "-_.~");
    // Hands a mailto:, https: or http: link to the system (headless: only records it). Any other scheme,
    // or a link with spaces or control characters, is refused with a warning. False when refused or when
    // the system could not open it.
    virtual bool open(const std::string& url) = 0;
};

}  // namespace qf
