/*
 * Lays out the system emoji page: a category bar, a search field, and a tab view holding one
 * scrolling outline for the categories and one for search results. Searches and category choices
 * are passed to the emoji manager, which does the work; this view does not fill the outlines
 * itself. In the other direction, scrolling the category list moves the bar's selection once the
 * scrolling pauses. Handlers, the observer and the delayed update all capture a bare pointer to
 * the view, so cleanUp has to undo them before it goes away.
 */
#include "chats/KLEmojiView.h"

#include "chats/KLOutlineView.h"
#include "chats/KLSysEmojiMgr.h"
#include "main_window/widgets/KLScrollView.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/SearchField.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/TableColumn.h"
#include "ns/TextFieldCell.h"
#include "ns/Window.h"

namespace {

// Shared by the scheduling and the cancelling call, so that a new scroll step replaces just this
// pending update.
constexpr const char* kUpdateToolbarTagPerform = "updateToolbarTag";
// The bar, the field, and the gaps above the field (8) and below the tabs (5).
constexpr double kFieldGap = 8;
constexpr double kTabGap = 6;
constexpr double kBottomGap = 5;
// How near the end of the list counts as having it in view.
constexpr double kEndSlack = 5;

} // namespace

// Makes no subviews; create is the way to get a usable view, since it runs initSubviews after
// construction.
KLEmojiView::KLEmojiView(ns::Rect frame) : ns::View(frame) {}

ns::Ref<KLEmojiView> KLEmojiView::create(ns::Rect frame)
{
    auto view = ns::make<KLEmojiView>(frame);
    view->initSubviews();
    return view;
}

void KLEmojiView::initSubviews()
{
    const double width = frame().size.width;
    const double height = frame().size.height;

    // Made first, since the field and the tabs are placed below it by kToolbarHeight.
    toolbar_ = KLEmojiOneToolbarView::create(ns::Rect{bounds().origin.x, 0, width, kToolbarHeight});
    toolbar_->setActionDelegate(this);
    addSubview(toolbar_);

    const double fieldY = kToolbarHeight + kFieldGap;
    searchField_ = ns::make<ns::SearchField>(ns::Rect{10, fieldY, width - 20, kSearchFieldHeight});
    searchField_->setIdentifier("sysEmojiSearchField");
    const std::string placeholder = KXBundleHelper::localizedString("Search");
    // The grey 13-point placeholder is set when the cell is a text field cell; another kind of
    // cell gets the same text plain.
    if (dynamic_cast<ns::TextFieldCell*>(searchField_->cell())) {
        const ns::Dict attributes{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))},
                                  {ns::ForegroundColorAttributeName, ns::Value(kl_color::klGrey())}};
        searchField_->setPlaceholderAttributedString(ns::make<ns::AttributedString>(placeholder, attributes));
    } else {
        searchField_->setPlaceholderString(placeholder);
    }
    searchField_->setFont(ns::Font::systemFont(12));
    searchField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    searchField_->setAlignment(ns::TextAlignment::Left);
    // The field is the view's own and loses the handler at clean-up.
    searchField_->setActionHandler([this](ns::Object*) { onSearch(); });
    addSubview(searchField_);
    // Escape in the field empties it first; once empty, the key is the
    // picker window's again (which closes on it), not swallowed here.
    registerAction("cancelOperation:", [this](const ns::Value&) {
        // The action carries no event, so the current one is passed on, and only if it is a key
        // press: the action may have been started by something else.
        ns::Event* event = ns::Application::shared().currentEvent();
        if (ns::Window* w = window(); w && event && event->type() == ns::EventType::KeyDown)
            w->keyDown(*event);
    });

    const ns::Rect tabFrame{10, fieldY + kSearchFieldHeight + kTabGap, width - 12,
                            height - kToolbarHeight - kSearchFieldHeight - kFieldGap - kBottomGap};
    tabView_ = ns::make<ns::TabView>(tabFrame);
    tabView_->setTabViewType(ns::TabViewType::NoTabsNoBorder);
    tabView_->setIdentifier("sysEmojiTabView");
    addSubview(tabView_);

    const ns::Rect tabBounds = tabView_->bounds();
    // Both scroll views start with the same bounds, as they take turns filling the tab view.
    emojiScrollView_ = makeScrollView(tabBounds);
    searchScrollView_ = makeScrollView(tabBounds);
    emojiScrollView_->setIdentifier("sysEmojiScrollView");
    searchScrollView_->setIdentifier("sysEmojiSearchScrollView");
    const char* const tabNames[] = {"sysEmojiCategories", "sysEmojiSearchResults"};
    // The order fixes the indexes switchToTabViewByIndex takes: 0 for the categories, 1 for the
    // search results.
    for (int i = 0; i < 2; ++i) {
        auto item = ns::make<ns::TabViewItem>(ns::Value(tabNames[i]));
        item->setView(i == 0 ? emojiScrollView_ : searchScrollView_);
        tabView_->addTabViewItem(item);
    }

    emojiOutlineView_ = makeOutlineView(emojiScrollView_->bounds(), "sysEmojiOutline");
    searchOutlineView_ = makeOutlineView(searchScrollView_->bounds(), "sysEmojiSearchOutline");
    emojiScrollView_->setDocumentView(emojiOutlineView_);
    searchScrollView_->setDocumentView(searchOutlineView_);

    ns::ClipView* clip = emojiScrollView_->contentView();
    // The observer below depends on these notifications. Only the category list's clip view is
    // watched, so scrolling through search results leaves the bar alone.
    clip->setPostsBoundsChangedNotifications(true);
    ns::NotificationCenter::defaultCenter().addObserver(this, ns::ViewBoundsDidChangeNotification, clip,
                                                        [this](const ns::Notification&) { emojiScrollViewBoundsDidChange(); });
}

