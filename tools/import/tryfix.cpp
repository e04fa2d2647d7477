/*
 * Builds the option lists a refusal offers and turns them into text for a shell command line,
 * quoting only the values that need it.
 */
#include "tools/import/tryfix.h"

namespace {

// A value the shell passes as it stands, or in single quotes.
std::string shellword(const std::string& text) {
    bool plain = !text.empty();
    for (const char c : text) {
        // Bytes from 0x80 up count as plain, so UTF-8 text stays unquoted; the cast is needed
        // where char is signed.
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '/' ||
                          c == ':' || c == '=' || c == '+' || c == ',' ||
                          static_cast<unsigned char>(c) >= 0x80;
        plain = plain && safe;
    }
    if (plain) {
        return text;
    }
    std::string out = "'";
    for (const char c : text) {
        // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
        // escaped quote and reopens it: it's becomes 'it'\''s'.
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

} // namespace

importfix onefix(const std::string& name, const std::string& value) {
    importfix fix;
    fix.options.push_back({name, value});
    return fix;
}

importfix twofix(const std::string& name, const std::string& value, const std::string& name2,
                 const std::string& value2) {
    importfix fix = onefix(name, value);
    fix.options.push_back({name2, value2});
    return fix;
}

std::string fixtext(const importfix& fix) {
    std::string out;
    for (const importoption& option : fix.options) {
        out += (out.empty() ? "" : " ") + option.name;
        if (!option.value.empty()) {
            out += " " + shellword(option.value);
        }
    }
    return out;
}
