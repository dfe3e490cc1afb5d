/*
 * Builds a section's title strip from three tagged parts and passes the manage button's clicks up
 * to the section view, which is found as the strip's superview at click time. Collapse clicks take
 * another way: the click area finds the section by itself. The strip must be made first and then
 * set up with initWithFrame(), and cleanUp() undoes that setup. Between the two calls the parts
 * may be missing, so the other methods that use them test for null.
 */
#include "frame/second_window/KLSidePanelSessionTitleView.h"

#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/second_window/KLSidePanelSessionTitleContainer.h"
#include "frame/second_window/KLSidePanelSessionView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/TextField.h"

#include <cmath>

namespace {
constexpr double kKLSidePanelManageButtonX = 19;
constexpr double kKLSidePanelManageButtonSize = 16;
constexpr double kKLSidePanelTitleTextHeight = 17;
constexpr double kKLSidePanelTitleRightInset = 28;
// The grey of the title text (52/255).
constexpr double kKLSidePanelTitleGrey = 0.20392156862745098;
} // namespace

KLSidePanelSessionTitleView::KLSidePanelSessionTitleView(ns::Rect frame) : KLTagView(frame) {}

// Separate from the constructor because weak_from_this() has nothing to point to until the object
// is held by a shared reference. The parts are laid out from the current bounds and follow later
// size changes through their autoresizing masks.
void KLSidePanelSessionTitleView::initWithFrame()
{
    namespace mask = ns::AutoresizingMask;
    const ns::Size size = bounds().size;

    // Rounding up keeps the button on whole points: a height of 44 gives y 14, and 45 gives 15
    // instead of 14.5.
    auto button = ns::make<KLButton>(ns::Rect(kKLSidePanelManageButtonX,
                                              std::ceil((size.height - kKLSidePanelManageButtonSize) / 2),
                                              kKLSidePanelManageButtonSize, kKLSidePanelManageButtonSize));
    button->setTag(kManageButtonTag);
    button->setAutoresizingMask(mask::MaxXMargin | mask::MinYMargin | mask::MaxYMargin);
    button->setBordered(false);
    button->setTitle({});
    button->setImage(KXBundleHelper::getImageByName("sidepanel_manage"));
    button->setHoverImage(KXBundleHelper::getImageByName("sidepanel_manage_hover"));
    button->setPressImage(KXBundleHelper::getImageByName("sidepanel_manage_press"));
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    button->setDropDown(true);
    // The strip owns the button and the button owns this handler, so capturing a strong reference
    // would keep both alive for good.
    ns::Weak<ns::Object> weakSelf = weak_from_this();
    button->setActionHandler([weakSelf](ns::Object* sender) {
        if (auto self = std::dynamic_pointer_cast<KLSidePanelSessionTitleView>(weakSelf.lock()))
            self->onExpandCollapseButtonClicked(sender);
    });
    addSubview(button);
    manageButton_ = button;

    // With the button, the text starts at its right edge, 19 + 16 = 35. A strip 300 wide then
    // leaves 300 - 35 - 28 = 237 for the text.
    const double left = manageButton_ ? 35 : 19;
    auto text = ns::make<ns::TextField>(ns::Rect(left, (size.height - kKLSidePanelTitleTextHeight) / 2,
                                                 size.width - left - kKLSidePanelTitleRightInset,
                                                 kKLSidePanelTitleTextHeight));
    text->setTag(kTitleTextTag);
    text->setAutoresizingMask(mask::WidthSizable | mask::MinYMargin | mask::MaxYMargin);
    text->setBezeled(false);
    text->setBordered(false);
    text->setEditable(false);
    text->setSelectable(false);
    text->setDrawsBackground(false);
    text->setAlignment(ns::TextAlignment::Center);
    text->setFont(ns::Font::systemFont(13));
    text->setTextColor(ns::Color::calibratedWhite(kKLSidePanelTitleGrey));
    addSubview(text);
    titleText_ = text;

    // Added last, so it lies over the text and takes the clicks there. It starts at the same left
    // edge as the text, which leaves the manage button uncovered.
    auto click = ns::make<KLSidePanelSessionTitleContainer>(ns::Rect(left, 0, size.width - left, size.height));
    click->setTag(kClickAreaTag);
    click->setAutoresizingMask(mask::WidthSizable | mask::HeightSizable | mask::MinYMargin | mask::MaxYMargin);
    addSubview(click);
    clickArea_ = click;
}

void KLSidePanelSessionTitleView::setTitle(const std::string& title)
{
    if (title.empty())
        return;
    if (titleText_)
        titleText_->setStringValue(title);
    if (manageButton_)
        manageButton_->setAccessibilityLabel(title);
}

std::string KLSidePanelSessionTitleView::title() const
{
    return titleText_ ? titleText_->stringValue() : std::string();
}

ns::Rect KLSidePanelSessionTitleView::getArrowButtonFrame() const
{
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    return layout && manageButton_ ? layout->getRectInScreenForView(manageButton_.get()) : ns::Rect();
}

void KLSidePanelSessionTitleView::onExpandCollapseButtonClicked(ns::Object* sender)
{
    // A strip that has been taken out of its section has no such superview, and the click is
    // dropped.
    auto* section = dynamic_cast<KLSidePanelSessionView*>(superview());
    if (!section)
        return;
    // The action opens a menu from which the section can be closed, so it is kept alive until the
    // call returns.
    auto keep = ns::protect(section);
    section->onManagePanelButtonClicked(sender);
}

void KLSidePanelSessionTitleView::cleanUp()
{
    // The local reference keeps the button valid while it leaves its superview. Clearing the
    // handler first means a button still held elsewhere no longer calls this strip.
    if (auto button = manageButton_) {
        button->setActionHandler({});
        button->removeFromSuperview();
        manageButton_.reset();
    }
    if (auto text = titleText_) {
        text->removeFromSuperview();
        titleText_.reset();
    }
    if (auto click = clickArea_) {
        click->removeFromSuperview();
        clickArea_.reset();
    }
}

void KLSidePanelSessionTitleView::drawRect(ns::Rect)
{
    ns::Color::white()->setFill();
    ns::rectFill(bounds());
}
