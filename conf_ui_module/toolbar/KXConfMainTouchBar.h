#pragma once
// KXConfMainTouchBar: the meeting's Touch Bar, one for the process. The
// meeting window and the floating share windows offer it when the computer
// has a Touch Bar. Before the meeting is ready it only says "Connecting...";
// once ready it offers audio and video, record, share, chat, leave and
// settings by my role and the meeting's switches (none in the waiting
// room). reload changes the set of items with the meeting's phase; update
// refreshes the items already made. While I share from another application
// a meeting icon sits in the Control Strip, and touching it brings the same
// items up as a system-wide bar (the Control Strip Touch Bar).
//
// It is its own delegate and the delegate of the Control Strip Touch Bar;
// every action routes to the meeting's feature managers, which check their
// own preconditions too. Main thread only.

#include "tb/TouchBar.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ns {
class Button;
class Image;
class Notification;
class SegmentedControl;
} // namespace ns
namespace tb {
class PopoverTouchBarItem;
}

class KXConfMainWindow;
class KXShareSelectWindowModel;

class KXConfMainTouchBar : public tb::TouchBar, public tb::TouchBarDelegate {
public:
    // Item identifiers.
    static constexpr const char* kItemSegmentedAV = "kTouchBarItemCofSegmentedAV";
    static constexpr const char* kItemRecording = "kTouchBarItemCofRecording";
    static constexpr const char* kItemShareScreen = "kTouchBarItemCofShareScreen";
    static constexpr const char* kItemToggleChat = "kTouchBarItemCofToggleChat";
    static constexpr const char* kItemQuit = "kTouchBarItemCofQuit";
    static constexpr const char* kItemToggleSetting = "kTouchBarItemCofToggleSetting";
    static constexpr const char* kItemConnecting = "kTouchBarItemCofConnecting";
    static constexpr const char* kItemESC = "kTouchBarItemESC";
    static constexpr const char* kPopoverItemSegmented = "kPopoverTouchBarItemSegmented";
    static constexpr const char* kPopoverItemLocal = "kPopoverTouchBarItemLocal";
    static constexpr const char* kPopoverItemCloud = "kPopoverTouchBarItemCloud";

    // --- Lifecycle ---------------------------------------------------------------------

    // Made once per process with a generated identifier.
    static KXConfMainTouchBar* sharedMainTouchBar();
    // Takes the meeting icon out of the Control Strip and lets the shared
    // bar go (the module is going away, or a test starts afresh).
    static void releaseShared();
    static void resetForTesting() { releaseShared(); }
    // Called right after make: identifier, items, delegate, and the
    // application's activation observed for the Control Strip.
    void initWithIdentifier(std::string identifier);

    // --- Items -------------------------------------------------------------------------

    // The identifiers for the meeting's phase and my role; on the Control
    // Strip Touch Bar too.
    void reload();
    // Refreshes the items made: audio and video, leave, share, chat and the
    // Escape key's place.
    void update();
    void updateAVItem();
    void updateLeaveMeetingItem();
    void updateShareScreenItem();
    void updateChatMessageItem();
    void updateEscapeKeyReplacementItem();
    ns::Ref<tb::TouchBarItem> makeItemForIdentifier(tb::TouchBar* bar, const std::string& identifier) override;

    // --- Control Strip -----------------------------------------------------------------

    // Installs the meeting icon while the application is inactive and I
    // share; removes it otherwise. Nothing before the meeting is ready.
    void updateControlStripItem();
    void setUpControlStripItem();
    void removeControlStripItem();
    void presentSystemModalFunctionBar(ns::Object* sender);
    // The bar the Control Strip icon brings up, made on first use.
    tb::TouchBar* modelTouchBar();
    bool isControlStripItemInstalled() const { return controlStripItemInstalled_; }
    bool isShowingModel() const { return showModel_; }

    // --- Actions -----------------------------------------------------------------------

    void onToggleAV(ns::Object* sender);
    void toggleAudio();
    void toggleVideo();
    void onSettingButtonClicked(ns::Object* sender);
    void onChatButtonClicked(ns::Object* sender);
    void onLeaveButtonClicked(ns::Object* sender);
    void onShareButtonClicked(ns::Object* sender);
    void onScreenShare(ns::Object* sender);
    void prepareScreenShare();
    void onRecordButtonClicked(ns::Object* sender);
    void onRecordLocalButtonClicked(ns::Object* sender);
    void onRecordCloudButtonClicked(ns::Object* sender);
    void onRecordSegmentClicked(ns::Object* sender);
    void onESC(ns::Object* sender);

    // --- Queries -----------------------------------------------------------------------

    // The meeting window of the main-window UI manager, or null.
    static KXConfMainWindow* confWindow();
    // Whether a window may appear in screen pictures: always for another
    // process's window; for ours, when the meeting's own windows are shared.
    bool shouldWindowShowedInScreenShot(int64_t windowNumber) const;
    ns::Ref<ns::Image> audioImage() const;
    ns::Ref<ns::Image> videoImage() const;
    std::string quitButtonTitle() const;
    void updateChatButton(ns::Button* button) const;
    void updateShareScreenButton(ns::Button* button);
    tb::PopoverTouchBarItem* recordPopoverItem() const { return recordPopoverItem_.get(); }
    KXShareSelectWindowModel* selectedModel() const { return selectedModel_.get(); }
    // How often others asked for update and reload.
    uint64_t updateCount() const { return updates_; }
    uint64_t reloadCount() const { return reloads_; }

private:
    // This bar and, once made, the Control Strip Touch Bar.
    std::vector<tb::TouchBar*> bars();
    void reloadItems();
    ns::Ref<tb::TouchBarItem> makeAVItem(const std::string& identifier);
    ns::Ref<tb::TouchBarItem> makeChatItem(const std::string& identifier);
    ns::Ref<tb::TouchBarItem> makeRecordItem(const std::string& identifier);
    ns::Ref<tb::TouchBarItem> makeShareItem(const std::string& identifier);
    ns::Ref<tb::TouchBarItem> makeLeaveItem(const std::string& identifier);
    ns::Ref<tb::TouchBarItem> makeEscapeItem(const std::string& identifier);
    void applyLeaveTitle(ns::Button* button) const;
    void applyEscapeImage(ns::Button* button) const;
    void closeRecordPopover();
    void registerActions();

    bool controlStripItemInstalled_ = false;
    ns::Ref<tb::TouchBarItem> controlStripItem_;
    ns::Ref<KXShareSelectWindowModel> selectedModel_;
    ns::Ref<tb::PopoverTouchBarItem> recordPopoverItem_;
    bool showModel_ = false;
    ns::Ref<tb::TouchBar> modelTouchBar_;
    uint64_t updates_ = 0;
    uint64_t reloads_ = 0;
};
