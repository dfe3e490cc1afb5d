#pragma once
// KLAddToBuddyGroupView: the picker of the user's own contact groups that
// the session menu's add, copy and move items open as a sub-window. It
// lists the custom groups (reload reads them from the contacts module),
// leaving out filterGroupId, with an optional new-group row on top; a group
// that already holds filterBuddyJid is shown but ignores clicks. Choosing a
// group calls selectGroupId with its id, the new-group row selectNewGroup.
// Its owner (the menu's item) sizes it; rows lie from the top. Main thread.

#include "KCommonUI/KLBaseViews.h"

#include <functional>
#include <string>
#include <vector>

namespace ns {
class Button;
class ScrollView;
} // namespace ns

class KLAddToBuddyGroupView : public KLBaseView {
public:
    static constexpr const char* kClassName = "KLAddToBuddyGroupView";
    static constexpr double kWidth = 206;
    static constexpr double kNewGroupRowHeight = 40;
    static constexpr double kGroupRowHeight = 32;
    // At most this many rows show; more scroll.
    static constexpr size_t kVisibleGroups = 9;

    using SelectGroupId = std::function<void(const std::string& groupId)>;
    using SelectNewGroup = std::function<void()>;

    explicit KLAddToBuddyGroupView(ns::Rect frame = ns::Rect(0, 0, kWidth, kNewGroupRowHeight));
    std::string className() const override { return kClassName; }
    bool isFlipped() const override { return true; }

    void setFilterGroupId(std::string groupId) { filterGroupId_ = std::move(groupId); }
    const std::string& filterGroupId() const { return filterGroupId_; }
    void setFilterBuddyJid(std::string jid) { filterBuddyJid_ = std::move(jid); }
    const std::string& filterBuddyJid() const { return filterBuddyJid_; }
    bool needShowNewGroup() const { return needShowNewGroup_; }
    void setNeedShowNewGroup(bool show) { needShowNewGroup_ = show; }
    void setSelectGroupId(SelectGroupId handler) { selectGroupId_ = std::move(handler); }
    void setSelectNewGroup(SelectNewGroup handler) { selectNewGroup_ = std::move(handler); }

    // Rebuilds the rows from the contacts module's custom groups.
    void reload();
    // The groups listed by the last reload.
    size_t groupCount() const { return groups_.size(); }
    // The height the picker asks for: the new-group row when shown plus a
    // row per group, counting at most kVisibleGroups.
    double preferredHeight() const;
    // Lays the rows out for the current size.
    void setFrame(ns::Rect frame) override;
    // Drops both handlers.
    void cleanUp() override;

    // --- Used by the rows ------------------------------------------------------------
    // A click on the group at that index; ignored for a group holding the
    // filtered contact.
    void chooseGroupAtIndex(size_t index);
    void chooseNewGroup();
    bool isGroupSelectable(size_t index) const;

private:
    struct Row {
        std::string groupId;
        std::string name;
        bool holdsBuddy = false;
    };
    void layoutRows();

    std::string filterGroupId_;
    std::string filterBuddyJid_;
    bool needShowNewGroup_ = false;
    SelectGroupId selectGroupId_;
    SelectNewGroup selectNewGroup_;
    std::vector<Row> groups_;
    ns::Ref<ns::Button> newGroupButton_;
    ns::Ref<ns::ScrollView> scrollView_;
    std::vector<ns::Ref<ns::Button>> rowButtons_;
};
