/*
 * Shows a greeting line with a button, and sends the localised greeting to the chat partner on a
 * click. setupSubviews builds both parts, then lets updateSayHiView set the button's state from
 * the user module and the messenger. A click looks these up afresh and sends through the session,
 * the composer or both. sessionId_ names the partner throughout; cleanUp empties it, which turns
 * later clicks into no-ops.
 */
#include "chats/message_view/KLSayHiChatView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/String.h"
#include "ns/TextField.h"

namespace {

// All margins and the width may stretch; the height is left out, so the label stays one line high.
constexpr auto kSayHiFlexible = ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::WidthSizable |
                              ns::AutoresizingMask::MaxXMargin | ns::AutoresizingMask::MinYMargin |
                              ns::AutoresizingMask::MaxYMargin;

// "Say Hi to NAME", the greeting word in bold where it stands before the end.
ns::Ref<ns::AttributedString> sayHiGreetingText(const std::string& userName)
{
    // Fetched apart from the sentence because the same word has to be found again in the finished
    // text to make it bold.
    const std::string hi = KXBundleHelper::localizedString(KLSayHiChatView::kGreetingKey);
    const std::string text =
        ns::str::formatv(KXBundleHelper::localizedString(KLSayHiChatView::kSayFormatKey), hi, userName);
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->alignment = ns::TextAlignment::Center;
    paragraph->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(KLSayHiChatView::kFontSize));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::fromHex(KLSayHiChatView::kTextColor));
    attributes[ns::ParagraphStyleAttributeName] = ns::Value(paragraph);
    auto styled = ns::AttributedString::create(text, std::move(attributes));
    // In "Say Hi to Ann" the word starts at 4 and ends at 6, before the length of 13, so it turns
    // bold. A word that is missing, or that closes the sentence, keeps the regular font.
    const ns::Range word = ns::str::rangeOf(text, hi);
    if (word.location != ns::NotFound && word.location + word.length < styled->length())
        styled->addAttribute(ns::FontAttributeName, ns::Value(ns::Font::boldSystemFont(KLSayHiChatView::kFontSize)),
                             word);
    return styled;
}

} // namespace

KLSayHiChatView::KLSayHiChatView(ns::Rect frame, std::string sessionId, std::string userName)
    : ns::View(frame), sessionId_(std::move(sessionId)), userName_(std::move(userName))
{
    setIdentifier("sayHiView");
}

void KLSayHiChatView::setupSubviews()
{
    // The label marks the view as built. cleanUp leaves it in place, so a call after that does not
    // bring the button back.
    if (label_)
        return;
    const ns::Rect b = bounds();
    label_ = ns::TextField::labelWithString({});
    label_->setIdentifier("sayHiText");
    label_->setFrame(ns::Rect{0, kLabelTop, b.size.width, kLabelHeight});
    label_->setEditable(false);
    label_->setBordered(false);
    label_->setDrawsBackground(false);
    label_->setAlignment(ns::TextAlignment::Center);
    label_->setAutoresizingMask(kSayHiFlexible);
    label_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    label_->setAttributedStringValue(sayHiGreetingText(userName_));
    addSubview(label_);

    sayHiBtn_ = KLButton::createBorderFillBlueButton();
    sayHiBtn_->setIdentifier("sayHiButton");
    sayHiBtn_->setTitleMargins(16, 16);
    sayHiBtn_->setTitle(KXBundleHelper::localizedString(kButtonKey));
    sayHiBtn_->sizeToFit();
    const double width = sayHiBtn_->frame().size.width;
    // Only the width of sizeToFit is kept, so a longer translation widens the button: 100 wide in
    // a view of 300 puts it at x = 100. The flexible side margins then keep it centred.
    sayHiBtn_->setFrame(ns::Rect{(b.size.width - width) / 2, kButtonTop, width, kButtonHeight});
    sayHiBtn_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin |
                                   ns::AutoresizingMask::MaxYMargin);
    // The button lives inside this view and loses its action with it.
    sayHiBtn_->setActionHandler([this](ns::Object* sender) { onSayHiBtnClicked(sender); });
    addSubview(sayHiBtn_);
    // Sets the enabled state before the view is first shown, so a blocked partner's button does
    // not start out enabled.
    updateSayHiView();
}

KLSayHiChatView::~KLSayHiChatView()
{
    // The handler holds a bare pointer to this view, and someone else may still hold the button;
    // without this a late click would reach a destroyed object.
    if (sayHiBtn_)
        sayHiBtn_->setActionHandler(nullptr);
}

void KLSayHiChatView::updateSayHiView()
{
    if (!sayHiBtn_)
        return;
    KLUserModule* users = KLUserModule::shareInstance();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // A missing module or messenger counts as "no", so the button stays enabled when the state
    // can't be looked up.
    const bool deactivated = users && users->isDeactivedBuddy(sessionId_);
    const bool blocked = messenger && messenger->isUserBlocked(sessionId_);
    sayHiBtn_->setEnabled(!deactivated && !blocked);
}

void KLSayHiChatView::onSayHiBtnClicked(ns::Object* /*sender*/)
{
    // Empty after cleanUp, when there is no partner left to greet.
    if (sessionId_.empty())
        return;
    const std::string greeting = KXBundleHelper::localizedString(kGreetingKey);
    KLUserModule* users = KLUserModule::shareInstance();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(sessionId_) : nullptr;
    // The add-on message needs all of these: a bot, its prefix, its own id and a messenger. A
    // prefix "/bot" with the greeting "Hi" gives "/bot Hi".
    if (buddy && buddy->isRobot && !buddy->robotCmdPrefix.empty() && !buddy->m_jID.empty() && messenger) {
        if (const ns::Ref<KLMessageSessionAdapter> session = messenger->getSessionByID(sessionId_))
            session->sendAddonMessage(ns::str::formatv("%@ %@", buddy->robotCmdPrefix, greeting), buddy->m_jID);
    }
    // Not an alternative to the add-on message: a bot may get both. If the manager, the chat's
    // controller or its composer is absent, this part is skipped quietly.
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    KLChatsSessionViewCtrl* ctrl = chats ? chats->getSessionCtrlByID(sessionId_) : nullptr;
    if (KLChatsInputContainerViewCtrl* input = ctrl ? ctrl->inputViewCtrl() : nullptr)
        input->sendMessageWithType(0, greeting, nullptr);
}

void KLSayHiChatView::cleanUp()
{
    sessionId_.clear();
    if (!sayHiBtn_)
        return;
    // Taken off before the reference is dropped, because the button may live on elsewhere while
    // its handler points here.
    sayHiBtn_->setActionHandler(nullptr);
    sayHiBtn_->removeFromSuperview();
    sayHiBtn_.reset();
}
