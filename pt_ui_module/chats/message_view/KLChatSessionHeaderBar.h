#pragma once
// KLChatSessionHeaderBar: the controls of a message list's header bar that
// the list controller keeps beside its own title, presence and information
// views, and the lengths the bar is laid out by (in points). The
// controller (KLChatSessionContentViewCtrlHeader.cpp) fills and lays them
// out; main thread only.

#include "ns/Object.h"

#include <cstdint>

class KLChatsImageTextButton;
class KLHMenu;
class KLIMOnlyImageButton;
namespace ns {
class Box;
} // namespace ns

struct KLChatSessionHeaderBar {
    // Tag of the meet menu's one item, the "Meet with Video" check box.
    static constexpr int64_t kMeetMenuVideoItemTag = 100;
    static constexpr double kMeetMenuCloseDelay = 0.1;
    static constexpr double kDragButtonRefreshDelay = 0.5;
    // Where the title starts when there is no star before it.
    static constexpr double kTitleLeftEdge = 80;

    KLChatSessionHeaderBar();
    ~KLChatSessionHeaderBar();
    KLChatSessionHeaderBar(const KLChatSessionHeaderBar&) = delete;
    KLChatSessionHeaderBar& operator=(const KLChatSessionHeaderBar&) = delete;

    ns::Ref<KLIMOnlyImageButton> starBtn;
    ns::Ref<ns::Box> verLine;
    ns::Ref<ns::Box> verLineWithVideoBtn;
    ns::Ref<KLChatsImageTextButton> videoButton;
    ns::Ref<KLIMOnlyImageButton> videoRightButton;
    ns::Ref<ns::Box> sipcallVerLine;
    ns::Ref<KLIMOnlyImageButton> sipcallBtn;
    ns::Ref<KLHMenu> meetMenu;

    double sessionTitleWidth = 0;
    double sessionTitleLeading = kTitleLeftEdge;
    double participantBtnWidth = 0;
    double verLineWithVideoBtnLeading = 4;
    double videoBtnWidth = 0;
    double sipcallVerLineLeading = 4;
    double dragBtnTrailing = 14;
    double buddyStatusStackViewWidth = 0;
    double buddyStatusStackViewCenterY = 2;
};
