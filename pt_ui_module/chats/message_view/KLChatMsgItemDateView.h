#pragma once
// KLChatMsgItemDateView: the row view of every date-level row of a message
// list and of system messages: a day's date (content type 0), a system
// line (1), the undated top rows (3: the load-more indicator, the timed-chat
// notice), the unread line (5) and the send-failed group's row (6). The
// list reuses it under "dateCellIdentifier". Owned by its outline; main
// thread only.
//
// Least form: a day's date and a system message's text are shown as one
// centred label; the other kinds are drawn empty until the row views are
// built.

#include "ns/View.h"

#include <cstdint>
#include <functional>
#include <string>

class KLChatMsgItemInfo;
namespace ns {
class Date;
}

class KLChatMsgItemDateView : public ns::View {
public:
    static constexpr int64_t kContentTypeDate = 0;
    static constexpr int64_t kContentTypeSystem = 1;
    static constexpr int64_t kContentTypeUndated = 3;
    static constexpr int64_t kContentTypeUnreadHint = 5;
    static constexpr int64_t kContentTypeSendFailedGroup = 6;

    explicit KLChatMsgItemDateView(ns::Rect frame = {});

    int64_t contentType() const { return contentType_; }
    void setContentType(int64_t type) { contentType_ = type; }
    KLChatMsgItemInfo* item() const { return item_.get(); }
    void setItem(ns::Ref<KLChatMsgItemInfo> item) { item_ = std::move(item); }
    // Called with the row model (and whether to queue the change) when the
    // row's height changes.
    void setHeightChangeHandler(std::function<void(KLChatMsgItemInfo*, bool)> handler)
    {
        heightChangeHandler_ = std::move(handler);
    }
    // Shows the row model as the content type says.
    void updateUI();
    // The label's text ("Today", "Yesterday" or the date, a system line).
    std::string titleText() const;
    static std::string dateTitle(const ns::Date& date);

    std::string className() const override { return "KLChatMsgItemDateView"; }

private:
    ns::Ref<KLChatMsgItemInfo> item_;
    ns::Ref<ns::View> label_;
    std::function<void(KLChatMsgItemInfo*, bool)> heightChangeHandler_;
    int64_t contentType_ = kContentTypeDate;
};
