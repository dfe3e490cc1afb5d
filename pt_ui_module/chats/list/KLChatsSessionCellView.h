#pragma once
// KLChatsSessionCellView: one session row of the chat list (every row kind
// but group headers and search placeholders): avatar or presence icon,
// title with an optional mark, reminder bell, mention or draft marker,
// unread badge, a more button on hover and, in narrow mode, a preview line
// with the time. The list creates and reuses the cells: everything shown
// is recomputed from the row (the object value) by updateUI, and hover and
// selection live in the row, not in the cell. Main thread only.

#include "KCommonUI/KLTabInCellProtocal.h"

#include "ns/Date.h"
#include "ns/LayoutConstraint.h"
#include "ns/TableCellView.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class KLAutoShowToolTipTextField;
class KLChatsSessionHeadInfo;
class KLChatsUnreadView;
class KLIMOnlyImageButton;
namespace ns {
class Event;
class Image;
class ImageView;
class TextField;
} // namespace ns

// The picture of a row: a person's avatar or the icon of the row's kind
// (type 3 group chat, 5 group, 6 star, 7 shared files, 8 contact requests).
// A person's avatar is a button to screen readers: pressing it sends its
// action, and a pointer resting on it 0.2 s shows the profile.
// The presence view of a person's row (drawsPresence) draws the badge of
// the person's presence type, or the blocked badge.
// Least form: a person's picture is drawn rounded, every other type as a
// rounded tile of its own colour; dark and highlighted are kept for the
// drawing of the contact views.
class KLChatsRowAvatarView : public ns::View {
public:
    static constexpr double kProfileHoverDelay = 0.2;
    static constexpr const char* kProfileHoverName = "showProfileOnHover";

    explicit KLChatsRowAvatarView(ns::Rect frame = {});
    ~KLChatsRowAvatarView() override;
    // Sent by a screen reader's press (the cell's onAvatarAccessibilityClicked).
    std::function<void(ns::Object* sender)> actionHandler;
    // The pointer entered: unless the screen reader runs, the person's
    // profile shows (closing by itself) once the pointer stayed 0.2 s.
    void onMouseEntered();
    bool accessibilityPerformPress() override;
    std::string accessibilityRole() const override;
    bool isAccessibilityElement() const override { return true; }
    uint64_t avatarType = 0;
    double cornerRadius = 0;
    bool isDark = false;
    bool isBlocked = false;
    bool isHighlighted = false;
    uint64_t presenceType = 0;
    // Draws the person's presence badge in place of the picture.
    bool drawsPresence = false;
    // The badge's image name and its word in the window-tree dump
    // ("presence=away").
    static const char* presenceBadgeName(uint64_t presenceType, bool blocked);
    static const char* presenceBadgeWord(uint64_t presenceType, bool blocked);
    std::string jid;
    ns::Ref<ns::Image> picture;
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLChatsRowAvatarView"; }
    std::string dumpSummary() const override;
};

class KLChatsSessionCellView : public ns::TableCellView, public KLTabInCellProtocal {
public:
    // The control of the row holding the keyboard focus.
    enum class FocusedControl { None, Avatar, MoreButton };
    static constexpr uint32_t kSelectedFillHex = 0x0E71EB;
    // Takes the session id and the row's underType.
    using RemoveCell = std::function<void(const std::string& sessionId, uint64_t underType)>;
    // Opens the session's context menu under the more button.
    using ShowMenu = std::function<void(const std::string& sessionId, ns::View* view, ns::Point point,
                                        bool hasCloseSessionMenuItem)>;

    explicit KLChatsSessionCellView(ns::Rect frame = {});
    ~KLChatsSessionCellView() override;

    KLChatsSessionHeadInfo* info() const;
    bool isNarrowModel = false;
    RemoveCell removeCell;
    ShowMenu showMenu;

    // Builds the subviews on the first call.
    void updateUI();
    void setSelected(bool selected);
    void setHovered(bool hovered);
    void updateMarkField();
    void updateMoreButton();
    void updateUIForMoreButtonHideOrNot();
    void updateTextFontAndColor();
    void moreButtonClicked(ns::Object* sender);
    void removeSession(ns::Object* sender);

    // --- Keyboard and pointer -------------------------------------------------------------
    // Tab inside the row: the avatar (one-to-one rows) and the more button
    // take the focus in turn; false when the focus leaves the row.
    bool tabViewInCellWithSelectionDirection(bool forward) override;
    // Return on the row: the focused control acts (true); false with none.
    bool doEnter();
    FocusedControl focusedControl() const { return focused_; }
    // The pointer moved over the row: the avatar hears of it when the
    // pointer is on it.
    void onMouseEntered();
    // Shows the person's profile anchored at the avatar, staying open.
    void onAvatarAccessibilityClicked(ns::Object* sender);
    // The inherited children, plus the avatar (hidden at rest in wide mode).
    std::vector<ns::Ref<ns::Object>> accessibilityChildren() const override;

