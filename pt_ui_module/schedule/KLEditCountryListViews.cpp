/*
 * Shows the rows of a country chooser and turns pointer, key and check box events into calls on
 * whoever runs the list. The entered and selected marks are weak references kept by the rows'
 * delegate, so a row that takes a mark first makes the previous holder give it up. An item row
 * also writes its entered state into its item, which lets a reused view restore it. The scroll
 * view remembers the last row under the pointer and reports changes only, and the table offers
 * four keys to the scroll view's intercept before acting on them itself.
 */
#include "schedule/KLEditCountryListViews.h"

#include "schedule/KLAvailableDialinCountryContent.h"
#include "schedule/KLEditCountriesWindowController.h"

#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "ns/TextField.h"

namespace {

// Longer names show whole in the check box's tool tip.
constexpr size_t kToolTipNameLength = 21;
// Shared by the check box titles and the chosen-country labels, so both lists read at one size.
constexpr double kRowFontSize = 13;

// Compares addresses after locking, so an empty or expired slot is never current, whichever view
// asks.
bool isCurrent(const ns::Weak<KLEditCountryListBaseView>& slot, const KLEditCountryListBaseView* view)
{
    auto current = slot.lock();
    return current && current.get() == view;
}

} // namespace

// --- KLEditCountryListBaseView ------------------------------------------------------------

KLEditCountryListBaseView::KLEditCountryListBaseView(ns::Rect frame) : ns::TableCellView(frame) {}

KLEditCountryListBaseView::~KLEditCountryListBaseView()
{
    delegate_.reset();
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    // A dying view's weak slot is already expired; nothing else refers to it.
}

// The weak link comes from the object itself, so the delegate must be held by a shared reference
// for the row to find it again. Null cuts the link.
void KLEditCountryListBaseView::setDelegate(ns::Object* delegate)
{
    delegate_ = delegate ? delegate->weak_from_this() : ns::Weak<ns::Object>();
}

// Looked up afresh on each call: once the delegate is set, replaced or gone, the row uses the
// matching marks at once. Marks taken in the earlier place do not move along.
KLEditCountryRowMarks& KLEditCountryListBaseView::marks() const
{
    if (auto* owner = dynamic_cast<KLEditCountryRowMarksOwner*>(delegate()))
        return owner->rowMarks();
    return ownMarks_;
}

void KLEditCountryListBaseView::enteredView()
{
    KLEditCountryRowMarks& m = marks();
    if (isCurrent(m.entered, this))
        return;
    // The old row exits before the slot is overwritten, because existedView clears the slot only
    // while it still names that row. The call is virtual, so an item row also recolours its title.
    if (auto previous = m.entered.lock())
        previous->existedView();
    m.entered = std::static_pointer_cast<KLEditCountryListBaseView>(shared_from_this());
    entered_ = true;
}

void KLEditCountryListBaseView::existedView()
{
    KLEditCountryRowMarks& m = marks();
    // A row that exits after another has taken over must not wipe the newer mark, so only the
    // current holder resets the slot. Its own flags are cleared in either case.
    if (isCurrent(m.entered, this))
        m.entered.reset();
    entered_ = false;
    isMouseHover_ = false;
}

// The same hand-over as in enteredView, but on the selected slot and without a hook for
// subclasses.
void KLEditCountryListBaseView::selectView()
{
    KLEditCountryRowMarks& m = marks();
    if (isCurrent(m.selected, this))
        return;
    if (auto previous = m.selected.lock())
        previous->unselectView();
    m.selected = std::static_pointer_cast<KLEditCountryListBaseView>(shared_from_this());
    selected_ = true;
}

void KLEditCountryListBaseView::unselectView()
{
    KLEditCountryRowMarks& m = marks();
    if (isCurrent(m.selected, this))
        m.selected.reset();
    selected_ = false;
}

void KLEditCountryListBaseView::existedLastEnteredView(KLEditCountryRowMarks& marks)
{
    if (auto current = marks.entered.lock())
        current->existedView();
}

// The returned pointer outlives the strong reference it was read from, so it is good only while
// the table keeps the row. Use it at once and do not store it.
KLEditCountryListBaseView* KLEditCountryListBaseView::currentEnteredView() const
{
    return marks().entered.lock().get();
}

