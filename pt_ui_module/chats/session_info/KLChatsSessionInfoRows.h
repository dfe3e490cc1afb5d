#pragma once
// The row models of the session information panel. Each tree node of the
// panel's outline holds one of these as its represented object: section
// headers (types 50 to 56), the rows inside a section and the invite row
// at the top. `type` says which kind of row it is; the predicates below
// read it. Owned by their tree nodes; main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <string>
#include <vector>

class KLBuddyAdapter;
class KLChatFileItemInfo;
class KLChatMsgItemInfo;

// Row kinds (`type`).
enum KLSessionInfoRowType : uint64_t {
    kSessionInfoRowLoading = 0,
    kSessionInfoRowUtil = 1,
    kSessionInfoRowSeparator = 2,
    kSessionInfoRowOption = 3,
    kSessionInfoRowMember = 4,
    kSessionInfoRowNotification = 7,
    kSessionInfoRowFile = 8,
    kSessionInfoRowImages = 9,
    kSessionInfoRowProfile = 10,
    kSessionInfoRowMessage = 11,
    kSessionInfoSectionProfile = 50,
    kSessionInfoSectionMembers = 51,
    kSessionInfoSectionImages = 52,
    kSessionInfoSectionFiles = 53,
    kSessionInfoSectionStarred = 54,
    kSessionInfoSectionNotifications = 55,
    kSessionInfoSectionOptions = 56,
    kSessionInfoRowTimedChat = 57,
};

// Kinds of utility row (`utilType`).
enum KLSessionInfoUtilType : uint64_t {
    kSessionInfoUtilLoading = 0,
    kSessionInfoUtilNoImages = 1,
    kSessionInfoUtilNoFiles = 2,
    kSessionInfoUtilNoStarred = 3,
    kSessionInfoUtilLoadError = 4,
    kSessionInfoUtilViewMore = 5,
};

class KLChatsSessionInfoBaseInfo : public ns::Object {
public:
    explicit KLChatsSessionInfoBaseInfo(uint64_t type = 0) : type(type) {}

    uint64_t type = 0;
    bool isChannel = false;
    bool isGroupCell = false;
    bool isExpanded = false;
    bool isSelected = false;

    virtual bool isHighlight() const { return highlight_; }
    void setIsHighlight(bool highlight) { highlight_ = highlight; }
    // The height the row's cell measured, 0 until then.
    virtual float height() const { return height_; }
    void setHeight(float height) { height_ = height; }

    bool isUtilCell() const { return type < kSessionInfoRowSeparator; }
    bool isSeparatorCell() const { return type == kSessionInfoRowSeparator; }
    bool isOptionsCell() const { return type == kSessionInfoRowOption; }
    bool isMembersCell() const { return type >= 4 && type <= 6; }
    bool isNotificationsCell() const { return type == kSessionInfoRowNotification; }
    bool isFilesCell() const { return type == kSessionInfoRowFile; }
    bool isImagesCell() const { return type == kSessionInfoRowImages; }
    bool isProfileDetailCell() const { return type == kSessionInfoRowProfile; }
    bool isMessageCell() const { return type == kSessionInfoRowMessage; }
    bool isTimedChatCell() const { return type == kSessionInfoRowTimedChat; }
    bool isSelectable() const;

private:
    bool highlight_ = false;
    float height_ = 0;
};

// An option row: a title and the action it runs.
class KLChatsSessionInfoOptionsInfo : public KLChatsSessionInfoBaseInfo {
public:
    KLChatsSessionInfoOptionsInfo() : KLChatsSessionInfoBaseInfo(kSessionInfoRowOption) {}
    std::string title;
    uint64_t actionType = 0;
};

// Loading, no-content, load-error and view-more rows; clicked like options.
class KLChatsSessionInfoUtilInfo : public KLChatsSessionInfoOptionsInfo {
public:
    KLChatsSessionInfoUtilInfo() { type = kSessionInfoRowLoading; }
    uint64_t utilType = kSessionInfoUtilLoading;
};

// A section header.
class KLChatsSessionInfoGroupInfo : public KLChatsSessionInfoBaseInfo {
public:
    KLChatsSessionInfoGroupInfo() { isGroupCell = true; }
    int64_t membersCount = 0;
    bool isLoaded = false;
};

class KLChatsSessionInfoMembersInfo : public KLChatsSessionInfoBaseInfo {
public:
    explicit KLChatsSessionInfoMembersInfo(ns::Ref<KLBuddyAdapter> buddy);
    ~KLChatsSessionInfoMembersInfo() override;
    // Member rows follow the pointer, never the stored flag.
    bool isHighlight() const override { return type == 6; }

    ns::Ref<KLBuddyAdapter> buddy;
    uint64_t presenceType = 0;
    bool isAdmin = false;
};

class KLChatsSessionInfoNotificationsInfo : public KLChatsSessionInfoBaseInfo {
public:
    KLChatsSessionInfoNotificationsInfo() : KLChatsSessionInfoBaseInfo(kSessionInfoRowNotification) {}
    std::string sessionID;
    uint64_t notificationType = 0;
};

class KLChatsSessionInfoFilesInfo : public KLChatsSessionInfoBaseInfo {
public:
    KLChatsSessionInfoFilesInfo();
    ~KLChatsSessionInfoFilesInfo() override;
    ns::Ref<KLChatFileItemInfo> fileInfo;
};

// The images grid: one row holding the section's pictures, newest first.
class KLChatsSessionInfoImagesInfo : public KLChatsSessionInfoBaseInfo {
public:
    KLChatsSessionInfoImagesInfo() : KLChatsSessionInfoBaseInfo(kSessionInfoRowImages) {}
    std::vector<ns::Ref<KLChatsSessionInfoFilesInfo>> images;
};

class KLChatsSessionInfoMessageInfo : public KLChatsSessionInfoBaseInfo {
public:
    KLChatsSessionInfoMessageInfo();
    ~KLChatsSessionInfoMessageInfo() override;
    ns::Ref<KLChatMsgItemInfo> messageInfo;
};

class KLChatsSessionInfoProfileInfo : public KLChatsSessionInfoBaseInfo {
public:
    KLChatsSessionInfoProfileInfo() : KLChatsSessionInfoBaseInfo(kSessionInfoRowProfile) {}
    // The measured text height when there is one, else the row's default.
    float height() const override { return textHeight > 9 ? static_cast<float>(textHeight) : 112.f; }
    std::string jid;
    uint64_t textHeight = 0;
};

// The notice that older files or images were removed.
class KLChatsSessionInfoTimedChatInfo : public KLChatsSessionInfoBaseInfo {
public:
    KLChatsSessionInfoTimedChatInfo() : KLChatsSessionInfoBaseInfo(kSessionInfoRowTimedChat) {}
    bool isFileTimedChatType = false;
};
