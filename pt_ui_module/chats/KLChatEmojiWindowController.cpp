/*
 * Runs the emoji picker: a borderless window holding a card with a bar at the bottom and a tab
 * view of emoji pages above it. window() builds it all on first use, laying out the views and then
 * filling the pages, so methods that touch them call it first. The bar's tags come in through
 * buttonClicked, which changes page or starts a command, while a chosen emoji goes to the composer
 * or a manager and then close() runs. Escape, a press outside and a delayed timer after the
 * pointer leaves also close it. close() keeps the window for the next showing but drops the
 * composer, whereas cleanUp takes the contents apart for good.
 */
#include "chats/KLChatEmojiWindowController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatEmojiToolbarView.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLCutomEmojiDataSrcMgr.h"
#include "chats/KLEmojiItemData.h"
#include "chats/KLGiphyMgr.h"
#include "chats/KLKeloEmojiDataSrcMgr.h"
#include "chats/KLSysEmojiMgr.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Notification.h"
#include "ns/Perform.h"
#include "ns/ProgressIndicator.h"
#include "ns/ScrollView.h"
#include "ns/Scroller.h"
#include "ns/SearchField.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/TextFieldCell.h"
#include "ns/TrackingArea.h"

#include <algorithm>
#include <vector>

namespace {

// Decides how clickedUnicodeEmojiItem reads an item: a string starting with this is looked up
// among the built-in images, and any other non-empty string is passed on as Unicode text.
constexpr const char* kPickerBuiltInEmojiPrefix = "kl_";
// Results asked of a search typed into the animated-image page.
constexpr unsigned kPickerGiphySearchCount = 8;

// The label starts empty. loadTexts fills the hint and sync labels, and updateGiphyView fills the
// error label when there is an error to show.
ns::Ref<ns::TextField> makePickerLabel(ns::Rect frame)
{
    auto label = ns::TextField::labelWithString("");
    label->setFrame(frame);
    label->setAlignment(ns::TextAlignment::Center);
    return label;
}

void stylePickerLabel(ns::TextField& label, const std::string& text, ns::Ref<ns::Font> font, ns::Ref<ns::Color> colour)
{
    label.setStringValue(text);
    label.setFont(std::move(font));
    label.setTextColor(std::move(colour));
}

ns::Ref<ns::ScrollView> makePickerGridScrollView(ns::Rect frame)
{
    auto scroll = ns::make<ns::ScrollView>(frame);
    scroll->setHasVerticalScroller(true);
    scroll->setAutohidesScrollers(true);
    // With no background of its own, the grid lets the white card painted by KLChatEmojiListView
    // show through.
    scroll->setDrawsBackground(false);
    return scroll;
}

// Hands the grid to its scroll view, sized to it, with overlay scrollers.
void putPickerGridIntoScrollView(ns::ScrollView& scroll, const ns::Ref<KLCollectionView>& grid)
{
    scroll.setDocumentView(grid);
    scroll.setScrollerStyle(ns::ScrollerStyle::Overlay);
}

std::string pickerLocalized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

} // namespace

// --- The window -------------------------------------------------------------------------------

KLChatEmojiListWindow::KLChatEmojiListWindow(ns::Rect frame, KLChatEmojiWindowController* controller)
    : ns::Window(frame, ns::WindowStyleMask::Borderless), controller_(controller)
{
    // The window itself paints nothing, so just the rounded card and its arrow are seen and the
    // area around them stays transparent.
    setOpaque(false);
    setBackgroundColor(ns::Color::clear());
    setLevel(kLevel);
    setHasShadow(true);
    // The controller holds the window and shows it again after close(), so closing must not
    // release it.
    setReleasedWhenClosed(false);
}

void KLChatEmojiListWindow::keyDown(ns::Event& event)
{
    // Escape ends here and is not passed on. The extra reference keeps the controller alive until
    // the call returns, in case closing drops the last one held elsewhere.
    if (event.keyCode() == kEscapeKeyCode && controller_) {
        auto protect = ns::protect(controller_);
        controller_->closeEmojiWnd();
        return;
    }
    ns::Window::keyDown(event);
}

// --- The content view -------------------------------------------------------------------------

KLChatEmojiListView::KLChatEmojiListView(ns::Rect frame) : ns::View(frame) {}

KLChatEmojiListView::~KLChatEmojiListView()
{
    // The tracking area names this view as its owner, so it must not outlast the view.
    removeTrackingArea();
}

void KLChatEmojiListView::drawRect(ns::Rect dirtyRect)
{
    ns::View::drawRect(dirtyRect);
    const ns::Rect b = bounds();
    ns::Color::white()->setFill();
    // The card starts above the arrow band, which leaves the strip from 0 to kArrowBand free for
    // the arrow.
    ns::BezierPath::withRoundedRect(ns::Rect{0, kArrowBand, b.size.width, b.size.height - kArrowBand}, 8, 8)->fill();
    // The arrow under the card points at the button that opened it.
    const double tip = std::clamp(double(angleLocation_), kArrowBand, b.size.width - kArrowBand);
    // The base reaches one band width to each side of the tip, which is why the tip is clamped. An
    // angleLocation_ of 0 moves the tip to kArrowBand, so the base runs from 0 to twice the band
    // and stays inside the view.
    ns::BezierPath::withPolygon({{tip - kArrowBand, kArrowBand}, {tip, 0}, {tip + kArrowBand, kArrowBand}})->fill();
}

