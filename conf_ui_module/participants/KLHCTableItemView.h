#pragma once
// KLHCTableItemView: one row of the participants tables: a participant, a
// webinar attendee, a waiting user or the row standing for the phone
// attendees. It makes its subviews once (found by tag), shows the user's
// avatar, name with role words and state icons, or on the hovered row the
// action buttons in their place, lays them out itself and animates the
// talking and recording icons as the table's timers tick. The table makes
// it, reuses it by identifier and drives its state; the row reads its user
// afresh from the core at each update and keeps no core object.

#include "ns/TableRowView.h"

#include <cstdint>
#include <optional>
#include <string>

struct RnxUserAudioStatus;

namespace ns {
class Image;
class Menu;
class MenuItem;
class TextField;
}

class IRnxUser;
class KLButton;
class KLHCImageView;
class KLUser;

class KLHCTableItemView : public ns::TableRowView {
public:
    // Row kinds.
    static constexpr int kWaitingUser = 0;
    static constexpr int kParticipant = 1;
    static constexpr int kAttendee = 2;
    static constexpr int kPhoneCount = 3;

    // Subview tags.
    static constexpr int kTagAttention = 31;
    static constexpr int kTagAvatar = 32;
    static constexpr int kTagName = 33;
    static constexpr int kTagRecord = 34;
    static constexpr int kTagAudio = 35;
    static constexpr int kTagVideo = 36;
    static constexpr int kTagHand = 37;
    static constexpr int kTagCaption = 38;
    static constexpr int kTagTipArea = 39;
    static constexpr int kTagShare = 40;
    static constexpr int kTagLanguage = 41;
    static constexpr int kTagMute = 51;
    static constexpr int kTagAdmit = 52;
    static constexpr int kTagRemove = 53;
    static constexpr int kTagRename = 54;
    static constexpr int kTagMore = 55;
    static constexpr int kTagPromote = 56;
    static constexpr int kTagHandButton = 57;
    static constexpr int kTagChat = 58;
    static constexpr int kTagAllowTalk = 59;
    static constexpr int kTagLinkedIn = 60;

    explicit KLHCTableItemView(ns::Rect frame = {});
    ~KLHCTableItemView() override;

    // Makes the subviews once (nothing when made already).
    void initSubviews();

    void setUserInfo(const std::optional<std::string>& jid, uint32_t userId);
    uint32_t userId() const { return userId_; }
    void setUserId(uint32_t userId) { userId_ = userId; }
    const std::optional<std::string>& userJid() const { return userJid_; }
    void setJid(const std::optional<std::string>& jid) { userJid_ = jid; }
    int itemType() const { return itemType_; }
    void setItemType(int type) { itemType_ = type; }
    // Kept for the table; the row itself goes by its selection.
    bool isTracking() const { return isTracking_; }
    void setIsTracking(bool tracking) { isTracking_ = tracking; }
    ns::Menu* moreMenu() const { return moreMenu_.get(); }
    void setMoreMenu(ns::Ref<ns::Menu> menu) { moreMenu_ = std::move(menu); }
    bool isShowingButton() const { return isShowingButton_; }

    // Reads the user again by the row's kind, then updateState.
    void updateUI();
    // The show and hide rules of the row's kind, then layoutUI.
    void updateState();
    // Places the subviews, right to left from the row's end.
    void layoutUI();
    // An image view shows only while it holds an image.
    void showViewWithTag(int tag);
    void hideViewWithTag(int tag);
    void closeMenuIfNeed();
    // Icons the table refreshes on the made rows.
    void updateAttentionTrackIcon();
    void updateAudioFlashIcon();
    void updateVoipAudioFlashIcon(int frame);
    void updateTeleAudioFlashIcon(int frame);
    void updateRecordFlashIcon(int frame);
    bool isMyself() const;
    bool isTalking() const;
    // Lets go of what the row holds; the table's pool may drop it after.
    void cleanUp();

    // --- Actions (KLHCTableItemViewActions.cpp) ---------------------------------------
    // More-menu item tags, alike on the panelist and the attendee menus.
    static constexpr int kMenuChat = 0;
    static constexpr int kMenuStopVideo = 1;
    static constexpr int kMenuAskStartVideo = 2;
    static constexpr int kMenuMakeHost = 3;
    static constexpr int kMenuCoHost = 4;
    static constexpr int kMenuMakeAttendee = 5;
    static constexpr int kMenuClosedCaption = 6;
    static constexpr int kMenuRecord = 7;
    static constexpr int kMenuRename = 8;
    static constexpr int kMenuWaitingRoom = 9;
    static constexpr int kMenuRemove = 10;
    static constexpr int kMenuLowerHand = 11;
    static constexpr int kMenuSpotlight = 12;
    static constexpr int kMenuDisallowTalk = 13;
    static constexpr int kMenuPromote = 14;
    static constexpr int kMenuStopShare = 15;
    static constexpr int kMenuKeypad = 16;

