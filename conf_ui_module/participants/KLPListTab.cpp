/*
 * Builds a bar of two tab items and switches between them. The selection lives in the items' own
 * selected flags, so getSelectedItemTag searches the subviews for it. A click goes through
 * onTabItemClicked, which restyles the items by selectTab and then tells the panel; selectTab
 * alone tells nobody. initSubviews has to run before titles or images are set, because those calls
 * find an item by its tag and do nothing without one.
 */
#include "participants/KLPListTab.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLPListTabItem.h"
#include "participants/KXHCWindowController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/BezierPath.h"
#include "ns/Cell.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"

#include <vector>

namespace {
constexpr double kTabItemWidth = 140;
constexpr double kTabItemHeight = 24;
}

KLPListTab::KLPListTab(ns::Rect frame) : ns::Control(frame) {}

KLPListTab::~KLPListTab() = default;

void KLPListTab::initSubviews()
{
    const float y = float((frame().size.height - kTabItemHeight) / 2);
    const struct {
        int tag;
        double x;
        const char* title;
    } items[] = {{kPanelistTag, 20, "Panelists"}, {kAttendeeTag, 200, "Attendees"}};
    for (const auto& tab : items) {
        auto item = ns::make<KLPListTabItem>(ns::Rect(tab.x, y, kTabItemWidth, kTabItemHeight));
        item->setTag(tab.tag);
        item->setTitle(KXBundleHelper::localizedString(tab.title));
        // The bar holds the item as a subview and the item holds this handler, so a strong
        // reference here would keep both alive in a cycle.
        item->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onTabItemClicked(dynamic_cast<KLPListTabItem*>(sender));
        });
        item->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin |
                                  ns::AutoresizingMask::MinYMargin | ns::AutoresizingMask::MaxYMargin);
        item->setImage(nullptr);
        item->setImagePosition(ns::CellImagePosition::NoImage);
        item->setFont(ns::Font::boldSystemFont(13));
        item->setButtonStyle(0);
        addSubview(item);
    }
    selectTab(kPanelistTag);
}

void KLPListTab::setFrame(ns::Rect frame)
{
    ns::Control::setFrame(frame);
    const ns::Size bar = frame.size;
    for (const auto& view : subviews()) {
        const ns::Size size = view->frame().size;
        const double half = bar.width / 2;
        // In a bar 400 wide, items of 140 land at x 30 and 230. A view with any tag other than the
        // panelists' goes to the right half.
        const double x = view->tag() == kPanelistTag ? (half - size.width) / 2 : half + (half - size.width) / 2;
        view->setFrameOrigin(ns::Point(x, (bar.height - size.height) / 2));
    }
}

void KLPListTab::drawRect(ns::Rect)
{
    ns::Color::white()->setFill();
    ns::BezierPath::fillRect(bounds());
}

void KLPListTab::cleanUp()
{
    while (!subviews().empty()) {
        // The reference keeps the view alive past its removal, and the front is read afresh
        // because each removal shortens the list.
        ns::Ref<ns::View> view = subviews().front();
        if (auto* item = dynamic_cast<KLPListTabItem*>(view.get()))
            item->setActionHandler({});
        view->removeFromSuperview();
    }
}

KLPListTabItem* KLPListTab::itemWithTag(int tag) const
{
    for (const auto& view : subviews()) {
        if (view->tag() == tag)
            return dynamic_cast<KLPListTabItem*>(view.get());
    }
    return nullptr;
}

void KLPListTab::onTabItemClicked(KLPListTabItem* item)
{
    // The item is null when the sender was not a tab item.
    if (!item || item->tag() == getSelectedItemTag())
        return;
    // The panel's reaction may release this bar, so it is held until the method ends.
    auto protect = ns::protect(this);
    const int tag = int(item->tag());
    selectTab(tag);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto plist = ns::protect(main ? main->plistMgr() : nullptr))
        plist->didSelectedTab(tag);
}

void KLPListTab::selectTab(int tag)
{
    // The loop walks a copy of the list that owns its views, so a change to the subviews on the
    // way cannot upset it.
    for (const auto& view : std::vector<ns::Ref<ns::View>>(subviews())) {
        auto* item = dynamic_cast<KLPListTabItem*>(view.get());
        if (!item)
            continue;
        // A tag that no item has deselects both, after which getSelectedItemTag gives -1.
        const bool selected = item->tag() == tag;
        item->setSelected(selected);
        item->setTitleColor(selected ? ns::Color::white()
                                     : ns::Color::calibratedRGB(58 / 255.0, 60 / 255.0, 62 / 255.0));
        item->setNeedsDisplay(true);
    }
}

void KLPListTab::setTitle(const std::string& title, int tag)
{
    if (title.empty())
        return;
    if (KLPListTabItem* item = itemWithTag(tag)) {
        item->setTitle(title);
        item->setNeedsDisplay(true);
    }
}

int KLPListTab::getSelectedItemTag() const
{
    for (const auto& view : subviews()) {
        auto* item = dynamic_cast<KLPListTabItem*>(view.get());
        if (item && item->isSelected())
            return int(item->tag());
    }
    return -1;
}

void KLPListTab::setNormalImage(const ns::Ref<ns::Image>& normal, const ns::Ref<ns::Image>& selected, int tag)
{
    KLPListTabItem* item = itemWithTag(tag);
    if (!item)
        return;
    // One image is enough for the left position; in a state that has none, the item draws its
    // title from the left edge.
    if (normal || selected) {
        item->setImage(normal);
        item->setSelectedImage(selected);
        item->setImagePosition(ns::CellImagePosition::ImageLeft);
    } else {
        item->setImage(nullptr);
        item->setSelectedImage(nullptr);
        item->setImagePosition(ns::CellImagePosition::NoImage);
    }
    item->setNeedsDisplay(true);
}
