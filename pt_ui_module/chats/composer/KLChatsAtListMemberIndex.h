#pragma once
// KLChatsAtListMemberIndex: the mention list's index of a group's members,
// answering which of them match a typed key as KLBuddyAdapter's
// isConformToSearchKey does (the key, ignoring case, starts the screen
// name, a word of it or the e-mail address), in the members' order, and
// leaving deactivated members out.
//
// Members whose name and address are ASCII are indexed by their lower-cased
// prefixes of up to kIndexedDepth characters, so a key that short is one
// look-up; a longer key filters the last key's result (or the look-up of
// its first kIndexedDepth characters). Members with other characters, and
// keys with them, are compared in full, since folding may change lengths
// and join letters with their marks. Main thread only.

#include "ns/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class KLBuddyAdapter;

class KLChatsAtListMemberIndex {
public:
    static constexpr size_t kIndexedDepth = 4;

    // Indexes the members (kept by the caller, unchanged until the next
    // build or clear).
    void build(const std::vector<ns::Ref<KLBuddyAdapter>>& members);
    void clear();
    // The positions of the matching members, ascending; an empty key gives
    // every active member. Valid until the next match, build or clear.
    const std::vector<uint32_t>& match(const std::string& key);

private:
    bool asciiMatches(uint32_t member, const std::string& lowerKey) const;
    const std::vector<uint32_t>& prefixHits(const std::string& lowerKey) const;

    const std::vector<ns::Ref<KLBuddyAdapter>>* members_ = nullptr;
    std::vector<uint32_t> active_;
    // Active members with a character outside ASCII in the name or address.
    std::vector<uint32_t> other_;
    // Lower-cased name and address of each ASCII member (empty for others).
    std::vector<std::string> lowerName_;
    std::vector<std::string> lowerEmail_;
    std::unordered_map<std::string, std::vector<uint32_t>> prefixes_;
    // The last ASCII key and its ASCII members (a look-up or lastOwn_).
    std::string lastKey_;
    const std::vector<uint32_t>* lastHits_ = nullptr;
    std::vector<uint32_t> lastOwn_;
    std::vector<uint32_t> result_;
};
