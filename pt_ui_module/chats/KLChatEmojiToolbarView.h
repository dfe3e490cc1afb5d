#pragma once
// KLChatEmojiToolbarView: the emoji picker's bottom bar (flipped): the page
// buttons (common emoji 100, animated images 102, saved emoji 101), the
// saved page's Edit button (103) and its menu (Upload emoji 200, Delete
// emoji 201), the edit mode's Cancel (104) and Delete Selected (105), and
// the skin-tone button on the common page. Page, delete and menu commands
// go to the picker's controller (KLChatEmojiWindowController::buttonClicked)
// when the bar sits in the picker's window. Made and cleaned up by the
// picker; main thread only.

#include "ns/Menu.h"
#include "ns/View.h"

#include <functional>
#include <string>

class KLButton;
class KLSkinToneButton;
namespace ns {
class Menu;
class MenuItem;
} // namespace ns

class KLChatEmojiToolbarView : public ns::View, public ns::MenuDelegate {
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

    // Texts (string-table keys) and named images.
    static constexpr const char* kCommonEmojisTip = "Common emojis";
    static constexpr const char* kSavedEmojisTip = "Saved emojis";
    static constexpr const char* kGiphyTip = "LN_Giphy_Label_23623";
    static constexpr const char* kEditTitle = "Edit";
    static constexpr const char* kCancelTitle = "Cancel";
    static constexpr const char* kDeleteSelectedTitle = "Delete Selected";
    static constexpr const char* kDeleteSelectedCountTitle = "Delete Selected(%d)";
    static constexpr const char* kUploadEmojiTitle = "Upload emoji";
    static constexpr const char* kDeleteEmojiTitle = "Delete emoji";
    static constexpr const char* kBuiltinNormalImage = "emoji_builtin_normal";
    static constexpr const char* kBuiltinPressImage = "emoji_builtin_press";
    static constexpr const char* kBuiltinSelectedImage = "emoji_builtin_selected";
    static constexpr const char* kGiphyNormalImage = "gifNormal";
    static constexpr const char* kGiphyHoverImage = "gifHover";
    static constexpr const char* kGiphyPressImage = "gifPress";
    static constexpr const char* kSavedNormalImage = "fav_emoji_normal";
    static constexpr const char* kSavedPressImage = "fav_emoji_press";
    static constexpr const char* kSavedSelectedImage = "fav_emoji_selected";
    // The page buttons' size and their step along the bar.
    static constexpr double kPageButtonWidth = 36;
    static constexpr double kPageButtonHeight = 28;
    static constexpr double kPageButtonStep = kPageButtonWidth + 1;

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
    void menuWillOpen(ns::Menu* menu) override;
    void menuDidClose(ns::Menu* menu) override;

    // A tagged button (100 to 105); null when there is none.
    KLButton* buttonWithTag(int tag) const;

    // --- Watching the picker's side -----------------------------------------------------
    // Called after each message the bar sent its picker: "buttonClicked"
    // with the tag, "customEmojiUIEditTypeChanged" with 0. None by default.
    using PickerMessageObserver = std::function<void(const std::string& message, int tag)>;
    void setPickerMessageObserver(PickerMessageObserver observer) { pickerMessageObserver_ = std::move(observer); }

    KLSkinToneButton* skinToneBtn() const { return skinToneBtn_.get(); }
    void cleanUp();

    void drawRect(ns::Rect dirtyRect) override;
    bool isFlipped() const override { return true; }
    std::string className() const override { return "KLChatEmojiToolbarView"; }

private:
    // The bar's right edge (W).
    double rightEdge() const;
    void makePageButton(int tag, double x, const char* image, const char* hoverImage, const char* pressImage,
                        const char* toolTip);
    void makeEditButton();
    void makeCancelButton();
    void makeDeleteButton();
    // Target the bar, action buttonClicked:.
    void targetButton(KLButton& button);
    // Target the bar, action onSettingMenuClicked:.
    void targetMenuItem(ns::MenuItem& item);
    // A page button at rest or selected.
    void showPageButton(int tag, bool selected);
    // The picker holding the bar is told (when the bar sits in its window).
    void sendButtonClickedToController(int tag);
    void sendEditTypeChangedToController();
    bool askControllerNeedShowDeleteMenuItem() const;

    PickerMessageObserver pickerMessageObserver_;
    ns::Ref<ns::Menu> settingMenu_;
    ns::Ref<KLSkinToneButton> skinToneBtn_;
    int currentBtnTag_ = kCommonEmojiTag;
    bool isCanEditable_ = false;
    bool isMenuVisible_ = false;
    bool isCustomEmojiBtnEnabled_ = false;
    bool isGiphyEmojiBtnEnabled_ = false;
};