KLEditCountryListBaseView* KLEditCountryListBaseView::currentSelectedView() const
{
    return marks().selected.lock().get();
}

// --- KLEditCountryListItemView ---------------------------------------------------------------

KLEditCountryListItemView::KLEditCountryListItemView(ns::Rect frame) : KLEditCountryListBaseView(frame) {}

void KLEditCountryListItemView::init()
{
    setIdentifier(kEditCountriesRowIdentifier);
    // The row owns the check box and the check box owns this handler, so a strong capture would
    // keep both alive for good. Locking also holds the row while the click is handled.
    auto weak = ns::Weak<ns::Object>(weak_from_this());
    countryCheckbox_ = ns::Button::checkboxWithTitle("", [weak, this](ns::Object* sender) {
        if (auto alive = weak.lock())
            clickCheckCountryButton(sender);
    });
    countryCheckbox_->setFrame(ns::Rect(8, 1, 200, 18));
    addSubview(countryCheckbox_);
}

ns::Ref<ns::AttributedString> KLEditCountryListItemView::getAttributedTitle() const
{
    const std::string name = itemInfo_ ? itemInfo_->countryName() : std::string();
    // The colour follows the chooser's mark rather than the row's own flag, so the title has to be
    // renewed each time the mark moves.
    const bool current = currentEnteredView() == this;
    return ns::make<ns::AttributedString>(
        name, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kRowFontSize))},
                       {ns::ForegroundColorAttributeName,
                        ns::Value(current ? klBtnPriNormalTitleColor() : klPriTextColor())}});
}

void KLEditCountryListItemView::renewTitle()
{
    if (countryCheckbox_)
        countryCheckbox_->setAttributedTitle(getAttributedTitle());
}

void KLEditCountryListItemView::updateUI()
{
    if (!countryCheckbox_)
        return;
    const std::string name = itemInfo_ ? itemInfo_->countryName() : std::string();
    // Length is counted in UTF-16 units: 21 units get a tool tip, 20 get the empty string, which
    // also removes the tip a reused view had before.
    countryCheckbox_->setToolTip(ns::str::utf16Length(name) >= kToolTipNameLength ? name : std::string());
    countryCheckbox_->setTitle(name);
    countryCheckbox_->sizeToFit();
    renewTitle();
    countryCheckbox_->setState(itemInfo_ && itemInfo_->selected() ? ns::ControlStateValue::On
                                                                  : ns::ControlStateValue::Off);
    setNeedsDisplay(true);
    // The item decides here, not the view, since the table may show the entered row in a different
    // view after scrolling or a reload.
    if (itemInfo_ && itemInfo_->isEntered())
        enteredView();
    else if (entered())
        existedView();  // a reused view that showed the entered row before
}

void KLEditCountryListItemView::enteredView()
{
    if (currentEnteredView() == this)
        return;
    // The mark has to be set before renewTitle runs, as the title takes its colour from it.
    KLEditCountryListBaseView::enteredView();
    if (itemInfo_)
        itemInfo_->setIsEntered(true);
    renewTitle();
    setNeedsDisplay(true);
}

void KLEditCountryListItemView::existedView()
{
    // Goes first so that the mark is gone when renewTitle picks the normal colour.
    KLEditCountryListBaseView::existedView();
    renewTitle();
    if (itemInfo_)
        itemInfo_->setIsEntered(false);
    setNeedsDisplay(true);
}

void KLEditCountryListItemView::drawRect(ns::Rect dirtyRect)
{
    (entered() ? klBtnPriNormalBgColor() : klBackgroundColor())->setFill();
    ns::rectFill(dirtyRect);
}

void KLEditCountryListItemView::clickCheckCountryButton(ns::Object*)
{
    if (!itemInfo_ || !countryCheckbox_)
        return;
    const bool on = countryCheckbox_->state() == ns::ControlStateValue::On;
    // Written before the post, so an observer that looks at the item finds the same state as in
    // the notification.
    itemInfo_->setSelected(on);
    // Told to the row's own chooser only (its delegate is the sender).
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kNoti_Schedule_SelectedCountriesViewChange, delegate(),
        ns::Dict{{kSelectedCountriesViewChangeCodeKey, ns::Value(itemInfo_->countryCode())},
                 {kSelectedCountriesViewChangeNameKey, ns::Value(itemInfo_->countryName())},
                 {kSelectedCountriesViewChangeSelectedKey, ns::Value(on)}});
}

