#pragma once
// KLChatNoMouseDownTextView: the read-only text view of every piece of
// message text (and of the rows' name, date and unread labels). The row,
// not the text view, owns the mouse: a press starts no selection unless
// the row allowed that one press (acceptMouseDown, for a double click);
// the row selects with points (selectFromPoint) and resolves clicks with
// onMouseUpAtPoint to phone numbers, app-card chat links, links (through
// the list's guarded opener) and chat links. The selection shows only as a
// temporary background (#AFD7FF); a selection of exactly one selectable
// attachment shows as that cell's own selected state. Rows of a session's
// starred-messages panel select as usual and tell the panel of each press
// ("kIM_MouseDownOnStarMsg", queued). Owned by its row; main thread only.

#include "KCommonUI/KLTextView.h"

#include <optional>

class KLChatMessageOpener;
class KLChatMsgItemInfo;

class KLChatNoMouseDownTextView : public KLTextView, public KLTextViewDelegate {
public:
    // The selection's background.
    static constexpr uint32_t kSelectionHex = 0xAFD7FF;
    // The colour of links.
    static constexpr uint32_t kLinkHex = 0x0C63CE;

    explicit KLChatNoMouseDownTextView(ns::Rect frame = {});
    ~KLChatNoMouseDownTextView() override;
    // Set-up that needs the object made (call right after make): its own
    // delegate and layout manager, link looks.
    void initWithFrame();

    // --- Model ------------------------------------------------------------------------------
    // The row model of the message shown; nil for plain labels.
    ns::Ref<KLChatMsgItemInfo> messageInfo() const;
    void setMessageInfo(ns::Ref<KLChatMsgItemInfo> item);
    // Where links open (the list's guarded opener; not kept alive). Without
    // one, a guarded opener of its own is used.
    void setMessageOpener(KLChatMessageOpener* opener);

    // One-shot permissions, cleared by every press of their kind.
    bool acceptMouseDown() const { return acceptMouseDown_; }
    void setAcceptMouseDown(bool accept) { acceptMouseDown_ = accept; }
    bool acceptRightMouseDown() const { return acceptRightMouseDown_; }
    void setAcceptRightMouseDown(bool accept) { acceptRightMouseDown_ = accept; }

    // --- Mouse ------------------------------------------------------------------------------
    void mouseDown(ns::Event& event) override;
    void rightMouseDown(ns::Event& event) override;
    // YES only for a starred-panel row.
    bool becomeFirstResponder() override;
    void viewDidMoveToWindow() override;
    // Whether the point (superview coordinates) is on the selected text.
    bool isClickedInSelectedTextAtPoint(ns::Point point);

    // --- Selection --------------------------------------------------------------------------
    void setSelectedRanges(const std::vector<ns::Range>& ranges, ns::SelectionAffinity affinity,
                           bool stillSelecting) override;
    using ns::TextView::setSelectedRanges;
    // The selection never shows in the platform's colours.
    ns::Ref<ns::Color> selectionBackgroundColorForRange(ns::Range range) const override;
    // Selects between two points of the superview, in either order.
    void selectFromPoint(ns::Point from, ns::Point to);

    // --- Clicks -----------------------------------------------------------------------------
    // A click at a point of the view: a timed-chat notice's cell takes it,
    // other attachments are the renderer's, text goes to onMouseUpAtCharIndex.
    virtual void onMouseUpAtPoint(ns::Point point);
    void onMouseUpAtCharIndex(long index);
    // The renderer resolves points inside an app card's text table.
    // Least form: -1 until app cards are rendered.
    virtual long indexInTextTableAtPoint(ns::Point /*point*/) { return -1; }

    // --- Size -------------------------------------------------------------------------------
    ns::Size fittingSize() override;
    // YES unless copying is disabled by policy.
    bool checkMenuItem(ns::MenuItem* item) override;
    // Links never open from the platform's own tracking: clicks reach them
    // through onMouseUpAtCharIndex, which guards them.
    bool textViewClickedOnLink(ns::TextView*, const ns::Value&, size_t) override { return true; }

    std::string className() const override { return "KLChatNoMouseDownTextView"; }
    std::string dumpSummary() const override;

protected:
    bool isMyMessage() const;
    bool hasShortFieldAppCard() const;
    // The list's guarded opener, else one of this view's own.
    KLChatMessageOpener& messageOpener();

private:
    bool isStarredPanelRow() const;
    void openLink(const std::string& url);
    void openChat(const std::string& sessionId);

    ns::Ref<KLChatMsgItemInfo> messageInfo_;
    ns::Weak<KLChatMessageOpener> opener_;
    ns::Ref<KLChatMessageOpener> ownOpener_;
    // The sender of this view's queued starred-panel notices (made on the
    // first), so that its teardown takes back only those.
    ns::Ref<ns::Object> noticeSender_;
    bool acceptMouseDown_ = false;
    bool acceptRightMouseDown_ = false;
};
