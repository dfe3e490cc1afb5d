// The personal meeting ID page's alternative hosts (a token field the
// shared KLAlternateHostOwner behaviour runs) and its tracking fields.
#include "schedule/KLEditPMIMgr.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "home/KXMeetingItemAdapter.h"
#include "schedule/KLAlternateHostController.h"
#include "schedule/KLAlternateHostHelper.h"
#include "schedule/KLAlternateHostSearchListWindowController.h"
#include "schedule/KLAlternateHostTextView.h"
#include "schedule/KLScheduleBase.h"
#include "schedule/KLScheduleMainView.h"
#include "schedule/klTrackingFieldContent.h"
#include "schedule/klTrackingFieldViewItem.h"
#include "schedule/klTrackingFieldsController.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Perform.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "ns/Window.h"

#include <unordered_set>

namespace {

// Scheduling and cancelling both go by this name, so a new load can find and drop one that is
// still waiting.
constexpr char kKLLoadAlternateHostsPerform[] = "loadAlternateHosts";
constexpr double kKLLoadAlternateHostsDelay = 0.1;
constexpr double kKLAlternateHostFieldHeight = 23;

// The addresses of a refusal text "address#reason,address#reason".
std::vector<std::string> klRefusedAddresses(const std::string& coreError)
{
    // Spaces around an address and anything from the first '#' on are dropped, and an entry
    // without '#' is taken whole. For example, "ann#1, Bob#2,#3" gives "ann" and "Bob"; the last
    // entry has nothing before its '#' and is skipped. Letter case is left alone here, so callers
    // must fold it before comparing.
    std::vector<std::string> addresses;
    for (const std::string& entry : ns::str::split(coreError, ",")) {
        std::string address = ns::str::trimWhitespaceAndNewline(entry.substr(0, entry.find('#')));
        if (!address.empty())
            addresses.push_back(std::move(address));
    }
    return addresses;
}

} // namespace

// --- Building --------------------------------------------------------------------------------------

void KLEditPMIMgr::buildAlternateHostField()
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // Without a helper adapter the feature counts as unsupported. The views are still built then,
    // only hidden, so later code can rely on them existing.
    alternateHostSupported_ = app && app->isSupportAlternativeHost();
    alternateHostLabel_ = KLScheduleBase::newNSTextFieldWithFrame(
        ns::Rect(kFieldX, 84, 106, 17), ns::AutoresizingMask::NotSizable, ns::Font::systemFont(13), klPriTextColor());
    alternateHostLabel_->setIdentifier("alternateHostLabel");
    alternateHostLabel_->setStringValue(KXBundleHelper::localizedString(kLNScheduleAlternativeHostsLabel));
    alternateHostLabel_->sizeToFit();

    alternateHostScrollView_ = ns::make<ns::ScrollView>(ns::Rect(18, 68, kFieldWidth, kKLAlternateHostFieldHeight));
    alternateHostScrollView_->setIdentifier("alternateHostScroll");
    alternateHostScrollView_->setHasVerticalScroller(true);
    alternateHostScrollView_->setHasHorizontalScroller(false);
    alternateHostScrollView_->setAutohidesScrollers(true);
    alternateHostScrollView_->setVerticalLineScroll(10);
    alternateHostScrollView_->setVerticalPageScroll(10);
    alternateHostTextView_ = ns::make<KLAlternateHostTextView>(ns::Rect(0, 0, 341, 21));
    alternateHostTextView_->setIdentifier("alternateHostTextView");
    alternateHostTextView_->setMinSize(ns::Size(341, 21));
    // The text view may grow far taller than the 23-point scroll view around it, which then
    // scrolls vertically. The minimum matches the initial frame, 341 by 21.
    alternateHostTextView_->setMaxSize(ns::Size(463, 1000000));
    alternateHostTextView_->setVerticallyResizable(true);
    alternateHostTextView_->setContinuousSpellCheckingEnabled(true);
    alternateHostTextView_->setAllowsUndo(true);
    alternateHostTextView_->setBackgroundColor(klBackgroundColor());
    alternateHostTextView_->setFont(ns::Font::systemFont(14));
    alternateHostTextView_->setTextContainerInset(ns::Size(1, 4));
    alternateHostTextView_->setDelegate(this);
    alternateHostTextView_->setAccessibilityLabel(KXBundleHelper::localizedString(kLNScheduleInputAlternateHostExample));
    alternateHostScrollView_->setDocumentView(alternateHostTextView_);
    // Offered or not for the page's lifetime.
    alternateHostLabel_->setHidden(!alternateHostSupported_);
    alternateHostScrollView_->setHidden(!alternateHostSupported_);
    meetingOptionsBox_->addSubview(alternateHostLabel_);
    meetingOptionsBox_->addSubview(alternateHostScrollView_);
    // The shared behaviour gets raw pointers while this object holds the references, so all three
    // views must be created before this call.
    setAlternateHostViews(alternateHostLabel_.get(), alternateHostScrollView_.get(), alternateHostTextView_.get());
    if (!alternateHostController())
        setAlternateHostController(KLAlternateHostController::initWithEditPMIMgr(this, alternateHostTextView_.get()));

    // Starts hidden and is revealed by initTrackingFields() once the controller has rows to show.
    trackingFieldBox_ = ns::make<ns::View>(ns::Rect(0, 184, 456, 6));
    trackingFieldBox_->setIdentifier("trackingFieldBox");
    trackingFieldBox_->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin | ns::AutoresizingMask::MinYMargin);
    trackingFieldBox_->setHidden(true);
    meetingOptionsBox_->addSubview(trackingFieldBox_);
}

