#pragma once
// IKeloEmojiInfoList: the emoji information of one text message, as the
// messenger makes it (IKeloMessenger slot 172, empty). The sender fills it
// and hands it over with the message (the message-input record's
// extension, or an edit's emoji data); the core owns it from then on. A
// list that is not handed over goes back through ReleaseMessageExtension.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

// One built-in image emoji of a text: where its character stands in the
// body (UTF-16 offsets), its kind (0), its index in the built-in table,
// its shortcode and its text form.
struct KeloEmojiInfo_s {
    Rnx::CStringT<char> strIdentifier;
    int32_t nStart = 0;
    int32_t nEnd = 0;
    int32_t nKind = 0;
    int32_t nIndex = 0;
    Rnx::CStringT<char> strName;
    Rnx::CStringT<char> strCode;
};

class IKeloEmojiInfoList {
public:
    // Slot 0: appends a copy of the entry.
    virtual void AddEmojiInfo(const KeloEmojiInfo_s* entry) = 0;

protected:
    ~IKeloEmojiInfoList() = default;
};
