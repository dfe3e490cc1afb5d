/*
 * Draws one tile of the share selection grid and routes its hover, clicks and accessibility
 * presses. The tile holds weak links to its item, grid and subviews and looks the model up through
 * the item at each use, so a dead link just leaves that part out. Nothing in here sets selected or
 * isValid: the first picks the drawing, and without the second hover and clicks are ignored. The
 * help popover and the flag guarding its opening are shared by all tiles, and the grid's
 * lastHoveredView keeps the hover on one tile.
 */
#include "share/KXShareSelectView.h"

#include "frame/entry/KXConfImageHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXShareSelectCollectionView.h"
#include "share/KXShareSelectCollectionViewItem.h"
#include "share/KXShareSelectWindowController.h"
#include "share/KXShareSelectWindowModel.h"

#include "KCommonUI/KLPopover.h"
#include "KCommonUI/KLUtil.h"

#include "ns/Accessibility.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/Format.h"
#include "ns/TextField.h"

#include <cmath>

namespace {

constexpr uint32_t kSelectedFill = 0x0E71EB;
constexpr uint32_t kHoverStroke = 0x0E71EB;
constexpr uint32_t kBorderLight = 0xEDEDF4;
constexpr uint32_t kBorderDark = 0x3B3B40;
// Distance from the view's right edge to the icon's left edge: in a 240 wide view the icon starts
// at x 214 and, 16 wide, ends 10 short of the edge.
constexpr double kHelpRight = 26;
constexpr double kHelpTop = 8;
// A click this near the help icon counts as a click on it.
constexpr double kHelpSlop = 8;
constexpr double kHelpMargin = 10;
constexpr double kHelpTextWidth = 240;
constexpr const char* kHelpImageSelected = "share_help_select";
constexpr const char* kHelpImageNormal = "share_help_normal";
constexpr const char* kAXWindowSuffix = "share application window";
constexpr const char* kAXScreenSuffix = "share entire screen";

// One help popover for every tile.
ns::Ref<KLPopover>& helpPopover()
{
    // Emptied by the window's clean-up, before the module goes.
    static ns::Ref<KLPopover> popover;
    return popover;
}

// Set while showHelpTip runs, so that a call made from inside it returns at once instead of
// replacing the popover half way.
bool showingHelpTip = false;

} // namespace

KXShareSelectView::KXShareSelectView(ns::Rect frame) : KLTrackingView(frame) {}

KXShareSelectView::~KXShareSelectView() = default;

KXShareSelectWindowModel* KXShareSelectView::model() const
{
    auto item = collectionViewItem.lock();
    return item ? item->model() : nullptr;
}

// --- Drawing -------------------------------------------------------------------------------------

void KXShareSelectView::drawRect(ns::Rect)
{
    const ns::Rect bounds = this->bounds();
    // In a 240 x 160 view the tile starts at (5, 5). Rounding keeps the origin on whole points for
    // odd sizes: a width of 241 leaves 5.5, which becomes 6.
    const ns::Rect tile(std::round((bounds.size.width - kTileWidth) / 2),
                        std::round((bounds.size.height - kTileHeight) / 2), kTileWidth, kTileHeight);
    auto shape = ns::BezierPath::withRoundedRect(tile, kTileRadius, kTileRadius);
    // Selection wins over hover: a selected tile under the mouse shows its fill and no outline.
    if (selected) {
        ns::Color::fromHex(kSelectedFill)->setFill();
        shape->fill();
    } else if (isHovered()) {
        shape->setLineWidth(2);
        ns::Color::fromHex(kHoverStroke)->setStroke();
        shape->stroke();
    } else {
        ns::Color::clear()->setFill();
        ns::BezierPath::fillRect(bounds);
        if (isValid) {
            shape->setLineWidth(1);
            KLHexColor(kBorderLight, kBorderDark)->setStroke();
            shape->stroke();
        }
    }
    // Drawing also brings the name's colour in line with selected, so a redraw is enough after the
    // selection changes.
    applyTitleColor();
    KXShareSelectWindowModel* item = model();
    if (!item || item->toolTip.empty())
        return;
    auto icon = KXConfImageHelper::getConfImage(selected ? kHelpImageSelected : kHelpImageNormal);
    if (icon)
        icon->drawInRect(rectForHelp(), ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true,
                         ns::ImageInterpolation::None);
}

ns::Ref<ns::Color> KXShareSelectView::titleColor() const
{
    if (selected)
        return selectedTitleColor ? selectedTitleColor : ns::Color::white();
    return normalTitleColor ? normalTitleColor : KLHexColor(kTitleLight, kTitleDark);
}

void KXShareSelectView::applyTitleColor()
{
    auto field = nameField.lock();
    if (!field)
        return;
    auto colour = titleColor();
    if (field->textColor() != colour)
        field->setTextColor(colour);
}

ns::Rect KXShareSelectView::rectForHelp() const
{
    KXShareSelectWindowModel* item = model();
    // The empty rectangle doubles as the answer "no help here", which mouseDown reads from its
    // width.
    if (!item || item->toolTip.empty())
        return {};
    return ns::Rect(ns::maxX(bounds()) - kHelpRight, kHelpTop, kHelpSize, kHelpSize);
}