// False before the field is built as well as when hosts are unsupported, so it also guards against
// loading into a field that isn't there.
bool KLEditPMIMgr::isAlternateHostShown() const
{
    return alternateHostScrollView_ && !alternateHostScrollView_->isHidden();
}

ns::Window* KLEditPMIMgr::alternateHostOwnerWindow() const
{
    return pageView_ ? pageView_->window() : nullptr;
}

void KLEditPMIMgr::alternateHostFieldDidRearrange()
{
    // Layout comes first, so that the scroll works from the positions the options have after the
    // field changed.
    adjustMeetingOptionBoxForRearrangeSubItems();
    scrollToMeetingOptions();
}

// --- Typing ----------------------------------------------------------------------------------------

void KLEditPMIMgr::textViewDidChangeSelection(const ns::Notification& notification)
{
    // The call names the base class on purpose: unqualified, it would call this override again
    // without end.
    KLAlternateHostOwner::textViewDidChangeSelection(notification);
}

// Restyles the whole text rather than the last edit, so text that came in with other attributes
// ends up looking the same as the rest. An empty field returns early, as there is no range to
// style.
void KLEditPMIMgr::styleAlternateHostText()
{
    ns::TextView* field = alternateHostTextView_.get();
    if (!field || field->length() == 0)
        return;
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->lineSpacing = 2;
    ns::TextStorage& storage = field->textStorage();
    const ns::Range all{0, storage.length()};
    // Groups the four attribute changes into one edit, so the storage handles them together; each
    // begin needs its matching end.
    storage.beginEditing();
    storage.addAttribute(ns::FontAttributeName, ns::Value(ns::Font::systemFont(13)), all);
    storage.addAttribute(ns::ForegroundColorAttributeName, ns::Value(KLHexColor(0x232333, 0xF5F5F5)), all);
    storage.addAttribute(ns::ParagraphStyleAttributeName, ns::Value(paragraph), all);
    storage.addAttribute(ns::BackgroundColorAttributeName, ns::Value(KLHexColor(0xFFFFFF, 0x2E2E2E)), all);
    storage.endEditing();
}

// --- Loading and saving ------------------------------------------------------------------------------

void KLEditPMIMgr::loadAlternateHostsFromItem(KXMeetingItemAdapter* item)
{
    if (!item || !isAlternateHostShown())
        return;
    const std::vector<std::string> hosts = item->getAlternateHosts();
    // Cancelling comes before the empty check: a meeting without hosts must also drop the load
    // still waiting for an earlier meeting, or those hosts would appear in the field.
    ns::cancelPerforms(this, kKLLoadAlternateHostsPerform);
    if (hosts.empty())
        return;
    // The page may be gone when the delay of 0.1 seconds ends, so the block holds it weakly and
    // does nothing if it can't be locked. The host list is captured by copy and doesn't depend on
    // the item staying alive.
    ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, kKLLoadAlternateHostsPerform, kKLLoadAlternateHostsDelay, [weak, hosts]() {
        auto self = std::static_pointer_cast<KLEditPMIMgr>(weak.lock());
        ns::TextView* field = self ? self->alternateHostTextView() : nullptr;
        if (!field)
            return;
        KLAlternateHostHelper* helper = KLAlternateHostHelper::sharedInstance();
        // Each token goes after the ones before it, in the meeting's order.
        for (const std::string& email : hosts) {
            // An empty range at the end makes this an insertion, not a replacement. The length is
            // read afresh on each pass because the previous token changed it.
            self->setAlternateHostTextRange(ns::Range{field->length(), 0});
            self->selectUserInAlternateHostSearchList(KLAlternateHostSearchListWindowController::makeEntry(
                helper->getAlternateHostDisplayNameByEmail(email), email, email));
        }
        // Typing goes on after the last one.
        field->setSelectedRange(ns::Range{field->length(), 0});
        // The insertion point is held twice, as the view's selection and as the owner's range, and
        // both are moved to the end.
        self->setAlternateHostTextRange(ns::Range{field->length(), 0});
        self->rearrangeAlternateHostTextField();
    });
}

