#pragma once
// SimBuddyItem and SimBuddyHelper: the simulated core's buddy helper
// (operation 10 of the app interface's first base) and its items. A test
// or scenario adds items with addItem(); the helper owns them for its life.
// Item reads are not recorded (an item is a plain record, also carried by
// the app sink's buddy events); the helper's slots are. Main thread only.

#include "core/ICVBuddyItem.h"
#include "core/ICVPTBuddyHelper.h"

#include <memory>
#include <string>
#include <vector>

namespace simcore {

class SimCore;

class SimBuddyItem final : public ICVBuddyItem {
public:
    std::string jid, screenName, picture, resourceId, nickName, pictureUrl, localPicturePath, profileUrl, userId;
    int32_t presence = 0;
    bool corvaneUser = false, noResource = false, online = false, corvaneOnline = false, pending = false,
         available = false, noneFriend = false;

    Rnx::CStringT<char> GetText(CVBuddyItemText which) override;
    int32_t GetPresence() override { return presence; }
    bool GetFlag(CVBuddyItemFlag which) override;
};

class SimBuddyHelper final : public ICVPTBuddyHelper {
public:
    static constexpr const char* kInterface = "ICVPTBuddyHelper";

    explicit SimBuddyHelper(SimCore& core) : core_(core) {}

    // --- The model -----------------------------------------------------------------------------
    // A new item at the end of the list; the first item of my own JID is
    // the signed-in user's (setMyJid).
    SimBuddyItem& addItem(const std::string& jid, const std::string& resourceId = std::string());
    void setMyJid(std::string jid) { myJid_ = std::move(jid); }

    // --- ICVPTBuddyHelper (recorded) -----------------------------------------------------------
    int32_t GetBuddyItemCount() override;
    ICVBuddyItem* GetBuddyItemByIndex(int32_t index) override;
    int32_t GetIndexByBuddyItem(ICVBuddyItem* item) override;
    ICVBuddyItem* GetBuddyMyself() override;
    ICVBuddyItem* GetBuddyItemByJidAndRes(const Rnx::CStringT<char>& jid, const Rnx::CStringT<char>& resourceId) override;
    // An item passes when the input begins its screen name or JID, ignoring
    // ASCII case; an empty input passes none.
    bool FilterBuddyWithInput(const Rnx::CStringT<char>& input, const std::vector<ICVBuddyItem*>& items) override;

private:
    SimCore& core_;
    std::vector<std::unique_ptr<SimBuddyItem>> items_;
    std::string myJid_;
};

} // namespace simcore
