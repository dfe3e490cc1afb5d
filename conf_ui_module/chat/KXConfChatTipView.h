#pragma once
// KXConfChatTipView: the bubble the toolbar's tips manager shows for a chat
// message that arrived while chat was hidden: the sender's picture (tag 0),
// the tip's title (tag 1) and the message (tag 2), in white on the dark
// bubble. A click inside opens the chat on that conversation (everyone for
// a message to everyone, else the sender) and closes the tip. The tips
// manager makes one for the first message and reuses it until the tip
// hides.

#include "ns/View.h"

#include <cstdint>
#include <string>

namespace ns {
class Image;
class ImageView;
class TextField;
}

class KXConfChatTipView : public ns::View {
public:
    // The tips manager's size for it.
    static constexpr double kWidth = 261;
    static constexpr double kHeight = 62;
    static constexpr int64_t kAvatarTag = 0;
    static constexpr int64_t kNameTag = 1;
    static constexpr int64_t kMessageTag = 2;

    explicit KXConfChatTipView(ns::Rect frame = ns::Rect(0, 0, kWidth, kHeight));
    ~KXConfChatTipView() override;
    std::string className() const override { return "KXConfChatTipView"; }

    // Called right after make: builds the avatar, name and message views.
    void initSubviews();

    void setFromUserId(int32_t userId) { fromUserId_ = userId; }
    void setToUserId(int32_t userId) { toUserId_ = userId; }
    int32_t fromUserId() const { return fromUserId_; }
    int32_t toUserId() const { return toUserId_; }
    // A null image, or a null or empty text, keeps what the view shows.
    void setAvatarImage(ns::Ref<ns::Image> image);
    void setName(const std::string& name);
    void setMessage(const std::string& message);
    std::string name() const;
    std::string message() const;
    ns::Image* avatarImage() const;

    void mouseUp(ns::Event& event) override;

private:
    ns::ImageView* avatarView() const;
    ns::TextField* fieldWithTag(int64_t tag) const;

    int32_t fromUserId_ = 0;
    int32_t toUserId_ = 0;
};
