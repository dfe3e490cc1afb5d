#include "contacts/KLRequstItemView.h"

#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLIMAvatarView.h"
#include "contacts/KLRequestItemInfo.h"
#include "contacts/KLSubscribeRequestAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/DateFormatter.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/Locale.h"
#include "ca/Layer.h"
#include "ns/TextField.h"
#include "ns/TimeZone.h"
#include "ns/Window.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <unordered_map>

namespace kl_request_item {

// The bubble lays its text and buttons out from its top.
class KLRequestBubbleView : public KLBaseView {
public:
    using KLBaseView::KLBaseView;
    bool isFlipped() const override { return true; }
};

constexpr double kNameLeft = 23 + KLRequstItemView::kAvatarSide + 11;
constexpr double kButtonHeight = 24;

ns::Ref<ns::TextField> makeRowLabel(const char* identifier, double size, uint32_t color)
{
    auto field = ns::TextField::labelWithString("");
    field->setIdentifier(identifier);
    field->setFont(ns::Font::systemFont(size));
    field->setTextColor(ns::Color::fromHex(color));
    return field;
}

ns::Ref<KLButton> makeTextButton(const char* identifier, uint32_t color)
{
    auto button = ns::make<KLButton>(ns::Rect(0, 0, 60, kButtonHeight));
    button->setIdentifier(identifier);
    button->setButtonStyle(1);
    button->setFont(ns::Font::systemFont(13));
    button->setTitleColor(ns::Color::fromHex(color));
    button->setNormalBackgroundColor(ns::Color::clear());
    button->setBackgroundColor(ns::Color::clear());
    button->setHoverBackgroundColor(ns::Color::clear());
    button->setPressBackgoundColor(ns::Color::clear());
    return button;
}

double fittedWidth(ns::TextField& field)
{
    return std::ceil(field.intrinsicContentSize().width);
}

} // namespace kl_request_item

KLRequstItemView::KLRequstItemView(ns::Rect frame) : ns::TableCellView(frame)
{
    setIdentifier(kIdentifier);
}

void KLRequstItemView::build()
{
    if (built_)
        return;
    built_ = true;
    using namespace kl_request_item;
    avatar_ = ns::make<KLIMAvatarView>(ns::Rect(23, 12, kAvatarSide, kAvatarSide));
    avatar_->setIdentifier("requestAvatar");
    avatar_->setRadius(10);
    avatar_->setNeedShowPresence(false);
    addSubview(avatar_);
    nameField_ = makeRowLabel("requestName", 13, 0x232333);
    nameField_->setFont(ns::Font::boldSystemFont(13));
    nameField_->setSelectable(true);
    addSubview(nameField_);
    emailField_ = makeRowLabel("requestEmail", 11, kGreyText);
    emailField_->setSelectable(true);
    addSubview(emailField_);
    dateField_ = makeRowLabel("requestTime", 11, kGreyText);
    if (auto font = ns::Font::withName("SFProText-Regular", 11))
        dateField_->setFont(font);
    addSubview(dateField_);
    bubbleView_ = ns::make<KLRequestBubbleView>(ns::Rect(kNameLeft, 0, kBubbleWidth, kShortBubbleHeight));
    bubbleView_->setIdentifier("requestBubble");
    bubbleView_->setWantsLayer(true);
    if (ca::Layer* layer = bubbleView_->layer()) {
        layer->setBorderWidth(1);
        layer->setBorderColor(ns::Color::fromHex(0xEDEDF4));
        layer->setCornerRadius(12);
    }
    addSubview(bubbleView_);
    contentField_ = makeRowLabel("requestText", 13, 0x232333);
    contentField_->setSelectable(true);
    bubbleView_->addSubview(contentField_);
    const ns::Weak<ns::Object> weak = weak_from_this();
    const auto lock = [weak] { return std::static_pointer_cast<KLRequstItemView>(weak.lock()); };
    firstButton_ = makeTextButton("requestFirstButton", 0x0E71EB);
    firstButton_->setActionHandler([lock](ns::Object* sender) {
        if (auto self = lock())
            self->onButtonClick(sender);
    });
    bubbleView_->addSubview(firstButton_);
    secondButton_ = makeTextButton("requestSecondButton", 0x232333);
    secondButton_->setActionHandler([lock](ns::Object* sender) {
        if (auto self = lock())
            self->onButtonClick(sender);
    });
    bubbleView_->addSubview(secondButton_);
    removeButton_ = ns::make<KLButton>(ns::Rect(0, 0, 20, 20));
    removeButton_->setIdentifier("requestRemoveButton");
    removeButton_->setImage(ns::Image::named("NewUI_Chats_Remove"));
    removeButton_->setHoverImage(ns::Image::named("NewUI_Chats_Remove_Hover"));
    removeButton_->setPressImage(ns::Image::named("NewUI_Chats_Remove_Press"));
    removeButton_->setToolTip(KXBundleHelper::localizedString("Remove"));
    removeButton_->setAccessibilityLabel(KXBundleHelper::localizedString("Remove"));
    removeButton_->setHidden(true);
    removeButton_->setActionHandler([lock](ns::Object* sender) {
        if (auto self = lock())
            self->onRemoveButtonClick(sender);
    });
    addSubview(removeButton_);
}

