#pragma once
// KLChatsInputDisableView: stands in for a chat's composer when the user
// cannot write there: one centred explanation chosen by a status (7 a
// blocked contact, 9 a deactivated account, ...), naming the other party.
// The owner sets the name first, then the status; the text is rebuilt only
// when the status changes. For a blocked contact the blue "Settings" of the
// text opens the notification settings. Owned by the session container's
// tab view; main thread only.

#include "ns/View.h"

#include <cstdint>
#include <string>

class KLChatNoMouseActionTextView;

class KLChatsInputDisableView : public ns::View {
public:
    static constexpr uint64_t kStatusBlocked = 7;
    static constexpr uint64_t kStatusDeactivated = 9;
    // A longer name is cut to its first 17 characters and "...".
    static constexpr size_t kMaxNameLength = 20;
    static constexpr size_t kShortNameLength = 17;
    static constexpr double kSideMargin = 30;
    static constexpr double kFontSize = 12;
    static constexpr const char* kSettingsWord = "Settings";
    static constexpr const char* kSettingsPage = "kKLSettingItemIdentifierNotification";

    explicit KLChatsInputDisableView(ns::Rect frame = {});
    ~KLChatsInputDisableView() override;
    // Puts the (hidden) text in; once, before the first status at the latest.
    void setupSubviews();

    uint64_t status() const { return status_; }
    void setStatus(uint64_t status);
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // The explanation shown; empty while there is none.
    std::string text() const;
    KLChatNoMouseActionTextView* textView() const { return textView_.get(); }
    // Where the "Settings" link stands, in this view; empty without one.
    ns::Rect actionRect() const { return actionRect_; }
    // A name cut to its first 17 characters and "..." when longer than 20;
    // the cut never falls inside a character (a surrogate pair, an emoji
    // sequence, a letter with its marks).
    static std::string shortenedName(const std::string& name);

    void setFrame(ns::Rect frame) override;
    void drawRect(ns::Rect dirtyRect) override;
    void mouseDown(ns::Event& event) override;
    std::string className() const override { return "KLChatsInputDisableView"; }

private:
    // The name, shortened in place when too long.
    const std::string& shortenName();
    std::string textForStatus(uint64_t status);
    void updateTextViewFrame();

    uint64_t status_ = 0;
    std::string name_;
    ns::Rect actionRect_;
    ns::Ref<KLChatNoMouseActionTextView> textView_;
};