// --- Mouse ---------------------------------------------------------------------------------------

void KXShareSelectView::mouseEntered(ns::Event& event)
{
    KLTrackingView::mouseEntered(event);
    if (!isValid)
        return;
    setNeedsDisplay(true);
}

void KXShareSelectView::setHovered(bool hovered)
{
    KLTrackingView::setHovered(hovered);
    if (!isValid)
        return;
    auto grid = collectionView.lock();
    if (!grid)
        return;
    auto self = std::static_pointer_cast<KXShareSelectView>(shared_from_this());
    if (hovered) {
        // Moving from tile A to B, B's call first ends the hover of A. A's own call still finds
        // itself in the field and clears it, then B is stored. A tile that loses its hover after
        // another took the field leaves the field alone.
        auto previous = grid->lastHoveredView;
        if (previous && previous != self)
            previous->setHovered(false);
        grid->lastHoveredView = self;
    } else if (grid->lastHoveredView == self) {
        grid->lastHoveredView = nullptr;
    }
    setNeedsDisplay(true);
}

void KXShareSelectView::mouseDown(ns::Event& event)
{
    if (!isValid)
        return;
    // Starting a share below can close the window and drop its tiles, so this one is held until
    // the method returns.
    auto protect = ns::protect(this);
    const ns::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    const ns::Rect help = rectForHelp();
    // The slop widens the 16 x 16 icon to 32 x 32. The width test has to come first: an empty
    // rectangle widened the same way would be a 16 x 16 square around the origin and catch clicks
    // in the top-left corner.
    if (help.size.width > 0 && ns::pointInRect(point, ns::insetRect(help, -kHelpSlop, -kHelpSlop))) {
        // The second click on the icon ends here, so it starts no share. A single click shows the
        // tip and then goes on to the base class like any other click.
        if (event.clickCount() == 2)
            return;
        showHelpTip();
    }
    // Double clicks start the share through the item; the grid selects.
    if (auto item = collectionViewItem.lock(); item && event.clickCount() == 2) {
        item->mouseDown(event);
        return;
    }
    KLTrackingView::mouseDown(event);
}

void KXShareSelectView::showHelpTip()
{
    if (showingHelpTip)
        return;
    showingHelpTip = true;
    auto protect = ns::protect(this);
    // The popover of whichever tile showed last goes first, since the shared slot holds just one.
    closeHelpTip();
    KXShareSelectWindowModel* item = model();
    if (item && !item->toolTip.empty()) {
        helpPopover() = KLPopover::initWithContent(item->toolTip, ns::TextAlignment::Left, kHelpMargin, kHelpMargin,
                                                   kHelpTextWidth);
        helpPopover()->showRelativeToRect(rectForHelp(), this, ns::RectEdge::MinY);
    }
    showingHelpTip = false;
}

void KXShareSelectView::closeHelpTip()
{
    // Moved out before it is closed, so the shared slot is already empty should closing lead back
    // here.
    auto popover = std::move(helpPopover());
    if (popover)
        popover->disappear();
}

KXShareSelectCollectionView* KXShareSelectView::getShareCollectionView() const
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    KXShareSelectWindowController* select = share ? share->selectShareMgr() : nullptr;
    return select ? select->shareSelectionView() : nullptr;
}

// --- Accessibility -------------------------------------------------------------------------------

std::string KXShareSelectView::combineAXTitle(const std::string& name, int64_t type, const std::string& toolTip)
{
    // The kind is tested before the help text: a window named "Notes" reads "Notes, share
    // application window" even if it has help text.
    if (type == kShareSelectTypeWindow)
        return ns::str::formatv("%@, %@", name, kAXWindowSuffix);
    if (type == kShareSelectTypeDesktop)
        return ns::str::formatv("%@, %@", name, kAXScreenSuffix);
    if (!toolTip.empty())
        return ns::str::formatv("%@, %@", name, toolTip);
    return name;
}

std::string KXShareSelectView::accessibilityRole() const
{
    return ns::AccessibilityRole::Button;
}

std::string KXShareSelectView::accessibilityLabel() const
{
    auto field = nameField.lock();
    return field ? field->stringValue() : std::string();
}

bool KXShareSelectView::accessibilityPerformPress()
{
    auto grid = ns::protect(getShareCollectionView());
    // Without a selection window there is no grid, and false reports the press as not handled.
    if (!grid)
        return false;
    grid->doubleClickView();
    return true;
}

void KXShareSelectView::cleanUp()
{
    // A late redraw still works after this: model() is null, so no help icon is drawn, and
    // applyTitleColor returns without a field. The shared popover is left to closeHelpTip.
    KLTrackingView::cleanUp();
    collectionView.reset();
    collectionViewItem.reset();
    imageView.reset();
    nameField.reset();
    normalTitleColor = nullptr;
    selectedTitleColor = nullptr;
}