// --- Content ------------------------------------------------------------------------------------

std::string KLRequstItemView::getStringByType(int32_t type, int32_t status)
{
    static constexpr const char* kReceivedKeys[] = {"LN_I_AddYou_Contact_61727", "LN_You_Accept_Request_61727",
                                                    "LN_You_Decline_Request_61727"};
    static constexpr const char* kSentKeys[] = {"LN_You_Sent_Request_61727", "LN_Invitation_Accept_61727",
                                                "LN_Invitation_Decline_61727"};
    if (status < 0 || status > 2)
        return {};
    return KXBundleHelper::localizedString(type == KLSubscribeRequestAdapter::kReceived ? kReceivedKeys[status]
                                                                                       : kSentKeys[status]);
}

double KLRequstItemView::bubbleHeight(int32_t type, int32_t status)
{
    using Request = KLSubscribeRequestAdapter;
    const bool known = type == Request::kReceived || type == Request::kSent;
    const bool buttons = known && (status == Request::kAccepted || (type == Request::kReceived && status == Request::kPending));
    return buttons ? kTallBubbleHeight : kShortBubbleHeight;
}

double KLRequstItemView::rowHeight(int32_t type, int32_t status)
{
    return bubbleHeight(type, status) == kTallBubbleHeight ? kTallRowHeight : kShortRowHeight;
}

namespace {

// The date column's three patterns, each made into a formatter once for the
// current locale and default zone: every row's refresh formats its date,
// and making a formatter reads the locale's data.
std::string formatRequestDate(ns::Date date, size_t pattern)
{
    static const char* const kPatterns[] = {"hh:mm a", "MM/dd hh:mm a", "MM/dd/yy hh:mm a"};
    static ns::Ref<ns::DateFormatter> kept[std::size(kPatterns)];
    ns::Ref<ns::DateFormatter>& formatter = kept[pattern];
    if (!formatter || formatter->locale().identifier() != ns::Locale::current().identifier() ||
        !(formatter->timeZone() == ns::TimeZone::defaultZone())) {
        formatter = ns::make<ns::DateFormatter>();
        formatter->setDateFormat(kPatterns[pattern]);
    }
    return formatter->stringFromDate(date);
}

std::string freshDateFieldText(ns::Date date, const std::string& yesterday)
{
    if (kl_date::isToday(date))
        return formatRequestDate(date, 0);
    if (kl_date::isYesterday(date))
        return ns::str::formatv(yesterday, formatRequestDate(date, 0));
    return formatRequestDate(date, kl_date::isThisYear(date) ? 1 : 2);
}

// The texts given during one second of the clock, in one zone, locale and
// wording: each row's refresh formats its date again (near a third of the
// refresh), mostly a date it formatted a moment before. Within one second
// every answer is the same: days begin and zones change their offsets only
// at whole seconds, which is all that "today", "yesterday" (a day back from
// now's wall time) and "this year" read of now.
struct KeptDateTexts {
    double second = std::numeric_limits<double>::quiet_NaN();
    std::optional<ns::TimeZone> zone;
    std::string locale;
    std::string yesterday;
    std::unordered_map<uint64_t, std::string> texts;  // by the date's bits
};

} // namespace

std::string KLRequstItemView::dateFieldText(ns::Date date)
{
    thread_local KeptDateTexts kept;
    const double second = std::floor(ns::Date::now().timeIntervalSince1970());
    const ns::TimeZone zone = ns::TimeZone::defaultZone();
    std::string locale = ns::Locale::current().identifier();
    std::string yesterday = KXBundleHelper::localizedString("LN_MSG_Date_Yesterday_NewIM");
    if (!(second == kept.second) || !kept.zone || !(*kept.zone == zone) || locale != kept.locale ||
        yesterday != kept.yesterday) {
        kept.second = second;
        kept.zone = zone;
        kept.locale = std::move(locale);
        kept.yesterday = std::move(yesterday);
        kept.texts.clear();
    }
    const uint64_t key = std::bit_cast<uint64_t>(date.timeIntervalSince1970());
    if (const auto found = kept.texts.find(key); found != kept.texts.end())
        return found->second;
    std::string text = freshDateFieldText(date, kept.yesterday);
    // Kept only if the clock stayed in that second while the text was made.
    constexpr size_t kMostKept = 256;
    if (std::floor(ns::Date::now().timeIntervalSince1970()) == second && kept.texts.size() < kMostKept)
        kept.texts.emplace(key, text);
    return text;
}

