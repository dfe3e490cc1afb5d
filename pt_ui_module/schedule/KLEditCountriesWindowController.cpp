/*
 * Runs a window for choosing dial-in countries, with a searchable table of available countries on
 * the left and the chosen ones on the right. A choice is held three times: as a flag on the
 * country item, as a code in the pending list curSelectedCountries_, and as a code in the
 * committed list inside countryContent_. Toggling a row changes the first two; Done copies the
 * pending list into the content and posts a notification, while Cancel rebuilds flags and pending
 * list from the content. The left table shows searchCountries_, the filtered part of the sorted
 * allCountries_, so the filter must run before that table reloads.
 */
#include "schedule/KLEditCountriesWindowController.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "main_window/PlatformExtensions.h"
#include "schedule/KLAvailableDialinCountryContent.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Box.h"
#include "ns/Button.h"
#include "ns/CharacterSet.h"
#include "ns/ClipView.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/TableColumn.h"
#include "ns/TextBoundary.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

constexpr double kWindowWidth = 520;
constexpr double kWindowHeight = 440;
constexpr double kListWidth = 230;
constexpr double kButtonMinWidth = 70;
constexpr double kUpdateSelectedViewDelay = 0.1;
// Names the delayed call. The cancel and the schedule in allCountriesViewBoundsDidChange must use
// the same name, or old calls would pile up instead of being replaced.
constexpr char kUpdateSelectedViewPerform[] = "updateSelectedView:";

std::string countriesLocalized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// The chooser's window: borderless like any alert window, yet key so the
// search field takes typing; Esc anywhere in it cancels.
class KLEditCountriesWindow : public ns::Window {
public:
    explicit KLEditCountriesWindow(ns::Rect contentRect) : ns::Window(contentRect, ns::WindowStyleMask::Borderless)
    {
        setClassName("KLEditCountriesWindow");
        // The controller holds the window by reference, so closing must not release it a second
        // time.
        setReleasedWhenClosed(false);
    }
    bool canBecomeKeyWindow() const override { return true; }
    // Right after make: Esc becomes the handler.
    void init(std::function<void()> cancelHandler)
    {
        registerAction("cancelOperation:", [handler = std::move(cancelHandler)](const ns::Value&) {
            if (handler)
                handler();
        });
    }
};

// With no border, title or content margins, the content view fills the whole frame, so the fixed
// coordinates given to subviews count from the corner of the box itself.
ns::Ref<ns::Box> plainBox(ns::Rect frame, const char* identifier)
{
    auto box = ns::make<ns::Box>(frame);
    box->setIdentifier(identifier);
    box->setBoxType(ns::BoxType::Custom);
    box->setBorderType(ns::BorderType::NoBorder);
    box->setTitlePosition(ns::TitlePosition::NoTitle);
    box->setContentViewMargins(ns::Size(0, 0));
    box->setTransparent(true);
    return box;
}

ns::Ref<ns::TextField> plainLabel(ns::Rect frame, const char* identifier)
{
    auto label = ns::TextField::labelWithString("");
    label->setIdentifier(identifier);
    label->setFrame(frame);
    return label;
}

} // namespace

KLEditCountriesWindowController::KLEditCountriesWindowController() = default;

// The tables, the scroll view and the search field may outlive the controller if something else
// still holds them, so each link back to it is cut here. Observers and delayed calls go first, as
// their handlers use this object.
KLEditCountriesWindowController::~KLEditCountriesWindowController()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
    if (allCountriesView_) {
        allCountriesView_->setDataSource(nullptr);
        allCountriesView_->setDelegate(nullptr);
    }
    if (selectedCountriesView_) {
        selectedCountriesView_->setDataSource(nullptr);
        selectedCountriesView_->setDelegate(nullptr);
    }
    if (allCountriesScrollView_)
        allCountriesScrollView_->cleanUp();
    if (searchField_)
        searchField_->setDelegate(nullptr);
}

void KLEditCountriesWindowController::init()
{
    // The third argument limits the observer to notices posted with this controller as their
    // object, so another open chooser does not change this list.
    ns::NotificationCenter::defaultCenter().addObserver(
        this, kNoti_Schedule_SelectedCountriesViewChange, this,
        [this](const ns::Notification& notification) { selectedCountriesViewChanged(notification); });
}

// Empties the controller without destroying it. Data sources and delegates are cut first, so the
// tables stop asking for rows before the lists behind them are cleared. Observers and delayed
// calls are left in place until the destructor.
void KLEditCountriesWindowController::cleanup()
{
    if (allCountriesView_) {
        allCountriesView_->setDataSource(nullptr);
        allCountriesView_->setDelegate(nullptr);
    }
    if (selectedCountriesView_) {
        selectedCountriesView_->setDataSource(nullptr);
        selectedCountriesView_->setDelegate(nullptr);
    }
    if (allCountriesScrollView_)
        allCountriesScrollView_->cleanUp();
    if (searchField_) {
        searchField_->setDelegate(nullptr);
        searchField_->setActionHandler(nullptr);
    }
    // The content object itself is kept, only emptied, so code that tests countryContent_ for null
    // still finds one afterwards.
    if (countryContent_)
        countryContent_->clear();
    allCountries_.clear();
    searchCountries_.clear();
    curSelectedCountries_.clear();
}

