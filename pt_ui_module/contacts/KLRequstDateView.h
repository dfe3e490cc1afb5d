#pragma once
// KLRequstDateView: the day header of the contact-requests pane: "Today",
// or the day as MM/dd/yyyy, small, grey and centred. Owned by its row view
// or the table's reuse pool.

#include "ns/Date.h"
#include "ns/TableCellView.h"

#include <string>

class KLRequestItemInfo;

class KLRequstDateView : public ns::TableCellView {
public:
    static constexpr const char* kIdentifier = "dateCellIdentifier";
    static constexpr double kHeight = 24;

    explicit KLRequstDateView(ns::Rect frame = {});
    std::string className() const override { return "KLRequstDateView"; }

    void setItem(ns::Ref<KLRequestItemInfo> item) { item_ = std::move(item); }
    KLRequestItemInfo* item() const { return item_.get(); }
    ns::TextField* dateTextField() const { return dateTextField_.get(); }
    void updateUI();
    // The header's text for a day.
    static std::string dateText(ns::Date date);
    void setFrame(ns::Rect frame) override;

private:
    ns::Ref<KLRequestItemInfo> item_;
    ns::Ref<ns::TextField> dateTextField_;
};
