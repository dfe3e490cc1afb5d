/*
 * Keeps a tab's state and passes badge and enabled changes on to its button. Each of those setters
 * ignores an equal value, stores a new one and then notifies the button, if there is one. Other
 * properties are only stored, so changing them does not notify an existing button.
 */
#include "main_window/widgets/KLTabItem.h"

#include "main_window/widgets/KLTabItemView.h"

#include "frame/KLViewMgr.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"

ns::Ref<KLTabItem> KLTabItem::itemWithText(std::string text, ns::Ref<ns::Font> font, ns::Ref<ns::Color> textColor,
                                           ns::Ref<ns::Color> textHighlightColor, ns::Ref<ns::Image> image,
                                           ns::Ref<ns::Image> highlightImage)
{
    auto item = ns::make<KLTabItem>();
    item->text_ = std::move(text);
    item->font_ = std::move(font);
    item->textColor_ = std::move(textColor);
    item->textHighlightColor_ = std::move(textHighlightColor);
    item->image_ = std::move(image);
    item->highlightImage_ = std::move(highlightImage);
    return item;
}

void KLTabItem::setBadgeValue(int64_t value)
{
    if (value == badgeValue_)
        return;
    badgeValue_ = value;
    updateItemViewBadge();
}

void KLTabItem::setShowError(bool show)
{
    if (show == showError_)
        return;
    showError_ = show;
    updateItemViewBadge();
}

void KLTabItem::setShowRedDot(bool show)
{
    if (show == showRedDot_)
        return;
    showRedDot_ = show;
    updateItemViewBadge();
}

uint64_t KLTabItem::effectiveStyle() const
{
    if (showError_)
        return kStyleError;
    // The flags hide the number without clearing it: a value of 5 with the red dot on gives
    // kStyleRedDot, and turning the dot off gives kStyleCount again.
    if (showRedDot_)
        return kStyleRedDot;
    if (badgeValue_ != 0)
        return kStyleCount;
    return kStyleNone;
}

void KLTabItem::setEnable(bool enable)
{
    if (enable == enable_)
        return;
    enable_ = enable;
    if (auto view = theItemView_.lock())
        view->setEnabled(enable_);
}

void KLTabItem::updateItemViewBadge()
{
    if (auto view = theItemView_.lock())
        view->setupUnreadView();
}

ns::Ref<KLTabItemView> KLTabItem::itemView()
{
    if (auto view = theItemView_.lock())
        return view;
    auto view = ns::make<KLTabItemView>();
    // self() needs an item that is already held by a Ref, as itemWithText provides.
    view->initWithTabItem(std::static_pointer_cast<KLTabItem>(self()));
    // Only a weak reference is kept, so the caller must hold the result or the button is
    // destroyed.
    theItemView_ = view;
    return view;
}