void KLChatEmojiListView::updateTrackingAreas()
{
    // A tracking area keeps the rectangle it was made with, so a change of bounds needs a new one.
    rebuildTrackingArea();
    ns::View::updateTrackingAreas();
}

void KLChatEmojiListView::viewWillMoveToWindow(ns::Window* window)
{
    // The area is taken off while the view still belongs to its old window. viewDidMoveToWindow
    // makes a new one once there is a window again.
    if (window != this->window())
        removeTrackingArea();
    ns::View::viewWillMoveToWindow(window);
}

void KLChatEmojiListView::viewDidMoveToWindow()
{
    ns::View::viewDidMoveToWindow();
    if (window())
        rebuildTrackingArea();
}

void KLChatEmojiListView::mouseEntered(ns::Event& event)
{
    // Entering cancels a pending close and leaving may schedule one, both in the controller. After
    // cleanUp has cleared the controller, the events take the default path.
    if (controller_)
        controller_->enteredView(this);
    else
        ns::View::mouseEntered(event);
}

void KLChatEmojiListView::mouseExited(ns::Event& event)
{
    if (controller_)
        controller_->exitedView(this);
    else
        ns::View::mouseExited(event);
}

void KLChatEmojiListView::rebuildTrackingArea()
{
    // Removing the old area first keeps at most one registered. Two would report each crossing
    // twice.
    removeTrackingArea();
    namespace option = ns::TrackingAreaOption;
    // ActiveAlways reports crossings even when the picker is not the key window, and the drag
    // option keeps them coming while a button is held. The delayed close depends on both.
    area_ = ns::make<ns::TrackingArea>(
        bounds(), option::MouseEnteredAndExited | option::ActiveAlways | option::EnabledDuringMouseDrag, this);
    addTrackingArea(area_);
}

void KLChatEmojiListView::removeTrackingArea()
{
    // Moving the area out empties the member first, so a second call finds nothing to remove.
    if (auto area = std::move(area_))
        ns::View::removeTrackingArea(area.get());
}

// --- The controller ---------------------------------------------------------------------------

KLChatEmojiWindowController::KLChatEmojiWindowController() : sysEmojiMgr_(ns::make<KLSysEmojiMgr>()) {}

KLChatEmojiWindowController::~KLChatEmojiWindowController()
{
    // Must be set before cleanUp, which reads it to decide whether customEmojiMgr() may still be
    // asked for its data source.
    destroying_ = true;
    cleanUp();
    if (window_) {
        // The window points back at this controller and may be held by others for longer, so the
        // link is cut before the controller is gone.
        window_->forgetController();
        // A picker released while it shows leaves no window behind.
        if (ns::Window* parent = window_->parentWindow())
            parent->removeChildWindow(window_.get());
        window_->orderOut();
    }
}

// For an owner that is itself being torn down: the flag keeps cleanUp from calling back into
// customEmojiMgr(). Nothing here sets it back, so the picker is not meant to be used afterwards.
void KLChatEmojiWindowController::cleanUpAsOwnerGoes()
{
    destroying_ = true;
    cleanUp();
}

// The destructor runs this again after cleanUpAsOwnerGoes. Members moved into locals are null by
// then, so their blocks are skipped. The window, content view and bar stay referenced; the
// destructor takes the window off the screen.
void KLChatEmojiWindowController::cleanUp()
{
    // Drops a delayed closeEmojiWnd that exitedView may have left waiting.
    ns::cancelPerforms(this);
    chatInputViewCtrl_.reset();
    // The monitor is registered with the application, not the window, so it would go on receiving
    // mouse events unless removed here.
    if (auto monitor = std::move(localMouseEventMonitor_))
        ns::Application::shared().removeMonitor(monitor.get());
    if (auto source = std::move(keloEmojiDataSrcMgr_))
        source->cleanUp();
    // The scroll view holds the grid as its document view, so that reference has to be cleared as
    // well before the grid can go away.
    if (auto grid = std::move(keloEmojiGridView_)) {
        grid->removeFromSuperview();
        if (keloEmojiScrollView_)
            keloEmojiScrollView_->setDocumentView(nullptr);
        grid->cleanUp();
    }
    if (auto grid = std::move(customEmojiGridView_)) {
        // Released with its manager, the picker leaves the source to it.
        KLCutomEmojiDataSrcMgr* source = destroying_ ? nullptr : customEmojiMgr()->customEmojiDataSrcMgr();
        // The source belongs to the custom emoji manager and outlives this grid, so it is told to
        // let go of the grid before the grid is cleaned up.
        if (source)
            source->attach2GridView(nullptr);
        grid->removeFromSuperview();
        if (customEmojiScrollView_)
            customEmojiScrollView_->setDocumentView(nullptr);
        grid->cleanUp();
    }
    if (auto sys = std::move(sysEmojiMgr_))
        sys->cleanUp();
    if (giphyEmojiGridView_)
        giphyEmojiGridView_->cleanUp();
    if (auto giphy = std::move(giphyMgr_))
        giphy->cleanUp();
    if (toolbar_)
        toolbar_->cleanUp();
    // The field's delegate is this controller, set in loadTexts.
    if (giphySearchField_)
        giphySearchField_->setDelegate(nullptr);
    if (contentView_) {
        contentView_->setController(nullptr);
        // A copy of the list is walked, because removeFromSuperview changes the content view's own
        // list during the loop.
        const std::vector<ns::Ref<ns::View>> subviews = contentView_->subviews();
        for (const auto& view : subviews)
            view->removeFromSuperview();
    }
}