// --- Content ------------------------------------------------------------------------------

void KLEditCountriesWindowController::initializeItems()
{
    // Loading comes first because the refresh filters allCountries_ and reads the toll-free
    // settings from the content. Before the window is loaded the refresh returns at once, and
    // windowDidLoad then does it.
    initCountriesWithProfile();
    refreshUIItems();
}

// Replaces the content with the profile's and rebuilds the sorted list, the flags and the pending
// codes from it. With no profile it returns early and leaves the present state untouched.
// searchCountries_ still holds the former items afterwards, until refreshUIItems filters again.
void KLEditCountriesWindowController::initCountriesWithProfile()
{
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    if (!profile)
        return;
    if (countryContent_)
        countryContent_->clear();
    countryContent_ = profile->getAvailableDialinCountry();
    allCountries_.clear();
    if (countryContent_) {
        for (const auto& item : countryContent_->allCountries()) {
            // Null items are dropped here, so allCountries_ and the search results drawn from it
            // can be used without null checks. Loops over countryContent_->allCountries() still
            // need them.
            if (!item)
                continue;
            // The display name is written into the shared item before sorting, since the sort and
            // the search both read it.
            item->setCountryName(replaceCountryName(item->countryCode()));
            allCountries_.push_back(item);
        }
    }
    // Stable, so that equal names keep the core's order.
    std::stable_sort(allCountries_.begin(), allCountries_.end(), [](const auto& a, const auto& b) {
        // Strictly "comes before": equal names must give false here, or the comparator would break
        // the ordering that std::stable_sort requires.
        return ns::str::compare(a->countryName(), b->countryName(), ns::str::CaseInsensitive) ==
               ns::OrderedAscending;
    });
    resetAllCountriesArraySelectedFlag();
    initCurSelectedCountriesArray();
}

// Takes over the settings and the chosen codes from another content value, but not its country
// list: the items already loaded stay. Unsaved choices are lost, because the pending list and the
// flags are both rebuilt from the new codes. Does nothing when either content is missing.
void KLEditCountriesWindowController::updateCountriesContent(const KLAvailableDialinCountryContent* content)
{
    if (!content || !countryContent_)
        return;
    countryContent_->setHash(content->hashText());
    countryContent_->setIncludeTollfree(content->includeTollfree());
    countryContent_->setEnableShowIncludeTollfree(content->enableShowIncludeTollfree());
    // A copy first: the given value may be this one.
    std::vector<std::string> codes = content->selectedCountries();
    countryContent_->selectedCountries() = std::move(codes);
    initCurSelectedCountriesArray();
    resetAllCountriesArraySelectedFlag();
    refreshUIItems();
}

// Gives the name to show for a country code. Three codes take their names from fixed localized
// strings and the rest from the helper. When the helper is missing or knows no name, the code
// itself is returned, so a row still has some text.
std::string KLEditCountriesWindowController::replaceCountryName(const std::string& code) const
{
    if (code == "HK")
        return countriesLocalized(kLN_CountryName_HongKong);
    if (code == "MO")
        return countriesLocalized(kLN_CountryName_Macau);
    if (code == "TW")
        return countriesLocalized(kLN_CountryName_TaiWan);
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    if (!util)
        return code;
    return util->getCountryNameByCode(code).value_or(code);
}

// Sets each item's flag from the committed codes, not from the pending list, which is why Cancel
// can use it to undo toggles. Items are shared with allCountries_ and searchCountries_, so the
// change shows there too once the rows are redrawn.
void KLEditCountriesWindowController::resetAllCountriesArraySelectedFlag()
{
    if (!countryContent_)
        return;
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    const std::vector<std::string>& chosen = countryContent_->selectedCountries();
    for (const auto& item : countryContent_->allCountries()) {
        if (!item)
            continue;
        // Without the helper a plain exact search of the codes stands in for its comparison.
        const bool selected = util ? util->isExistedInAnotherList(item->countryCode(), chosen)
                                   : std::find(chosen.begin(), chosen.end(), item->countryCode()) != chosen.end();
        item->setSelected(selected);
    }
}

// Clearing first means that with no content the pending list ends up empty rather than stale.
void KLEditCountriesWindowController::initCurSelectedCountriesArray()
{
    curSelectedCountries_.clear();
    if (countryContent_)
        curSelectedCountries_ = countryContent_->selectedCountries();
}

// Adds or removes one code in the pending list. Repeating the same change has no effect, so it
// does no harm if one toggle is reported twice. New codes go at the end: with US and FR pending,
// adding DE gives US, FR, DE, which is also the row order of the right-hand table.
void KLEditCountriesWindowController::updateCurSelectedCountriesArrayWithCode(const std::string& code, bool selected)
{
    const bool present = std::find(curSelectedCountries_.begin(), curSelectedCountries_.end(), code) !=
                         curSelectedCountries_.end();
    if (selected && !present) {
        curSelectedCountries_.push_back(code);
        return;
    }
    if (!selected && present)
        curSelectedCountries_.erase(std::remove(curSelectedCountries_.begin(), curSelectedCountries_.end(), code),
                                    curSelectedCountries_.end());
}

