// Feeds property files of any bytes to the code editor's property store,
// read from disk as the snippet manager reads its file ("PLAT_MAC" set
// first): the file reads as the same bytes read from memory, as the same
// file with a byte-order mark put before it, and (when it has no CR) as the
// same file with CR LF line ends; look-ups of the loaded settings then end
// within their budget and the length cap. Aborts when a check fails.
#include "FuzzFiles.h"
#include "PropertyStoreFuzz.h"

#include "chats/code_snippet/PropSetFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

PropSetFile managerStore()
{
    PropSetFile store;
    store.SetProperty("PLAT_MAC", "1");
    return store;
}

PropSetFile readFromMemory(std::string_view bytes)
{
    PropSetFile store = managerStore();
    store.ReadProperties(bytes);
    return store;
}

std::string withCRLF(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The look-ups the editor's configuration makes, over the loaded settings.
void lookUpSettings(const PropSetFile& store)
{
    using propertyfuzz::check;
    for (const char* key : {"PLAT_MAC", "menu.language", "tabsize", "ScaleFactor", ""}) {
        std::string text = store.LookupProperty(key);
        const std::string before = text;
        const PropSetFile::VarChain chain{key};
        const int left = store.ExpandVariables(text, PropSetFile::kExpansionBudget, &chain);
        check(left >= 0 && left <= PropSetFile::kExpansionBudget);
        check(propertyfuzz::keptTheCap(text, before));
        (void)store.LookupInteger(key, 0);
    }
    for (const char* file : {"a.py", "MAIN.CPP", ""}) {
        const std::string found = store.LookupWildcard("lexer.", file);
        check(propertyfuzz::keptTheCap(store.ExpandAll("lexer.", file), found));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using propertyfuzz::check;
    const std::string_view bytes = propertyfuzz::inputText(data, size);
    static const std::string path = fuzzfiles::dataFolder() + "/Embedded.properties";
    fuzzfiles::writeWholeFile(path, bytes);
    PropSetFile loaded = managerStore();
    check(loaded.LoadPropertyFile(path));
    check(loaded == readFromMemory(bytes));

    constexpr std::string_view mark = "\xEF\xBB\xBF";
    if (!bytes.starts_with(mark))
        check(readFromMemory(std::string(mark) + std::string(bytes)) == loaded);
    if (bytes.find('\r') == std::string_view::npos)
        check(readFromMemory(withCRLF(bytes)) == loaded);

    lookUpSettings(loaded);
    return 0;
}
