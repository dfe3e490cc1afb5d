/*
 * Shows the rows of the information panel that stand for a state or a command instead of an item:
 * a spinner while loading, otherwise a centred text. updateUI attaches the subviews, then picks
 * spinner or text by the row's kind and sizes the text field. The spinner's hidden flag doubles as
 * the record of whether the row is loading, and the window callbacks read it to stop and restart
 * the animation. Selection changes feed drawRect, which paints a button for the view-more kind and
 * plain white for the others. The static height functions need no cell, so a row can be measured
 * before one exists.
 */
#include "chats/session_info/cells/KLChatsGroupInfoUtilInfoCellView.h"

#include "chats/session_info/KLChatsSessionInfoRows.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Cell.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/ProgressIndicator.h"
#include "ns/TextField.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
// The text of each utility kind that has one; the view-more row shows its title.
constexpr std::array<std::pair<uint64_t, const char*>, 4> kUtilTexts{{
    {kSessionInfoUtilNoImages, "LN_No_Image_Content_NewIM"},
    {kSessionInfoUtilNoFiles, "LN_No_File_Content_NewIM"},
    {kSessionInfoUtilNoStarred, "LN_No_StarMessage_Content_NewIM"},
    {kSessionInfoUtilLoadError, "Failed to load files"},
}};

ns::Ref<ns::Color> utilTextColor()
{
    return ns::Color::fromHex(KLChatsGroupInfoUtilInfoCellView::kTextColor, KLChatsGroupInfoUtilInfoCellView::kTextAlpha);
}

bool isKeyPress()
{
    const ns::Event* event = ns::Application::shared().currentEvent();
    return event && event->type() == ns::EventType::KeyDown;
}
} // namespace

KLChatsGroupInfoUtilInfoCellView::KLChatsGroupInfoUtilInfoCellView(ns::Rect frame) : KLChatsGroupInfoBaseCellView(frame)
{
    animation_ = ns::make<ns::ProgressIndicator>();
    animation_->setStyle(ns::ProgressIndicatorStyle::Spinning);
    animation_->setControlSize(ns::ControlSize::Small);
    animation_->setDisplayedWhenStopped(false);
    animation_->setTranslatesAutoresizingMaskIntoConstraints(false);
    animation_->setIdentifier("utilSpinner");

    theTextField_ = kl_view::createTextField();
    theTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    theTextField_->setLineBreakMode(ns::LineBreakMode::WordWrapping);
    // Text that wraps past the field's height ends in an ellipsis on the last line that fits.
    theTextField_->cell()->setTruncatesLastVisibleLine(true);
    theTextField_->setAlignment(ns::TextAlignment::Center);
    theTextField_->setTextColor(utilTextColor());
    theTextField_->setIdentifier("utilText");
    setTextField(theTextField_);
}

KLChatsGroupInfoUtilInfoCellView::~KLChatsGroupInfoUtilInfoCellView() = default;

KLChatsSessionInfoUtilInfo* KLChatsGroupInfoUtilInfoCellView::utilInfo() const
{
    return dynamic_cast<KLChatsSessionInfoUtilInfo*>(info());
}

void KLChatsGroupInfoUtilInfoCellView::ensureSubviews()
{
    // The spinner and the text field are added together, so the spinner's superview answers for
    // both and the constraints are activated once.
    if (animation_->superview())
        return;
    addSubview(animation_);
    addSubview(theTextField_);
    textFieldHeight_ = theTextField_->heightAnchor().constraintEqualToConstant(kTextMinHeight);
    // The text takes the width it may have, so that it wraps there rather
    // than shrinking to nothing.
    ns::Ref<ns::LayoutConstraint> wide = theTextField_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), 16);
    // Below the required priority, so this edge gives way if it conflicts with the centring or
    // with the minimum margins below.
    wide->setPriority(500);
    ns::LayoutConstraint::activateConstraints({
        wide,
        animation_->centerXAnchor().constraintEqualToAnchor(centerXAnchor()),
        animation_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        theTextField_->centerXAnchor().constraintEqualToAnchor(centerXAnchor()),
        theTextField_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        theTextField_->leadingAnchor().constraintGreaterThanOrEqualToAnchor(leadingAnchor(), 16),
        trailingAnchor().constraintGreaterThanOrEqualToAnchor(theTextField_->trailingAnchor(), 16),
        textFieldHeight_,
    });
}

std::string KLChatsGroupInfoUtilInfoCellView::textForUtilType(uint64_t utilType)
{
    for (const auto& [type, key] : kUtilTexts)
        if (type == utilType)
            return KXBundleHelper::localizedString(key);
    // Reached for kinds that are not in the table, such as loading; updateUI takes the empty
    // result as a sign to leave the field's string alone.
    return {};
}

