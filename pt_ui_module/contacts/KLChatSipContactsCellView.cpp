/*
 * Shows a KLContactActionItem as a link button and runs it on a click. init() has to come first,
 * because setToActionItem() writes the title into the button that init() makes; updateUI() then
 * moves the keyboard focus by the item's hover flag. A click goes through jumpTo() to the item's
 * perform().
 */
#include "contacts/KLChatSipContactsCellView.h"

#include "contacts/KLContactActionItem.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/Perform.h"
#include "ns/Window.h"

namespace chat_sip_contacts_cell {
constexpr uint32_t kLinkColor = 0x0E71EB;
} // namespace chat_sip_contacts_cell

KLChatSipContactsCellView::KLChatSipContactsCellView(ns::Rect frame) : KLBaseTableCellView(frame) {}

KLChatSipContactsCellView::~KLChatSipContactsCellView()
{
    // Drops calls still scheduled for this view, which would otherwise run on a destroyed object.
    ns::cancelPerforms(this);
    if (creatBtn_)
        creatBtn_->cleanup();
}

void KLChatSipContactsCellView::init()
{
    // A second call changes nothing, so there is never a second button.
    if (creatBtn_)
        return;
    creatBtn_ = ns::make<KLButton>(ns::Rect{40, 9, 180, 16});
    creatBtn_->setTitleColor(ns::Color::fromHex(chat_sip_contacts_cell::kLinkColor));
    creatBtn_->setTitleMargins(0, creatBtn_->rightTitleMargin());
    creatBtn_->setFont(ns::Font::systemFont(13));
    creatBtn_->sizeToFit();
    creatBtn_->setAlignment(ns::TextAlignment::Left);
    creatBtn_->setTranslatesAutoresizingMaskIntoConstraints(false);
    creatBtn_->setIdentifier("connectContactsLink");
    const ns::Weak<ns::Object> weak = weak_from_this();
    creatBtn_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLChatSipContactsCellView>(weak.lock()))
            self->jumpTo(sender);
    });
    addSubview(creatBtn_);
    ns::LayoutConstraint::activateConstraints({
        creatBtn_->leftAnchor().constraintEqualToAnchor(leftAnchor(), 45),
        creatBtn_->rightAnchor().constraintEqualToAnchor(rightAnchor(), -40),
        creatBtn_->heightAnchor().constraintEqualToConstant(20),
    });
}

void KLChatSipContactsCellView::setToActionItem(ns::Ref<KLContactActionItem> item)
{
    actionItem_ = std::move(item);
    // The item is kept in any case, but without a button or with an empty title the link's text
    // stays as it is.
    if (!actionItem_ || actionItem_->title.empty() || !creatBtn_)
        return;
    creatBtn_->setTitle(actionItem_->title);
    creatBtn_->setAccessibilityLabel(ns::str::formatv("%@ %@ %@", actionItem_->title,
                                                      KXBundleHelper::localizedString("LN_Accessibility_Link_39412"),
                                                      KXBundleHelper::localizedString("LN_Accessibility_OpenDefaultBrowser_39412")));
}

void KLChatSipContactsCellView::jumpTo(ns::Object* /*sender*/)
{
    if (!actionItem_ || !actionItem_->hasAction() || !actionItem_->target())
        return;
    auto protect = ns::protect(this);
    // The action may give this view another item through setToActionItem(); the local reference
    // keeps the running one alive until it returns.
    auto item = actionItem_;
    item->perform();
}

void KLChatSipContactsCellView::updateUI()
{
    KLBaseTableCellView::updateUI();
    ns::Window* window = creatBtn_ ? creatBtn_->window() : nullptr;
    if (!window)
        return;
    // Focus is given up only if the link itself holds it, so a refresh of this row never takes it
    // from another control.
    if (actionItem_ && actionItem_->isHover)
        window->makeFirstResponder(creatBtn_.get());
    else if (window->firstResponder() == creatBtn_.get())
        window->makeFirstResponder(nullptr);
}