// Done needs at least one flagged country; with none, the button is disabled and the warning is
// shown. The count covers the whole country list, so a choice hidden by the current search still
// counts. It reads item flags rather than pending codes, so a pending code with no matching item
// does not enable Done.
void KLEditCountriesWindowController::checkDoneButtonStatus()
{
    long chosen = 0;
    if (countryContent_) {
        for (const auto& item : countryContent_->allCountries())
            chosen += item && item->selected() ? 1 : 0;
    }
    if (doneBtn_)
        doneBtn_->setEnabled(chosen >= 1);
    showErrorForNoSelected(chosen == 0);
}

void KLEditCountriesWindowController::showErrorForNoSelected(bool show)
{
    if (errorForNoSelectedField_)
        errorForNoSelectedField_->setHidden(!show);
}

// Commits the pending state. The content is written before the notification is posted, so that
// observers reading it see the new choice. The notification carries no data of its own.
void KLEditCountriesWindowController::applyUISettings()
{
    if (countryContent_) {
        // The checkbox has no handler that stores its state, so a change to it is lost unless it
        // is read here. On Cancel, refreshUIItems sets it back from the content.
        if (includeTollfreeNumberBtn_)
            countryContent_->setIncludeTollfree(includeTollfreeNumberBtn_->state() == ns::ControlStateValue::On);
        countryContent_->selectedCountries() = curSelectedCountries_;
    }
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_Schedule_SelectedCountriesChanged);
}

// --- Window -------------------------------------------------------------------------------

void KLEditCountriesWindowController::manualLoadWindow()
{
    // Builds the views in code with fixed frames. Titles, colours and fonts are left to
    // windowDidLoad.
    auto window = ns::make<KLEditCountriesWindow>(ns::Rect(0, 0, kWindowWidth, kWindowHeight));
    ns::View* content = window->contentView();

    // The two boxes split the height of 440: the button strip takes the lowest 44 and the main box
    // the 396 above it.
    mainBox_ = plainBox(ns::Rect(0, 44, kWindowWidth, kWindowHeight - 44), "mainBox");
    bottomBox_ = plainBox(ns::Rect(0, 0, kWindowWidth, 44), "bottomBox");
    content->addSubview(mainBox_);
    content->addSubview(bottomBox_);
    ns::View* main = mainBox_->contentView();

    headTitleField_ = plainLabel(ns::Rect(20, 360, 480, 22), "headTitleField");
    headDesField_ = plainLabel(ns::Rect(20, 336, 480, 18), "headDesField");
    searchField_ = ns::make<ns::SearchField>(ns::Rect(20, 300, kListWidth, 24));
    searchField_->setIdentifier("searchField");
    searchField_->setDelegate(this);

    allCountriesView_ = ns::make<KLEditCountryTableView>(ns::Rect(0, 0, kListWidth, 0));
    allCountriesView_->setIdentifier("allCountriesView");
    auto countriesColumn = ns::make<ns::TableColumn>("countries");
    countriesColumn->setWidth(kListWidth);
    allCountriesView_->addTableColumn(countriesColumn);
    allCountriesScrollView_ = ns::make<KLEditCountryScrollView>(ns::Rect(20, 60, kListWidth, 232));
    allCountriesScrollView_->setIdentifier("allCountriesScrollView");
    allCountriesScrollView_->setDocumentView(allCountriesView_);

    // The area spans 60 to 324, so its top lines up with the top of the search field (300 + 24).
    // Its right edge is at 270 + 230 = 500, leaving the same margin of 20 as on the left.
    selectedAreaBox_ = plainBox(ns::Rect(270, 60, kListWidth, 264), "selectedAreaBox");
    displaySelectedLabel_ = plainLabel(ns::Rect(0, 240, kListWidth, 18), "displaySelectedLabel");
    selectedCountriesView_ = ns::make<ns::TableView>(ns::Rect(0, 0, kListWidth, 0));
    selectedCountriesView_->setIdentifier("selectedCountriesView");
    auto selectedColumn = ns::make<ns::TableColumn>("selected");
    selectedColumn->setWidth(kListWidth);
    selectedCountriesView_->addTableColumn(selectedColumn);
    auto selectedScroll = ns::make<ns::ScrollView>(ns::Rect(0, 0, kListWidth, 232));
    selectedScroll->setDocumentView(selectedCountriesView_);
    selectedAreaBox_->contentView()->addSubview(displaySelectedLabel_);
    selectedAreaBox_->contentView()->addSubview(selectedScroll);

    // Handlers hold the controller weakly, because the window and its buttons belong to it and a
    // strong capture would form a cycle. The raw this pointer is used only after the lock
    // succeeds, and the locked reference keeps the controller alive while the click is handled.
    auto weak = ns::Weak<ns::Object>(weak_from_this());
    includeTollfreeNumberBtn_ = ns::Button::checkboxWithTitle("", {});
    includeTollfreeNumberBtn_->setIdentifier("includeTollfreeNumberBtn");
    includeTollfreeNumberBtn_->setFrame(ns::Rect(20, 30, 300, 18));
    errorForNoSelectedField_ = plainLabel(ns::Rect(20, 8, 480, 16), "errorForNoSelectedField");

    for (const auto& view : std::initializer_list<ns::Ref<ns::View>>{
             headTitleField_, headDesField_, searchField_, allCountriesScrollView_, selectedAreaBox_,
             includeTollfreeNumberBtn_, errorForNoSelectedField_})
        main->addSubview(view);

    cancelBtn_ = ns::make<KLButton>(ns::Rect(330, 10, 80, 24));
    cancelBtn_->setIdentifier("cancelBtn");
    cancelBtn_->setActionHandler([weak, this](ns::Object* sender) {
        if (auto alive = weak.lock())
            clickCancelButton(sender);
    });
    doneBtn_ = ns::make<KLButton>(ns::Rect(420, 10, 80, 24));
    doneBtn_->setIdentifier("doneBtn");
    doneBtn_->setActionHandler([weak, this](ns::Object* sender) {
        if (auto alive = weak.lock())
            clickDoneButton(sender);
    });
    bottomBox_->contentView()->addSubview(cancelBtn_);
    bottomBox_->contentView()->addSubview(doneBtn_);

    // Esc takes the same path as the Cancel button, so pending changes are undone before the
    // window closes.
    window->init([weak, this]() {
        if (auto alive = weak.lock())
            clickCancelButton(nullptr);
    });
    // One controller serves both tables, so the data source and delegate methods tell them apart
    // by comparing pointers with the two members. Both members must be set before this point.
    allCountriesView_->setDataSource(this);
    allCountriesView_->setDelegate(this);
    selectedCountriesView_->setDataSource(this);
    selectedCountriesView_->setDelegate(this);
    allCountriesScrollView_->setHoverDelegate(this);
    // Called by hand, since the views are made here and no nib is loaded that would trigger it.
    awakeFromNib();
    setWindow(window);
}

