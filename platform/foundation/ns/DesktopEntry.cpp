/*
 * Turns the text of a desktop entry into a checked DesktopEntry, then answers from the stored
 * strings which program it names and which arguments open a file. read() bounds the size and hands
 * the text to parse(), which undoes the value escapes and checks groups and keys. The Exec string
 * is stored unsplit: splitCommandLine() undoes its quoting when executablePath() or
 * commandLineForFile() is called, so a malformed command line surfaces there and not while
 * parsing. Programs are looked up afresh by findExecutable(), so those answers follow the current
 * PATH and file system.
 */
#include "ns/DesktopEntry.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace ns {

namespace entryfile {

constexpr char kMainGroup[] = "Desktop Entry";

Error invalid(const std::string& path, const std::string& reason)
{
    return Error::fromErrno(EINVAL, "Invalid desktop entry " + path + ": " + reason);
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// ASCII letters only, whatever the locale; other bytes pass through unchanged.
char lowered(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowered(a[i]) != lowered(b[i]))
            return false;
    return true;
}

// Letters, digits and "-" only. parse() passes the part before any "[", so "Name[de]" is tested as
// "Name".
bool isKeyName(std::string_view key)
{
    if (key.empty())
        return false;
    for (char c : key) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// The value escapes of the format (\s \n \t \r \\); any other backslash is
// kept with the character after it, for the command line's own quoting.
std::string unescaped(std::string_view value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        switch (next) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default:
            out += '\\';
            out += next;
        }
    }
    return out;
}

// A ";"-separated list, "\;" standing for a semicolon inside an item.
std::vector<std::string> listValue(std::string_view value)
{
    std::vector<std::string> items;
    std::string current;
    for (size_t i = 0; i < value.size(); ++i) {
        // The separator is recognised before the other escapes are undone: "a\;b;c" gives "a;b"
        // and "c".
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ';') {
            current += ';';
            ++i;
        } else if (value[i] == ';') {
            items.push_back(unescaped(current));
            current.clear();
        } else {
            current += value[i];
        }
    }
    // A closing ";" adds no empty item, so "a;b;" and "a;b" give the same list. An empty item
    // between two semicolons is kept, and parse() drops it because it is no MIME type.
    if (!current.empty())
        items.push_back(unescaped(current));
    return items;
}

// Needs exactly one "/" with text on both sides: "text/plain" passes, while "/plain", "text/" and
// "a/b/c" do not. Parameters are refused too, since ";", "=" and blanks are outside the accepted
// set.
bool isMIMEType(std::string_view type)
{
    const auto slash = type.find('/');
    if (slash == 0 || slash == std::string_view::npos || slash + 1 == type.size() ||
        type.find('/', slash + 1) != std::string_view::npos)
        return false;
    for (char c : type) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        std::string_view("/!#$&^_.+-").find(c) != std::string_view::npos;
        if (!ok)
            return false;
    }
    return true;
}

// One word of the command line: literal text and field codes, in order.
struct CommandPiece {
    char code = 0;  // 0: text
    std::string text;
};
// A word without pieces is possible: "" in the command line is an empty argument. The quoted flag
// is set if any part of the word was in quotes.
struct CommandWord {
    std::vector<CommandPiece> pieces;
    bool quoted = false;
};

