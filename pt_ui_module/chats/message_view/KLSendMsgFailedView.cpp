/*
 * Lays out one line beside an unsent message: the explanation, then Retry and Delete.
 * setupSubviews builds the parts and measures the explanation; layoutParts places them from their
 * text widths, then and after each resize. A click travels from the button's handler to
 * onRetryBtnClicked or onCancelBtnClicked and on to the owner's block, if one is set. cleanUp
 * drops blocks and parts, after which the layout and refresh methods find nothing to do.
 */
#include "chats/message_view/KLSendMsgFailedView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/TextField.h"

#include <algorithm>
#include <cmath>

namespace {

// Shared by the explanation and both button titles, so that they differ in colour only. Tail
// truncation is what lets the explanation shrink to an ellipsis when room is short.
ns::Dict failedLineAttributes(const ns::Ref<ns::Color>& color)
{
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    return ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))},
                    {ns::ForegroundColorAttributeName, ns::Value(color)},
                    {ns::ParagraphStyleAttributeName, ns::Value(ns::Ref<ns::Object>(paragraph))}};
}

} // namespace

KLSendMsgFailedView::KLSendMsgFailedView(ns::Rect frame) : ns::View(frame) {}

KLSendMsgFailedView::~KLSendMsgFailedView()
{
    onRetry_ = nullptr;
    onCancel_ = nullptr;
}

void KLSendMsgFailedView::setupSubviews()
{
    // The field marks the view as built; cleanUp clears it, so the parts can be built anew.
    // isFileMessage_ is read only below, and changing it later leaves the text as it was.
    if (tipField_)
        return;
    const std::string tip =
        KXBundleHelper::localizedString(isFileMessage_ ? "LN_Cannot_Send_FileMsg_70706" : "LN_Cannot_Send_Msg_NewIM");
    auto text = ns::make<ns::AttributedString>(tip, failedLineAttributes(kl_color::klRed()));
    // Rounded up so that a fraction of a point does not cut the last letter: 100.2 becomes 101. It
    // is kept because each layout needs the full width, not the shortened one.
    tipTextWidth_ = std::ceil(text->size().width);
    tipField_ = ns::TextField::labelWithString(tip);
    tipField_->setIdentifier("sendFailedTip");
    tipField_->setAttributedStringValue(text);
    addSubview(tipField_);

    // The view holds the buttons and the buttons hold their handlers; a strong reference in a
    // handler would close the circle and keep the view alive.
    const ns::Weak<ns::Object> weak = weak_from_this();
    auto makeButton = [&](const char* word, const char* identifier, void (KLSendMsgFailedView::*action)(ns::Object*)) {
        auto button = ns::make<KLButton>(ns::Rect{0, 0, 0, kLineHeight});
        button->setButtonStyle(5);
        button->setBordered(false);
        button->setIdentifier(identifier);
        button->setTitleMargins(4, 4);
        const std::string title = KXBundleHelper::localizedString(word);
        button->setTitle(title);
        button->setAttributedTitle(ns::make<ns::AttributedString>(title, failedLineAttributes(kl_color::klBlue())));
        button->setTitleColor(kl_color::klBlue());
        // The locked reference lasts for the whole action, so the view survives an owner's block
        // that removes the row.
        button->setActionHandler([weak, action](ns::Object* sender) {
            if (auto self = std::static_pointer_cast<KLSendMsgFailedView>(weak.lock()))
                (self.get()->*action)(sender);
        });
        addSubview(button);
        return button;
    };
    retryBtn_ = makeButton("Retry", "retryBtn", &KLSendMsgFailedView::onRetryBtnClicked);
    cancelBtn_ = makeButton("Delete", "cancelBtn", &KLSendMsgFailedView::onCancelBtnClicked);
    layoutParts();
}

void KLSendMsgFailedView::layoutParts()
{
    // A resize can arrive before setupSubviews or after cleanUp, when there is nothing to place.
    if (!tipField_ || !retryBtn_ || !cancelBtn_)
        return;
    const ns::Size room = bounds().size;
    const auto titleWidth = [](KLButton* button) {
        ns::Ref<ns::AttributedString> title = button->attributedTitle();
        return std::ceil(title ? title->size().width : 0) + 6;
    };
    const double retryWidth = titleWidth(retryBtn_.get());
    const double cancelWidth = titleWidth(cancelBtn_.get());
    // The explanation gives way first: the buttons keep their width and
    // Delete stays inside the trailing edge.
    const double buttons = kGap + retryWidth + kGap + cancelWidth + kTrailingRoom;
    // With Retry 40 and Delete 50 wide, the buttons take 10 + 40 + 10 + 50 + 5 = 115. In a room of
    // 300 an explanation measured at 200 gets 185 instead of 206, while one of 100 gets its full
    // 106. Below 115 the explanation has width 0.
    const double tipWidth = std::max(0.0, std::min(tipTextWidth_ + 6, room.width - buttons));
    const double centreY = std::round(room.height / 2);
    // The text's y is 2 less than the buttons': in a height of 40 the centre is 20, the text sits
    // at y = 8 and the buttons at y = 10.
    tipField_->setFrame(ns::Rect{0, centreY - 2 - kLineHeight / 2, tipWidth, kLineHeight});
    const double buttonY = centreY - kLineHeight / 2;
    retryBtn_->setFrame(ns::Rect{tipWidth + kGap, buttonY, retryWidth, kLineHeight});
    cancelBtn_->setFrame(ns::Rect{tipWidth + kGap + retryWidth + kGap, buttonY, cancelWidth, kLineHeight});
}

void KLSendMsgFailedView::resizeSubviewsWithOldSize(ns::Size oldSize)
{
    // The base class goes first, so that layoutParts has the last word on the frames.
    ns::View::resizeSubviewsWithOldSize(oldSize);
    layoutParts();
}

void KLSendMsgFailedView::onRetryBtnClicked(ns::Object* /*sender*/)
{
    if (onRetry_)
        onRetry_();
}

void KLSendMsgFailedView::onCancelBtnClicked(ns::Object* /*sender*/)
{
    if (onCancel_)
        onCancel_();
}

void KLSendMsgFailedView::updateUI()
{
    for (KLButton* button : {retryBtn_.get(), cancelBtn_.get()}) {
        if (!button)
            continue;
        // Drops the hover; the tracking area comes back at once.
        button->cleanup();
        button->updateTrackingAreas();
        button->setNeedsDisplay(true);
    }
}

void KLSendMsgFailedView::cleanUp()
{
    // The blocks go first, so nothing during the teardown can call back into the owner.
    onRetry_ = nullptr;
    onCancel_ = nullptr;
    // Pointers to the members, not copies, so that the assignment at the end of the loop clears
    // the members themselves.
    for (ns::Ref<KLButton>* button : {&retryBtn_, &cancelBtn_}) {
        if (!*button)
            continue;
        (*button)->setActionHandler(nullptr);
        (*button)->cleanup();
        (*button)->removeFromSuperview();
        *button = nullptr;
    }
    if (tipField_) {
        tipField_->removeFromSuperview();
        tipField_ = nullptr;
    }
}
