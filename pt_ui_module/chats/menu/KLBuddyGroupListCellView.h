#pragma once
// KLBuddyGroupListCellView: one row of the add-to-group picker. Its object
// value is the row's KLBuddyGroupAdapter; updateUI shows the group's name,
// or "Name(Added)" dimmed when the group already holds filterBuddyJid, and
// white text while the row is selected (the picker's highlight). Owned by
// its row view, or by the table's reuse pool.

#include "main_window/widgets/KLBaseTableCellView.h"

#include <string>

namespace ns {
class TextField;
} // namespace ns
class KLBuddyGroupAdapter;

class KLBuddyGroupListCellView : public KLBaseTableCellView {
public:
    static constexpr const char* kIdentifier = "CellViewIdentifier";
    static constexpr double kTitleLeading = 24;
    static constexpr double kTitleTrailing = 8;
    static constexpr uint32_t kDimmedTextColor = 0x232333;
    static constexpr double kDimmedTextAlpha = 0.5;

    explicit KLBuddyGroupListCellView(ns::Rect frame = {});
    std::string className() const override { return "KLBuddyGroupListCellView"; }

    ns::TextField* titleTextField() const { return titleTextField_.get(); }
    const std::string& filterBuddyJid() const { return filterBuddyJid_; }
    void setFilterBuddyJid(std::string jid) { filterBuddyJid_ = std::move(jid); }
    // The row's group (the object value), null when none.
    KLBuddyGroupAdapter* group() const;
    // Whether the row's group already holds filterBuddyJid.
    bool holdsBuddy() const;
    // The title as updateUI shows it.
    std::string titleText() const;

    void updateUI() override;
    void setFrame(ns::Rect frame) override;

private:
    void layoutTitle();

    ns::Ref<ns::TextField> titleTextField_;
    std::string filterBuddyJid_;
};
