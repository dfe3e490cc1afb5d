#pragma once
// KLCodeEditorWnd: the process's one code-snippet editor window, made by
// the code-snippet manager. A borderless window whose whole content is a
// KLCodeEditorView; it is shown as the alert window of the chat window it
// was opened from and serves one chat session at a time (attachedSession,
// empty while closed). Closing only hides it; cleanUp ends it. Main thread.

#include "ns/Window.h"

#include <string>

class KLCodeEditorView;
class KLInvisiblePlainWindow;

inline constexpr const char* kCodeSnippetCreateWindowTitleKey = "LN_Code_Snippet_Create_Window_Title_31934";

class KLCodeEditorWnd : public ns::Window {
public:
    // The style mask is not used: the window is always borderless.
    KLCodeEditorWnd(ns::Rect contentRect, uint64_t styleMask, bool isReadOnly);
    ~KLCodeEditorWnd() override;
    // Builds the window's look and its view; call once right after make.
    void initEditorWindow();

    // --- Opening and closing ------------------------------------------------------------
    // Opens the window over parent for a new snippet of session: for
    // another chat than the one it serves it is closed first and keeps its
    // text (no reset); otherwise reset, when asked, empties it.
    void showWindowOnAboveWindow(ns::Window* parent, const std::string& sessionId, bool resetStatus);
    // Opens the window to edit the sent snippet msgId of session.
    // Least form: nothing opens yet; editing a sent snippet comes with its
    // package's files.
    void showEditWindowOnAboveWindow(ns::Window* parent, const std::string& sessionId, const std::string& msgId);
    // Detaches from the host window, hides, and serves no session.
    void closeWindow();
    // closeWindow when it serves that session.
    void tryToCloseWndWhenSessionClosed(const std::string& sessionId);
    // closeWindow, leaves its parent, and ends the view.
    void cleanUp();
    // The language list's click, for the view.
    void onMenuItemClicked(const std::string& entry);

    // --- State ---------------------------------------------------------------------------------
    KLCodeEditorView* codeEditView() const { return codeEditView_.get(); }
    const std::string& attachedSession() const { return attachedSession_; }

    // A borderless window could not otherwise take the keys.
    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return true; }
    // Escape in the editor's text closes the window.
    void sendEvent(ns::Event& event) override;
    // Kept off shared screens.
    void invisibleInSharing() {}
    std::string className() const override { return "KLCodeEditorWnd"; }

private:
    // The host window of the alert window: the parent when it is one, else
    // its nearest such parent.
    KLInvisiblePlainWindow* hostWindow() const;

    ns::Ref<KLCodeEditorView> codeEditView_;
    ns::Weak<ns::Window> host_;
    std::string attachedSession_;
    bool isReadOnly_ = false;
};
