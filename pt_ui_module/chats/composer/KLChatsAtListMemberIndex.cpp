/*
 * Finds the members a typed key matches by filing their positions under lower-cased prefixes once
 * and answering later keys from that table. build() has to run before match(), which otherwise
 * finds nobody, and match() reads the vector given to build() again. The position lists ascend,
 * which both the duplicate check in build() and the merge in match() rely on. The last ASCII key
 * and its hits carry over between calls, so typing on narrows them.
 */
#include "chats/composer/KLChatsAtListMemberIndex.h"

#include "contacts/KLBuddyAdapter.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string asciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

const std::vector<uint32_t>& noMembers()
{
    static const std::vector<uint32_t> none;
    return none;
}

} // namespace

void KLChatsAtListMemberIndex::clear()
{
    members_ = nullptr;
    active_.clear();
    other_.clear();
    lowerName_.clear();
    lowerEmail_.clear();
    prefixes_.clear();
    lastKey_.clear();
    // May point into prefixes_ or at lastOwn_, so it must not outlive their contents.
    lastHits_ = nullptr;
    lastOwn_.clear();
    result_.clear();
}

void KLChatsAtListMemberIndex::build(const std::vector<ns::Ref<KLBuddyAdapter>>& members)
{
    clear();
    members_ = &members;
    lowerName_.resize(members.size());
    lowerEmail_.resize(members.size());
    for (uint32_t i = 0; i < members.size(); ++i) {
        const KLBuddyAdapter& buddy = *members[i];
        if (buddy.isDeactivated)
            continue;
        active_.push_back(i);
        if (!isAscii(buddy.m_screenName) || !isAscii(buddy.m_email)) {
            other_.push_back(i);
            continue;
        }
        lowerName_[i] = asciiLower(buddy.m_screenName);
        lowerEmail_[i] = asciiLower(buddy.m_email);
        auto add = [&](std::string_view start) {
            for (size_t length = 1; length <= std::min(kIndexedDepth, start.size()); ++length) {
                std::vector<uint32_t>& hits = prefixes_[std::string(start.substr(0, length))];
                // Positions arrive in ascending order, so a look at the last entry is enough to
                // store a member once: both words of "ann annis" give "ann".
                if (hits.empty() || hits.back() != i)
                    hits.push_back(i);
            }
        };
        // "Bob Lee" adds "b", "bo", "bob" and "bob " from the start of the name, then "l", "le"
        // and "lee" from its second word. Two spaces in a row give an empty word, which adds
        // nothing.
        const std::string_view name = lowerName_[i];
        add(name);
        for (size_t space = name.find(' '); space != std::string_view::npos; space = name.find(' ', space + 1)) {
            const std::string_view word = name.substr(space + 1);
            add(word.substr(0, word.find(' ')));
        }
        add(lowerEmail_[i]);
    }
}

bool KLChatsAtListMemberIndex::asciiMatches(uint32_t member, const std::string& lowerKey) const
{
    const std::string_view name = lowerName_[member];
    if (name.starts_with(lowerKey) || std::string_view(lowerEmail_[member]).starts_with(lowerKey))
        return true;
    // A word ends at the next space, so a key containing a space, such as "bob l", cannot match
    // here, just at the start of the name or address above.
    for (size_t space = name.find(' '); space != std::string_view::npos; space = name.find(' ', space + 1)) {
        const std::string_view word = name.substr(space + 1);
        if (word.substr(0, word.find(' ')).starts_with(lowerKey))
            return true;
    }
    return false;
}

const std::vector<uint32_t>& KLChatsAtListMemberIndex::prefixHits(const std::string& lowerKey) const
{
    const auto found = prefixes_.find(lowerKey);
    return found == prefixes_.end() ? noMembers() : found->second;
}

const std::vector<uint32_t>& KLChatsAtListMemberIndex::match(const std::string& key)
{
    if (!members_)
        return noMembers();
    if (key.empty())
        return active_;
    if (!isAscii(key)) {
        // Folding may turn such a key into ASCII letters: every member is compared.
        lastHits_ = nullptr;
        result_.clear();
        for (uint32_t i : active_)
            if ((*members_)[i]->isConformToSearchKey(key))
                result_.push_back(i);
        return result_;
    }
    const std::string lower = asciiLower(key);
    const std::vector<uint32_t>* hits = nullptr;
    if (lower.size() <= kIndexedDepth) {
        hits = &prefixHits(lower);
    } else {
        // A longer key only narrows the members of a key it extends.
        const bool narrows = lastHits_ && lastKey_.size() >= kIndexedDepth && lower.size() > lastKey_.size()
                             && lower.starts_with(lastKey_);
        const std::vector<uint32_t>& pool = narrows ? *lastHits_ : prefixHits(lower.substr(0, kIndexedDepth));
        // Filled apart from lastOwn_, because pool may be lastOwn_ itself: after "johns", the key
        // "johnso" filters that very list. Going back to "johns" fails the length test and starts
        // again from the look-up of "john".
        std::vector<uint32_t> narrowed;
        for (uint32_t i : pool)
            if (asciiMatches(i, lower))
                narrowed.push_back(i);
        lastOwn_ = std::move(narrowed);
        hits = &lastOwn_;
    }
    lastKey_ = lower;
    lastHits_ = hits;
    if (other_.empty())
        return *hits;
    // Both lists ascend and share no member, since those in other_ never enter prefixes_, so the
    // merge keeps the members' order without duplicates.
    std::vector<uint32_t> others;
    for (uint32_t i : other_)
        if ((*members_)[i]->isConformToSearchKey(key))
            others.push_back(i);
    result_.clear();
    std::merge(hits->begin(), hits->end(), others.begin(), others.end(), std::back_inserter(result_));
    return result_;
}
