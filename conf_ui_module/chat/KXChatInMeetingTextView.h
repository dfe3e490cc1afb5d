#pragma once
// KXChatInMeetingTextView: the meeting chat's input. It reads only plain
// text and URLs from a pasteboard, and turns one to five pasted or dropped
// files into file sends through its delegate (folders are reported, missing
// paths skipped, nothing inserted); none, or six and more, paste or drop as
// text. While empty it shows its placeholder. Owned by the input pane.

#include "ns/TextView.h"

#include <functional>
#include <string>
#include <vector>

// What the input asks of its delegate (the chat window controller) for
// pasted and dropped files.
class KXChatInMeetingTextViewDelegate {
public:
    virtual ~KXChatInMeetingTextViewDelegate() = default;
    // A folder was among the files: its last path component.
    virtual void showDictionaryErrorInfo(const std::string& /*folderName*/) {}
    // The regular files of one paste or drop, in order, before any is sent:
    // calls back with true when they may be sent (the sender confirms them).
    virtual void confirmSendingFiles(const std::vector<std::string>& paths, std::function<void(bool)> answer)
    {
        answer(!paths.empty());
    }
    // One existing regular file to send.
    virtual void dragFileWithPath(const std::string& /*path*/) {}
};

class KXChatInMeetingTextView : public ns::TextView {
public:
    static constexpr size_t kMostFilesAtOnce = 5;

    explicit KXChatInMeetingTextView(ns::Rect frame = {});

    const std::string& placeHolderString() const { return placeHolder_; }
    void setPlaceHolderString(std::string text);
    // The placeholder draws (empty text and a placeholder set).
    bool showsPlaceHolder() const;
    // Where the placeholder draws.
    ns::Rect placeHolderRect() const;

    std::vector<std::string> readablePasteboardTypes() const override;
    void paste() override;
    ns::DragOperation draggingEntered(ns::DraggingInfo& info) override;
    bool performDragOperation(ns::DraggingInfo& info) override;
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KXChatInMeetingTextView"; }

private:
    // True when the pasteboard held one to five files and they were handled.
    bool takeFiles(const ns::Pasteboard& pasteboard);

    std::string placeHolder_;
};
