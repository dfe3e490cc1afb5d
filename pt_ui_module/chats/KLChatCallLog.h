#pragma once
// KLChatCallLog: the calls a chat view controller received, in order, one
// line each ("name(argument, ...)"), for the controllers whose drawing is
// not built yet: the chats controller and the tests read what reached them.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class KLChatCallLog {
public:
    void record(std::string_view name, std::initializer_list<std::string_view> arguments = {})
    {
        std::string line(name);
        line += '(';
        bool first = true;
        for (std::string_view argument : arguments) {
            if (!first)
                line += ", ";
            line += argument;
            first = false;
        }
        line += ')';
        lines_.push_back(std::move(line));
    }
    static std::string flag(bool value) { return value ? "YES" : "NO"; }
    static std::string number(int64_t value) { return std::to_string(value); }
    // The ids as one argument: "[a,b]".
    static std::string list(const std::vector<std::string>& ids)
    {
        std::string text = "[";
        for (size_t i = 0; i < ids.size(); ++i)
            text += (i ? "," : "") + ids[i];
        return text + "]";
    }

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view line) const
    {
        for (const std::string& each : lines_)
            if (each == line)
                return true;
        return false;
    }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};