    // A row button was pressed: acts on the row's user by the button's tag
    // (51 to 60; other tags do nothing). More pops the menu up under the
    // button and drops it once it closes.
    void onButtonClick(ns::Object* sender);
    // The panelist or attendee menu by the row's kind; null for other kinds.
    ns::Ref<ns::Menu> getMoreMenu();
    // Null without the row's user or mine.
    ns::Ref<ns::Menu> getPanelistMenu();
    // Null without the attendee's record; always ends with Remove.
    ns::Ref<ns::Menu> getAttendeeMenu();
    // Adds an item acting on the record through onMenuAction; nothing without a menu.
    void addMenuItemFor(ns::Menu* menu, int tag, const std::string& title, const ns::Ref<KLUser>& user);
    // Adds the spotlight item when allowed; true when one was added.
    bool addSpotlightVideoItemToMenu(ns::Menu* menu, IRnxUser* mySelf, IRnxUser* user);
    // Carries the item out on the ids its record captured when the menu was
    // built (the row may show someone else by now); tags from 17 do nothing.
    void onMenuAction(ns::MenuItem* item);
    void onChatByUserId(uint32_t userId);
    void onChatByUserJid(const std::string& jid);
    // The rename dialog, for hosts, co-hosts and breakout moderators, or for
    // my own name while participants may rename themselves.
    void onRenameByUserId(uint32_t userId);
    // The removal confirmation by the row's kind (none for the phone row).
    void onExpelByUserId(uint32_t userId, const std::optional<std::string>& jid);
    // Lowers a raised attendee hand through the webinar's raise-hand service.
    void onWebinarAttendeeHandByJid(const std::string& jid);
    void onPrometeByJid(const std::string& jid);

    // The image and texts of the hand or feedback icon (null: none, the
    // texts untouched).
    ns::Ref<ns::Image> getFeedbackImage(std::optional<std::string>& description,
                                        std::optional<std::string>& state) const;
    ns::Ref<ns::Image> getRecordImage(bool firstFrame) const;
    // "Total %d phone call-in listener(s)".
    std::optional<std::string> getTeleUserCountString() const;
    bool enableShowButtonView() const;
    bool enableShowLinkedIn() const;
    // The name and role words of a panelist row ("%@%@").
    std::string panelistDisplayText() const;

    ns::View* subviewWithTag(int tag) const;
    KLHCImageView* imageViewWithTag(int tag) const;
    KLButton* buttonWithTag(int tag) const;
    ns::TextField* nameTextField() const;
    // What the row shows as its name, for dumps and tests.
    std::string displayName() const;

    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    ns::View* hitTest(ns::Point pointInSuperview) override;
    void mouseDown(ns::Event& event) override;
    void drawSelectionInRect(ns::Rect dirtyRect) override;
    void drawBackgroundInRect(ns::Rect dirtyRect) override;
    ns::BackgroundStyle interiorBackgroundStyle() const override;
    std::vector<ns::Ref<ns::Object>> accessibilityChildren() const override;
    std::string className() const override { return "KLHCTableItemView"; }

private:
    void updatePanelistUI();
    void updateAttendeeUI();
    void updateWaitingListUI();
    void updateTELCountUI();
    void updatePanelistStateUI();
    void updateAttendeeStateUI();
    void updateWaitingListStateUI();
    void updateTELCountStateUI();
    void updateAudioAccessibility(const RnxUserAudioStatus& audio);
    void showAudioIcon();
    void showRecordIcon(bool show);
    // Sets the avatar when the image object changed.
    void setAvatar(const ns::Ref<ns::Image>& image, double alpha);
    void hideAll(std::initializer_list<int> tags);
    void showAll(std::initializer_list<int> tags);

    uint32_t userId_ = 0;
    std::optional<std::string> userJid_;
    int itemType_ = kParticipant;
    bool isTracking_ = false;
    bool isShowingButton_ = false;
    bool isAttendeeCanTempTalking_ = false;
    bool built_ = false;
    ns::Ref<ns::Menu> moreMenu_;
};
