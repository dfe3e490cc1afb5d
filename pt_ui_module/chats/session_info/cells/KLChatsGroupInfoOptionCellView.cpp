/*
 * Shows one option of the session information panel as a line of text, with a blue fill when the
 * keyboard selected it. The constructor makes the text field; updateUI attaches it on the first
 * call, then takes title, indent and colour from the row. A selection change stores its state both
 * in the row and in the cell, and drawRect reads the two together to choose fill and text colour,
 * so the colour set by updateUI holds only until the next drawing.
 */
#include "chats/session_info/cells/KLChatsGroupInfoOptionCellView.h"

#include "chats/session_info/KLChatsSessionInfoRows.h"

#include "KCommonUI/KLCustomCursorTextField.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/GraphicsContext.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"

KLChatsGroupInfoOptionCellView::KLChatsGroupInfoOptionCellView(ns::Rect frame) : KLChatsGroupInfoBaseCellView(frame)
{
    theTextField_ = ns::make<KLCustomCursorTextField>();
    theTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    theTextField_->setFont(ns::Font::systemFont(12));
    theTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    theTextField_->setIdentifier("optionText");
    setTextField(theTextField_);
}

KLChatsGroupInfoOptionCellView::~KLChatsGroupInfoOptionCellView() = default;

KLChatsSessionInfoOptionsInfo* KLChatsGroupInfoOptionCellView::optionsInfo() const
{
    return dynamic_cast<KLChatsSessionInfoOptionsInfo*>(info());
}

void KLChatsGroupInfoOptionCellView::ensureSubviews()
{
    if (theTextField_->superview())
        return;
    addSubview(theTextField_);
    // Kept in a member because updateUI changes its constant for each row: 16 for action type 6,
    // 42 for the others.
    nameLeading_ = theTextField_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), kLeading);
    ns::LayoutConstraint::activateConstraints({
        nameLeading_,
        trailingAnchor().constraintEqualToAnchor(theTextField_->trailingAnchor(), 16),
        theTextField_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
    });
}

ns::Ref<ns::Color> KLChatsGroupInfoOptionCellView::textColor() const
{
    KLChatsSessionInfoOptionsInfo* row = optionsInfo();
    return row && row->isHighlight() ? kl_color::klRed() : kl_color::klBlue();
}

void KLChatsGroupInfoOptionCellView::updateUI()
{
    ensureSubviews();
    KLChatsSessionInfoOptionsInfo* row = optionsInfo();
    if (!row)
        return;
    nameLeading_->setConstant(row->actionType == kRootActionType ? kRootLeading : kLeading);
    theTextField_->setStringValue(row->title);
    theTextField_->setTextColor(textColor());
}

bool KLChatsGroupInfoOptionCellView::showsKeyboardSelection() const
{
    KLChatsSessionInfoOptionsInfo* row = optionsInfo();
    const ns::Event* event = ns::Application::shared().currentEvent();
    // A selection made with the mouse has a mouse event as the current event and so gives false,
    // as does having no current event.
    return row && row->isSelected && event && event->type() == ns::EventType::KeyDown;
}

void KLChatsGroupInfoOptionCellView::updateUIWhenSelectionChange(bool selected)
{
    if (KLChatsSessionInfoOptionsInfo* row = optionsInfo())
        row->isSelected = selected;
    // The look is taken now: the key press that selected the row is the current event.
    keyboardSelected_ = showsKeyboardSelection();
    setNeedsDisplay(true);
}

void KLChatsGroupInfoOptionCellView::drawRect(ns::Rect dirtyRect)
{
    auto* context = ns::GraphicsContext::current();
    if (context) {
        // keyboardSelected_ belongs to the cell and stays set when the cell is given another row,
        // so the row's own flag has to agree.
        const bool blue = keyboardSelected_ && optionsInfo() && optionsInfo()->isSelected;
        context->setFillColor(blue ? kl_color::klBlue() : ns::Color::white());
        context->fillPath(*ns::BezierPath::withRoundedRect(ns::insetRect(bounds(), 12, 4), 6, 6));
        // Set along with the fill, since blue text would vanish on the blue background.
        theTextField_->setTextColor(blue ? ns::Color::white() : textColor());
    }
    KLChatsGroupInfoBaseCellView::drawRect(dirtyRect);
}

std::string KLChatsGroupInfoOptionCellView::accessibilityLabel() const
{
    return ns::str::formatv("%@,%@", theTextField_->stringValue(), KXBundleHelper::localizedString("button"));
}