// window_ is set before layout and loading start, so a nested call during either returns the same
// window and does not build a second one. Loading runs once per window.
ns::Window* KLChatEmojiWindowController::window()
{
    if (!window_) {
        window_ = ns::make<KLChatEmojiListWindow>(ns::Rect{0, 0, kWindowWidth, kWindowHeight}, this);
        contentView_ = ns::make<KLChatEmojiListView>(ns::Rect{0, 0, kWindowWidth, kWindowHeight});
        contentView_->setIdentifier("emojiPicker");
        // The arrow starts at the middle of the card until another position is set.
        contentView_->setAngleLocation(float(kWindowWidth / 2));
        contentView_->setController(this);
        window_->setContentView(contentView_);
        layoutWindow();
        windowDidLoad();
    }
    return window_.get();
}

// The card above the arrow band: the bar along its bottom, the pages above
// it. Pages 0 to 4 are made here; the system page is added at load.
void KLChatEmojiWindowController::layoutWindow()
{
    const double band = KLChatEmojiListView::kArrowBand;
    // What is left after the arrow band, the bar and a margin of 6. The tab view starts right
    // above the bar, so its top ends 6 points below the window's top edge.
    const double pageHeight = kWindowHeight - band - kToolbarHeight - 6;
    const ns::Rect page{0, 0, kWindowWidth, pageHeight};

    toolbar_ = KLChatEmojiToolbarView::create(ns::Rect{0, band, kWindowWidth, kToolbarHeight});
    toolbar_->setIdentifier("emojiToolbar");
    contentView_->addSubview(toolbar_);

    tabView_ = ns::make<ns::TabView>(ns::Rect{0, band + kToolbarHeight, kWindowWidth, pageHeight});
    // The tab view draws no tabs of its own, so switching pages is left to code such as
    // selectPage.
    tabView_->setTabViewType(ns::TabViewType::NoTabsNoBorder);
    tabView_->setIdentifier("emojiPages");
    contentView_->addSubview(tabView_);
    // Pages are appended, so the order of the calls below fixes the numbers selectPage takes.
    // Adding or moving one also shifts the system page, which is appended after them at load.
    auto addPage = [this, page](const char* identifier) {
        auto view = ns::make<ns::View>(page);
        view->setIdentifier(identifier);
        auto item = ns::make<ns::TabViewItem>(ns::Value(identifier));
        item->setView(view);
        tabView_->addTabViewItem(item);
        return view;
    };

    // 0: the built-in image emoji.
    auto builtIn = addPage("emojiBuiltInPage");
    keloEmojiScrollView_ = makePickerGridScrollView(ns::Rect{10, 4, kWindowWidth - 20, pageHeight - 8});
    builtIn->addSubview(keloEmojiScrollView_);

    // 1: saved emoji syncing.
    auto syncing = addPage("emojiSyncingPage");
    syncEmojiTip_ = makePickerLabel(ns::Rect{20, pageHeight / 2 + 4, kWindowWidth - 40, 18});
    syncEmojiTip_->setIdentifier("syncEmojiTip");
    syncing->addSubview(syncEmojiTip_);
    syncProgressIndicator_ = ns::make<ns::ProgressIndicator>(ns::Rect{70, pageHeight / 2 - 16, kWindowWidth - 140, 12});
    syncProgressIndicator_->setStyle(ns::ProgressIndicatorStyle::Bar);
    syncProgressIndicator_->setIndeterminate(false);
    syncProgressIndicator_->setMinValue(0);
    syncProgressIndicator_->setMaxValue(100);
    syncProgressIndicator_->setIdentifier("syncProgressIndicator");
    syncing->addSubview(syncProgressIndicator_);

    // 2: no saved emoji yet: how to save one and how to upload one.
    auto empty = addPage("emojiEmptyPage");
    // The four hints are placed downwards from here. The first title sits at top, its tip ends 6
    // points below it, the second title follows after a gap of 24, and the last tip after a gap of
    // 4.
    const double top = pageHeight / 2 + 70;
    customEmojiSaveLabel_ = makePickerLabel(ns::Rect{20, top, kWindowWidth - 40, 20});
    customEmojiSaveTip_ = makePickerLabel(ns::Rect{20, top - 40, kWindowWidth - 40, 34});
    // Two lines, since loadTexts puts a line break in this tip.
    customEmojiSaveTip_->setMaximumNumberOfLines(2);
    customEmojiUploadLabel_ = makePickerLabel(ns::Rect{20, top - 84, kWindowWidth - 40, 20});
    customEmojiUploadTip_ = makePickerLabel(ns::Rect{20, top - 106, kWindowWidth - 40, 18});
    const std::pair<ns::TextField*, const char*> hints[] = {
        {customEmojiSaveLabel_.get(), "customEmojiSaveLabel"},
        {customEmojiSaveTip_.get(), "customEmojiSaveTip"},
        {customEmojiUploadLabel_.get(), "customEmojiUploadLabel"},
        {customEmojiUploadTip_.get(), "customEmojiUploadTip"},
    };
    for (const auto& [label, identifier] : hints) {
        label->setIdentifier(identifier);
        // The table holds plain pointers and addSubview takes a counted reference, which protect
        // supplies.
        empty->addSubview(ns::protect(label));
    }

    // 3: the saved emoji.
    auto saved = addPage("emojiSavedPage");
    customEmojiScrollView_ = makePickerGridScrollView(ns::Rect{10, 4, kWindowWidth - 20, pageHeight - 8});
    saved->addSubview(customEmojiScrollView_);

    // 4: animated images: the search field over their grid, or an error.
    auto giphy = addPage("emojiGiphyPage");
    const double fieldHeight = 26;
    giphySearchField_ = ns::make<ns::SearchField>(ns::Rect{12, pageHeight - fieldHeight - 6, kWindowWidth - 24, fieldHeight});
    giphySearchField_->setIdentifier("giphySearchField");
    giphy->addSubview(giphySearchField_);
    // The grid's top is at 4 + pageHeight - 26 - 16 = pageHeight - 38 and the field's bottom at
    // pageHeight - 32, so 6 points separate them.
    const ns::Rect gridArea{6, 4, kWindowWidth - 12, pageHeight - fieldHeight - 16};
    giphyScrollView_ = makePickerGridScrollView(gridArea);
    giphyScrollView_->setIdentifier("giphyScrollView");
    giphy->addSubview(giphyScrollView_);
    giphyEmojiGridView_ = ns::make<KLCollectionView>(ns::Rect{0, 0, gridArea.size.width, gridArea.size.height});
    giphyEmojiGridView_->setIdentifier("giphyEmojiGridView");
    // Equal minimum and maximum sizes stop the grid from stretching its cells, here and in the
    // built-in grid.
    giphyEmojiGridView_->setMinItemSize(ns::Size{KLCollectionView::kGiphyCellWidth, KLCollectionView::kGiphyCellHeight});
    giphyEmojiGridView_->setMaxItemSize(ns::Size{KLCollectionView::kGiphyCellWidth, KLCollectionView::kGiphyCellHeight});
    giphyEmojiGridView_->setMaxNumberOfColumns(2);
    giphyEmojiGridView_->setSelectable(false);
    giphyScrollView_->setDocumentView(giphyEmojiGridView_);
    giphyErrorTextField_ = makePickerLabel(ns::Rect{20, gridArea.size.height / 2, kWindowWidth - 40, 36});
    giphyErrorTextField_->setMaximumNumberOfLines(2);
    giphyErrorTextField_->setFont(ns::Font::systemFont(13));
    giphyErrorTextField_->setTextColor(kl_color::klGrey());
    giphyErrorTextField_->setIdentifier("giphyErrorTextField");
    // The error text overlaps the grid's area, so one of the two is hidden at a time.
    // isGiphyNormalView reads these hidden flags as the page's state.
    giphyErrorTextField_->setHidden(true);
    giphy->addSubview(giphyErrorTextField_);
}

