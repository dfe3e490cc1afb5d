#pragma once
// KLProfileMenuController: the signed-in user's account menu, dropped down
// from the avatar button of the main window's header. One shared controller
// per process (sharedController); it makes its item views once and
// rebuilds the menu's items at every pop-up, so each pop-up shows the
// current note, presence options, do-not-disturb state, call-queue switch,
// avatar and window layout. The items reach their managers: settings,
// profile page, help, update check, about box, the main window's layout,
// terms of service, account switch and sign-out.

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLRichKeyButton.h"

#include "ns/Button.h"
#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/TextField.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ns {
class ImageView;
class Notification;
class View;
} // namespace ns

class KLProfileMenuController;

inline constexpr char kNoti_Open_Browser[] = "Noti_Open_Browser";
inline constexpr char kIMUserCustomMessageKey[] = "IMUserCustomMessage";
// The page of the partner's service agreement on its web host.
inline constexpr char kProfileTermsOfServicePath[] = "/static/agreements/kelo-service-agreement-zh_cn.html";

// The framework's on/off switch: a click flips it and sends the action.
class KLRoundSwitch : public ns::Button {
public:
    explicit KLRoundSwitch(ns::Rect frame = {});
    std::string className() const override { return "KLRoundSwitch"; }
    bool isOn() const { return state() == 1; }
    void setOn(bool on) { setState(on ? 1 : 0); }
    void drawRect(ns::Rect dirtyRect) override;
};

// The header: the user's name and e-mail; the name turns blue while the
// item is highlighted.
class KLProfileMenuUserInfoView : public KLAccessibleView, public KLHMenuItemViewSelecting {
public:
    explicit KLProfileMenuUserInfoView(ns::Rect frame);
    std::string className() const override { return "KLProfileMenuUserInfoView"; }
    bool selected() const { return selected_; }
    ns::TextField* txtName() const { return txtName_; }
    void setTxtName(ns::TextField* name) { txtName_ = name; }
    void enclosingMenuItemSelected(bool selected) override;

private:
    bool selected_ = false;
    ns::TextField* txtName_ = nullptr;
};

// The note field: its own editor's delegate for the keys that move between
// the field, its clear button and the menu's items.
class KLPersonalNoteField : public ns::TextField {
public:
    explicit KLPersonalNoteField(ns::Rect frame);
    std::string className() const override { return "KLPersonalNoteField"; }
    ns::View* containerView() const { return containerView_; }
    void setContainerView(ns::View* view) { containerView_ = view; }
    KLHMenu* enclosingMenu() const { return enclosingMenu_.lock().get(); }
    void setEnclosingMenu(KLHMenu* menu);
    bool isBeingEdited() const;
    // Down or Tab: the clear button; Up or Shift-Tab: the previous item;
    // Escape: ends editing and goes to the previous item.
    bool textViewDoCommandBySelector(ns::TextView* textView, const std::string& selector) override;
    // A press or release inside focuses a field not being edited.
    void mouseDown(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;

private:
    ns::View* containerView_ = nullptr;
    ns::Weak<KLHMenu> enclosingMenu_;
};

// The note's clear button: Up focuses the field, Down the next item.
class KLPersonalNoteRemoveButton : public KLRichKeyButton {
public:
    explicit KLPersonalNoteRemoveButton(ns::Rect frame);
    std::string className() const override { return "KLPersonalNoteRemoveButton"; }
    void keyDown(ns::Event& event) override;
    void setField(KLPersonalNoteField* field) { field_ = field; }

private:
    KLPersonalNoteField* field_ = nullptr;
};

// The note item: the box with the emoji, the field and the clear button.
class KLProfileMenuPersonalNoteView : public KLAccessibleView, public KLHMenuItemViewSelecting {
public:
    explicit KLProfileMenuPersonalNoteView(ns::Rect frame);
    std::string className() const override { return "KLProfileMenuPersonalNoteView"; }
    bool selected() const { return selected_; }
    KLPersonalNoteField* txtInput() const { return txtInput_; }
    ns::Button* btnRemove() const { return btnRemove_; }
    void setParts(KLPersonalNoteField* input, ns::Button* remove)
    {
        txtInput_ = input;
        btnRemove_ = remove;
    }
    // Shows the clear button and gives the focus to the field (to the clear
    // button when an Up arrow brought the highlight), unless one of the two
    // has it; the highlight leaving hides the button.
    void enclosingMenuItemSelected(bool selected) override;

private:
    bool selected_ = false;
    KLPersonalNoteField* txtInput_ = nullptr;
    ns::Button* btnRemove_ = nullptr;
};

// The note's drawn box: a rounded frame with a divider after the emoji.
class KLProfileNoteBoxView : public ns::View {
public:
    explicit KLProfileNoteBoxView(ns::Rect frame) : ns::View(frame) {}
    std::string className() const override { return "KLProfileNoteBoxView"; }
    void drawRect(ns::Rect dirtyRect) override;
};

// The call-queue item: its label and switch; the switch takes the focus
// when the item is highlighted.
class KLProfileReceiveCallQueueView : public KLAccessibleView, public KLHMenuItemViewSelecting {
public:
    explicit KLProfileReceiveCallQueueView(ns::Rect frame);
    std::string className() const override { return "KLProfileReceiveCallQueueView"; }
    ns::TextField* receiveCallQueueLabel() const { return label_.get(); }
    KLRoundSwitch* receiveCallQueueSwitch() const { return switch_.get(); }
    // Makes the label and the switch (right after make).
    void setupUI();
    void enclosingMenuItemSelected(bool selected) override;

private:
    ns::Ref<ns::TextField> label_;
    ns::Ref<KLRoundSwitch> switch_;
};

class KLProfileMenuController : public ns::Object, public KLHMenuDelegate, public ns::TextFieldDelegate {
public:
    static constexpr int64_t kAnchorCorner = 2;
    static constexpr size_t kPersonalNoteMaxLength = 60;
    static constexpr double kItemWidth = 240;

