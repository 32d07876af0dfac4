#pragma once
// What the search program writes for the scan library: one line per device with its
// name, vendor and model separated by tabs. A backslash, tab, carriage return or newline
// inside a field is written as \\, \t, \r or \n; the bytes are SANE's own (UTF-8).
#include <string>
#include <vector>

namespace DeviceLines {

constexpr int MaxDevices = 4096;
constexpr size_t FieldCount = 3;

// The search program's exit codes.
enum Exit { Listed = 0, SaneNotStarted = 1, NothingListed = 2, NotWritten = 3 };

inline std::string escaped(const char *text)
{
    std::string out;
    for (const char *c = text ? text : ""; *c; ++c) {
        switch (*c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += *c;
        }
    }
    return out;
}

inline std::string line(const char *name, const char *vendor, const char *model)
{
    return escaped(name) + '\t' + escaped(vendor) + '\t' + escaped(model) + '\n';
}

// The fields of one line given without its newline; false unless it holds exactly the
// fields and only the escapes above.
inline bool parse(const std::string &text, std::vector<std::string> &fields)
{
    fields.assign(1, std::string());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\t') {
            if (fields.size() == FieldCount)
                return false;
            fields.emplace_back();
            continue;
        }
        if (c == '\r' || c == '\n')
            return false;
        if (c == '\\') {
            if (++i == text.size())
                return false;
            switch (text[i]) {
            case '\\': c = '\\'; break;
            case 't': c = '\t'; break;
            case 'r': c = '\r'; break;
            case 'n': c = '\n'; break;
            default: return false;
            }
        }
        fields.back() += c;
    }
    return fields.size() == FieldCount;
}

} // namespace DeviceLines