void KLEditCountriesWindowController::awakeFromNib()
{
    if (allCountriesView_)
        allCountriesView_->setAccessibilityLabel(countriesLocalized("LN_Accessibility_Country_List_61736"));
    if (selectedCountriesView_)
        selectedCountriesView_->setAccessibilityLabel(
            countriesLocalized("LN_Accessibility_Selected_Countries_List_61736"));
}

// Fills in texts, colours and handlers once the window exists. The order matters: titles are set
// before the buttons are fitted to them, and the buttons are fitted before rearrangeOptions places
// them.
void KLEditCountriesWindowController::windowDidLoad()
{
    ns::Window* window = KLWindowMgr::window();
    if (!window)
        return;
    headTitleField_->setStringValue(countriesLocalized("LN_Schedule_EditCountries_Select_Dialincountry_16058"));
    const std::string description =
        countriesLocalized("LN_Schedule_EditCountries_Select_Dialincountry_Description_16058");
    headDesField_->setStringValue(description);
    headDesField_->setToolTip(description);
    displaySelectedLabel_->setStringValue(
        countriesLocalized("LN_Schedule_EditCountries_Selected_Countries_Label_16058"));
    includeTollfreeNumberBtn_->setTitle(
        countriesLocalized("LN_Schedule_EditCountries_Include_Tollfree_Number_16058"));
    errorForNoSelectedField_->setStringValue(
        countriesLocalized("LN_Schedule_EditCountries_No_Selected_Country_Warning_16058"));
    cancelBtn_->setTitle(countriesLocalized("Cancel"));
    doneBtn_->setTitle(countriesLocalized("Done"));

    window->setBackgroundColor(klBackgroundColor());
    // Style 0 is the primary (filled) button, style 1 the secondary (outlined) one.
    cancelBtn_->setButtonStyle(1);
    cancelBtn_->setCornerRadius(6);
    cancelBtn_->setBorder(klContentDesTextColor(), 1);
    cancelBtn_->setTitleColor(klPriTextColor());
    doneBtn_->setButtonStyle(0);
    doneBtn_->setCornerRadius(6);
    doneBtn_->setBackgroundColor(klBtnPriNormalBgColor());
    doneBtn_->setTitleColor(klBtnPriNormalTitleColor());
    doneBtn_->setDisableBackgroundColor(klContentDesTextColor());
    selectedCountriesView_->setBackgroundColor(klBackgroundColor());
    headTitleField_->setFont(ns::Font::boldSystemFont(16));
    headTitleField_->setTextColor(klPriTextColor());
    headTitleField_->sizeToFit();
    headDesField_->setFont(ns::Font::systemFont(12));
    headDesField_->setTextColor(klContentDesTextColor());
    displaySelectedLabel_->setTextColor(klPriTextColor());
    displaySelectedLabel_->sizeToFit();
    allCountriesView_->setIntercellSpacing(ns::Size(0, 0));

    auto weak = ns::Weak<ns::Object>(weak_from_this());
    // Gives the list the same keyboard actions as the search field: toggle the highlighted row,
    // move down, move up. Returning false leaves the key to its normal handling.
    allCountriesScrollView_->setKeyDownIntercept([weak, this](ns::Event& event) {
        if (!weak.lock())
            return false;
        switch (event.keyCode()) {
        case 49:
        case 36:
            return changeCheckStatusOnSelectedCell();
        case 125:
            return selectNextCellOfSearchResult();
        case 126:
            return selectPreviewCellOfSearchResult();
        default:
            return false;
        }
    });
    searchField_->cell()->setFocusRingType(ns::FocusRingType::None);
    searchField_->setPlaceholderAttributedString(ext::creatTailBreakModePlaceholderStringWithString(
        countriesLocalized("LN_Schedule_EditCountries_Search_For_Country_16058"), 13));
    // Only a starting state; refreshUIItems below ends in checkDoneButtonStatus, which shows or
    // hides the warning to match the flags.
    errorForNoSelectedField_->setHidden(true);
    includeTollfreeNumberBtn_->sizeToFit();
    // Localized titles differ in length, so each button grows with its text but keeps a width of
    // at least 70.
    cancelBtn_->widthToFitWithMinWidth(kButtonMinWidth, 0);
    doneBtn_->widthToFitWithMinWidth(kButtonMinWidth, 0);

    if (ns::ClipView* clip = allCountriesScrollView_->contentView()) {
        // A clip view reports scrolling only when told to, so without this line the observer below
        // would hear nothing.
        clip->setPostsBoundsChangedNotifications(true);
        ns::NotificationCenter::defaultCenter().addObserver(
            this, ns::ViewBoundsDidChangeNotification, clip,
            [this](const ns::Notification& notification) { allCountriesViewBoundsDidChange(notification); });
    }
    refreshUIItems();
    rearrangeOptions();
}

