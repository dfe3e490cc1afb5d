#pragma once
// KXConfChatTipView: the bubble the toolbar's tips manager shows for a chat
// message that arrived while chat was hidden: the sender's picture and name
// and the message. A click opens the chat on that conversation (everyone for
// a message to everyone, else the sender) and closes the tip.

#include "ns/View.h"

#include <cstdint>
#include <string>

namespace ns {
class Image;
}

class KXConfChatTipView : public ns::View {
public:
    // The tips manager's size for it.
    static constexpr double kWidth = 261;
    static constexpr double kHeight = 62;

    explicit KXConfChatTipView(ns::Rect frame = ns::Rect(0, 0, kWidth, kHeight));
    std::string className() const override { return "KXConfChatTipView"; }

    void setFromUserId(int32_t userId) { fromUserId_ = userId; }
    void setToUserId(int32_t userId) { toUserId_ = userId; }
    int32_t fromUserId() const { return fromUserId_; }
    int32_t toUserId() const { return toUserId_; }
    void setAvatarImage(ns::Ref<ns::Image> image) { avatar_ = std::move(image); }
    void setName(std::string name) { name_ = std::move(name); }
    void setMessage(std::string message) { message_ = std::move(message); }
    const std::string& name() const { return name_; }
    const std::string& message() const { return message_; }

    void mouseUp(ns::Event& event) override;

private:
    int32_t fromUserId_ = 0;
    int32_t toUserId_ = 0;
    ns::Ref<ns::Image> avatar_;
    std::string name_;
    std::string message_;
};
