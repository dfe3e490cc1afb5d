// Random keys against friends with random names and e-mail addresses (any
// bytes: spaces, runs of spaces, mixed case, long and empty texts) through
// the friend pickers' filter. An empty key always matches; a key longer
// than both name and e-mail never does; a name or e-mail that begins with
// the key (any case) always does; and any match is one of those or a word
// of the name between single spaces that begins with the key.
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KXFriend.h"

#include "FuzzBytes.h"

#include "ns/String.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

bool startsWith(const std::string& text, const std::string& key)
{
    return ns::str::utf16Length(text) >= ns::str::utf16Length(key) && ns::str::hasPrefixCaseInsensitive(text, key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    auto buddy = ns::make<KLBuddyAdapter>();
    buddy->m_screenName = in.text();
    buddy->m_email = in.text();
    // Spaces are what the filter splits at: give them a fair share.
    for (char& c : buddy->m_screenName) {
        if (static_cast<unsigned char>(c) % 5 == 0)
            c = ' ';
    }
    const std::string key = in.text();
    ns::Ref<KXFriend> person = KXFriend::initWithBuddy(buddy.get());
    check(person != nullptr);
    const bool matches = person->isConformToSearchKey(key);
    const std::string& name = person->friendName();
    const std::string& email = person->email;
    if (key.empty()) {
        check(matches);
        return 0;
    }
    const size_t length = ns::str::utf16Length(key);
    if (ns::str::utf16Length(name) < length && ns::str::utf16Length(email) < length) {
        check(!matches);
        return 0;
    }
    if (startsWith(name, key) || startsWith(email, key))
        check(matches);
    if (!matches)
        return 0;
    bool byWord = startsWith(name, key) || startsWith(email, key);
    for (const std::string& word : ns::str::split(name, " "))
        byWord = byWord || startsWith(word, key);
    check(byWord);
    return 0;
}
