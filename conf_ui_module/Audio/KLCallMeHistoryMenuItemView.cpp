/*
 * Builds and paints one row of a menu, either a flag with a name and a number or a lone centred
 * title. A row must come from initWithFrame, since the constructor by itself leaves the three
 * subviews null. Setters fill the subviews, and drawRect recolours the texts on each draw to
 * follow the menu item's highlight. A mouse-up finds the item through a weak link and hands the
 * choice to its menu, so the link has to be set for highlight and clicks to work.
 */
#include "Audio/KLCallMeHistoryMenuItemView.h"

#include "KCommonUI/KLUtil.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/TextField.h"

namespace {

constexpr double kHistoryRowTextHeight = 17;
constexpr double kHistoryRowTextX = 41;
constexpr double kHistoryRowFontSize = 12;
constexpr double kHistoryClearFontSize = 13;

ns::Ref<ns::Color> historyClearRowColor()
{
    return ns::Color::deviceRGB(0.1765, 0.5490, 1.0);
}

ns::Ref<ns::TextField> historyRowField(ns::Rect frame, int64_t tag, ns::TextAlignment alignment)
{
    auto field = ns::TextField::labelWithString(std::string());
    field->setFrame(frame);
    field->setTag(tag);
    field->setTextColor(klPriTextColor());
    field->setBackgroundColor(ns::Color::clear());
    field->setDrawsBackground(false);
    field->setBordered(false);
    field->setEditable(false);
    field->setFont(ns::Font::menuFont(kHistoryRowFontSize));
    field->setAlignment(alignment);
    return field;
}

} // namespace

KLCallMeHistoryMenuItemView::KLCallMeHistoryMenuItemView(ns::Rect frame) : ns::View(frame) {}

ns::Ref<KLCallMeHistoryMenuItemView> KLCallMeHistoryMenuItemView::initWithFrame(ns::Rect frame)
{
    auto row = ns::make<KLCallMeHistoryMenuItemView>(frame);
    row->initSubviews();
    return row;
}

void KLCallMeHistoryMenuItemView::initSubviews()
{
    const ns::Rect frame = bounds();
    const double w = frame.size.width;
    // Centres the text line in the row: a height of 25 gives y = 4.
    const double y = (frame.size.height - kHistoryRowTextHeight) / 2;
    flag_ = ns::make<ns::ImageView>(ns::Rect(8, y, 25, kHistoryRowTextHeight));
    flag_->setTag(kFlagTag);
    addSubview(flag_);
    name_ = historyRowField(ns::Rect(kHistoryRowTextX, y, w - kHistoryRowTextX, kHistoryRowTextHeight), kNameTag, ns::TextAlignment::Left);
    addSubview(name_);
    // Shares the name's left edge but ends 8 short of the row's right edge, since 41 + (w - 49) =
    // w - 8. The two fields overlap, so a long name and a long number can meet.
    number_ = historyRowField(ns::Rect(kHistoryRowTextX, y, w - 49, kHistoryRowTextHeight), kNumberTag, ns::TextAlignment::Right);
    addSubview(number_);
}

KLCallMeHistoryMenuItemView::~KLCallMeHistoryMenuItemView() = default;

void KLCallMeHistoryMenuItemView::setCountryFlag(ns::Ref<ns::Image> flag)
{
    if (flag && flag_)
        flag_->setImage(std::move(flag));
}

void KLCallMeHistoryMenuItemView::setCountryName(const std::string& name)
{
    if (!name.empty() && name_)
        name_->setStringValue(name);
}

void KLCallMeHistoryMenuItemView::setPhoneNumber(const std::string& number)
{
    if (!number.empty() && number_)
        number_->setStringValue(number);
}

void KLCallMeHistoryMenuItemView::setIsClearItem(bool clear)
{
    isClearItem_ = clear;
    // Passing false only resets the mark; it does not undo the layout below. Testing name_ is
    // enough for all three subviews, because initSubviews makes them together.
    if (!clear || !name_)
        return;
    flag_->setHidden(true);
    number_->setHidden(true);
    name_->setFont(ns::Font::menuFont(kHistoryClearFontSize));
    name_->setTextColor(historyClearRowColor());
    name_->setAlignment(ns::TextAlignment::Center);
    const double h = name_->frame().size.height;
    const ns::Rect b = bounds();
    // Full width and one above the exact middle value: a row of 25 with a text of 17 gives y = 5.
    name_->setFrame(ns::Rect(0, (b.size.height - h) / 2 + 1, b.size.width, h));
}

void KLCallMeHistoryMenuItemView::setEnclosingMenuItem(ns::MenuItem* item)
{
    // Held weakly because the item owns this view; a strong link back would keep both alive.
    enclosingMenuItem_ = item ? ns::weakRef(item) : ns::Weak<ns::MenuItem>();
}

ns::MenuItem* KLCallMeHistoryMenuItemView::enclosingMenuItem() const
{
    return enclosingMenuItem_.lock().get();
}

void KLCallMeHistoryMenuItemView::drawRect(ns::Rect dirtyRect)
{
    ns::Ref<ns::Color> nameColor = klPriTextColor();
    ns::Ref<ns::Color> numberColor = klPriTextColor();
    ns::MenuItem* item = enclosingMenuItem();
    if (item && item->isHighlighted()) {
        nameColor = ns::Color::system("selectedMenuItemTextColor");
        numberColor = nameColor;
        ns::Color::alternateSelectedControlColor()->setFill();
        ns::BezierPath::fillRect(dirtyRect);
    } else if (isClearItem_) {
        nameColor = historyClearRowColor();
    }
    if (name_)
        name_->setTextColor(nameColor);
    if (number_)
        number_->setTextColor(numberColor);
}

void KLCallMeHistoryMenuItemView::mouseUp(ns::Event&)
{
    // Item and menu are held until the end, since ending the tracking or running the action may
    // drop other references to them.
    auto item = ns::protect(enclosingMenuItem());
    ns::Menu* menu = item ? item->menu() : nullptr;
    if (!menu)
        return;
    auto protectMenu = ns::protect(menu);
    menu->cancelTracking();
    menu->performActionForItemAtIndex(menu->indexOfItem(item.get()));
}
