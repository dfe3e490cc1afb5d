#pragma once
// KLChatsInviteTextView: the recipients field of a new chat. Each chosen
// person is a token (one attachment character whose cell is a
// KLChatInviteCell); the free text between tokens is what the user types to
// look people up. The new-chat picker owns it: on every selection change it
// reads the term typed since the last token, turns that term into a token
// when a person is picked, and reads the tokens' JIDs (and a proposed group
// name) when the chat is started.
//
// Selection shows only through temporary background colours and the
// tokens' styles, which follow whether the window is key and the field has
// the focus. Losing the focus asks the window's controller (its delegate,
// when that answers "closeSearchListWindow") to close its search list.
// Main thread only.

#include "ns/Range.h"
#include "ns/TextView.h"

#include <optional>
#include <string>
#include <vector>

class KLChatInviteCell;

class KLChatsInviteTextView : public ns::TextView {
public:
    // Asked of the window's controller when the field loses the focus.
    static constexpr const char* kCloseSearchListAction = "closeSearchListWindow";
    static constexpr const char* kOthersNameKey = "LN_Channel_Invite_Name_With_Others_NewIM";

    explicit KLChatsInviteTextView(ns::Rect frame = {});
    ~KLChatsInviteTextView() override;

    // --- Terms and tokens -----------------------------------------------------------------
    // The text typed since the last token up to the caret; nil with a
    // selection, no selection or the caret at 0. Sets inviteRange.
    std::optional<std::string> getInviteUserNameWhenSelectionChange();
    // Replaces inviteRange with a token of {"jid", "name"}; nothing when the
    // range no longer fits the text or the change is refused.
    void addCellWithInfo(const ns::Dict& info);
    // The tokens' JIDs in text order, each once, without malformed tokens
    // or my own; nil for an empty text. Proposes mucName for two or more.
    std::optional<std::vector<std::string>> getInvitedUserJIDs();
    ns::Range inviteRange() const { return inviteRange_; }
    void setInviteRange(ns::Range range) { inviteRange_ = range; }
    const std::string& mucName() const { return mucName_; }
    void setMucName(std::string name) { mucName_ = std::move(name); }

    // --- Selection painting -----------------------------------------------------------------
    // Drops the temporary backgrounds and sets every token to style 1
    // (inactiveWindow) or 0.
    void removeTemporaryInfoAtState(bool inactiveWindow);
    void updateSelectedRanges(const std::vector<ns::Range>& ranges, bool isKeyWindow, bool isFirstResponder);
    // The temporary background of selected text in that state.
    static ns::Ref<ns::Color> selectionColor(bool isKeyWindow, bool isFirstResponder);
    // The token cell of the character at index; null for any other.
    KLChatInviteCell* inviteCellAtIndex(size_t index) const;

    void setSelectedRanges(const std::vector<ns::Range>& ranges, ns::SelectionAffinity affinity,
                           bool stillSelecting) override;
    using ns::TextView::setSelectedRanges;
    bool resignFirstResponder() override;
    void viewDidMoveToWindow() override;
    void windowBecomeKey();
    void windowResignKey();
    std::string className() const override { return "KLChatsInviteTextView"; }

private:
    void stopObservingWindow();

    ns::Range inviteRange_;
    std::string mucName_;
    ns::Window* observedWindow_ = nullptr;
};
