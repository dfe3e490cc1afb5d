// The mention list's filter over random members and keys: names and e-mail
// addresses of letters, spaces, emoji (surrogate pairs in UTF-16), accented
// and CJK letters and raw bytes; deactivated members and robots; keys typed
// one piece at a time (each keystroke filters what the last one found),
// erased, or replaced by long ones. Whatever the input: every keystroke
// gives the rows a fresh filter of all the members would give (the
// all-members entry first exactly for an empty key or the start of "all"
// or "everyone", then the matching members in order, never a robot or a
// deactivated one), and a match is never longer than both the name and the
// address.
#include "chats/composer/KLChatsAtListWindowCtrl.h"
#include "contacts/KLBuddyAdapter.h"

#include "FuzzBytes.h"

#include "ns/String.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

const char* const kPieces[] = {"a", "An", "E", "eve", "l", "L", " ", "@", ".", "\U0001F600", "\u00C9", "\u00E9",
                               "\u4F60", "e\u0301", "all", "everyone", "\xff", "\xed\xa0\x80", "1"};

std::string piece(fuzzbytes::FuzzBytes& in)
{
    return in.byte() & 0x80 ? in.text() : kPieces[in.pick(sizeof(kPieces) / sizeof(kPieces[0]))];
}

bool startsWord(const char* word, const std::string& key)
{
    const std::string w(word);
    if (key.size() > w.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(key[i])) != w[i])
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    std::vector<ns::Ref<KLBuddyAdapter>> members(in.pick(24));
    for (size_t i = 0; i < members.size(); ++i) {
        auto buddy = ns::make<KLBuddyAdapter>();
        buddy->m_jID = "m" + std::to_string(i) + "@x";
        for (uint32_t n = in.pick(5); n > 0; --n)
            buddy->m_screenName += piece(in);
        for (uint32_t n = in.pick(4); n > 0; --n)
            buddy->m_email += piece(in);
        const uint8_t flags = in.byte();
        buddy->isDeactivated = flags % 7 == 1;
        buddy->isRobot = flags % 11 == 2;
        members[i] = buddy;
    }
    auto list = ns::make<KLChatsAtListWindowCtrl>();
    list->setAllMembers(members);
    std::string key;
    for (uint32_t step = in.pick(16); step > 0 && !in.empty(); --step) {
        const uint8_t how = in.byte() % 8;
        if (how == 0)
            key.clear();
        else if (how == 1)
            key = std::string(300 + in.pick(200), 'a');
        else if (how == 2 && !key.empty())
            key.pop_back();
        else
            key += piece(in);
        list->updateWithKey(key);
        std::vector<std::string> expected;
        if (startsWord("all", key) || startsWord("everyone", key))
            expected.push_back(KLChatsAtListWindowCtrl::kAtAllJid);
        for (const auto& buddy : members) {
            if (buddy->isRobot || buddy->isDeactivated || !buddy->isConformToSearchKey(key))
                continue;
            const size_t length = ns::str::utf16Length(key);
            check(key.empty() || ns::str::utf16Length(buddy->m_screenName) >= length
                  || ns::str::utf16Length(buddy->m_email) >= length);
            expected.push_back(buddy->m_jID);
        }
        if (list->allMembers().empty() || (expected.empty() && list->getData().empty()))
            continue;
        std::vector<std::string> shown;
        for (const auto& buddy : list->getData())
            shown.push_back(buddy->m_jID);
        check(shown == expected);
        check(list->canShowWindow() == !expected.empty());
    }
    return 0;
}