// Called once from window(), after layoutWindow has made the views that the loaders fill.
// loadSystemPage relies on the other five pages being there already, since its page number comes
// from being added last.
void KLChatEmojiWindowController::windowDidLoad()
{
    window_->setAutorecalculatesKeyViewLoop(true);
    loadTexts();
    loadBuiltInPage();
    loadCustomPage();
    loadSystemPage();
    loadGiphyPage();
    installMouseDownMonitor();
    updateGiphyView(kGiphyNormal);
}

void KLChatEmojiWindowController::loadTexts()
{
    const auto title = ns::Color::fromRGB255(57, 57, 77);
    stylePickerLabel(*customEmojiSaveLabel_, pickerLocalized("Save emojis from any chat"), ns::Font::boldSystemFont(15), title);
    // Four separately translated pieces are joined in a fixed order, giving: Right click any image
    // in a chat window, then on a new line: then choose "Add to emoji".
    const std::string tip = pickerLocalized("Right click any image in a chat window,") + "\n" + pickerLocalized("then choose") + " \""
                            + pickerLocalized("Add to emoji") + "\"";
    stylePickerLabel(*customEmojiSaveTip_, tip, ns::Font::systemFont(12), kl_color::klGrey());
    stylePickerLabel(*customEmojiUploadLabel_, pickerLocalized("Upload your own emoji"), ns::Font::boldSystemFont(15), title);
    stylePickerLabel(*customEmojiUploadTip_, pickerLocalized("Click the menu in the lower right corner"), ns::Font::systemFont(12),
               kl_color::klGrey());
    stylePickerLabel(*syncEmojiTip_, pickerLocalized("Syncing emojis..."), ns::Font::systemFont(11),
               ns::Color::fromRGB255(145, 145, 145));

    const std::string search = pickerLocalized("Search");
    // A text field cell gets a grey 13-point placeholder; with another kind of cell the plain
    // string is used.
    if (dynamic_cast<ns::TextFieldCell*>(giphySearchField_->cell())) {
        const ns::Dict attributes{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))},
                                  {ns::ForegroundColorAttributeName, ns::Value(kl_color::klGrey())}};
        giphySearchField_->setPlaceholderAttributedString(ns::make<ns::AttributedString>(search, attributes));
    } else {
        giphySearchField_->setPlaceholderString(search);
    }
    // Brings Return to controlTextViewDoCommandBySelector and edits to controlTextDidChange.
    giphySearchField_->setDelegate(this);
}