// Splits the already unescaped Exec value into words, returning false with a reason when it is
// malformed. For example, app --open=%f "a b" gives three words: the text app, the text --open=
// followed by the code f, and the quoted text a b. Field codes are only recorded here; whether a
// code is known is decided in commandLineForFile().
bool splitCommandLine(const std::string& exec, std::vector<CommandWord>& words, std::string& reason)
{
    bool inQuotes = false;
    bool started = false;
    CommandWord word;
    // Text after a field code needs a piece of its own, or it would be added to the code's piece
    // and lost on expansion.
    auto addText = [&word](char c) {
        if (word.pieces.empty() || word.pieces.back().code != 0)
            word.pieces.push_back({});
        word.pieces.back().text += c;
    };
    // The started flag, not the pieces, tells whether there is a word: a run of blanks adds none,
    // but an empty pair of quotes does.
    auto endWord = [&] {
        if (started)
            words.push_back(std::move(word));
        word = {};
        started = false;
    };
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (!inQuotes && (c == ' ' || c == '\t')) {
            endWord();
            continue;
        }
        started = true;
        if (c == '"') {
            inQuotes = !inQuotes;
            word.quoted = true;
            continue;
        }
        if (c == '\\') {
            const char next = i + 1 < exec.size() ? exec[i + 1] : '\0';
            // Inside quotes a backslash may only precede a double quote, a backquote, a dollar
            // sign or another backslash. This is the second layer of escapes: "\\$x" in the file
            // is "\$x" after unescaped() and $x here. A backslash at the very end gives a NUL as
            // next and is refused.
            if (!inQuotes || std::string_view("\"`$\\").find(next) == std::string_view::npos || next == '\0') {
                reason = "a backslash outside the escapes of a quoted argument";
                return false;
            }
            addText(next);
            ++i;
            continue;
        }
        if (c == '%') {
            if (i + 1 == exec.size()) {
                reason = "a lone % at the end of the command";
                return false;
            }
            const char code = exec[++i];
            // A doubled percent sign is literal text, so it is allowed inside quotes, where field
            // codes are refused.
            if (code == '%') {
                addText('%');
                continue;
            }
            if (inQuotes) {
                reason = std::string("the field code %") + code + " inside a quoted argument";
                return false;
            }
            word.pieces.push_back({code, {}});
            continue;
        }
        // parse() has already cut the file at its line feeds, but unescaped() can bring one back
        // from a written \n.
        if (c == '\n' || c == '\r') {
            reason = "a line break in the command";
            return false;
        }
        addText(c);
    }
    if (inQuotes) {
        reason = "an unterminated quoted argument";
        return false;
    }
    endWord();
    return true;
}

// Codes that commandLineForFile() accepts but expands to nothing, so entries that still carry them
// stay usable.
bool isDeprecatedFieldCode(char code)
{
    return std::string_view("dDnNvm").find(code) != std::string_view::npos;
}

// The regular-file test matters because a directory with search permission also passes access()
// with X_OK. stat() follows symbolic links, so a link to a program counts.
bool isExecutableFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace entryfile


std::optional<DesktopEntry> DesktopEntry::read(const std::string& path, const std::string& id, Error* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        setError(error, Error::fromErrno(ENOENT, "Cannot read the desktop entry " + path));
        return std::nullopt;
    }
    // One byte more than the limit is asked for, so a file of exactly kMaxFileSize bytes is
    // accepted and a longer one is noticed without reading all of it.
    std::string text(kMaxFileSize + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    if (text.size() > kMaxFileSize) {
        setError(error, entryfile::invalid(path, "larger than " + std::to_string(kMaxFileSize) + " bytes"));
        return std::nullopt;
    }
    return parse(text, path, id, error);
}

