#pragma once
// KLChatTopBanner: the 32-point warning banner across the top of the main
// window's content: low device storage (type 1), the message-retention
// notice (2, or 4 for a user who may change the setting) or a free text
// (8). While up it is a banner item of priority 99 of the main tabs
// manager; type is 0 when it is closed. Every close, by the program
// (closeBanner) or by its close button, reports (type, text, by user) to
// onClosedBanner. The global notify bar manager owns the one banner and
// decides what it shows. Main thread only.
//
// Its highlighted words are links: a click opens a non-empty web link (the
// retention notice's words carry empty links, which open nothing).

#include "KCommonUI/KLBaseViews.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ns {
class AttributedString;
class Button;
class ImageView;
class TextField;
}
class KLBannerItem;

class KLChatTopBanner : public KLBaseViewController {
public:
    enum Type : uint64_t {
        kTypeNone = 0,
        kTypeStorageIssue = 1,
        kTypeTimedChat = 2,
        kTypeTimedChatAdmin = 4,
        kTypeContent = 8,
    };
    static constexpr uint64_t kBannerPriority = 99;
    static constexpr double kBannerHeight = 32;
    static constexpr const char* kStorageWarningKey = "LN_DeviceStorageWarning_NewIM";
    static constexpr const char* kMessagesRemovedKey = "LN_Msg_Removed_%@_33477";
    static constexpr const char* kLearnMoreKey = "LN_Msg_Learn_More_33477";
    static constexpr const char* kChangedSettingsKey = "LN_Changed_Settings_33477";

    // (type, text, closed by the user).
    using ClosedHandler = std::function<void(uint64_t type, const std::string& text, bool byUser)>;

    KLChatTopBanner() = default;
    ~KLChatTopBanner() override;

    // Sets the type, comes up and shows the text of that kind (1, 2 or 4;
    // other types keep the text).
    void showUpIfNeeded(uint64_t type);
    // Type 8 with this text.
    void showUpWithContent(const std::string& content);
    void showUpWithContent(ns::Ref<ns::AttributedString> content);
    // Registers the banner with the main tabs manager unless it is already
    // up or there is no tabs manager.
    void showUpIfNeeded();
    // A close by the program; the close button closes by the user.
    void closeBanner() { closeBanner(false); }
    void closeBanner(bool byUser);

    uint64_t type() const { return type_; }
    KLBannerItem* bannerItem() const { return bannerItem_.get(); }
    void setOnClosedBanner(ClosedHandler handler) { onClosedBanner_ = std::move(handler); }
    ns::TextField* textField();
    ns::Button* closeButton();

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void updateUIToStorageIssue();
    void updateUIToTimedChat();
    void layoutText(ns::View* root);

    uint64_t type_ = kTypeNone;
    ns::Ref<KLBannerItem> bannerItem_;
    ClosedHandler onClosedBanner_;
    ns::Ref<ns::TextField> textField_;
    ns::Ref<ns::ImageView> imageView_;
    ns::Ref<ns::Button> closeButton_;
    ns::Ref<ns::AttributedString> content_;
};
