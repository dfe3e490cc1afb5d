#pragma once
// KLMeetingListCellView: the row of one meeting in the brief meeting list
// ("DataCell", "PMICell"): its topic, a description line and, while the
// row is selected or hovered in the compressed main window, a column with
// the Join / Start / Open button and the More button. Both buttons carry
// the row's item as their data, so the list's actions act on the row's
// own meeting. The row view tells it its selected, hovered and dark
// states. Made and reused by the list; main thread only.

#include "home/KLMeetingListRowView.h"

#include "ns/TableCellView.h"

class KLButton;
class KLMeetingListItem;

namespace ns {
class TextField;
}

class KLMeetingListCellView : public ns::TableCellView, public KLMeetingListRowStateCell {
public:
    static constexpr double kButtonMinWidth = 54;
    static constexpr double kButtonHeight = 24;
    static constexpr double kTextTrailing = 26;
    static constexpr double kColumnTrailing = 20;
    static constexpr double kTextLeft = 30;
    static constexpr uint32_t kJoinHoverColor = 0x0E61E0;
    static constexpr uint32_t kPaleColor = 0xE4E4ED;

    explicit KLMeetingListCellView(ns::Rect frame = {});
    std::string className() const override { return "KLMeetingListCellView"; }
    // Builds the fields and the button column (once, right after make).
    void awakeFromNib();

    // --- Parts -------------------------------------------------------------------------
    ns::TextField* txtTopic() const { return txtTopic_.get(); }
    ns::TextField* txtDescription() const { return txtDescription_.get(); }
    ns::View* viewButtonContainer() const { return viewButtonContainer_.get(); }
    KLButton* btnJoin() const { return btnJoin_.get(); }
    KLButton* btnMore() const { return btnMore_.get(); }

    // --- State -------------------------------------------------------------------------
    bool selected() const { return selected_; }
    bool hovered() const { return hovered_; }
    bool inDarkBackground() const { return inDarkBackground_; }
    void setSelected(bool selected) override;
    void setHovered(bool hovered) override;
    void setInDarkBackground(bool dark) override;

    // A KLMeetingListItem fills the texts and the buttons.
    void setObjectValue(ns::Value value) override;
    void setFrame(ns::Rect frame) override;
    void drawRect(ns::Rect dirtyRect) override;

    void updateButtonsProperties();
    void updateButtonsVisibility();
    void updateControlEffect();
    virtual void updateButtonsPropertiesOEX(const ns::Ref<KLMeetingListItem>&) {}

private:
    KLMeetingListItem* item() const;
    bool isWindowCompressed() const;

    ns::Ref<ns::TextField> txtTopic_;
    ns::Ref<ns::TextField> txtDescription_;
    ns::Ref<ns::View> viewButtonContainer_;
    ns::Ref<KLButton> btnJoin_;
    ns::Ref<KLButton> btnMore_;
    bool selected_ = false;
    bool hovered_ = false;
    bool inDarkBackground_ = false;
};