KLEmojiView::~KLEmojiView()
{
    cleanUp();
}

// Gives both lists the same set-up: vertical scrolling only, no background of their own, and a
// size that follows the tab view's.
ns::Ref<KLScrollView> KLEmojiView::makeScrollView(ns::Rect frame)
{
    auto scroll = ns::make<KLScrollView>(frame);
    scroll->setHasVerticalScroller(true);
    scroll->setAutohidesScrollers(true);
    scroll->setScrollerStyle(ns::ScrollerStyle::Overlay);
    scroll->setHasHorizontalScroller(false);
    scroll->setFocusRingType(ns::FocusRingType::None);
    scroll->setDrawsBackground(false);
    scroll->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    return scroll;
}

ns::Ref<KLOutlineView> KLEmojiView::makeOutlineView(ns::Rect frame, const char* identifier)
{
    auto outline = ns::make<KLOutlineView>(frame);
    outline->setIdentifier(identifier);
    auto column = ns::make<ns::TableColumn>(kColumnIdentifier);
    column->setEditable(false);
    // Width, minimum and maximum are equal, which pins the single column to the width the outline
    // was made with.
    column->setWidth(frame.size.width);
    column->setMinWidth(frame.size.width);
    column->setMaxWidth(frame.size.width);
    outline->addTableColumn(column);
    outline->setColumnAutoresizingStyle(ns::TableViewColumnAutoresizingStyle::FirstColumnOnly);
    outline->setFloatsGroupRows(true);
    outline->setIndentationMarkerFollowsCell(true);
    // Without indentation the child rows start at the same left edge as their group rows and keep
    // the full width.
    outline->setIndentationPerLevel(0);
    outline->setIntercellSpacing(ns::Size{0, 0});
    return outline;
}

void KLEmojiView::cleanUp()
{
    // The owner's call and the destructor's both end up here; the flag makes the second one do
    // nothing.
    if (cleanedUp_)
        return;
    cleanedUp_ = true;
    // The observer and the delayed calls go first, so neither can reach the subviews while they
    // are taken apart.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
    emojiMgr_ = nullptr;
    // Moving the reference out empties the member before the bar is taken down, so a call coming
    // back into this view finds null and returns. The field, outlines and tabs are handled the
    // same way.
    if (auto bar = std::move(toolbar_)) {
        bar->setActionDelegate(nullptr);
        bar->cleanUp();
        bar->removeFromSuperview();
    }
    if (auto field = std::move(searchField_)) {
        field->setActionHandler(nullptr);
        field->removeFromSuperview();
    }
    for (ns::Ref<KLOutlineView>* outline : {&emojiOutlineView_, &searchOutlineView_}) {
        if (auto view = std::move(*outline)) {
            // Cut off from its data source and delegate before its own clean-up, so the outline
            // cannot ask them for rows while it goes away.
            view->setDataSource(nullptr);
            view->setDelegate(nullptr);
            view->cleanUp();
        }
    }
    emojiScrollView_ = nullptr;
    searchScrollView_ = nullptr;
    if (auto tabs = std::move(tabView_))
        tabs->removeFromSuperview();
}