void KLChatEmojiWindowController::loadBuiltInPage()
{
    keloEmojiDataSrcMgr_ = ns::make<KLKeloEmojiDataSrcMgr>();
    const ns::Rect area = keloEmojiScrollView_->bounds();
    keloEmojiGridView_ = ns::make<KLCollectionView>(ns::Rect{0, 0, area.size.width, area.size.height});
    keloEmojiGridView_->setIdentifier("keloEmojiGridView");
    // The grid reports to the picker, which owns it: not retained both ways.
    keloEmojiGridView_->setGridDelegate(this);
    keloEmojiGridView_->setMinItemSize(ns::Size{52, 60});
    keloEmojiGridView_->setMaxItemSize(ns::Size{52, 60});
    // Five columns of 52 points take 260 points of the scroll view's width.
    keloEmojiGridView_->setMaxNumberOfColumns(5);
    keloEmojiGridView_->setSelectable(false);
    keloEmojiDataSrcMgr_->attach2GridView(keloEmojiGridView_.get());
    putPickerGridIntoScrollView(*keloEmojiScrollView_, keloEmojiGridView_);
    // Reloading comes last, once the cell size, the columns and the data source are in place.
    keloEmojiDataSrcMgr_->gridViewReloadAllItems();
}

void KLChatEmojiWindowController::loadSystemPage()
{
    // Without the emoji font no system page is added. hasSystemPage then returns false, and the
    // common button falls back to the built-in image page.
    if (!ns::Font::emojiFontExists(kEmojiFontSize))
        return;
    // The constructor makes this manager but cleanUp drops it, so a window first built after
    // cleanUp needs a new one.
    if (!sysEmojiMgr_)
        sysEmojiMgr_ = ns::make<KLSysEmojiMgr>();
    const ns::Rect bounds = tabView_->bounds();
    auto item = ns::make<ns::TabViewItem>(ns::Value("emojiSystemPage"));
    ns::Ref<ns::View> view = sysEmojiMgr_->getUnicodeEmojiView(bounds);
    view->setIdentifier("emojiSystemPage");
    item->setView(view);
    tabView_->addTabViewItem(item);
    sysEmojiMgr_->reloadSysEmojiData();
}

void KLChatEmojiWindowController::loadGiphyPage()
{
    // Nothing to do when the manager already serves this grid; going on would attach it and
    // request the default images again.
    if (giphyMgr_ && giphyMgr_->gridView() == giphyEmojiGridView_.get())
        return;
    KLGiphyMgr* giphy = giphyMgr();
    giphy->attach2GridView(giphyEmojiGridView_.get());
    giphyEmojiGridView_->setGridDelegate(this);
    giphyScrollView_->setScrollerStyle(ns::ScrollerStyle::Overlay);
    giphy->initDefaultHotEmojis();
}

void KLChatEmojiWindowController::installMouseDownMonitor()
{
    if (localMouseEventMonitor_)
        return;
    namespace mask = ns::EventMask;
    // The application keeps the handler, so it holds the picker weakly. A strong reference would
    // keep the picker alive for as long as the monitor is installed.
    const ns::Weak<KLChatEmojiWindowController> weak = ns::weakRef(this);
    localMouseEventMonitor_ = ns::Application::shared().addLocalMonitorForEvents(
        mask::LeftMouseDown | mask::RightMouseDown | mask::OtherMouseDown,
        [weak](ns::Ref<ns::Event> event) -> ns::Ref<ns::Event> {
            if (auto self = weak.lock(); self && event)
                self->handleMouseDownOutside(*event);
            // Returning the event lets it go on to its target, so the press that closes the picker
            // also does its normal work.
            return event;
        });
}

// Closes a visible picker on a press elsewhere in the application. Presses in the picker, in one
// of its child windows or on the composer's emoji button are left alone.
void KLChatEmojiWindowController::handleMouseDownOutside(const ns::Event& event)
{
    if (!isWindowVisible() || !isCanCloseEmojiWhenClickOutside_)
        return;
    ns::Window* target = event.window();
    if (target == window_.get())
        return;
    for (const auto& child : window_->childWindows())
        if (target == child.get())
            return;
    // The button handles its own click. Closing here first would mean that click finds the picker
    // already closed.
    if (chatInputViewCtrl_ && ns::pointInRect(event.locationOnScreen(), chatInputViewCtrl_->emojiButtonFrame()))
        return;
    close();
}