// Lines the buttons up from the right edge, Done first because Cancel is placed relative to it. In
// a strip 520 wide, with Done 80 and Cancel 70 wide, Done starts at 520 - 80 - 30 = 410 and Cancel
// at 410 - 70 - 5 = 335.
void KLEditCountriesWindowController::rearrangeOptions()
{
    if (!doneBtn_ || !cancelBtn_ || !doneBtn_->superview())
        return;
    const double width = doneBtn_->superview()->frame().size.width;
    ns::Rect done = doneBtn_->frame();
    done.origin.x = width - done.size.width - 30;
    doneBtn_->setFrame(done);
    ns::Rect cancel = cancelBtn_->frame();
    cancel.origin.x = done.origin.x - cancel.size.width - 5;
    cancelBtn_->setFrame(cancel);
}

// --- Done, Cancel, refresh ------------------------------------------------------------------

void KLEditCountriesWindowController::dismissWindow()
{
    if (!isWindowLoaded())
        return;
    ns::Window* window = KLWindowMgr::window();
    // The parent is read and held before the window is detached, because that link is gone
    // afterwards and the parent is still needed at the end.
    ns::Ref<ns::Window> parent = window->parentWindow() ? ns::protect(window->parentWindow()) : nullptr;
    // An invisible host that shows this window as its alert is told to let go of it; any other
    // parent simply drops it as a child window. Both happen before the close.
    if (auto* host = dynamic_cast<KLInvisiblePlainWindow*>(parent.get()); host && host->alertWindow() == window)
        host->setAlertWindow(nullptr);
    else if (parent)
        parent->removeChildWindow(window);
    window->close();
    // As after a sheet, the window it covered takes the keys again.
    if (parent && parent->isVisible())
        parent->makeKeyWindow();
}

// The extra reference keeps the controller alive to the end, since an observer of the posted
// notification may drop its own. Choices are committed before the window goes.
void KLEditCountriesWindowController::clickDoneButton(ns::Object*)
{
    auto protect = ns::protect(this);
    applyUISettings();
    dismissWindow();
}

// Undoes everything since the last commit: the pending list and the flags are rebuilt from the
// content, and the refresh then resets the search text, the checkbox and both tables. The
// controller can thus be shown again without leftovers.
void KLEditCountriesWindowController::clickCancelButton(ns::Object*)
{
    auto protect = ns::protect(this);
    initCurSelectedCountriesArray();
    resetAllCountriesArraySelectedFlag();
    showErrorForNoSelected(false);
    refreshUIItems();
    dismissWindow();
}

// Brings the whole window in line with the content and the pending list. The empty search must run
// before the tables reload, as it fills the rows of the left one. Scrolling comes after the
// reload, because it depends on the table's new height. Does nothing until the window is loaded.
void KLEditCountriesWindowController::refreshUIItems()
{
    if (!isWindowLoaded())
        return;
    searchField_->setStringValue("");
    calculateSearchResultForString("");
    const bool offerTollfree = countryContent_ && countryContent_->enableShowIncludeTollfree();
    includeTollfreeNumberBtn_->setHidden(!offerTollfree);
    includeTollfreeNumberBtn_->setState(countryContent_ && countryContent_->includeTollfree()
                                            ? ns::ControlStateValue::On
                                            : ns::ControlStateValue::Off);
    reloadAllCountries();
    selectedCountriesView_->reloadData();
    scrollToBeginning();
    checkDoneButtonStatus();
}

void KLEditCountriesWindowController::reloadAllCountries()
{
    // The rows are remade; the highlight follows the items' flags.
    if (allCountriesView_)
        allCountriesView_->reloadData();
}

