#pragma once
// KLContactsGroupInfo: one section or group row of the Contacts tree: its
// title, the tree's id and the core's ids of the group it stands for, its
// type (2 a custom contact group), the counts it shows and its expanded and
// hover states. A plain model made with ns::make; it talks to nobody.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class KLContactsGroupInfo : public ns::Object {
public:
    // The section type of a custom contact group.
    static constexpr int64_t kCustomGroupType = 2;

    KLContactsGroupInfo() = default;
    ~KLContactsGroupInfo() override { cleanUp(); }

    bool isCustomGroup() const { return type == kCustomGroupType; }
    // Releases the four texts.
    void cleanUp();

    std::string name;
    // The tree's id of the section (a custom group's XMPP id).
    std::string groupID;
    // The core's XMPP id of a contact group.
    std::string xmppGroupID;
    // The core's group id (m_gID) of the group the row stands for.
    std::string indexGroupID;
    int64_t type = 0;
    int64_t contactsCount = 0;
    // Unread contact requests shown with the section.
    int64_t unreadCount = 0;
    bool isExpand = false;
    // The row heads a group of sections.
    bool isGroupSection = false;
    bool isHoverSelected = false;
};
