#pragma once
// KLChatEmojiWindowController: the emoji picker's window controller, made
// by the custom emoji manager on first use and kept with it. It holds the
// system emoji table (sysEmojiMgr) and the picker's panel, which one
// composer at a time attaches, places over its emoji button (the arrow at
// angleLocation points at the button) and shows as a child of its window.
// Main thread only.
//
// Least form: the panel is an empty white card with its arrow; its pages,
// the custom emoji and the click-outside close join with the picker.

#include "ns/Object.h"
#include "ns/View.h"

class KLChatsInputContainerViewCtrl;
class KLGiphyMgr;
class KLSysEmojiMgr;
namespace ns {
class Window;
}

// The picker's content view: a white card with corner radius 8 over all
// but a band along the bottom, where an arrow points down at angleLocation.
class KLChatEmojiListView : public ns::View {
public:
    static constexpr double kArrowBand = 10;
    explicit KLChatEmojiListView(ns::Rect frame);
    float angleLocation() const { return angleLocation_; }
    void setAngleLocation(float location) { angleLocation_ = location; }
    void drawRect(ns::Rect dirtyRect) override;

private:
    float angleLocation_ = 0;
};

class KLChatEmojiWindowController : public ns::Object {
public:
    static constexpr double kWindowWidth = 340;
    static constexpr double kWindowHeight = 380;
    // Leaving the button and the panel closes it this much later.
    static constexpr double kExitCloseDelay = 0.8;

    KLChatEmojiWindowController();
    ~KLChatEmojiWindowController() override;

    KLSysEmojiMgr* sysEmojiMgr() const { return sysEmojiMgr_.get(); }
    // The composer the picker is attached to (not owned; the composer
    // detaches itself when it goes).
    KLChatsInputContainerViewCtrl* chatInputViewCtrl() const { return chatInputViewCtrl_; }
    KLChatsInputContainerViewCtrl* chatViewController() const { return chatInputViewCtrl_; }
    void setChatInputViewCtrl(KLChatsInputContainerViewCtrl* composer) { chatInputViewCtrl_ = composer; }
    // Attaches the composer (nil detaches).
    void attached2ChatWindowController(KLChatsInputContainerViewCtrl* composer) { chatInputViewCtrl_ = composer; }

    // The picker was opened for the message editor's text, not the composer's.
    bool isFromEditView() const { return isFromEditView_; }
    void setIsFromEditView(bool fromEdit) { isFromEditView_ = fromEdit; }
    // Least form: the switches are kept; the pages they turn on join with the picker.
    void setIsCustomEmojiEnabled(bool enabled, bool isE2ESession)
    {
        isCustomEmojiEnabled_ = enabled;
        isE2ESession_ = isE2ESession;
    }
    bool isCustomEmojiEnabled() const { return isCustomEmojiEnabled_; }
    bool isE2ESession() const { return isE2ESession_; }

    // The panel, made on first use.
    ns::Window* window();
    KLChatEmojiListView* contentView();
    bool isWindowVisible() const;
    // Shown above the parent, as its child window.
    void showAsChildWindow(ns::Window* parent);
    // The pointer left the emoji button: the panel closes 0.8 s later.
    // Least form: without the panel's own checks (the pointer over it, its
    // menu or child windows), which join with the picker.
    void exitedView(ns::Object* sender);
    void cancel2CloseEmojiWnd();
    // Off its parent, detached from the composer, closed.
    void close();
    void closeEmojiWnd() { close(); }
    // The animated-image manager of the picker, made on first use.
    KLGiphyMgr* giphyMgr();

private:
    KLChatsInputContainerViewCtrl* chatInputViewCtrl_ = nullptr;
    ns::Ref<KLSysEmojiMgr> sysEmojiMgr_;
    ns::Ref<KLGiphyMgr> giphyMgr_;
    ns::Ref<ns::Window> window_;
    ns::Ref<KLChatEmojiListView> contentView_;
    bool isFromEditView_ = false;
    bool isCustomEmojiEnabled_ = false;
    bool isE2ESession_ = false;
};
