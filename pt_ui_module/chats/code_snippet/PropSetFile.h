#pragma once
// PropSetFile: the code-snippet editor's key/value settings, read from its
// property file ("Embedded.properties"). Keys and values are byte strings;
// keys are unique, case-sensitive and kept in byte order. Lookups expand
// "$(name)" references, a few built-in functions ("escape ", "star ",
// "scale ") and file-name wildcards. The process's one store belongs to
// KLCodeEditMgr; the editor view and the exporters read copies of it. A copy
// is independent of its original. Main thread only, no locking.
//
// The property file may sit in a user's folder, so every expansion is held to
// a replacement budget and to kMaxExpandedLength bytes of text: a hostile
// file can make a lookup stop early, never run away.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

class PropSetFile {
public:
    // The names being expanded, innermost first: a reference to one of them
    // expands to nothing. Lives on the stack of the expansion that adds it.
    struct VarChain {
        std::string_view name;
        const VarChain* next = nullptr;

        bool contains(std::string_view candidate) const;
    };

    // Replacements one lookup may make.
    static constexpr int kExpansionBudget = 200;
    // Replacements ExpandAll may make.
    static constexpr int kExpandAllLimit = 1000;
    // The longest text an expansion produces: a replacement that would make
    // the text longer is not made, and the expansion stops there.
    static constexpr std::size_t kMaxExpandedLength = 1u << 20;

    PropSetFile() = default;
    PropSetFile(const PropSetFile&) = default;
    PropSetFile& operator=(const PropSetFile&) = default;
    PropSetFile(PropSetFile&&) = default;
    PropSetFile& operator=(PropSetFile&&) = default;
    virtual ~PropSetFile();

    // Storing and reading.

    // Stores key -> value, replacing an earlier value. A length of -1 (any
    // negative length) takes the text up to its NUL. Does nothing when the
    // key text is null or starts with NUL; length 0 of a non-empty key text
    // stores the empty key. A null value stores the empty value.
    void SetProperty(const char* key, const char* value, std::ptrdiff_t keyLength = -1,
                     std::ptrdiff_t valueLength = -1);
    // The stored value, or "" when the key is absent.
    std::string LookupProperty(std::string_view key) const;
    // The key's value expanded (budget 200, the key in the chain) read as a
    // leading decimal integer (blanks, sign, digits; none gives 0, beyond the
    // int range saturates); defaultValue when the expanded text is empty.
    int LookupInteger(std::string_view key, int defaultValue = 0) const;

    // Expansion.

    // Replaces the "$(name)" references of text, innermost first, restarting
    // after each; each replacement costs 1 of budget at any depth. A name in
    // chain gives "". Returns the budget left (0 also when the length cap
    // stopped it). An unterminated "$(" is left as it stands.
    int ExpandVariables(std::string& text, int budget, const VarChain* chain = nullptr) const;
    // The value of the first key made of keyBase and file patterns (";"
    // separated, "*x" and "x*" forms, letters in any case) matching fileName,
    // or of keyBase itself; "" when none. Visits only keys starting with
    // keyBase.
    std::string LookupWildcard(std::string_view keyBase, std::string_view fileName) const;
    // LookupWildcard with its "$(name)" references replaced by wildcard
    // look-ups of name for the same file (keyBase itself gives ""), up to
    // 1000 replacements; no functions.
    std::string ExpandAll(std::string_view keyBase, std::string_view fileName) const;

    // Reading the file.

    // Reads a property file into the store: a UTF-8 byte-order mark skipped,
    // backslash continuations, "if KEY" blocks of indented lines, "module "
    // lines, "#" comments, "key = value" and bare-word lines. False when the
    // file cannot be read (nothing is added); an empty file adds nothing.
    bool LoadPropertyFile(const std::string& path);
    // The same grammar over bytes already in memory.
    void ReadProperties(std::string_view data);

    // The leading decimal integer of a text, as LookupInteger reads it.
    static int LeadingInteger(std::string_view text);

    // The number of stored keys.
    std::size_t Count() const { return properties_.size(); }
    // Stores holding the same keys with the same values.
    friend bool operator==(const PropSetFile& a, const PropSetFile& b) { return a.properties_ == b.properties_; }

private:
    void ReadLine(std::string_view line, bool& active);
    // The value of a reference's name (a function call when it has a blank);
    // budget pays for the expansions a "scale " call makes.
    std::string ReferenceValue(std::string_view name, int& budget, const VarChain* chain) const;
    int ScaleFactor(int& budget, const VarChain* chain) const;
    // Whether the pattern list under each referenced name matched the file
    // name: its expansion is made once per look-up, however many keys name it.
    using ReferenceMatches = std::map<std::string, bool, std::less<>>;
    // The value LookupWildcard answers, in the store, or null.
    const std::string* WildcardEntry(std::string_view keyBase, std::string_view fileName,
                                     ReferenceMatches& matches) const;

    std::map<std::string, std::string, std::less<>> properties_;
};
