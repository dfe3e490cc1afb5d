#include "chat/KXConfChatTipView.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfToolbarController.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"

namespace {

constexpr double kChatTipAvatarSide = 32;
constexpr double kChatTipAvatarX = 10;
constexpr double kChatTipTextX = 50;
constexpr double kChatTipNameY = 32;
constexpr double kChatTipMessageY = 10;
constexpr double kChatTipTextHeight = 20;
constexpr double kChatTipFontSize = 12;
constexpr char kChatTipFontName[] = "Lucida Grande";

ns::Ref<ns::TextField> makeChatTipField(ns::Rect frame, int64_t tag)
{
    auto field = ns::make<ns::TextField>(frame);
    field->setTag(tag);
    field->setTextColor(ns::Color::white());
    field->setBackgroundColor(ns::Color::clear());
    field->setDrawsBackground(false);
    ns::Ref<ns::Font> font = ns::Font::withName(kChatTipFontName, kChatTipFontSize);
    field->setFont(font ? font : ns::Font::systemFont(kChatTipFontSize));
    field->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    field->setEditable(false);
    field->setBordered(false);
    field->setBezeled(false);
    return field;
}

} // namespace

KXConfChatTipView::KXConfChatTipView(ns::Rect frame) : ns::View(frame) {}

KXConfChatTipView::~KXConfChatTipView()
{
    // Each subview leaves before the bubble goes.
    const std::vector<ns::Ref<ns::View>> children = subviews();
    for (const ns::Ref<ns::View>& child : children)
        child->removeFromSuperview();
}

void KXConfChatTipView::initSubviews()
{
    const ns::Rect area = bounds();
    auto avatar = ns::make<ns::ImageView>(ns::Rect(kChatTipAvatarX, (area.size.height - kChatTipAvatarSide) / 2,
                                                   kChatTipAvatarSide, kChatTipAvatarSide));
    avatar->setTag(kAvatarTag);
    avatar->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin);
    addSubview(avatar);

    const double textWidth = area.size.width - kChatTipTextX;
    auto name = makeChatTipField(ns::Rect(kChatTipTextX, kChatTipNameY, textWidth, kChatTipTextHeight), kNameTag);
    name->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MaxXMargin);
    addSubview(name);

    auto message =
        makeChatTipField(ns::Rect(kChatTipTextX, kChatTipMessageY, textWidth, kChatTipTextHeight), kMessageTag);
    message->setAutoresizingMask(ns::AutoresizingMask::NotSizable);
    addSubview(message);
}

ns::ImageView* KXConfChatTipView::avatarView() const
{
    return dynamic_cast<ns::ImageView*>(const_cast<KXConfChatTipView*>(this)->viewWithTag(kAvatarTag));
}

ns::TextField* KXConfChatTipView::fieldWithTag(int64_t tag) const
{
    return dynamic_cast<ns::TextField*>(const_cast<KXConfChatTipView*>(this)->viewWithTag(tag));
}

void KXConfChatTipView::setAvatarImage(ns::Ref<ns::Image> image)
{
    if (!image)
        return;
    if (ns::ImageView* avatar = avatarView())
        avatar->setImage(std::move(image));
}

void KXConfChatTipView::setName(const std::string& name)
{
    if (name.empty())
        return;
    if (ns::TextField* field = fieldWithTag(kNameTag))
        field->setStringValue(name);
}

void KXConfChatTipView::setMessage(const std::string& message)
{
    if (message.empty())
        return;
    if (ns::TextField* field = fieldWithTag(kMessageTag))
        field->setStringValue(message);
}

std::string KXConfChatTipView::name() const
{
    ns::TextField* field = fieldWithTag(kNameTag);
    return field ? field->stringValue() : std::string();
}

std::string KXConfChatTipView::message() const
{
    ns::TextField* field = fieldWithTag(kMessageTag);
    return field ? field->stringValue() : std::string();
}

ns::Image* KXConfChatTipView::avatarImage() const
{
    ns::ImageView* avatar = avatarView();
    return avatar ? avatar->image().get() : nullptr;
}

void KXConfChatTipView::mouseUp(ns::Event& event)
{
    auto protect = ns::protect(this);
    ns::View::mouseUp(event);
    const ns::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    if (!ns::mouseInRect(point, bounds(), isFlipped()))
        return;
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    if (!main)
        return;
    // A message to everyone opens the conversation with everyone.
    main->openChatWithChatId(toUserId_ == 0 ? 0 : uint32_t(fromUserId_));
    if (auto toolbar = ns::protect(main->toolbarController()))
        toolbar->hideChatTip();
}
