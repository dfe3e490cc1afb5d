#pragma once
// KLSayHiChatView: the tip over an empty one-to-one chat: "Say Hi to NAME"
// with the greeting word in bold, and a button that sends the greeting.
// The button stays disabled while the partner is blocked or deactivated
// (updateSayHiView decides again). Made and cleaned up by KLTipViewMgr;
// main thread only.

#include "ns/View.h"

#include <string>

class KLButton;
namespace ns {
class TextField;
}

class KLSayHiChatView : public ns::View {
public:
    static constexpr const char* kSayFormatKey = "LN_Say_%1$@_To_%2$@_NewIM";
    static constexpr const char* kGreetingKey = "LN_Hi_NewIM";
    static constexpr const char* kButtonKey = "LN_Say_Hi_NewIM";
    static constexpr double kLabelTop = 4;
    static constexpr double kLabelHeight = 26;
    static constexpr double kButtonTop = 46;
    static constexpr double kButtonHeight = 32;
    static constexpr double kFontSize = 16;
    static constexpr uint32_t kTextColor = 0x393940;

    KLSayHiChatView(ns::Rect frame, std::string sessionId, std::string userName);
    // Builds the greeting and the button (once); right after making.
    void setupSubviews();
    ~KLSayHiChatView() override;

    const std::string& sessionID() const { return sessionId_; }
    ns::TextField* label() const { return label_.get(); }
    KLButton* sayHiButton() const { return sayHiBtn_.get(); }
    // Enabled exactly when the partner is neither deactivated nor blocked.
    void updateSayHiView();
    // A bot with a command prefix first gets "PREFIX greeting" as an add-on
    // message; the greeting then goes out through the chat's composer.
    void onSayHiBtnClicked(ns::Object* sender);
    void cleanUp();

    bool isFlipped() const override { return true; }
    std::string className() const override { return "KLSayHiChatView"; }

private:
    std::string sessionId_;
    std::string userName_;
    ns::Ref<ns::TextField> label_;
    ns::Ref<KLButton> sayHiBtn_;
};