void KLEmojiView::switchToTabViewByIndex(long index)
{
    // An index below zero or past the last tab is ignored, as is a call after clean-up.
    if (tabView_ && index >= 0 && index < tabView_->numberOfTabViewItems())
        tabView_->selectTabViewItemAtIndex(index);
}

// Empties the text and resets the category outline's keyboard and accessibility state; it does not
// itself switch back to the category tab.
void KLEmojiView::resetSearchField()
{
    if (searchField_)
        searchField_->setStringValue("");
    if (emojiOutlineView_)
        emojiOutlineView_->resetKeyAccessibiltyProperty();
}

void KLEmojiView::resetEmojiToolbar()
{
    // Goes through the scrolling path, not a click, so the first category is selected without a
    // call to onTagSelected.
    if (toolbar_)
        toolbar_->updateSelectedTagWhenScroll(KLEmojiOneToolbarView::kFirstTag);
}

void KLEmojiView::makeSearchFiledFirstResponder()
{
    // A field that is not in a window yet, or is gone after clean-up, leaves the focus where it
    // is.
    if (ns::Window* window = searchField_ ? searchField_->window() : nullptr)
        window->makeFirstResponder(searchField_.get());
}

void KLEmojiView::onSearch()
{
    // Empty text is passed on too, so the manager also hears that the field was cleared.
    if (emojiMgr_ && searchField_)
        emojiMgr_->onSearch(searchField_->stringValue());
}

void KLEmojiView::onTagSelected(int tag)
{
    if (emojiMgr_)
        emojiMgr_->onTagSelected(tag);
}

void KLEmojiView::emojiScrollViewBoundsDidChange()
{
    // One update when the scrolling pauses, not one per step.
    ns::cancelPerforms(this, kUpdateToolbarTagPerform);
    ns::perform(this, kUpdateToolbarTagPerform, kScrollPause, [this] { updateToolbarTag(); });
}

// Derives the bar's tag from row numbers, counting two rows to each group: its heading and one row
// of content. This holds while every group is expanded and has a single child row; another row
// layout needs another formula here.
void KLEmojiView::updateToolbarTag()
{
    if (!emojiOutlineView_ || !emojiScrollView_ || !toolbar_)
        return;
    const ns::Rect visible = emojiOutlineView_->visibleRect();
    const ns::View* document = emojiScrollView_->documentView();
    const double documentHeight = document ? document->frame().size.height : 0;
    const long rows = emojiOutlineView_->numberOfRows();
    // With a document 1000 high and 400 in view, a top of 595 already counts as the end: 595 + 400
    // + 5 reaches 1000. The height test keeps an outline with nothing visible from passing as
    // scrolled to its end.
    if (visible.size.height > 0 && visible.origin.y + visible.size.height + kEndSlack >= documentHeight) {
        // The end of the list is in view: its last group, which may start
        // below the top of the view, is the one the bar shows.
        if (rows > 0)
            toolbar_->updateSelectedTagWhenScroll(KLEmojiOneToolbarView::kFirstTag + int((rows - 1) / 2));
        return;
    }
    // The first row in view decides: row 4 or 5 gives 300 + 2, so a group stays selected while its
    // heading or its content is at the top. At the end of the list, 18 rows give (18 - 1) / 2 = 8
    // and tag 308.
    const ns::Range shown = emojiOutlineView_->rowsInRect(visible);
    if (shown.length == 0)
        return;
    toolbar_->updateSelectedTagWhenScroll(KLEmojiOneToolbarView::kFirstTag + int(shown.location / 2));
}