    void drawRect(ns::Rect dirtyRect) override;
    bool acceptsFirstMouse(ns::Event* event) const override;
    void setFrame(ns::Rect frame) override;
    std::string accessibilityLabel() const override;
    std::string className() const override { return "KLChatsSessionCellView"; }
    // "selected=yes hovered=no", and the focused control when one is; read
    // from the row model, which tells the cell nothing.
    std::string dumpSummary() const override;
    bool dumpSummaryReadsOtherObjects() const override { return true; }

    // --- Subviews -----------------------------------------------------------------------
    KLChatsRowAvatarView* avatarView() const { return avatarView_.get(); }
    KLChatsRowAvatarView* presenceView() const { return presenceView_.get(); }
    ns::TextField* atTextField() const { return atTextField_.get(); }
    ns::TextField* messageField() const { return messageField_.get(); }
    ns::TextField* dateField() const { return dateField_.get(); }
    KLAutoShowToolTipTextField* nameField() const { return nameField_.get(); }
    ns::TextField* markField() const { return markField_.get(); }
    KLIMOnlyImageButton* moreButton() const { return moreButton_.get(); }
    KLChatsUnreadView* unreadView() const { return unreadView_.get(); }
    ns::ImageView* reminderBellView() const { return reminderBellView_.get(); }

    // --- Constraints the cell adjusts -------------------------------------------------------
    ns::LayoutConstraint* textTailWidth() const { return textTailWidth_.get(); }
    ns::LayoutConstraint* unreadViewWidth() const { return unreadViewWidth_.get(); }
    ns::LayoutConstraint* avatarHeight() const { return avatarHeight_.get(); }
    ns::LayoutConstraint* avatarWidth() const { return avatarWidth_.get(); }
    ns::LayoutConstraint* nameTop() const { return nameTop_.get(); }
    ns::LayoutConstraint* nameCenter() const { return nameCenter_.get(); }
    ns::LayoutConstraint* messageTail() const { return messageTail_.get(); }
    ns::LayoutConstraint* atViewTail() const { return atViewTail_.get(); }
    ns::LayoutConstraint* dateLeadConst() const { return dateLeadConst_.get(); }
    ns::LayoutConstraint* unreadTrailing() const { return unreadTrailing_.get(); }
    ns::LayoutConstraint* moreBtnTrailing() const { return moreBtnTrailing_.get(); }
    ns::LayoutConstraint* reminderBellTrailing() const { return reminderBellTrailing_.get(); }

    // The time of the preview line: "hh:mm a" on the current day, else "MM/dd/yy".
    static std::string timeText(ns::Date date, ns::Date now);

private:
    void build();
    bool isHighlighted() const;
    bool noMention() const;
    bool showsDraftMarker() const;
    bool isDarkWide() const;
    void applyIconVisibility();
    void applyBadgeAndMarker();
    void setFocusedControl(FocusedControl control);

    FocusedControl focused_ = FocusedControl::None;
    ns::Ref<KLChatsRowAvatarView> avatarView_;
    ns::Ref<KLChatsRowAvatarView> presenceView_;
    ns::Ref<ns::TextField> atTextField_;
    ns::Ref<ns::TextField> messageField_;
    ns::Ref<ns::TextField> dateField_;
    ns::Ref<KLAutoShowToolTipTextField> nameField_;
    ns::Ref<ns::TextField> markField_;
    ns::Ref<KLIMOnlyImageButton> moreButton_;
    ns::Ref<KLChatsUnreadView> unreadView_;
    ns::Ref<ns::ImageView> reminderBellView_;

    ns::Ref<ns::LayoutConstraint> textTailWidth_;
    ns::Ref<ns::LayoutConstraint> unreadViewWidth_;
    ns::Ref<ns::LayoutConstraint> avatarHeight_;
    ns::Ref<ns::LayoutConstraint> avatarWidth_;
    ns::Ref<ns::LayoutConstraint> nameTop_;
    ns::Ref<ns::LayoutConstraint> nameCenter_;
    ns::Ref<ns::LayoutConstraint> messageTail_;
    ns::Ref<ns::LayoutConstraint> atViewTail_;
    ns::Ref<ns::LayoutConstraint> dateLeadConst_;
    ns::Ref<ns::LayoutConstraint> unreadTrailing_;
    ns::Ref<ns::LayoutConstraint> moreBtnTrailing_;
    ns::Ref<ns::LayoutConstraint> reminderBellTrailing_;
};