// Goes through the text line by line and stops at the first malformed line, so a caller gets a
// complete entry or none. The form of lines is checked in all groups, but only the main group's
// keys are stored or checked for duplicates.
std::optional<DesktopEntry> DesktopEntry::parse(std::string_view text, const std::string& path, const std::string& id,
                                                Error* error)
{
    // Repeated from read() because parse() can also be called directly with a text of any size.
    if (text.size() > kMaxFileSize) {
        setError(error, entryfile::invalid(path, "larger than " + std::to_string(kMaxFileSize) + " bytes"));
        return std::nullopt;
    }
    if (text.find('\0') != std::string_view::npos) {
        setError(error, entryfile::invalid(path, "it holds a NUL byte"));
        return std::nullopt;
    }
    DesktopEntry entry;
    entry.id_ = id;
    entry.path_ = path;
    std::set<std::string, std::less<>> groups;
    std::set<std::string, std::less<>> keys;
    std::string group;
    size_t lineNumber = 0;
    auto fail = [&](const std::string& reason) {
        setError(error, entryfile::invalid(path, "line " + std::to_string(lineNumber) + ": " + reason));
        return std::nullopt;
    };
    while (!text.empty()) {
        ++lineNumber;
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a line feed. Without the npos case, end + 1 would wrap to 0,
        // nothing would be removed and the loop would never end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Accepts files with CRLF line ends; the "\r" would otherwise become part of the value or
        // hide the "]" of a group header.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = entryfile::trimmed(line);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 3)
                return fail("a malformed group header");
            group = std::string(line.substr(1, line.size() - 2));
            if (group.find_first_of("[]") != std::string::npos)
                return fail("a malformed group header");
            if (!groups.insert(group).second)
                return fail("the group [" + group + "] appears twice");
            continue;
        }
        if (group.empty())
            return fail("a key before any group");
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            return fail("neither a group, a key nor a comment");
        const std::string_view key = entryfile::trimmed(line.substr(0, equals));
        const std::string_view value = entryfile::trimmed(line.substr(equals + 1));
        // For "Name[de]" the base key is "Name", and the differing sizes mark the key as
        // localised; for a plain key both are the same.
        const std::string_view baseKey = key.substr(0, key.find('['));
        // isKeyName() comes first because it refuses an empty key, on which back() must not be
        // called.
        if (!entryfile::isKeyName(baseKey) || (baseKey.size() != key.size() && key.back() != ']'))
            return fail("a malformed key");
        if (group != entryfile::kMainGroup)
            continue;
        // The full key is remembered, so "Name" and "Name[de]" can stand together while a second
        // "Name[de]" is refused.
        if (!keys.insert(std::string(key)).second)
            return fail("the key " + std::string(key) + " appears twice");
        if (baseKey.size() != key.size())
            continue;  // a localised value; the plain one is used
        if (key == "Type")
            entry.type_ = entryfile::unescaped(value);
        else if (key == "Name")
            entry.name_ = entryfile::unescaped(value);
        else if (key == "Icon")
            entry.icon_ = entryfile::unescaped(value);
        else if (key == "Exec")
            entry.exec_ = entryfile::unescaped(value);
        else if (key == "TryExec")
            entry.tryExec_ = entryfile::unescaped(value);
        else if (key == "MimeType") {
            // Items that are not MIME types are dropped one by one and do not refuse the entry.
            for (auto& type : entryfile::listValue(value))
                if (entryfile::isMIMEType(entryfile::trimmed(type)))
                    entry.mimeTypes_.emplace_back(entryfile::trimmed(type));
        } else if (key == "Hidden") {
            // Only the exact lowercase words count. Anything else refuses the entry, so a misspelt
            // value cannot make a deleted application reappear.
            if (value != "true" && value != "false")
                return fail("Hidden is neither true nor false");
            entry.hidden_ = value == "true";
        }
    }
    lineNumber = 0;
    if (!groups.count(entryfile::kMainGroup)) {
        setError(error, entryfile::invalid(path, "no [Desktop Entry] group"));
        return std::nullopt;
    }
    if (entry.type_.empty() || entry.name_.empty()) {
        setError(error, entryfile::invalid(path, "no Type or no Name"));
        return std::nullopt;
    }
    // A hidden entry only marks an application as deleted, so it needs no command. Entries of
    // another type are accepted here without one and are turned away by isInstalled().
    if (entry.type_ == "Application" && entry.exec_.empty() && !entry.hidden_) {
        setError(error, entryfile::invalid(path, "an application without Exec"));
        return std::nullopt;
    }
    return entry;
}

// The size must exceed the suffix, so an id that is just ".desktop" is returned whole and the
// result is not emptied.
std::string DesktopEntry::bundleIdentifier() const
{
    constexpr std::string_view suffix = ".desktop";
    if (id_.size() > suffix.size() && id_.compare(id_.size() - suffix.size(), suffix.size(), suffix) == 0)
        return id_.substr(0, id_.size() - suffix.size());
    return id_;
}

bool DesktopEntry::handlesMIMEType(std::string_view mimeType) const
{
    for (const auto& type : mimeTypes_)
        if (entryfile::equalIgnoringCase(type, mimeType))
            return true;
    return false;
}

// Tests TryExec alone; whether the program in Exec exists is answered by executablePath().
bool DesktopEntry::isInstalled() const
{
    return !hidden_ && type_ == "Application" && (tryExec_.empty() || !findExecutable(tryExec_).empty());
}

// The first word must be a single piece of plain text. A malformed line, a field code in the
// program's place or a program that is not found all give an empty string.
std::string DesktopEntry::executablePath() const
{
    std::vector<entryfile::CommandWord> words;
    std::string reason;
    if (!entryfile::splitCommandLine(exec_, words, reason) || words.empty() || words.front().pieces.size() != 1 ||
        words.front().pieces.front().code != 0)
        return {};
    return findExecutable(words.front().pieces.front().text);
}

