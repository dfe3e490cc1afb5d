#pragma once
// KLRequstItemView: one contact request in the contact-requests pane: the
// other user's avatar, name, e-mail and the request's time on top, and a
// bubble with the request's text and its buttons (Accept and Decline for a
// pending received request, Start Chat for an accepted one). A remove mark
// beside the bubble shows while the row is highlighted. The pane sets the
// two blocks once and the item and updateUI each time it hands the view
// out. Owned by its row view or the table's reuse pool. Main thread only.

#include "ns/Date.h"
#include "ns/TableCellView.h"

#include <functional>
#include <string>

namespace ns {
class Event;
class Font;
} // namespace ns
class KLBaseView;
class KLButton;
class KLIMAvatarView;
class KLRequestItemInfo;

class KLRequstItemView : public ns::TableCellView {
public:
    static constexpr const char* kIdentifier = "notificationCellIdentifier";
    static constexpr double kTallRowHeight = 120;
    static constexpr double kShortRowHeight = 96;
    static constexpr double kTallBubbleHeight = 72;
    static constexpr double kShortBubbleHeight = 48;
    static constexpr double kBubbleWidth = 380;
    static constexpr double kAvatarSide = 32;
    static constexpr uint32_t kGreyText = 0x747487;

    // Button index 0 is the first button, 1 the second.
    using ClickAction = std::function<void(long index, KLRequestItemInfo* item)>;
    using RemoveAction = std::function<void(KLRequestItemInfo* item)>;

    explicit KLRequstItemView(ns::Rect frame = {});
    std::string className() const override { return "KLRequstItemView"; }

    void setItem(ns::Ref<KLRequestItemInfo> item) { item_ = std::move(item); }
    KLRequestItemInfo* item() const { return item_.get(); }
    void setClickAction(ClickAction action) { clickAction_ = std::move(action); }
    void setRemoveAction(RemoveAction action) { removeAction_ = std::move(action); }

    // --- Content ----------------------------------------------------------------------
    void updateUI();
    void updateAvatar();
    void updateDateField();
    void updateNameField();
    void updateContent();
    void updateButton();
    // The request's text key by direction and status, localised; empty for
    // an unknown status.
    static std::string getStringByType(int32_t type, int32_t status);
    // The row's and the bubble's heights for a request of that kind.
    static double rowHeight(int32_t type, int32_t status);
    static double bubbleHeight(int32_t type, int32_t status);
    // The time of a request as the row shows it.
    static std::string dateFieldText(ns::Date date);

    // --- Highlight and pointer ----------------------------------------------------------
    bool isHighlighted() const { return highlight_; }
    // Shows the remove mark exactly while highlighted; nothing when unchanged.
    void setHighlighted(bool highlighted);
    // The pointer moved over the row (window coordinates): the avatar hears
    // of it when the pointer is inside it.
    void onMouseEntered(ns::Point inWindow);
    void viewWillMoveToWindow(ns::Window* newWindow) override;

    // --- Actions ------------------------------------------------------------------------
    void onButtonClick(ns::Object* sender);
    void onRemoveButtonClick(ns::Object* sender);

    // --- Views (tests and the pane) -------------------------------------------------------
    bool isMyContact() const { return isMyContact_; }
    KLIMAvatarView* avatar() const { return avatar_.get(); }
    ns::TextField* nameField() const { return nameField_.get(); }
    ns::TextField* emailField() const { return emailField_.get(); }
    ns::TextField* dateField() const { return dateField_.get(); }
    ns::TextField* contentField() const { return contentField_.get(); }
    KLBaseView* bubbleView() const { return bubbleView_.get(); }
    KLButton* removeButton() const { return removeButton_.get(); }
    KLButton* firstButton() const { return firstButton_.get(); }
    KLButton* secondButton() const { return secondButton_.get(); }
    static ns::Size avatarLayoutSize() { return ns::Size(kAvatarSide, kAvatarSide); }
    static ns::EdgeInsets avatarLayoutInsets() { return ns::EdgeInsets{12, 23, 0, 0}; }
    static ns::EdgeInsets dateLayoutInsets() { return ns::EdgeInsets{17, 0, 0, 16}; }

    void setFrame(ns::Rect frame) override;

    // A button title's width as the row places it (the title measured in
    // the buttons' font, rounded up, plus 4). Kept for the title last
    // measured in that font.
    double buttonTitleWidth(size_t button, const std::string& title);

private:
    struct MeasuredTitle {
        std::string title;
        ns::Ref<ns::Font> font;
        double width = 0;
    };

    void build();
    void layoutRow();

    ns::Ref<KLRequestItemInfo> item_;
    ClickAction clickAction_;
    RemoveAction removeAction_;
    ns::Ref<KLIMAvatarView> avatar_;
    ns::Ref<ns::TextField> nameField_;
    ns::Ref<ns::TextField> emailField_;
    ns::Ref<ns::TextField> dateField_;
    ns::Ref<KLBaseView> bubbleView_;
    ns::Ref<ns::TextField> contentField_;
    ns::Ref<KLButton> removeButton_;
    ns::Ref<KLButton> firstButton_;
    ns::Ref<KLButton> secondButton_;
    MeasuredTitle measuredTitles_[2];
    bool built_ = false;
    bool isMyContact_ = false;
    bool highlight_ = false;
};