// Shows the first rows of the left table. A table that fits its clip view needs no scrolling.
void KLEditCountriesWindowController::scrollToBeginning()
{
    ns::ClipView* clip = allCountriesScrollView_ ? allCountriesScrollView_->contentView() : nullptr;
    if (!clip)
        return;
    const double tableHeight = allCountriesView_->frame().size.height;
    const double clipHeight = clip->bounds().size.height;
    if (tableHeight <= clipHeight)
        return;
    // In a flipped view the top is y = 0. Otherwise y grows upwards and the top rows lie at the
    // far end: a table 600 high in a clip 232 high must scroll to 600 - 232 = 368.
    clip->scrollToPoint(ns::Point(0, clip->isFlipped() ? 0 : tableHeight - clipHeight));
    allCountriesScrollView_->reflectScrolledClipView(clip);
}

// --- Search -----------------------------------------------------------------------------------

void KLEditCountriesWindowController::calculateSearchResultForString(const std::string& text)
{
    // Marks are taken off the old results before the list is cleared; an item that drops out of
    // the results would otherwise keep its mark and appear highlighted when it returns.
    for (const auto& item : searchCountries_)
        item->setIsEntered(false);
    searchCountries_.clear();
    const std::string needle = ns::str::lowercase(text);
    for (const auto& item : allCountries_) {
        // Matches the text anywhere in the name, ignoring case, and an empty text matches all.
        // Results keep the sorted order of allCountries_.
        if (needle.empty() || ns::str::contains(ns::str::lowercase(item->countryName()), needle))
            searchCountries_.push_back(item);
    }
    // The highlight is held twice, as a row number in the table and as a mark on the item, and
    // both must name the same row. The first result gets it, so that Return can toggle it at once;
    // with no results the row is -1.
    if (allCountriesView_)
        allCountriesView_->setEnteredRow(searchCountries_.empty() ? -1 : 0);
    if (!searchCountries_.empty())
        searchCountries_.front()->setIsEntered(true);
}

// Looks at the marks on the current results, not at the table's row number.
bool KLEditCountriesWindowController::hasItemEntered() const
{
    return std::any_of(searchCountries_.begin(), searchCountries_.end(),
                       [](const auto& item) { return item->isEntered(); });
}

void KLEditCountriesWindowController::controlTextDidChange(const ns::Notification& notification)
{
    if (!searchField_ || notification.object() != searchField_.get())
        return;
    auto protect = ns::protect(this);
    std::string text = searchField_->stringValue();
    // The limit counts UTF-16 units, so a character outside the basic plane uses two. The text is
    // longer than the limit here, so the limit plus one is still a valid position to look back
    // from.
    if (ns::str::utf16Length(text) > kMaxSearchLength) {
        // Cut on a character boundary: half a surrogate pair or a base
        // without its marks would leave a broken character behind.
        const std::u16string units = ns::str::toUtf16(text);
        text = ns::str::fromUtf16(
            std::u16string_view(units).substr(0, ns::text_boundary::previousCharacter(units, kMaxSearchLength + 1)));
        searchField_->setStringValue(text);
    }
    // A space typed into the field toggles the highlighted row instead of
    // searching: leading white space is dropped, and a trailing one after a
    // search toggles the row and is dropped too.
    const ns::CharacterSet& blanks = ns::CharacterSet::whitespaceAndNewline();
    // Each pass strips one leading blank or decides what a trailing one means. With a row
    // highlighted, "fr " puts "fr" back in the field and toggles that row; a lone space empties
    // the field and toggles too. Both return without a new search, so rows and highlight stay put.
    // With no row highlighted, "xyz " leaves the loop and is searched as typed.
    while (!text.empty()) {
        const char16_t first = ns::str::characterAt(text, 0);
        if (blanks.contains(first)) {
            text = ns::str::substringFrom(text, 1);
            searchField_->setStringValue(text);
            if (text.empty()) {
                changeCheckStatusOnSelectedCell();
                return;
            }
            continue;
        }
        const size_t length = ns::str::utf16Length(text);
        if (length >= 2 && blanks.contains(ns::str::characterAt(text, length - 1)) && hasItemEntered()) {
            searchField_->setStringValue(ns::str::substringTo(text, length - 1));
            changeCheckStatusOnSelectedCell();
            return;
        }
        break;
    }
    calculateSearchResultForString(text);
    reloadAllCountries();
}

// Turns editing commands into list actions; true means the command is used up and the text view
// must not act on it.
bool KLEditCountriesWindowController::controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView*,
                                                                         const std::string& selector)
{
    auto protect = ns::protect(this);
    const bool fromSearch = searchField_ && control == searchField_.get();
    if (selector == "cancelOperation:") {
        // Esc works in two steps: with text in the search field it only clears the search, and
        // with an empty field it cancels the window.
        if (fromSearch && !searchField_->stringValue().empty()) {
            searchField_->setStringValue("");
            calculateSearchResultForString("");
            reloadAllCountries();
            return true;
        }
        clickCancelButton(nullptr);
        return true;
    }
    if (!fromSearch)
        return false;
    if (selector == "insertNewline:")
        return changeCheckStatusOnSelectedCell();
    if (selector == "moveDown:")
        return selectNextCellOfSearchResult();
    if (selector == "moveUp:")
        return selectPreviewCellOfSearchResult();
    return false;
}

