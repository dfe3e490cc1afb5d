#pragma once
// KLPTSearchMenuViewController: one line of the quick search drop-down: a
// contact, a channel or group chat, the contact-request entry, a recent
// search, the message- and file-search entries, the more-hits entry or the
// recent-search heading. It draws its avatar or icon, its title, a group
// chat's member count when the title has no room for it, the Enter icon or
// (on a recent search) the delete button while highlighted, and describes
// itself to screen readers. Made and owned by the drop-down's window
// controller, one per line; main thread only.

#include "KCommonUI/KLBaseViews.h"

#include <cstdint>
#include <functional>
#include <string>

class KLAutoShowToolTipTextField;
class KLIMAvatarView;
class KLIMOnlyImageButton;
class KLRecentSearchItem;
class KLSearchResultItem;
namespace ns {
class AttributedString;
class Event;
class Image;
class ImageView;
class LayoutConstraint;
class TextField;
} // namespace ns

// The line's view; it shows in dumps whether the line is highlighted.
class KLPTSearchMenuRowView : public KLBaseView {
public:
    using KLBaseView::KLBaseView;
    std::string className() const override { return "KLPTSearchMenuRowView"; }
    std::string dumpSummary() const override { return highlighted ? "selected=yes" : "selected=no"; }

    bool highlighted = false;
};

class KLPTSearchMenuViewController : public KLBaseViewController {
public:
    // Item types.
    static constexpr uint64_t kContact = 0;
    static constexpr uint64_t kGroup = 1;
    static constexpr uint64_t kHeading = 2;
    static constexpr uint64_t kAdvanced = 3;
    static constexpr uint64_t kRecent = 4;
    static constexpr double kRowWidth = 300;
    static constexpr double kRowHeight = 40;

    // --- Lifecycle: make with ns::make, then one of the init methods ------------------------
    KLPTSearchMenuViewController();
    ~KLPTSearchMenuViewController() override;
    // Builds the row view; selectable, not a group, not advanced, index 0.
    void init();
    // A fixed line: the attributed title and image when given.
    void initWithTitle(ns::Ref<ns::AttributedString> title, ns::Ref<ns::Image> image, uint64_t itemType,
                       const std::string& jid);
    void initWithSearchResultItem(const KLSearchResultItem* item);
    void initWithRecentSearchItem(ns::Ref<KLRecentSearchItem> item);
    // Clears the delete button's target and action.
    void cleanUp() override;

    // --- Content ----------------------------------------------------------------------------------
    void setTitle(const std::string& title);
    void setImage(ns::Ref<ns::Image> image);
    void setItemType(uint64_t itemType);
    uint64_t itemType() const { return itemType_; }
    const std::string& jid() const { return jid_; }
    void setJid(const std::string& jid) { jid_ = jid; }
    KLRecentSearchItem* recentSearchItem() const { return recentSearchItem_.get(); }

    bool selectable = true;
    bool isGroup = false;
    bool isAdvancedSearch = false;
    long menuIndex = 0;
    // Run by the delete button with the row's recent search.
    std::function<void(KLRecentSearchItem* item)> deleteRecentSearchItem;

    // --- Look -------------------------------------------------------------------------------------
    bool isSelected() const { return isSelected_; }
    // Only a change redraws: background, Enter icon or delete button, icon, title.
    void setIsSelected(bool selected);
    void updateAvatarView();
    void updateTitle();
    // Places avatar, title and count for the item type.
    void relayoutUI();
    void viewWillAppear() { relayoutUI(); }
    // The contact's name, picture and presence again.
    void updateUI();
    // Over a contact's avatar, the avatar hears of the pointer.
    void mouseMoved(ns::Event& event);
    void deleteRecentSearch();
    std::string accessibilityString() const;
    static std::string getPresenceString(int64_t presenceType);

    // --- Parts ------------------------------------------------------------------------------------
    KLIMAvatarView* avatarView();
    KLAutoShowToolTipTextField* titleTextField();
    ns::TextField* countTextField();
    ns::ImageView* enterView();
    KLIMOnlyImageButton* deleteButton();
    bool shouldShowCount() const { return shouldShowCount_; }
    ns::LayoutConstraint* titleLeadingToSuperView() const { return titleLeadingToSuperView_.get(); }
    ns::LayoutConstraint* titleTrailingToSuperView() const { return titleTrailingToSuperView_.get(); }

private:
    void setup();
    bool isRoomDeviceJid() const;

    bool shouldShowCount_ = false;
    bool isSelected_ = false;
    uint64_t itemType_ = kContact;
    std::string jid_;
    ns::Ref<KLRecentSearchItem> recentSearchItem_;
    ns::Ref<ns::LayoutConstraint> titleLeadingToSuperView_;
    ns::Ref<ns::LayoutConstraint> titleTrailingToSuperView_;
    ns::Ref<KLIMAvatarView> avatarView_;
    ns::Ref<KLAutoShowToolTipTextField> titleTextField_;
    ns::Ref<ns::TextField> countTextField_;
    ns::Ref<ns::ImageView> enterView_;
    ns::Ref<KLIMOnlyImageButton> deleteButton_;
};