void KLRequstItemView::updateUI()
{
    build();
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    isMyContact_ = item_ && contacts && contacts->isMyContact(item_->requestId);
    updateAvatar();
    updateNameField();
    updateDateField();
    updateContent();
    updateButton();
    layoutRow();
}

void KLRequstItemView::updateAvatar()
{
    if (!avatar_ || !item_)
        return;
    avatar_->setRadius(10);
    avatar_->setNeedShowPresence(false);
    if (isMyContact_) {
        avatar_->setImage(KLNewCommonAPI::getUserAvatarByID(item_->requestId));
        avatar_->setJid(item_->requestId);
        return;
    }
    KLUserModule* users = KLUserModule::shareInstance();
    const ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(item_->requestId) : nullptr;
    const std::string name = buddy ? buddy->m_screenName : std::string();
    avatar_->setImage(KLPTRoundImageView::generateFixedSizeImageWithName(name.empty() ? item_->requestId : name,
                                                                       item_->requestId, avatarLayoutSize()));
    avatar_->setJid(std::string());
}

void KLRequstItemView::updateNameField()
{
    if (!nameField_ || !item_)
        return;
    KLUserModule* users = KLUserModule::shareInstance();
    const ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(item_->requestId) : nullptr;
    if (buddy && (buddy->m_email.empty() || buddy->m_screenName.empty()))
        buddy->update();
    std::string name = buddy && !buddy->m_screenName.empty() ? buddy->m_screenName : item_->requestId;
    const std::string email = buddy ? buddy->m_email : std::string();
    // Someone not yet a contact who has not accepted: only the address shows.
    if (!isMyContact_ && item_->requestType != KLSubscribeRequestAdapter::kReceived &&
        item_->requestStatus != KLSubscribeRequestAdapter::kAccepted && !email.empty())
        name.clear();
    nameField_->setStringValue(name);
    emailField_->setStringValue(email);
    const std::string tip = !name.empty() && !email.empty() ? name + " " + email : !name.empty() ? name : email;
    nameField_->setToolTip(tip);
    emailField_->setToolTip(tip);
}

void KLRequstItemView::updateDateField()
{
    if (!dateField_ || !item_ || dateField_->isHidden())
        return;
    dateField_->setStringValue(dateFieldText(item_->date));
    dateField_->setToolTip(std::string());
}

void KLRequstItemView::updateContent()
{
    if (!contentField_ || !item_)
        return;
    contentField_->setStringValue(getStringByType(item_->requestType, item_->requestStatus));
    const ns::Rect bubble = bubbleView_->frame();
    bubbleView_->setFrameSize(ns::Size(bubble.size.width, bubbleHeight(item_->requestType, item_->requestStatus)));
}

void KLRequstItemView::updateButton()
{
    if (!firstButton_ || !item_)
        return;
    firstButton_->setHidden(true);
    secondButton_->setHidden(true);
    firstButton_->setEnabled(true);
    using Request = KLSubscribeRequestAdapter;
    const bool known = item_->requestType == Request::kReceived || item_->requestType == Request::kSent;
    if (item_->isPendingReceived()) {
        firstButton_->setTitle(KXBundleHelper::localizedString("Accept"));
        secondButton_->setTitle(KXBundleHelper::localizedString("Decline"));
        firstButton_->setHidden(false);
        secondButton_->setHidden(false);
    } else if (known && item_->requestStatus == Request::kAccepted) {
        firstButton_->setTitle(KXBundleHelper::localizedString("Start Chat"));
        firstButton_->setEnabled(isMyContact_);
        firstButton_->setHidden(false);
    }
}

void KLRequstItemView::setFrame(ns::Rect frame)
{
    ns::TableCellView::setFrame(frame);
    layoutRow();
}