// --- Selection ----------------------------------------------------------------------------------

void KLEditCountriesWindowController::selectedCountriesViewChanged(const ns::Notification& notification)
{
    // Handles a change made in a row, which arrives as a country code and its new state. The
    // item's flag must already have that state when the notice comes, as the check below compares
    // the two. Only the pending list and the views that depend on it are updated here.
    const ns::Value& code = notification[kSelectedCountriesViewChangeCodeKey];
    if (!code.isString() || !countryContent_)
        return;
    const bool selected = notification[kSelectedCountriesViewChangeSelectedKey].toBool();
    // Only this chooser's rows are heard; the item must still agree, so a
    // notice that no longer matches the list changes nothing.
    const auto& items = countryContent_->allCountries();
    const bool ours = std::any_of(items.begin(), items.end(), [&](const auto& item) {
        return item && item->countryCode() == code.toString() && item->selected() == selected;
    });
    if (!ours)
        return;
    updateCurSelectedCountriesArrayWithCode(code.toString(), selected);
    if (selectedCountriesView_)
        selectedCountriesView_->reloadData();
    checkDoneButtonStatus();
}

// Toggles the highlighted row from the keyboard. False means there was no usable row.
bool KLEditCountriesWindowController::changeCheckStatusOnSelectedCell()
{
    if (!allCountriesView_)
        return false;
    const int64_t row = allCountriesView_->enteredRow();
    // The row is checked against both the table and the results, because the results can change
    // before the table reloads and the two counts may then differ.
    if (row < 0 || row >= allCountriesView_->numberOfRows() || row >= static_cast<int64_t>(searchCountries_.size()))
        return false;
    KLCountryListItemInfo* item = searchCountries_[size_t(row)].get();
    item->setSelected(!item->selected());
    updateCurSelectedCountriesArrayWithCode(item->countryCode(), item->selected());
    selectedCountriesView_->reloadData();
    // Only the toggled row is redrawn, which leaves the scroll position and the other rows alone.
    allCountriesView_->reloadDataForRowIndexes(ns::IndexSet(size_t(row)), ns::IndexSet(size_t(0)));
    checkDoneButtonStatus();
    return true;
}

// Moves the highlight to a row and scrolls it into view. The row's view is looked up first, so a
// row without a fitting view changes nothing and gives false.
bool KLEditCountriesWindowController::enterRow(long row)
{
    auto* view = dynamic_cast<KLEditCountryListBaseView*>(allCountriesView_->viewAtColumn(0, row, false));
    if (!view)
        return false;
    allCountriesView_->scrollRowToVisible(row);
    allCountriesView_->setEnteredRow(row);
    view->enteredView();
    return true;
}

// Stops at the last row and still returns true, so the key does not fall through to the text
// field. With nothing highlighted the row is -1 and the first row is next; with no results, -1 + 1
// equals the size 0 and nothing moves.
bool KLEditCountriesWindowController::selectNextCellOfSearchResult()
{
    if (!allCountriesView_)
        return false;
    const int64_t row = allCountriesView_->enteredRow();
    if (row + 1 == static_cast<int64_t>(searchCountries_.size()))
        return true;
    return enterRow(long(row + 1));
}

// Stops at the first row. With nothing highlighted it starts from the end: for 5 results, -1
// becomes 5 and row 4 is entered.
bool KLEditCountriesWindowController::selectPreviewCellOfSearchResult()
{
    if (!allCountriesView_)
        return false;
    int64_t row = allCountriesView_->enteredRow();
    if (row == 0)
        return true;
    if (row == -1)
        row = static_cast<int64_t>(searchCountries_.size());
    return enterRow(long(row - 1));
}

// --- Pointer ------------------------------------------------------------------------------------

void KLEditCountriesWindowController::tableViewHoverRow(ns::TableView* tableView, const ns::Value& rowValue)
{
    // Pointer and keyboard share one highlight: hovering sets the same entered row that the arrow
    // keys move and Return toggles. Unlike enterRow it does not scroll, since that would move the
    // list under the pointer.
    if (!allCountriesView_ || tableView != allCountriesView_.get())
        return;
    const int64_t row = rowValue.toInt64();
    if (row < 0 || row >= allCountriesView_->numberOfRows())
        return;
    auto* view = dynamic_cast<KLEditCountryListBaseView*>(allCountriesView_->viewAtColumn(0, long(row), false));
    if (!view)
        return;
    allCountriesView_->setEnteredRow(row);
    view->enteredView();
}

// Leaving a row clears the highlight altogether, so the next arrow key starts from the first or
// last row.
void KLEditCountriesWindowController::tableViewUnhoverRow(ns::TableView* tableView, const ns::Value& rowValue)
{
    if (!allCountriesView_ || tableView != allCountriesView_.get())
        return;
    const int64_t row = rowValue.toInt64();
    if (row < 0 || row >= allCountriesView_->numberOfRows())
        return;
    auto* view = dynamic_cast<KLEditCountryListBaseView*>(allCountriesView_->viewAtColumn(0, long(row), false));
    if (!view)
        return;
    allCountriesView_->setEnteredRow(-1);
    view->existedView();
}