    static KLProfileMenuController* sharedController();
    // The module is unloading: the controller, its menu and its observers go.
    static void releaseShared();
    static void resetForTesting() { releaseShared(); }

    KLProfileMenuController();
    ~KLProfileMenuController() override;
    // Builds the views and the menu and observes the phone service
    // (sharedController calls it right after make).
    void init();
    void initViews();

    // --- Showing ---------------------------------------------------------------------
    // Closes a shown menu, rebuilds the items, pops the menu up at the
    // position in the view with the anchor corner and lays the header out.
    void popupAtPosition(ns::Point position, ns::View* view, int64_t anchorCorner);
    void close();
    bool shown() const;
    // Rebuilds the items (what each pop-up does).
    void updatedMenu();

    bool hasAvatar() const { return hasAvatar_; }
    void setHasAvatar(bool has) { hasAvatar_ = has; }

    // --- Parts -----------------------------------------------------------------------
    KLHMenu* profileMenu() const { return profileMenu_.get(); }
    KLProfileMenuUserInfoView* viewUserInfo() const { return viewUserInfo_.get(); }
    ns::TextField* txtUserInfoName() const { return txtUserInfoName_.get(); }
    ns::TextField* txtUserEmail() const { return txtUserEmail_.get(); }
    KLProfileMenuPersonalNoteView* viewPersonalNote() const { return viewPersonalNote_.get(); }
    KLPersonalNoteField* txtPersonalNote() const { return txtPersonalNote_.get(); }
    KLRichKeyButton* btnRemovePersonalNote() const { return btnRemovePersonalNote_.get(); }
    KLProfileReceiveCallQueueView* receiveCallQueueView() const { return receiveCallQueueView_.get(); }

    // --- Item actions ------------------------------------------------------------------
    void onShowPreference(ns::Object* sender);
    void onAvailable(ns::Object* sender);
    void onAway(ns::Object* sender);
    void onTurnOffDND(ns::Object* sender);
    void onChangeDNDTime(ns::Object* sender);
    void onSettingAutoDNDTime(ns::Object* sender);
    void onViewMyProfileButtonClicked(ns::Object* sender);
    void onHelp(ns::Object* sender);
    void onCheckUpdates(ns::Object* sender);
    void onAbout(ns::Object* sender);
    void onToggleWindowCompress(ns::Object* sender);
    void onShowTerms(ns::Object* sender);
    void onSwitchAccount(ns::Object* sender);
    void onLogout(ns::Object* sender);
    // The note field's action (Return, end of editing).
    void onPersonalNoteChangeDone(ns::Object* sender);
    void onRemovePersonalNote(ns::Object* sender);
    void onReceiveCallQueueSwitchClick(ns::Object* sender);

    // --- Texts the items show -------------------------------------------------------------
    // "h:mm AM - h:mm PM" of the scheduled period; empty when it is off.
    static std::string autoDNDPeriodText();
    // The snooze's remaining time ("59m", "1h", "1h 30m").
    static std::string snoozeRemainingText(int64_t minutes);
    // The first `limit` characters of text, never splitting a character
    // made of several code units (a surrogate pair, a base and its marks).
    static std::string cutAtCharacterBoundary(const std::string& text, size_t limit);
    // The terms page on the partner's web host; empty without a valid host.
    static std::string termsOfServiceURL();

    // --- Delegates ------------------------------------------------------------------------
    void menuWillClose(KLHMenu* menu) override;
    void menuDidClosed(KLHMenu* menu) override;
    void menuClickedItem(KLHMenu* menu, ns::MenuItem* item) override;
    void controlTextDidChange(const ns::Notification& notification) override;

private:
    ns::Ref<KLHMenuItem> actionItem(const std::string& titleKey, const std::string& action,
                                    void (KLProfileMenuController::*method)(ns::Object*));
    ns::Ref<KLHMenu> doNotDisturbSubmenu();
    void updateUserInfo();
    void updatePersonalNote();
    void layoutUserInfo();
    void addTermsOfServiceItemOEX(std::vector<ns::Ref<ns::MenuItem>>& items);
    void updatedMenuOEX(std::vector<ns::Ref<ns::MenuItem>>& items);
    void onSipFeatureOptionsChange(const ns::Notification& notification);
    void onSipUpdateFeatureOptionsFinish(const ns::Notification& notification);

    ns::Ref<KLHMenu> profileMenu_;
    ns::Ref<KLProfileMenuUserInfoView> viewUserInfo_;
    ns::Ref<ns::TextField> txtUserInfoName_;
    ns::Ref<ns::TextField> txtUserEmail_;
    ns::Ref<KLProfileMenuPersonalNoteView> viewPersonalNote_;
    ns::Ref<KLPersonalNoteField> txtPersonalNote_;
    ns::Ref<KLPersonalNoteRemoveButton> btnRemovePersonalNote_;
    ns::Ref<KLProfileReceiveCallQueueView> receiveCallQueueView_;
    bool hasAvatar_ = false;
    bool observing_ = false;
};