KLChatEmojiListView* KLChatEmojiWindowController::contentView()
{
    // contentView_ is made together with the window, so asking for the window first ensures it
    // exists.
    window();
    return contentView_.get();
}

bool KLChatEmojiWindowController::isWindowVisible() const
{
    // Unlike window(), this does not build the picker just to answer.
    return window_ && window_->isVisible();
}

// --- The composer -----------------------------------------------------------------------------

void KLChatEmojiWindowController::attached2ChatWindowController(KLChatsInputContainerViewCtrl* composer)
{
    // Held until close() or cleanUp() drops it, so the composer has to be given again for each
    // opening. Without one, addEmojiToComposer does nothing.
    chatInputViewCtrl_ = ns::protect(composer);
}

void KLChatEmojiWindowController::setChatInputViewCtrl(KLChatsInputContainerViewCtrl* composer)
{
    chatInputViewCtrl_ = ns::protect(composer);
}

void KLChatEmojiWindowController::setIsCustomEmojiEnabled(bool enabled, bool isE2ESession)
{
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // Saved emoji need the caller's consent, a helper adapter and that adapter reporting itself
    // available; if one is missing they are off.
    isCustomEmojiEnabled_ = enabled && helper && helper->isAsyncAvaiable();
    isE2ESession_ = isE2ESession;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // With no messenger adapter the option counts as on.
    const bool giphyOption = !messenger || messenger->isGiphyOptionEnabled();
    // Builds the picker if needed, because toolbar_ is null until then.
    window();
    // Animated images depend on saved emoji being enabled too. With both options on and
    // isE2ESession true, the bar gets true for saved emoji and false for animated images.
    toolbar_->setCustomEmojiBtnEnabled(isCustomEmojiEnabled_, !isE2ESession && isCustomEmojiEnabled_ && giphyOption);
}

// --- Showing and closing ----------------------------------------------------------------------

void KLChatEmojiWindowController::showAsChildWindow(ns::Window* parent)
{
    ns::Window* panel = window();
    // Already a child of this parent means it is already attached, so its page and edit mode are
    // left as they are.
    if (!parent || panel->parentWindow() == parent)
        return;
    auto protect = ns::protect(this);
    // The window is taken off its previous parent before it joins the new one.
    if (ns::Window* old = panel->parentWindow())
        old->removeChildWindow(panel);
    // Both kinds of automatic closing are switched back on for each new attachment, whatever the
    // last showing left behind.
    isCanCloseEmojiWhenExitWnd_ = true;
    isCanCloseEmojiWhenClickOutside_ = true;
    // Leaving edit mode re-selects the bar's page, which shows it here.
    toolbar_->updateEditMode(false);
    parent->addChildWindow(window_, ns::WindowOrderingMode::Above);
    panel->orderWindow(ns::WindowOrderingMode::Above, parent->windowNumber());
    // Key status is what brings Escape and typing in the search fields to this window.
    panel->makeKeyWindow();
    // The shadow of a transparent window follows what is drawn in it, so it is worked out again
    // now that the window is up.
    panel->invalidateShadow();
}

void KLChatEmojiWindowController::exitedView(ns::Object* /*sender*/)
{
    // A close already waiting is dropped first. At most one is pending, and each exit starts the
    // delay afresh.
    cancel2CloseEmojiWnd();
    if (!window_ || !isCanCloseEmojiWhenExitWnd_ || !isCanCloseEmojiWhenClickOutside_)
        return;
    // In edit mode or with the bar's menu open, the pointer may leave without ending the user's
    // work.
    if (toolbar_ && (toolbar_->isEditMode() || toolbar_->isMenuVisible()))
        return;
    // Checks where the pointer is now, in window coordinates, since an exit can be reported while
    // it is still over the content. The emoji button test below uses screen coordinates.
    if (ns::pointInRect(window_->mouseLocationOutsideOfEventStream(), contentView_->frame()))
        return;
    if (chatInputViewCtrl_
        && ns::pointInRect(ns::Application::shared().mouseLocation(), chatInputViewCtrl_->emojiButtonFrame()))
        return;
    for (const auto& child : window_->childWindows())
        if (child->isVisible())
            return;
    const ns::Weak<KLChatEmojiWindowController> weak = ns::weakRef(this);
    // cancel2CloseEmojiWnd finds this delayed call by its name, so the two strings must match. The
    // weak reference lets the picker go away before the delay ends.
    ns::perform(this, "closeEmojiWnd", kExitCloseDelay, [weak] {
        if (auto self = weak.lock())
            self->closeEmojiWnd();
    });
}

void KLChatEmojiWindowController::enteredView(ns::Object* /*sender*/)
{
    // Coming back within the delay keeps the picker open.
    cancel2CloseEmojiWnd();
}

void KLChatEmojiWindowController::cancel2CloseEmojiWnd()
{
    ns::cancelPerforms(this, "closeEmojiWnd");
}