// --- KLSelectedCountriesItemView ---------------------------------------------------------------

KLSelectedCountriesItemView::KLSelectedCountriesItemView(ns::Rect frame) : ns::TableCellView(frame) {}

void KLSelectedCountriesItemView::init()
{
    setIdentifier(kSelectedCountriesRowIdentifier);
    countryTextField_ = ns::TextField::labelWithString("");
    countryTextField_->setFrame(ns::Rect(8, 0, 200, 17));
    addSubview(countryTextField_);
    setTextField(countryTextField_);
}

void KLSelectedCountriesItemView::updateUI()
{
    if (!countryTextField_)
        return;
    countryTextField_->setFont(ns::Font::systemFont(kRowFontSize));
    countryTextField_->setTextColor(klContentDesTextColor());
    countryTextField_->setStringValue(countryName_);
    countryTextField_->sizeToFit();
}

// --- KLEditCountryTableView --------------------------------------------------------------------

KLEditCountryTableView::KLEditCountryTableView(ns::Rect frame) : ns::TableView(frame) {}

void KLEditCountryTableView::keyDown(ns::Event& event)
{
    constexpr uint16_t kDown = 125, kUp = 126, kSpace = 49, kReturn = 36;
    const uint16_t code = event.keyCode();
    if (code == kDown || code == kUp || code == kSpace || code == kReturn) {
        auto* scroll = dynamic_cast<KLEditCountryScrollView*>(enclosingScrollView());
        if (scroll && scroll->keyDownIntercept()) {
            // The intercept may close the window that holds this table; the protection keeps the
            // table alive for the call to the base class below.
            auto protect = ns::protect(this);
            // A copy: the intercept may drop itself.
            const KLEditCountryScrollView::KeyDownIntercept intercept = scroll->keyDownIntercept();
            if (intercept(event))
                return;
        }
    }
    ns::TableView::keyDown(event);
}

// --- KLEditCountryScrollView -------------------------------------------------------------------

KLEditCountryScrollView::KLEditCountryScrollView(ns::Rect frame) : KLTrackingScrollView(frame) {}

void KLEditCountryScrollView::cleanUp()
{
    hoverDelegate_.set(nullptr);
    keyDownIntercept_ = nullptr;
    setDelegate(nullptr);
}

void KLEditCountryScrollView::hoverAt(ns::Event& event)
{
    auto* table = dynamic_cast<ns::TableView*>(documentView());
    if (!table)
        return;
    // A null source view means window coordinates. A negative row means that the pointer is over
    // no row.
    const long row = table->rowAtPoint(table->convertPointFromView(event.locationInWindow(), nullptr));
    if (row == hoveredRow_)
        return;
    auto protect = ns::protect(this);
    const long left = hoveredRow_;
    // Stored before the delegate is called, so an event that arrives during the callbacks is
    // compared with the new row. Going from row 3 to row 4 reports leaving 3, then entering 4;
    // going from row 3 to empty space reports only the first.
    hoveredRow_ = row;
    auto delegate = hoverDelegate_.lock();
    if (!delegate)
        return;
    if (left >= 0)
        delegate->tableViewUnhoverRow(table, ns::Value(int64_t{left}));
    if (row >= 0)
        delegate->tableViewHoverRow(table, ns::Value(int64_t{row}));
}

void KLEditCountryScrollView::mouseEntered(ns::Event& event)
{
    KLTrackingScrollView::mouseEntered(event);
    hoverAt(event);
}

void KLEditCountryScrollView::mouseMoved(ns::Event& event)
{
    KLTrackingScrollView::mouseMoved(event);
    hoverAt(event);
}

void KLEditCountryScrollView::mouseExited(ns::Event&)
{
    // Forgetting the row without an unhover call leaves the highlight in place, and coming back
    // onto the same row counts as a change and is reported again.
    hoveredRow_ = -1;
}
