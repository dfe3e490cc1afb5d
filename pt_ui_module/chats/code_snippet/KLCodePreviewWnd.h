#pragma once
// KLCodePreviewWnd: the process's one read-only preview window of a code
// snippet, opened from a snippet message's view-more area. A borderless,
// floating window whose whole content is a KLCodePreview; it is shown as
// the alert window of the chat window it was opened from and remembers
// which message it shows (empty while closed). The class holds the one
// window, made on first use; closing only hides it, releaseInstance ends
// it. Main thread only.

#include "ns/Window.h"

#include <cstdint>
#include <string>

class KLCodePreview;

class KLCodePreviewWnd : public ns::Window {
public:
    static constexpr double kWidth = 560, kHeight = 455;

    explicit KLCodePreviewWnd(ns::Rect contentRect);
    ~KLCodePreviewWnd() override;
    // Builds the window's look and its view; call once right after make.
    void initPreviewWindow();

    // --- The shared window ------------------------------------------------------------
    // Shows the rich text at rtfPath titled fileName over parentWnd for
    // that message; nothing for an empty path or name, or text that cannot
    // be read. linesNumber sizes the line-number ruler.
    static void showCodePreviewWithRTFPath(const std::string& rtfPath, const std::string& fileName,
                                           ns::Window* parentWnd, int64_t linesNumber, const std::string& sessionId,
                                           const std::string& msgId);
    // Closes the shown window when it shows that message / a message of
    // that session (empty ids match nothing).
    static void closeCodePreviewWithMsgID(const std::string& msgId);
    static void closeCodePreviewWithSessionID(const std::string& sessionId);
    // Detaches, hides, cleans up and lets go of the shared window.
    static void releaseInstance();
    // The shared window; null before the first preview.
    static KLCodePreviewWnd* existingInstance();

    // --- This window ------------------------------------------------------------------------
    // Detaches from the host window, forgets the ids and hides.
    void closeWindow();
    // Forgets the ids and ends the view.
    void cleanUp();

    KLCodePreview* codePreview() const { return codePreview_.get(); }
    const std::string& attachedSessionID() const { return attachedSessionID_; }
    const std::string& attachedMsgID() const { return attachedMsgID_; }

    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return true; }
    // Kept off shared screens.
    void invisibleInSharing() {}
    std::string className() const override { return "KLCodePreviewWnd"; }

private:
    static ns::Ref<KLCodePreviewWnd>& shared();
    void attachTo(ns::Window* parent);

    ns::Ref<KLCodePreview> codePreview_;
    ns::Weak<ns::Window> host_;
    std::string attachedSessionID_;
    std::string attachedMsgID_;
};