// Scrolling moves rows under a pointer that stays still, so the highlight has to be worked out
// again. Each bounds change cancels the pending call and schedules a new one, so the work is done
// once, after scrolling has paused for the delay.
void KLEditCountriesWindowController::allCountriesViewBoundsDidChange(const ns::Notification&)
{
    ns::cancelPerforms(this, kUpdateSelectedViewPerform);
    auto weak = ns::Weak<ns::Object>(weak_from_this());
    // The scroll view is held weakly as well. If it is gone when the call runs, updateSelectedView
    // gets null and returns.
    ns::Weak<ns::Object> scroll = allCountriesScrollView_;
    ns::perform(this, kUpdateSelectedViewPerform, kUpdateSelectedViewDelay, [weak, scroll, this]() {
        if (weak.lock())
            updateSelectedView(scroll.lock().get());
    });
}

// Highlights the row now under the pointer, if there is one and the table is still in a window.
void KLEditCountriesWindowController::updateSelectedView(ns::Object* scrollView)
{
    auto* scroll = dynamic_cast<KLEditCountryScrollView*>(scrollView);
    if (!scroll || !allCountriesView_ || !allCountriesView_->window())
        return;
    const long row = allCountriesView_->rowAtPoint(kl_view::locationInView(allCountriesView_.get()));
    if (row < 0)
        return;
    auto* view = dynamic_cast<KLEditCountryListBaseView*>(allCountriesView_->viewAtColumn(0, row, false));
    ns::View* rowView = allCountriesView_->rowViewAtRow(row, false);
    if (!view || !rowView)
        return;
    // The row's rectangle is converted to the scroll view's coordinates so that it can be compared
    // with the visible part. A row cut off at an edge is left alone: if it starts at y = -10 and
    // the visible part at 0, the test fails and the highlight stays where it was.
    const ns::Rect inScroll = rowView->convertRectToView(rowView->bounds(), scroll);
    const ns::Rect visible = scroll->visibleRect();
    const bool whollyVisible = inScroll.origin.x >= visible.origin.x && inScroll.origin.y >= visible.origin.y &&
                               inScroll.origin.x + inScroll.size.width <= visible.origin.x + visible.size.width &&
                               inScroll.origin.y + inScroll.size.height <= visible.origin.y + visible.size.height;
    if (!whollyVisible)
        return;
    allCountriesView_->setEnteredRow(row);
    view->enteredView();
}

// --- Tables ------------------------------------------------------------------------------------

long KLEditCountriesWindowController::numberOfRowsInTableView(ns::TableView* tableView)
{
    // The left table counts search results and the right one pending codes. The null test matters
    // because a null table would otherwise equal a member that is not set yet.
    if (tableView && tableView == allCountriesView_.get())
        return long(searchCountries_.size());
    if (tableView && tableView == selectedCountriesView_.get())
        return long(curSelectedCountries_.size());
    return 0;
}

// Supplies a row view for either table, reusing an old one where possible. A row beyond the end of
// its list gets no view.
ns::Ref<ns::View> KLEditCountriesWindowController::viewForTableColumn(ns::TableView* tableView, ns::TableColumn*,
                                                                     long row)
{
    if (!tableView || row < 0)
        return {};
    if (tableView == allCountriesView_.get()) {
        if (size_t(row) >= searchCountries_.size())
            return {};
        auto view = std::dynamic_pointer_cast<KLEditCountryListItemView>(
            tableView->makeViewWithIdentifier(kEditCountriesRowIdentifier, this));
        if (!view) {
            view = ns::make<KLEditCountryListItemView>(ns::Rect(0, 0, kListWidth, kAllCountriesRowHeight));
            view->init();
        }
        // A reused view still carries the state of its former row, so delegate, item and look are
        // set each time, while init runs only for a new view.
        view->setDelegate(this);
        view->setItemInfo(searchCountries_[size_t(row)]);
        view->updateUI();
        return view;
    }
    if (tableView == selectedCountriesView_.get()) {
        if (size_t(row) >= curSelectedCountries_.size())
            return {};
        auto view = std::dynamic_pointer_cast<KLSelectedCountriesItemView>(
            tableView->makeViewWithIdentifier(kSelectedCountriesRowIdentifier, this));
        if (!view) {
            view = ns::make<KLSelectedCountriesItemView>(ns::Rect(0, 0, kListWidth, kSelectedCountriesRowHeight));
            view->init();
        }
        // The pending list holds bare codes, so the name is looked up for each row. This also
        // works for a code that has no item in the country list.
        view->setCountryName(replaceCountryName(curSelectedCountries_[size_t(row)]));
        view->updateUI();
        return view;
    }
    return {};
}

// Any table other than the right-hand one, including null, gets the left table's row height.
double KLEditCountriesWindowController::heightOfRow(ns::TableView* tableView, long)
{
    if (tableView && tableView == selectedCountriesView_.get())
        return kSelectedCountriesRowHeight;
    return kAllCountriesRowHeight;
}
