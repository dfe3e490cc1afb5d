#pragma once
// KXConfSharingContent: the transparent, flipped document view over a
// received share's render view, on which the local user works while
// remotely controlling the sharer's computer. While I control the shown
// share (condition C below), every mouse, key, modifier and wheel event that
// reaches the view is handed unchanged to the core, which maps it onto the
// remote screen; otherwise events take the usual path (a click reaches the
// scroll view and the double-click, the wheel scrolls the share locally).
//
// For keyboard sources that compose text (input methods) the view is also
// a text-input client: the composition shows in its small floating
// KLInputMethodWindow and each committed character reaches the core as a
// key-down of its own. Plain US, French, German and Spanish layouts send
// raw key events.
//
// C: the shown share's user u is received, and I hold remote-control
// privilege on u and control u now. Owned by the received-share view
// controller, which clears the back reference with cleanUp. Main thread
// only.

#include "ns/TextInputClient.h"
#include "ns/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KLInputMethodWindow;
class KLRemoteControlMgr;
class KXConfSharingMainViewController;

class KXConfSharingContent : public ns::View, public ns::TextInputClient {
public:
    // The constants SendRemoteControlEvent takes beside the render view and
    // the event.
    static constexpr int32_t kRemoteControlEventKind = 3;
    static constexpr int32_t kRemoteControlEventFlags = 0;
    // Layouts whose keys go to the remote computer raw (a substring of the
    // selected source's identifier).
    static const std::vector<std::string>& defaultKeyLayouts();
    // Where on the screen the input window shows the composition.
    static constexpr double kInputWindowX = 5;
    static constexpr double kInputWindowY = 32;

    explicit KXConfSharingContent(ns::Rect frame = {});
    ~KXConfSharingContent() override;
    std::string className() const override { return "KXConfSharingContent"; }

    // --- Lifecycle ------------------------------------------------------------------
    // Called right after make: the input window, the keyboard-layout check
    // and its observer (kept until destruction).
    void init();
    void cleanUp() { setShareMgr(nullptr); }

    // The received-share view controller it belongs to (held weakly).
    KXConfSharingMainViewController* shareMgr() const;
    void setShareMgr(KXConfSharingMainViewController* controller);

    // --- Responder --------------------------------------------------------------------
    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    // When taken: the share manager hears of it with the shown share's user,
    // so that the core's remote-control focus follows.
    bool becomeFirstResponder() override;

    // --- Events (what reaches the core while C holds) ---------------------------------
    // Not passed on while I control in full screen (no local double-click
    // toggle); always offered to the core.
    void mouseDown(ns::Event& event) override;
    // With privilege: sent while I control, else a request to take control.
    void mouseUp(ns::Event& event) override;
    void mouseMoved(ns::Event& event) override;
    void mouseDragged(ns::Event& event) override;
    void rightMouseDown(ns::Event& event) override;
    void rightMouseDragged(ns::Event& event) override;
    void rightMouseUp(ns::Event& event) override;
    void otherMouseDown(ns::Event& event) override;
    void otherMouseDragged(ns::Event& event) override;
    void otherMouseUp(ns::Event& event) override;
    void flagsChanged(ns::Event& event) override;
    void keyUp(ns::Event& event) override;
    // Raw, through the input method, or both, by the key-routing rule.
    void keyDown(ns::Event& event) override;
    // Scrolls the share locally only when the core did not take the event.
    void scrollWheel(ns::Event& event) override;
    // Key bindings' text arrives as committed text.
    void insertText(const std::string& text) override;

    // Hands the event to the core with the render view when C holds and the
    // share interface exists; false otherwise.
    bool sendRemoteControlEvent(ns::Event& event);
    // C for the shown share's user.
    bool isControllingShownShare() const;

    // --- Keyboard sources ------------------------------------------------------------
    // YES when key-downs may go through the input method: no selected
    // source, an empty layout list, or a source naming none of the layouts.
    bool checkKeyboradLayout();
    void keyboardInputSourceChanged();
    void addKeyboardNotification(const std::string& name);
    void removeKeyboardNotification(const std::string& name);
    bool useTextInput() const { return useTextInput_; }
    const std::vector<std::string>& keyLayout() const { return keyLayout_; }
    void setKeyLayout(std::vector<std::string> layouts) { keyLayout_ = std::move(layouts); }

    // --- Text-input client -------------------------------------------------------------
    // Committed text: one key-down per character to the core while C holds.
    void insertText(const std::string& text, ns::Range replacementRange) override;
    void setMarkedText(const std::string& text, ns::Range selectedRange, ns::Range replacementRange) override;
    void unmarkText() override;
    bool hasMarkedText() const override { return bMarked_; }
    ns::Range markedRange() const override;
    ns::Range selectedRange() const override;
    ns::Ref<ns::AttributedString> attributedSubstringForProposedRange(ns::Range range,
                                                                      ns::Range* actualRange) const override;
    size_t characterIndexForPoint(ns::Point screenPoint) override;
    // Moves the input window to its place and answers the zero rectangle.
    ns::Rect firstRectForCharacterRange(ns::Range range, ns::Range* actualRange) override;
    int windowLevel() const override;

    // --- What the last key-down handed to the input method carried ---------------------
    KLInputMethodWindow* inputMethod() const { return inputMethod_.get(); }
    double timeStamp() const { return timeStamp_; }
    int64_t windowNum() const { return windowNum_; }
    int32_t keycode() const { return keycode_; }
    bool repeatkey() const { return repeatkey_; }

private:
    // The remote-control manager C asks (the share manager's).
    KLRemoteControlMgr* remoteControl() const;
    uint32_t shownUserId() const;
    // The key-down goes through the input method; sent when it is left.
    void sendThroughInputMethod(ns::Event& event, char16_t unit);

    ns::Weak<ns::Object> shareMgr_;
    double timeStamp_ = 0;
    int64_t windowNum_ = 0;
    int32_t keycode_ = 0;
    bool repeatkey_ = false;
    bool bMarked_ = false;
    bool useTextInput_ = true;
    std::vector<std::string> keyLayout_;
    ns::Ref<KLInputMethodWindow> inputMethod_;
};
