/*
 * Puts a toolbar on a window that is itself the bar's delegate and the validator of its items, and
 * writes the outcome of each click or search into a label. initToolbar makes the label first, then
 * the bar, whose items come from toolbarItemForItemIdentifier. The handlers all end in report, and
 * the Share handler also sets shared_, which validateToolbarItem reads to decide on Record. They
 * hold the window as a plain pointer, so none may run once it is gone.
 */
#include "HostToolbarWindow.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/TextField.h"

#include <functional>

namespace {

// A new item needs its identifier both in the default list and in a branch of the factory, which
// answers null for one it does not know.
constexpr const char* kShareItem = "share";
constexpr const char* kChatItem = "chat";
constexpr const char* kRecordItem = "record";
constexpr const char* kSearchItem = "search";

// A 32-point icon drawn by handler (y up).
ns::Ref<ns::Image> icon(std::function<void()> handler)
{
    // The handler is captured by value because drawing can happen after icon has returned, when a
    // reference to the parameter would dangle.
    return ns::Image::withSize(ns::Size(32, 32), false, [handler](const ns::Rect&) {
        handler();
        return true;
    });
}

ns::Ref<ns::Image> shareIcon()
{
    return icon([] {
        ns::Color::fromHex(0x0E71EB)->setStroke();
        auto screen = ns::BezierPath::withRoundedRect(ns::Rect(4, 6, 24, 18), 3, 3);
        screen->setLineWidth(2);
        screen->stroke();
        // One path with two strokes: the shaft from y 10 to 20, then the head through the same tip
        // at (16, 20). The second moveTo keeps the shaft from being joined to the head's left end.
        auto arrow = ns::BezierPath::create();
        arrow->moveTo(ns::Point(16, 10));
        arrow->lineTo(ns::Point(16, 20));
        arrow->moveTo(ns::Point(12, 16));
        arrow->lineTo(ns::Point(16, 20));
        arrow->lineTo(ns::Point(20, 16));
        arrow->setLineWidth(2);
        arrow->stroke();
    });
}

ns::Ref<ns::Image> chatIcon()
{
    return icon([] {
        ns::Color::fromHex(0x4A4A5A)->setFill();
        ns::BezierPath::withRoundedRect(ns::Rect(4, 10, 24, 16), 6, 6)->fill();
        // The tail's upper corners, at y 12 and 11, lie inside the bubble, whose lower edge is y
        // 10, so the two fills meet without a gap.
        ns::BezierPath::withPolygon({ns::Point(9, 12), ns::Point(9, 5), ns::Point(15, 11)})->fill();
    });
}

ns::Ref<ns::Image> recordIcon()
{
    return icon([] {
        ns::Color::fromHex(0x4A4A5A)->setStroke();
        auto ring = ns::BezierPath::withOvalInRect(ns::Rect(5, 5, 22, 22));
        ring->setLineWidth(2);
        ring->stroke();
        ns::Color::fromHex(0xE02828)->setFill();
        ns::BezierPath::withOvalInRect(ns::Rect(10, 10, 12, 12))->fill();
    });
}

} // namespace

namespace host {

HostToolbarWindow::HostToolbarWindow()
    : ns::Window(ns::Rect(240, 240, 480, 200),
                 ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable | ns::WindowStyleMask::Resizable)
{
}

void HostToolbarWindow::initToolbar()
{
    setTitle("Toolbar");
    setReleasedWhenClosed(false);
    contentView()->setIdentifier("toolbarWindowContent");
    status_ = ns::TextField::labelWithString("Nothing clicked yet");
    status_->setFrame(ns::Rect(20, 20, 440, 17));
    status_->setIdentifier("toolbarStatus");
    status_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    contentView()->addSubview(status_);

    bar_ = ns::make<ns::Toolbar>("HostToolbarWindow");
    // The delegate is set before the window gets the bar, so that it is in place when the bar
    // needs its items.
    bar_->setDelegate(this);
    setToolbar(bar_);
    toggleHotKey_ = addHotKey("t", ns::EventModifier::Command | ns::EventModifier::Option,
                              [this](ns::Event&) { toggleToolbarShown(this); });
}

std::vector<std::string> HostToolbarWindow::toolbarDefaultItemIdentifiers(ns::Toolbar&)
{
    return {kShareItem, kChatItem, ns::ToolbarSpaceItemIdentifier, kRecordItem,
            ns::ToolbarFlexibleSpaceItemIdentifier, kSearchItem};
}

ns::Ref<ns::ToolbarItem> HostToolbarWindow::toolbarItemForItemIdentifier(ns::Toolbar&, const std::string& identifier,
                                                                         bool)
{
    auto item = ns::make<ns::ToolbarItem>(identifier);
    if (identifier == kShareItem) {
        item->setLabel("Share");
        item->setToolTip("Share your screen");
        item->setImage(shareIcon());
        // Nothing sets shared_ back to false, so one click on Share leaves Record enabled for the
        // rest of the window's life.
        item->setActionHandler([this](ns::Object*) {
            shared_ = true;
            report("Clicked Share");
        });
    } else if (identifier == kChatItem) {
        item->setLabel("Chat");
        item->setToolTip("Open the chat");
        item->setImage(chatIcon());
        item->setActionHandler([this](ns::Object*) { report("Clicked Chat"); });
    } else if (identifier == kRecordItem) {
        item->setLabel("Record");
        item->setToolTip("Record what is shared");
        item->setImage(recordIcon());
        // Named, so that the window's validation decides when it is enabled.
        item->setTarget(this);
        item->setAction("recordShare:");
        // This name must stay the same as the item's action above, since it is all that ties the
        // click to the handler.
        registerAction("recordShare:", [this](const ns::Value&) { report("Clicked Record"); });
    } else if (identifier == kSearchItem) {
        item->setLabel("Search");
        search_ = ns::make<ns::SearchField>(ns::Rect(0, 0, 140, 22));
        search_->setPlaceholderString("Search");
        search_->setIdentifier("toolbarSearch");
        search_->setActionHandler([this](ns::Object*) { report("Searched for " + search_->stringValue()); });
        item->setView(search_);
    } else {
        return nullptr;
    }
    return item;
}

bool HostToolbarWindow::validateToolbarItem(ns::ToolbarItem& item)
{
    // Before the first Share click, Record gives false || false and is disabled; any other item
    // passes on the first test alone.
    return item.itemIdentifier() != kRecordItem || shared_;
}

void HostToolbarWindow::report(const std::string& text)
{
    // The label is null until initToolbar has run.
    if (status_)
        status_->setStringValue(text);
}

} // namespace host
