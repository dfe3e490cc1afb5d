#pragma once
// KLCodeEditorWnd: the process's one code-snippet editor window, made by
// the code-snippet manager. A borderless window whose whole content is a
// KLCodeEditorView; it is shown as the alert window of the chat window it
// was opened from and serves one chat session at a time (attachedSession,
// empty while closed). Closing only hides it; cleanUp ends it. Main thread.

#include "ns/Value.h"
#include "ns/Window.h"

#include <functional>
#include <string>

class KLCodeEditorView;
class KLInvisiblePlainWindow;

inline constexpr const char* kCodeSnippetCreateWindowTitleKey = "LN_Code_Snippet_Create_Window_Title_31934";
inline constexpr const char* kCodeSnippetDiscardTitleKey = "LN_Code_Snippet_Discard_Title_31934";
inline constexpr const char* kCodeSnippetDiscardContentKey = "LN_Code_Snippet_Discard_Content_31934";
inline constexpr const char* kCodeSnippetDiscardButtonKey = "LN_Code_Snippet_Discard_Button_31934";

class KLCodeEditorWnd : public ns::Window {
public:
    // The style mask is not used: the window is always borderless.
    KLCodeEditorWnd(ns::Rect contentRect, uint64_t styleMask, bool isReadOnly);
    ~KLCodeEditorWnd() override;
    // Builds the window's look and its view; call once right after make.
    void initEditorWindow();

    // --- Opening and closing ------------------------------------------------------------
    // Opens the window over parent for a new snippet of session; reset,
    // when asked, empties it. While it serves another chat with unsent work
    // the user is asked first: what was written for one chat never moves
    // to another unasked.
    void showWindowOnAboveWindow(ns::Window* parent, const std::string& sessionId, bool resetStatus);
    // Opens the window to edit the sent snippet msgId of session, filled
    // from the package's files; nothing while they are not all on disk.
    // Work it would replace is asked about first.
    void showEditWindowOnAboveWindow(ns::Window* parent, const std::string& sessionId, const std::string& msgId);
    // Cancel and Escape: closes, asking first when unsent or unsaved text
    // or name would be lost.
    void closeWindowAskingFirst();
    // Whether the open window holds work not yet sent (new snippet: any
    // text or name) or saved (edit: a change to text, name or language).
    bool holdsUnsavedWork() const;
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
    // The discard question through the alert manager, over this window;
    // discard runs only on its confirm button.
    void askBeforeDiscarding(std::function<void()> discard);
    // Fills the view from a package's file dictionary and shows the window.
    void openForEdit(ns::Window* parent, const std::string& sessionId, const std::string& msgId,
                     const ns::Dict& files);
    // Shows the window as the alert window of parent's host.
    void attachTo(ns::Window* parent);

    ns::Ref<KLCodeEditorView> codeEditView_;
    ns::Weak<ns::Window> host_;
    std::string attachedSession_;
    // The name an edit opened with: a change to it is unsaved work.
    std::string editTitle_;
    bool isReadOnly_ = false;
};