void KLChatsGroupInfoUtilInfoCellView::updateUI()
{
    ensureSubviews();
    KLChatsSessionInfoUtilInfo* row = utilInfo();
    if (!row)
        return;
    const bool loading = row->utilType == kSessionInfoUtilLoading;
    animation_->setHidden(!loading);
    // Without a window the spinner stays stopped here, and viewDidMoveToWindow starts it later
    // because the hidden flag has already been cleared.
    if (loading && window())
        animation_->startAnimation();
    else
        animation_->stopAnimation();
    theTextField_->setHidden(loading);
    if (row->utilType == kSessionInfoUtilViewMore)
        theTextField_->setStringValue(row->title);
    else if (const std::string text = textForUtilType(row->utilType); !text.empty())
        theTextField_->setStringValue(text);
    // Measured at the fixed 280 points and not at the cell's real width; less the margins, the
    // text wraps at 248.
    textFieldHeight_->setConstant(calculateTextHeightWithInfo(row, kLayoutWidth));
    setNeedsDisplay(true);
}

void KLChatsGroupInfoUtilInfoCellView::updateUIWhenSelectionChange(bool selected)
{
    // Deselecting gives false whatever the current event is, so the normal text colour comes back
    // even when a key press moved the selection away.
    const bool byKey = selected && isKeyPress();
    theTextField_->setTextColor(byKey ? ns::Color::white() : utilTextColor());
    if (KLChatsSessionInfoUtilInfo* row = utilInfo())
        row->isSelected = selected;
    keyboardSelected_ = byKey;
    setNeedsDisplay(true);
}

void KLChatsGroupInfoUtilInfoCellView::drawRect(ns::Rect dirtyRect)
{
    KLChatsGroupInfoBaseCellView::drawRect(dirtyRect);
    auto* context = ns::GraphicsContext::current();
    KLChatsSessionInfoUtilInfo* row = utilInfo();
    if (!context || !row)
        return;
    // These kinds never show a selection; the white covers what the base class drew in the dirty
    // area.
    if (row->utilType != kSessionInfoUtilViewMore) {
        context->setFillColor(ns::Color::white());
        context->fillRect(dirtyRect);
        return;
    }
    // A cell of 280 by 52 points gets a button of 248 by 32.
    const ns::Rect area = ns::insetRect(bounds(), 16, 10);
    const bool blue = row->isSelected && keyboardSelected_;
    context->setFillColor(blue ? kl_color::klBlue() : ns::Color::fromHex(kViewMoreFill));
    context->fillPath(*ns::BezierPath::withRoundedRect(area, 8, 8));
}

void KLChatsGroupInfoUtilInfoCellView::viewWillMoveToWindow(ns::Window* newWindow)
{
    KLChatsGroupInfoBaseCellView::viewWillMoveToWindow(newWindow);
    // Only a loading row has a visible spinner, so the other kinds have nothing to stop.
    if (!newWindow && !animation_->isHidden())
        animation_->stopAnimation();
}

void KLChatsGroupInfoUtilInfoCellView::viewDidMoveToWindow()
{
    KLChatsGroupInfoBaseCellView::viewDidMoveToWindow();
    // The superview test covers a cell that enters a window before its first updateUI, when the
    // spinner is not yet attached and no row has decided whether it is needed.
    if (window() && !animation_->isHidden() && animation_->superview())
        animation_->startAnimation();
}

double KLChatsGroupInfoUtilInfoCellView::calculateTextHeightWithInfo(KLChatsSessionInfoUtilInfo* info, double width)
{
    // The kinds are compared by numeric order, so the value given to a new kind decides whether
    // its text is measured. A null row or a kind outside the range gets 16.
    if (!info || info->utilType < kSessionInfoUtilNoImages || info->utilType > kSessionInfoUtilLoadError)
        return kTextMinHeight;
    // Taken once from a throwaway field of the same factory that makes theTextField_, so that
    // measuring and display use the same font.
    static const ns::Ref<ns::Font> font = kl_view::createTextField()->font();
    const ns::AttributedString text(textForUtilType(info->utilType), ns::Dict{{ns::FontAttributeName, ns::Value(font)}});
    // The margins come off the width first, 280 leaving 248. A width of 32 or less would leave
    // nothing or a negative number, so at least 1 is used.
    const double measured =
        text.boundingRect(ns::Size(std::max(1.0, width - kTextMargins), 0), ns::StringDrawingUsesLineFragmentOrigin)
            .size.height;
    return std::max(measured, kTextMinHeight);
}

double KLChatsGroupInfoUtilInfoCellView::calculateCellHeight(KLChatsSessionInfoUtilInfo* info, double maxWidth)
{
    // No vertical margin is added to the text: a text of 16 points gives a row of 52, one of 60
    // gives a row of 60.
    return std::max(calculateTextHeightWithInfo(info, maxWidth), kMinHeight);
}
