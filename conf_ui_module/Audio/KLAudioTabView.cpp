#include "Audio/KLAudioTabView.h"

#include "Audio/KLAudioInfoWindowController.h"
#include "Audio/KLAudioMgr.h"
#include "Audio/KLAudioTabItem.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/loader/KXConfUIMgr.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/Window.h"

#include <algorithm>
#include <vector>

namespace {

constexpr double kTabViewNewItemWidth = 120;
constexpr double kTabViewJoinedComputerWidth = 240;
constexpr int64_t kTabViewPlacementOrder[] = {KLAudioInfoWindowController::kTabDialIn,
                                              KLAudioInfoWindowController::kTabComputerAudio,
                                              KLAudioInfoWindowController::kTabCallMe,
                                              KLAudioInfoWindowController::kTabTelBind};

std::vector<KLAudioTabItem*> tabViewItems(const ns::View& strip)
{
    std::vector<KLAudioTabItem*> items;
    for (const auto& subview : strip.subviews()) {
        if (auto* item = dynamic_cast<KLAudioTabItem*>(subview.get()))
            items.push_back(item);
    }
    return items;
}

} // namespace

KLAudioTabView::KLAudioTabView(ns::Rect frame) : ns::View(frame) {}

KLAudioTabView::~KLAudioTabView() = default;

void KLAudioTabView::initSubviews()
{
    selectedTag_ = 0;
    for (const KLAudioInfoWindowController::TabRow& row : KLAudioInfoWindowController::kTabRows) {
        addItemWithTitle(KXBundleHelper::localizedString(row.title), row.tag,
                         KXConfImageHelper::getConfImage(row.normalImage),
                         KXConfImageHelper::getConfImage(row.selectedImage));
    }
    relayout();
}

void KLAudioTabView::cleanUp()
{
    for (KLAudioTabItem* item : tabViewItems(*this)) {
        item->setTarget(nullptr);
        item->setActionHandler({});
    }
}

void KLAudioTabView::addItemWithTitle(const std::string& title, int64_t tag, ns::Ref<ns::Image> image,
                                      ns::Ref<ns::Image> alternateImage)
{
    if (KLAudioTabItem* existing = getTabItemWithTag(tag)) {
        existing->setTitle(title);
        return;
    }
    auto item = ns::make<KLAudioTabItem>(ns::Rect(0, 0, kTabViewNewItemWidth, frame().size.height));
    item->setTag(tag);
    item->setTitle(title);
    item->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
        auto self = weak.lock();
        if (auto* tab = dynamic_cast<KLAudioTabItem*>(sender); self && tab)
            self->onTabItemClicked(tab);
    });
    item->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin);
    item->setBordered(true);
    item->setBezelStyle(ns::BezelStyle::TexturedSquare);
    item->setImage(std::move(image));
    item->setAlternateImage(std::move(alternateImage));
    addSubview(item);
    relayout();
}

void KLAudioTabView::removeTabWithTag(int64_t tag)
{
    if (auto item = ns::protect(getTabItemWithTag(tag)))
        item->removeFromSuperview();
    relayout();
}

KLAudioTabItem* KLAudioTabView::getTabItemWithTag(int64_t tag) const
{
    for (KLAudioTabItem* item : tabViewItems(*this)) {
        if (item->tag() == tag)
            return item;
    }
    return nullptr;
}

void KLAudioTabView::setItemTitle(const std::string& title, int64_t tag)
{
    if (title.empty())
        return;
    if (KLAudioTabItem* item = getTabItemWithTag(tag))
        item->setTitle(title);
}

void KLAudioTabView::selectTabItemWithTag(int64_t tag)
{
    selectedTag_ = tag;
    for (KLAudioTabItem* item : tabViewItems(*this)) {
        const bool selected = item->tag() == tag;
        item->setState(selected ? ns::ControlStateValue::On : ns::ControlStateValue::Off);
        if (selected && window())
            window()->makeFirstResponder(item);
        item->setNeedsDisplay(true);
    }
}

void KLAudioTabView::relayout()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLAudioMgr* audio = registry ? registry->audioMgr() : nullptr;
    const bool byComputer = audio && audio->isJoinAudioByVoip();
    const double count = double(subviews().size());
    const double width = frame().size.width;
    const double height = frame().size.height;
    const bool widerComputerTab = byComputer && count >= 3;
    double x = 0;
    double lastWidth = 0;
    for (const int64_t tag : kTabViewPlacementOrder) {
        KLAudioTabItem* item = getTabItemWithTag(tag);
        if (!item || item->isHidden())
            continue;
        double itemWidth = count > 0 ? width / count : 0;
        if (widerComputerTab)
            itemWidth = tag == KLAudioInfoWindowController::kTabComputerAudio ? kTabViewJoinedComputerWidth
                                                                             : (width - kTabViewJoinedComputerWidth) / (count - 1);
        if (tag == KLAudioInfoWindowController::kTabTelBind)
            itemWidth = lastWidth;
        const double itemHeight = item->frame().size.height;
        item->setFrame(ns::Rect(x, (height - itemHeight) / 2, itemWidth, itemHeight));
        x += itemWidth;
        lastWidth = itemWidth;
    }
}

void KLAudioTabView::onTabItemClicked(KLAudioTabItem* sender)
{
    if (!sender)
        return;
    auto protect = ns::protect(this);
    sender->setState(ns::ControlStateValue::On);
    const int64_t tag = sender->tag();
    if (tag == selectedTag_)
        return;
    selectTabItemWithTag(tag);
    if (auto controller = audioWindowController_.lock())
        controller->selecteAudioTabWithTag(int(tag));
}

void KLAudioTabView::keyDown(ns::Event& event)
{
    const uint16_t key = event.keyCode();
    ns::Window* shownIn = window();
    if ((key != ns::KeyCode::LeftArrow && key != ns::KeyCode::RightArrow) || !shownIn) {
        ns::View::keyDown(event);
        return;
    }
    const auto& views = subviews();
    const auto focused = std::find_if(views.begin(), views.end(), [&](const ns::Ref<ns::View>& view) {
        return static_cast<ns::Responder*>(view.get()) == shownIn->firstResponder() &&
               dynamic_cast<KLAudioTabItem*>(view.get());
    });
    if (focused == views.end()) {
        ns::View::keyDown(event);
        return;
    }
    const size_t count = views.size();
    const size_t index = size_t(focused - views.begin());
    const size_t next = key == ns::KeyCode::LeftArrow ? (index == 0 ? count - 1 : index - 1)
                                                      : (index + 1 == count ? 0 : index + 1);
    onTabItemClicked(dynamic_cast<KLAudioTabItem*>(views[next].get()));
}

void KLAudioTabView::drawRect(ns::Rect)
{
    klBackgroundColor()->setFill();
    ns::BezierPath::fillRect(bounds());
}

void KLAudioTabView::setAudioWindowController(KLAudioInfoWindowController* controller)
{
    audioWindowController_ = controller ? ns::weakRef(controller) : ns::Weak<KLAudioInfoWindowController>();
}

KLAudioInfoWindowController* KLAudioTabView::audioWindowController() const
{
    return audioWindowController_.lock().get();
}
