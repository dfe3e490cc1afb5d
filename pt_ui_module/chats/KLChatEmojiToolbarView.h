#pragma once
// KLChatEmojiToolbarView: the emoji picker's bottom bar (flipped): the page
// buttons (common emoji 100, animated images 102, saved emoji 101), the
// saved page's Edit button (103) and its menu (Upload emoji 200, Delete
// emoji 201), the edit mode's Cancel (104) and Delete Selected (105), and
// the skin-tone button on the common page. Page, delete and menu commands
// go to the picker's controller (KLChatEmojiWindowController::buttonClicked)
// when the bar sits in the picker's window. Made and cleaned up by the
// picker; main thread only.

#include "ns/View.h"

class KLSkinToneButton;
namespace ns {
class Menu;
class MenuItem;
} // namespace ns

class KLChatEmojiToolbarView : public ns::View {
public:
    // Button and menu tags.
    static constexpr int kCommonEmojiTag = 100;
    static constexpr int kSavedEmojiTag = 101;
    static constexpr int kGiphyTag = 102;
    static constexpr int kEditTag = 103;
    static constexpr int kCancelTag = 104;
    static constexpr int kDeleteSelectedTag = 105;
    static constexpr int kUploadEmojiMenuTag = 200;
    static constexpr int kDeleteEmojiMenuTag = 201;

    explicit KLChatEmojiToolbarView(ns::Rect frame);
    ~KLChatEmojiToolbarView() override;
    // make + initButtons.
    static ns::Ref<KLChatEmojiToolbarView> create(ns::Rect frame);
    // The buttons not made yet; the common page; out of edit mode.
    void initButtons();

    // --- Pages and commands ---------------------------------------------------------------
    // Shows the page button chosen (outside edit mode) and passes the tag on.
    void setBtnSelectedWithTag(unsigned tag);
    // A button's tag, from its action.
    void buttonClicked(ns::Object* sender);
    int currentBtnTag() const { return currentBtnTag_; }

    // --- Edit mode ------------------------------------------------------------------------
    // Leaving it re-selects the current page through the controller.
    void updateEditMode(bool editable);
    bool isEditMode() const { return isCanEditable_; }
    bool isMenuVisible() const { return isMenuVisible_; }
    // "Delete Selected(%d)", or a disabled "Delete Selected" at 0.
    void updateDeleteBtnText(unsigned count);

    // --- What is offered --------------------------------------------------------------------
    void setCustomEmojiBtnEnabled(bool savedEnabled, bool giphyEnabled);
    bool isCustomEmojiBtnEnabled() const { return isCustomEmojiBtnEnabled_; }
    bool isGiphyEmojiBtnEnabled() const { return isGiphyEmojiBtnEnabled_; }
    // Packs the shown page buttons from the common one.
    void updateBtnPostion();

    // --- Edit menu ----------------------------------------------------------------------------
    void popupEditMenu();
    void initMenu();
    void updateSettingMenu();
    void onSettingMenuClicked(ns::MenuItem* item);
    ns::Menu* settingMenu() const { return settingMenu_.get(); }

    KLSkinToneButton* skinToneBtn() const { return skinToneBtn_.get(); }
    void cleanUp();

    void drawRect(ns::Rect dirtyRect) override;
    bool isFlipped() const override { return true; }
    std::string className() const override { return "KLChatEmojiToolbarView"; }

private:
    ns::Ref<ns::Menu> settingMenu_;
    ns::Ref<KLSkinToneButton> skinToneBtn_;
    int currentBtnTag_ = kCommonEmojiTag;
    bool isCanEditable_ = false;
    bool isMenuVisible_ = false;
    bool isCustomEmojiBtnEnabled_ = false;
    bool isGiphyEmojiBtnEnabled_ = false;
};