void KLChatEmojiWindowController::close()
{
    // Callers may hold no reference of their own, and dropping the composer below could release
    // the last one.
    auto protect = ns::protect(this);
    // A close already due would otherwise take down the next opening.
    cancel2CloseEmojiWnd();
    if (window_) {
        if (ns::Window* parent = window_->parentWindow())
            parent->removeChildWindow(window_.get());
        for (const auto& child : window_->childWindows()) {
            window_->removeChildWindow(child.get());
            child->close();
        }
    }
    // From here on the composer is gone, which is why the click handlers deliver the emoji and
    // read the session ID before they call close().
    chatInputViewCtrl_.reset();
    if (!window_)
        return;
    window_->close();
    // A leftover search is cleared and the default images are requested, so the next opening does
    // not start with old results.
    if (giphySearchField_ && !giphySearchField_->stringValue().empty()) {
        giphySearchField_->setStringValue("");
        giphyMgr()->initDefaultHotEmojis();
    }
}

bool KLChatEmojiWindowController::isEditMode() const
{
    return toolbar_ && toolbar_->isEditMode();
}

// --- Bar commands -----------------------------------------------------------------------------

bool KLChatEmojiWindowController::hasSystemPage() const
{
    // The five pages made in layoutWindow are not enough for this to hold; the sixth must have
    // been added. The font is asked for again, so the built-in page takes over if it is no longer
    // found.
    return tabView_ && tabView_->numberOfTabViewItems() > kSystemPage && ns::Font::emojiFontExists(kEmojiFontSize);
}

// Takes the bar's button and menu tags. Edit (103) and Cancel (104) have no case here and fall to
// the default, which ignores them.
void KLChatEmojiWindowController::buttonClicked(int tag)
{
    window();
    auto protect = ns::protect(this);
    switch (tag) {
    case KLChatEmojiToolbarView::kCommonEmojiTag:
        if (hasSystemPage()) {
            selectPage(kSystemPage);
            if (sysEmojiMgr_) {
                sysEmojiMgr_->resetEmojiView();
                sysEmojiMgr_->makeSearchFiledFirstResponder();
            }
        } else {
            selectPage(kBuiltInPage);
        }
        break;
    case KLChatEmojiToolbarView::kSavedEmojiTag:
        // Saved emoji have separate syncing, empty and grid pages, so the choice is not a fixed
        // selectPage call.
        updateCustomEmojiTabViews();
        break;
    case KLChatEmojiToolbarView::kGiphyTag:
        selectPage(kGiphyPage);
        // An error left from an earlier search is cleared when the page is opened again.
        if (!isGiphyNormalView())
            updateGiphyView(kGiphyNormal);
        // A typed search keeps its results on return; the default images are requested just for an
        // empty field.
        if (giphySearchField_->stringValue().empty())
            giphyMgr()->initDefaultHotEmojis();
        break;
    case KLChatEmojiToolbarView::kDeleteSelectedTag:
        deleteSelectedCustomEmoji();
        break;
    case KLChatEmojiToolbarView::kUploadEmojiMenuTag:
        // The bar passes the saved tag on to this controller, so this method is entered again and
        // finishes the page change before addEmojiBtnClicked runs.
        if (selectedPage() == kBuiltInPage)
            toolbar_->setBtnSelectedWithTag(KLChatEmojiToolbarView::kSavedEmojiTag);
        addEmojiBtnClicked(nullptr);
        break;
    case KLChatEmojiToolbarView::kDeleteEmojiMenuTag:
        // The menu command removes nothing itself. It starts edit mode, and Delete Selected (105)
        // later acts on what was picked.
        toolbar_->updateEditMode(true);
        break;
    default:
        break;
    }
}

// --- Animated images --------------------------------------------------------------------------

bool KLChatEmojiWindowController::isGiphyNormalView() const
{
    // Also false before the views are made, so callers can use it without their own null checks.
    return giphyScrollView_ && !giphyScrollView_->isHidden() && giphyErrorTextField_ && giphyErrorTextField_->isHidden();
}

// The normal state shows the grid and returns at once. The error states pick a text and share the
// code at the end that swaps the grid for it. An unknown state leaves the page as it is.
void KLChatEmojiWindowController::updateGiphyView(unsigned state)
{
    if (!giphyScrollView_ || !giphyErrorTextField_)
        return;
    const char* error = nullptr;
    switch (state) {
    case kGiphyNormal:
        giphyErrorTextField_->setHidden(true);
        giphyScrollView_->setHidden(false);
        return;
    case kGiphyNoMatch:
        error = "LN_Giphy_No_Matched_23623";
        break;
    case kGiphyNetError:
        error = "LN_Giphy_Net_Error_23623";
        break;
    case kGiphyServerError:
        error = "LN_Giphy_Server_Error_23623";
        break;
    default:
        return;
    }
    giphyErrorTextField_->setStringValue(pickerLocalized(error));
    giphyErrorTextField_->setHidden(false);
    giphyScrollView_->setHidden(true);
}

bool KLChatEmojiWindowController::controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* /*textView*/,
                                                                     const std::string& selector)
{
    // A text field reports Return as the insertNewline: command. Other commands and other controls
    // are left to their default handling.
    if (control != giphySearchField_.get() || selector != "insertNewline:" || !giphyMgr_)
        return false;
    const std::string text = giphySearchField_->stringValue();
    if (text.empty())
        return false;
    auto protect = ns::protect(this);
    // An error on show is cleared once the manager accepts the search; if it returns false, the
    // page stays as it was.
    if (giphyMgr_->loadGiphyDataByString(text, kPickerGiphySearchCount) && !isGiphyNormalView())
        updateGiphyView(kGiphyNormal);
    // Return still does what it does in a search field.
    return false;
}