void KLRequstItemView::layoutRow()
{
    if (!built_)
        return;
    using namespace kl_request_item;
    const double width = bounds().size.width;
    const ns::EdgeInsets date = dateLayoutInsets();
    const double dateWidth = fittedWidth(*dateField_);
    const double lineHeight = std::ceil(nameField_->intrinsicContentSize().height);
    dateField_->setFrame(ns::Rect(width - date.right - dateWidth, date.top, dateWidth,
                                  std::ceil(dateField_->intrinsicContentSize().height)));
    // The name gives way first, then the e-mail; the time keeps 20 clear.
    const double room = std::max(0.0, ns::minX(dateField_->frame()) - 20 - kNameLeft);
    const double emailWanted = emailField_->stringValue().empty() ? 0 : fittedWidth(*emailField_);
    const double nameWidth = std::min(fittedWidth(*nameField_), std::max(0.0, room - (emailWanted > 0 ? emailWanted + 4 : 0)));
    nameField_->setFrame(ns::Rect(kNameLeft, 12, nameWidth, lineHeight));
    const double emailLeft = nameWidth > 0 ? ns::maxX(nameField_->frame()) + 4 : kNameLeft;
    const double emailHeight = std::ceil(emailField_->intrinsicContentSize().height);
    emailField_->setFrame(ns::Rect(emailLeft, ns::midY(nameField_->frame()) - emailHeight / 2,
                                   std::max(0.0, std::min(emailWanted, kNameLeft + room - emailLeft)), emailHeight));
    const double bubbleHeightNow = item_ ? bubbleHeight(item_->requestType, item_->requestStatus) : kShortBubbleHeight;
    bubbleView_->setFrame(ns::Rect(kNameLeft, ns::maxY(nameField_->frame()) + 8, kBubbleWidth, bubbleHeightNow));
    contentField_->setFrame(ns::Rect(16, 16, kBubbleWidth - 32, std::ceil(contentField_->intrinsicContentSize().height)));
    const double buttonTop = bubbleHeightNow - 16 - kButtonHeight + 6;
    const double firstWidth = buttonTitleWidth(0, firstButton_->title());
    firstButton_->setFrame(ns::Rect(16, buttonTop, firstWidth, kButtonHeight));
    const double secondWidth = buttonTitleWidth(1, secondButton_->title());
    secondButton_->setFrame(ns::Rect(ns::maxX(firstButton_->frame()) + 16, buttonTop, secondWidth, kButtonHeight));
    removeButton_->setFrame(ns::Rect(ns::maxX(bubbleView_->frame()) + 4, ns::minY(bubbleView_->frame()) + 4, 20, 20));
}

double KLRequstItemView::buttonTitleWidth(size_t button, const std::string& title)
{
    // Every fill and every new frame lays the row out again, mostly with the
    // titles it had ("Accept", "Decline", "Start Chat"): measuring them was
    // a fifth of a row's refresh. A font's measure of a text depends on that
    // font alone (its face's metrics at its size), and fonts never change.
    MeasuredTitle& kept = measuredTitles_[std::min<size_t>(button, std::size(measuredTitles_) - 1)];
    const ns::Ref<ns::Font> font = ns::Font::systemFont(13);
    if (!kept.font || kept.title != title || !kept.font->isEqual(font.get())) {
        kept.title = title;
        kept.font = font;
        kept.width = std::ceil(font->sizeOfString(title).width) + 4;
    }
    return kept.width;
}

// --- Highlight and pointer -------------------------------------------------------------------------

void KLRequstItemView::setHighlighted(bool highlighted)
{
    if (highlight_ == highlighted)
        return;
    highlight_ = highlighted;
    if (removeButton_)
        removeButton_->setHidden(!highlighted);
}

void KLRequstItemView::onMouseEntered(ns::Point inWindow)
{
    if (!avatar_ || avatar_->isHidden())
        return;
    const ns::Point local = convertPointFromView(inWindow, nullptr);
    if (ns::pointInRect(local, avatar_->frame()))
        avatar_->onMouseEntered();
}

void KLRequstItemView::viewWillMoveToWindow(ns::Window* newWindow)
{
    ns::TableCellView::viewWillMoveToWindow(newWindow);
    if (newWindow != window())
        setHighlighted(false);
}

// --- Actions --------------------------------------------------------------------------------------

void KLRequstItemView::onButtonClick(ns::Object* sender)
{
    if (!clickAction_)
        return;
    auto protect = ns::protect(this);
    const ClickAction action = clickAction_;
    action(sender == secondButton_.get() ? 1 : 0, item_.get());
}

void KLRequstItemView::onRemoveButtonClick(ns::Object*)
{
    if (!removeAction_)
        return;
    auto protect = ns::protect(this);
    const RemoveAction action = removeAction_;
    action(item_.get());
}
