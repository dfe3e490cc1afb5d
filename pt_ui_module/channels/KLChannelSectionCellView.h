#pragma once
// KLChannelSectionCellView: the header of a section of the channel list,
// starred channels or all the others, as a bold title; a click runs the
// owner's click block with the section. Owned by its row view or the
// list's reuse pool; main thread only.

#include "main_window/widgets/KLBaseTableCellView.h"

#include <functional>

class KLButton;

inline constexpr const char* kKLChannelSectionCellIdentifier = "kStarredCellView";

class KLChannelSectionCellView : public KLBaseTableCellView {
public:
    explicit KLChannelSectionCellView(ns::Rect frame = {});
    ~KLChannelSectionCellView() override;

    // A 100 × 30 header showing the section.
    static ns::Ref<KLChannelSectionCellView> cellViewWithObjectValue(const ns::Value& section);

    std::function<void(const ns::Value& section)> clickAction;

    // Stores the value and shows it.
    void setObjectValue(ns::Value value) override;
    // The starred or all-channels title, sized to fit; nothing for another
    // kind of value.
    void updateUI() override;
    void mouseUp(ns::Event& event) override;

    KLButton* btnTitle() const { return btnTitle_.get(); }
    std::string className() const override { return "KLChannelSectionCellView"; }

private:
    void setup();

    ns::Ref<KLButton> btnTitle_;
};