void KLChatEmojiWindowController::controlTextDidChange(const ns::Notification& notification)
{
    if (!giphySearchField_ || notification.object() != giphySearchField_.get())
        return;
    // Typing alone starts no search, as that waits for Return. Emptying the field acts at once and
    // brings back the default images.
    if (!giphySearchField_->stringValue().empty())
        return;
    if (!isGiphyNormalView())
        updateGiphyView(kGiphyNormal);
    giphyMgr()->initDefaultHotEmojis();
}

// --- Choosing ---------------------------------------------------------------------------------

void KLChatEmojiWindowController::addEmojiToComposer(const ns::Dict& emoji)
{
    // The local reference keeps the composer alive through the call, even if adding the emoji
    // leads to close(), which resets the member.
    if (auto composer = chatInputViewCtrl_)
        composer->addEmoji(emoji);
}

void KLChatEmojiWindowController::clickedUnicodeEmojiItem(const std::string& item)
{
    if (item.empty())
        return;
    auto protect = ns::protect(this);
    const ns::Value fromEdit(isFromEditView_);
    // Searching backwards from position 0 can match at the start alone, so this is a starts-with
    // test: "kl_a" passes and "a_kl_" does not.
    if (item.rfind(kPickerBuiltInEmojiPrefix, 0) == 0) {
        for (uint32_t i = 0; i < KLNewCommonAPI::kBuiltInEmojiCount; ++i) {
            const std::string name = KLNewCommonAPI::builtInEmojiImageName(i);
            // An index without an image name is skipped, so a gap in the table does not end the
            // search.
            if (name.empty() || name != item)
                continue;
            // If the image cannot be loaded nothing is added, yet the loop still ends and the
            // picker still closes.
            if (ns::Ref<ns::Image> image = KXBundleHelper::getImageByName(name))
                addEmojiToComposer(ns::Dict{{"image", ns::Value(image)},
                                            {"name", ns::Value(std::string(KLNewCommonAPI::builtInEmojiShortcode(i)))},
                                            {"index", ns::Value(int64_t(i))},
                                            {"isFromEdit", fromEdit}});
            break;
        }
    } else {
        addEmojiToComposer(
            ns::Dict{{"UnicodeEmoji", ns::Value(item)}, {"isFromUnicode", ns::Value(true)}, {"isFromEdit", fromEdit}});
    }
    close();
}

// The grid that reports the click decides the route: saved emoji and animated images are sent to
// the session by their managers, while built-in images go into the composer. The picker closes
// afterwards in each case, even when nothing was sent.
void KLChatEmojiWindowController::gridViewDidClickItem(KLCollectionView* grid, size_t index,
                                                       const std::string& itemString, KLEmojiItemData* itemData,
                                                       size_t /*section*/)
{
    auto protect = ns::protect(this);
    // Copied while the composer is still attached; empty when there is none.
    const std::string sessionId = chatInputViewCtrl_ ? chatInputViewCtrl_->sessionID() : std::string();
    // The null check matters because cleanUp leaves customEmojiGridView_ and keloEmojiGridView_
    // null, and a null grid would then compare equal to them.
    if (grid && grid == customEmojiGridView_.get()) {
        if (auto* custom = dynamic_cast<KLCustomEmojiItemData*>(itemData))
            customEmojiMgr()->sendEmoji(custom->stickerInfo(), sessionId);
    } else if (grid && grid == keloEmojiGridView_.get()) {
        // The item is found by its key string, while the index passed on is the grid's own. A key
        // that is not found adds nothing.
        KLCustomEmojiItemData* item = keloEmojiDataSrcMgr_ ? keloEmojiDataSrcMgr_->gridItemByKeyString(itemString) : nullptr;
        if (item)
            addEmojiToComposer(ns::Dict{{"image", ns::Value(ns::refOf(item->itemImage()))},
                                        {"name", ns::Value(item->tooltip())},
                                        {"index", ns::Value(int64_t(index))},
                                        {"isFromEdit", ns::Value(isFromEditView_)}});
    } else if (grid && grid == giphyEmojiGridView_.get()) {
        giphyMgr()->sendGiphyInSession(sessionId, itemString);
    }
    close();
}

// --- Pages ------------------------------------------------------------------------------------

int KLChatEmojiWindowController::selectedPage() const
{
    if (!tabView_)
        return -1;
    ns::TabViewItem* item = tabView_->selectedTabViewItem();
    // With no tab view or no selection the result is -1, which matches no page, so comparisons
    // such as the one in buttonClicked simply fail.
    return item ? int(tabView_->indexOfTabViewItem(item)) : -1;
}

void KLChatEmojiWindowController::selectPage(int page)
{
    // A page number out of range is ignored and the current page stays, for example when the
    // system page is asked for but was not added.
    if (tabView_ && page >= 0 && page < tabView_->numberOfTabViewItems())
        tabView_->selectTabViewItemAtIndex(page);
}