// Has a side effect besides the text: the refused hosts are taken out of the meeting being edited
// first. An empty error refuses nobody, so the host list is written back as it was and no message
// is returned.
std::string KLEditPMIMgr::alternateHostErrorMessage(const std::string& coreError)
{
    restoreMeetingItemForAlternateHostError(coreError);
    if (coreError.empty())
        return {};
    return KLAlternateHostHelper::sharedInstance()->getAlternateHostDisplayError(coreError);
}

void KLEditPMIMgr::restoreMeetingItemForAlternateHostError(const std::string& coreError)
{
    ns::Ref<KXMeetingItemAdapter> item = getEditingMeetingItem();
    if (!item)
        return;
    // Both sides are lowercased for the comparison only. With hosts "ann", "bob", "cy" and the
    // refusal "Bob#2", the meeting keeps "ann" and "cy", in their order and original spelling.
    std::unordered_set<std::string> refused;
    for (const std::string& address : klRefusedAddresses(coreError))
        refused.insert(ns::str::lowercase(address));
    std::vector<std::string> kept;
    for (const std::string& host : item->getAlternateHosts()) {
        if (!refused.contains(ns::str::lowercase(host)))
            kept.push_back(host);
    }
    item->setAlternateHosts(kept);
}

// --- Tracking fields -------------------------------------------------------------------------------

void KLEditPMIMgr::initTrackingFields()
{
    if (!trackingFieldsController_ || !trackingFieldBox_)
        return;
    if (trackingFieldsController_->trackingFieldItemList().empty()) {
        trackingFieldBox_->setHidden(true);
        return;
    }
    // The box must be visible before values are loaded or saved, since both of those steps return
    // early while it is hidden.
    trackingFieldBox_->setHidden(false);
    initTrackingFieldBoxFrame();
    if (advanceUIMode_)
        showAllTrackingFieldsUI();
    else
        showRequiredTrackingFieldsUI();
    // Runs after the rows are shown, so the button's state is worked out with them in place.
    checkScheduleButtonStatus();
}

// Moves the box's contents through its bounds origin, leaving the row frames alone, so that
// content at x 33 lines up with the hosts label. With the box at 0 and a label at 18, the origin
// becomes 0 + 33 - 18 = 15, and 33 is drawn at 18.
void KLEditPMIMgr::initTrackingFieldBoxFrame()
{
    const double labelX = alternateHostLabel_ ? alternateHostLabel_->frame().origin.x : kFieldX;
    trackingFieldBox_->setBoundsOrigin({trackingFieldBox_->frame().origin.x + 33 - labelX, 0});
}

void KLEditPMIMgr::hideAllTrackingFieldsItems()
{
    if (trackingFieldsController_)
        trackingFieldsController_->hideAllTrackingFieldsItems();
}

void KLEditPMIMgr::showRequiredTrackingFieldsUI()
{
    if (trackingFieldsController_)
        trackingFieldsController_->showTrackingFieldsItems(false);
}

void KLEditPMIMgr::showAllTrackingFieldsUI()
{
    if (trackingFieldsController_)
        trackingFieldsController_->showTrackingFieldsItems(true);
}

void KLEditPMIMgr::onTrackingFieldValueChanged()
{
    checkScheduleButtonStatus();
}

bool KLEditPMIMgr::isTrackingFieldBoxVisible() const
{
    return trackingFieldBox_ && !trackingFieldBox_->isHidden();
}

// Values are matched to rows by field id. Call initTrackingFields() first: while the box is hidden
// this returns without loading anything.
void KLEditPMIMgr::loadTrackingFieldsFromItem(KXMeetingItemAdapter* item)
{
    if (!item || !trackingFieldsController_ || !isTrackingFieldBoxVisible())
        return;
    for (const ns::Ref<klTrackingFieldContent>& field : item->GetTrackingFields())
        trackingFieldsController_->updateMtValueByIdxToUI(field->id(), field->mtValue());
}

void KLEditPMIMgr::fillTrackingFieldsIntoItem(KXMeetingItemAdapter* item)
{
    if (!item || !trackingFieldsController_ || !isTrackingFieldBoxVisible())
        return;
    const auto& rows = trackingFieldsController_->trackingFieldItemList();
    // With no rows the item's own tracking fields are left untouched instead of being replaced by
    // an empty list.
    if (rows.empty())
        return;
    std::vector<ns::Ref<klTrackingFieldContent>> fields;
    fields.reserve(rows.size());
    for (const auto& row : rows) {
        klTrackingFieldContent* content = row->trackingFieldContent();
        if (!content)
            continue;
        // The value typed in the row is written into the row's own content object, and that same
        // object goes into the list. Rows without content are skipped, so the list can be shorter
        // than the rows.
        content->setMtValue(row->currentTrackingFieldValue());
        fields.push_back(ns::protect(content));
    }
    item->setTrackingFields(fields);
}