// Expands the command for exactly one file. With Exec "app %f" and the file "/tmp/a b.txt" the
// result is "app" and "/tmp/a b.txt": substitution happens after splitting, so blanks in the path
// never divide an argument. The program stays as written and is not looked up.
std::optional<std::vector<std::string>> DesktopEntry::commandLineForFile(const std::string& file, Error* error) const
{
    auto fail = [&](const std::string& reason) {
        setError(error, entryfile::invalid(path_, "Exec: " + reason));
        return std::nullopt;
    };
    std::vector<entryfile::CommandWord> words;
    std::string reason;
    if (!entryfile::splitCommandLine(exec_, words, reason))
        return fail(reason);
    if (words.empty() || words.front().pieces.size() != 1 || words.front().pieces.front().code != 0 ||
        words.front().pieces.front().text.empty())
        return fail("the program is not named plainly");
    std::vector<std::string> argv;
    int fileCodes = 0;
    for (const entryfile::CommandWord& word : words) {
        // A field code standing alone as an unquoted word becomes whole
        // arguments (or none); inside a word it is replaced in place.
        if (word.pieces.size() == 1 && word.pieces.front().code != 0 && !word.quoted) {
            // The list codes F and U act like f and u here, since there is only one file to pass.
            const char code = word.pieces.front().code;
            switch (code) {
            case 'f': case 'F': argv.push_back(file); ++fileCodes; break;
            case 'u': case 'U': argv.push_back(fileURL(file)); ++fileCodes; break;
            case 'i':
                // Expands to two arguments, or to none without an icon, so that "--icon" is never
                // left without its value.
                if (!icon_.empty()) {
                    argv.push_back("--icon");
                    argv.push_back(icon_);
                }
                break;
            case 'c': argv.push_back(name_); break;
            case 'k': argv.push_back(path_); break;
            // A deprecated code standing alone adds no argument, not even an empty one.
            default:
                if (!entryfile::isDeprecatedFieldCode(code))
                    return fail(std::string("the unknown field code %") + code);
            }
            continue;
        }
        // Stays empty for a word without pieces, which keeps a quoted empty argument in its place.
        std::string argument;
        for (const entryfile::CommandPiece& piece : word.pieces) {
            switch (piece.code) {
            case 0: argument += piece.text; break;
            case 'f': argument += file; ++fileCodes; break;
            case 'u': argument += fileURL(file); ++fileCodes; break;
            case 'c': argument += name_; break;
            case 'k': argument += path_; break;
            // These codes stand for a list or for several arguments, which cannot be joined into
            // the middle of one.
            case 'F': case 'U': case 'i':
                return fail(std::string("the field code %") + piece.code + " inside a longer argument");
            default:
                if (!entryfile::isDeprecatedFieldCode(piece.code))
                    return fail(std::string("the unknown field code %") + piece.code);
            }
        }
        argv.push_back(std::move(argument));
    }
    // Checked after expansion: with no file code the program would start without the file, and
    // with two it would receive it twice.
    if (fileCodes == 0)
        return fail("the command takes no file");
    if (fileCodes > 1)
        return fail("more than one file field code");
    return argv;
}

std::string DesktopEntry::fileURL(const std::string& path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // The bytes must be unsigned: where char is signed, a byte from 0x80 up would be negative and
    // c >> 4 would index before kHex.
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            url += char(c);
            continue;
        }
        url += '%';
        url += kHex[c >> 4];
        url += kHex[c & 15];
    }
    return url;
}

// Returns the first match in the order of PATH. A name with a "/" skips the search and is accepted
// only if it is absolute, so "bin/app" gives an empty string.
std::string DesktopEntry::findExecutable(const std::string& program)
{
    // The system calls stop at a NUL, so they would test a shorter path than the one returned.
    if (program.empty() || program.find('\0') != std::string::npos)
        return {};
    if (program.find('/') != std::string::npos)
        return program.front() == '/' && entryfile::isExecutableFile(program) ? program : std::string();
    const char* pathVariable = std::getenv("PATH");
    // An unset and an empty PATH both fall back to the usual system folders.
    std::string_view search = pathVariable && *pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const auto colon = search.find(':');
        const std::string_view folder = search.substr(0, colon);
        // Relative folders would make the answer depend on the working folder.
        if (!folder.empty() && folder.front() == '/') {
            std::string candidate = std::string(folder) + "/" + program;
            if (entryfile::isExecutableFile(candidate))
                return candidate;
        }
        // No colon left means the last folder has been tried.
        if (colon == std::string_view::npos)
            return {};
        search.remove_prefix(colon + 1);
    }
}

} // namespace ns
