/*
 * Keeps a token field of chosen candidates in step with a grid of candidate cards, and filters the
 * grid as text is typed. The token view's arrangedObjects() is the record of what is chosen: card
 * clicks edit it, new cards ask it whether to start selected, and the owner reads it through
 * selectedObjects(). content_ holds the unfiltered list, which returns when the text is cleared.
 * Scrolling and filtering both lead to updateState, which asks for the presence of the cards in
 * view. initWithFrame has to run before the calls that use the two views.
 */
#include "home/KLInviteView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "home/KLInviteContentCollectionView.h"
#include "main_window/widgets/KLTokenScrollView.h"

#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/BezierPath.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ProgressIndicator.h"
#include "ns/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

using namespace ns::AutoresizingMask;

// Gives an empty string for null and for an object that is not a KLInviteModelObject, so two such
// objects compare as equal.
std::string candidateIdentifierOf(const ns::Object* object)
{
    const auto* candidate = dynamic_cast<const KLInviteModelObject*>(object);
    return candidate ? candidate->identifier() : std::string();
}

// The token area grows with its rows up to this many; beyond, it scrolls.
constexpr unsigned long kMaxTokenRows = 3;

} // namespace

KLInviteView::KLInviteView(ns::Rect frame, unsigned long type) : ns::View(frame), type_(type) {}

KLInviteView::~KLInviteView()
{
    // The pending perform, the observer and both delegates refer to this view, so they are undone
    // before it goes. The null checks cover a view whose initWithFrame never ran.
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (tokenView_)
        tokenView_->setDelegate(nullptr);
    if (collectionView_)
        collectionView_->setItemDelegate(nullptr);
}

void KLInviteView::initWithFrame()
{
    const double w = frame().size.width;
    const double h = frame().size.height;
    setWantsLayer(true);

    tokenView_ = ns::make<KLTokenView>(ns::Rect(0, 0, w - 42, 0));
    tokenView_->setAutoresizingMask(WidthSizable | MinYMargin);
    tokenScrollView_ = ns::make<KLTokenScrollView>(ns::Rect(15, 0, w - 30, 0));
    tokenScrollView_->setHasVerticalScroller(true);
    tokenScrollView_->setAutohidesScrollers(true);
    tokenScrollView_->setDocumentView(tokenView_);
    tokenScrollView_->setAutoresizingMask(WidthSizable | MaxYMargin);
    tokenView_->initial();
    const double tokenHeight = tokenView_->frame().size.height;
    // The token area is placed first because the grid's height comes from it. With h = 400 and
    // tokens 24 high, it is 26 high at y = 359, its top 15 below the view's; the grid then gets
    // 400 - 24 - 26 = 350, leaving a gap of 9.
    tokenScrollView_->setFrame(ns::Rect(15, h - 15 - tokenHeight - 2, w - 30, tokenHeight + 2));
    addSubview(tokenScrollView_);

    const double gridHeight = h - 24 - tokenScrollView_->frame().size.height;
    collectionScrollView_ = ns::make<ns::ScrollView>(ns::Rect(10, 0, w - 10, gridHeight));
    collectionScrollView_->setHasVerticalScroller(true);
    collectionScrollView_->setAutoresizingMask(WidthSizable | HeightSizable);
    collectionView_ = ns::make<KLInviteContentCollectionView>(ns::Rect(0, 0, w - 12, gridHeight - 2));
    collectionView_->setAutoresizingMask(WidthSizable | HeightSizable);
    collectionScrollView_->setDocumentView(collectionView_);
    for (ns::ScrollView* scroll : {static_cast<ns::ScrollView*>(tokenScrollView_.get()), collectionScrollView_.get()})
        scroll->setScrollerStyle(ns::ScrollerStyle::Overlay);
    addSubview(collectionScrollView_);

    // The delegates are attached once both scroll views exist, since tokenViewRowsDidChanged
    // resizes the two of them.
    tokenView_->setDelegate(this);
    collectionView_->setItemDelegate(this);
    collectionView_->setType(type_);
    adjustCollectionViewItemWidth();
    ns::ClipView* clip = collectionScrollView_->contentView();
    // Scrolling moves the clip view's bounds, so this notification is how the view learns that
    // other cards have come into sight.
    clip->setPostsBoundsChangedNotifications(true);
    ns::NotificationCenter::defaultCenter().addObserver(this, ns::ViewBoundsDidChangeNotification, clip,
                                                        [this](const ns::Notification&) { clipViewBoundsDidChange(); });
}

// --- Content -------------------------------------------------------------------------------

const KLInviteView::Candidates& KLInviteView::selectedObjects() const
{
    return tokenView_->arrangedObjects();
}

void KLInviteView::setContent(const Candidates* content)
{
    // Null and an empty list differ: null before the first load is ignored, while an empty list is
    // taken as loaded content, makes content() non-null and tells the delegate.
    if (!content && !hasContent_)
        return;
    if (content && hasContent_ && *content == content_)
        return;
    auto protect = ns::protect(this);
    hasContent_ = content != nullptr;
    content_ = content ? *content : Candidates{};
    showEntries(content_);
    tokenView_->endEditing();
    // The chosen set is edited in place through the returned reference, so reflect() has to follow
    // for the token view to take up the change.
    tokenView_->arrangedObjects().clear();
    tokenView_->reflect();
    if (KLInviteViewDelegate* target = delegate())
        target->iniviteViewSelectionDidChanged(this);
}

void KLInviteView::setContentItemWidth(double width)
{
    // NaN equals nothing, itself included, so a NaN width is passed on to the grid at each call.
    if (width == contentItemWidth_ && !std::isnan(width))
        return;
    contentItemWidth_ = width;
    adjustCollectionViewItemWidth();
}

void KLInviteView::adjustCollectionViewItemWidth()
{
    // A width set before initWithFrame is just stored; initWithFrame calls this again once the
    // grid exists.
    if (collectionView_)
        collectionView_->setCardSize(ns::Size(contentItemWidth_, KLInviteContentCollectionViewItem::standardHeight()));
}

void KLInviteView::setProcessing(bool processing)
{
    // Since processing_ starts false, an early setProcessing(false) returns here and does not
    // create the spinner.
    if (processing == processing_)
        return;
    processing_ = processing;
    collectionScrollView_->setHidden(processing);
    tokenScrollView_->setHidden(processing);
    if (processing)
        indicator()->startAnimation();
    else
        indicator()->stopAnimation();
}

ns::ProgressIndicator* KLInviteView::indicator()
{
    if (indicator_)
        return indicator_.get();
    indicator_ = ns::make<ns::ProgressIndicator>();
    indicator_->setStyle(ns::ProgressIndicatorStyle::Spinning);
    indicator_->setIndeterminate(true);
    indicator_->setDisplayedWhenStopped(false);
    indicator_->sizeToFit();
    const ns::Size size = indicator_->frame().size;
    indicator_->setFrameOrigin(
        ns::Point((bounds().size.width - size.width) / 2, (bounds().size.height - size.height) / 2));
    indicator_->setAutoresizingMask(WidthSizable | HeightSizable);
    addSubview(indicator_);
    return indicator_.get();
}

void KLInviteView::showEntries(Candidates entries)
{
    collectionView_->setEntries(std::move(entries));
}

// --- Actions -----------------------------------------------------------------------------

void KLInviteView::selectInputTextField()
{
    tokenView_->selectInputTextField();
}

void KLInviteView::scheduleUpdateState(double delay)
{
    // Each call replaces the pending one, so a scroll lasting two seconds leads to one update,
    // half a second after its last movement, rather than one for each step.
    ns::cancelPerforms(this, kUpdateState);
    // The pending block holds the view weakly, so a scheduled update does not keep a closed picker
    // alive.
    ns::Weak<KLInviteView> weak = std::static_pointer_cast<KLInviteView>(self());
    ns::perform(this, kUpdateState, delay, [weak] {
        if (auto alive = weak.lock())
            alive->updateState();
    });
}

void KLInviteView::updateState()
{
    const ns::Rect visible = collectionView_->visibleRect();
    std::vector<std::string> identifiers;
    for (ns::CollectionViewItem* item : collectionView_->visibleItems()) {
        auto* card = dynamic_cast<KLInviteContentCollectionViewItem*>(item);
        if (!card)
            continue;
        const std::optional<ns::IndexPath> path = collectionView_->indexPathForItem(card);
        // An item the grid lists as visible is still checked against the visible rectangle, and
        // one without an index path is dropped, so presence is asked just for cards that really
        // show.
        if (!path || !ns::intersectsRect(collectionView_->frameForItemAtIndex(path->item()), visible))
            continue;
        std::string identifier = card->candidateIdentifier();
        if (!identifier.empty())
            identifiers.push_back(std::move(identifier));
    }
    if (identifiers.empty())
        return;
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->subscribeContactsPresence_v2(identifiers, 1);
}

void KLInviteView::updateTheItem(const std::string& jid)
{
    if (jid.empty() || collectionView_->entries().empty())
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // The card's identifier is used as the JID here; a JID the messenger has no buddy for changes
    // nothing.
    if (!messenger || !messenger->getBuddyByJID(jid))
        return;
    for (ns::CollectionViewItem* item : collectionView_->visibleItems()) {
        auto* card = dynamic_cast<KLInviteContentCollectionViewItem*>(item);
        if (card && card->candidateIdentifier() == jid) {
            card->updateItemState();
            return;
        }
    }
}

void KLInviteView::drawRect(ns::Rect dirtyRect)
{
    ns::Color::white()->setFill();
    ns::BezierPath::fillRect(bounds());
    ns::View::drawRect(dirtyRect);
}

void KLInviteView::clipViewBoundsDidChange()
{
    scheduleUpdateState(kScrollUpdateDelay);
}

// --- Token view --------------------------------------------------------------------------

void KLInviteView::tokenViewFilterWithString(KLTokenView*, const std::string& text)
{
    auto protect = ns::protect(this);
    KLInviteViewAdvanceFilter* filter = filter_.get();
    inFilterMode_ = !text.empty();
    // The filter is asked even for empty text, so this flag alone does not start the slower
    // search; the text must be non-empty too.
    inAdvanceFilterMode_ = filter && filter->inviteViewShouldAdvanceFilterWithKey(this, text);
    if (inFilterMode_) {
        // The quick results go up at once, and the slower search adds to them later. Without a
        // filter, typed text gives an empty grid.
        showEntries(filter ? filter->inviteViewFilteredResultWithKey(this, text) : Candidates{});
        if (inAdvanceFilterMode_ && filter) {
            ns::Weak<KLInviteView> weak = std::static_pointer_cast<KLInviteView>(self());
            filter->inviteViewAdvanceFilterWithKey(
                this, text, [weak, text](const Candidates& results, const std::string& key) {
                    auto alive = weak.lock();
                    if (!alive)
                        return;
                    // The spinner is ended before the results are looked at, so an empty or
                    // mismatched answer also brings the two views back.
                    alive->setProcessing(false);
                    if (results.empty() || key != text)
                        return;
                    Candidates merged = alive->collectionView_->entries();
                    std::unordered_set<std::string> known;
                    for (const auto& entry : merged)
                        known.insert(candidateIdentifierOf(entry.get()));
                    for (const auto& result : results) {
                        // insert() reports true just for an identifier not seen before, so a grid
                        // of A, B and results B, C, C give A, B, C. The order on screen is kept
                        // and new cards go at the end.
                        if (known.insert(candidateIdentifierOf(result.get())).second)
                            merged.push_back(result);
                    }
                    alive->showEntries(std::move(merged));
                    // The grid has just changed and updateState runs right away, so a delayed one
                    // would only repeat the request.
                    ns::cancelPerforms(alive.get(), kUpdateState);
                    alive->updateState();
                });
            // On this path the presence request is left to the handler above, after the merge.
            return;
        }
        // This text needs no slower search, so one begun for an earlier text is called off.
        if (filter)
            filter->inviteViewCanclePreviousAdvanceFiltering(this);
    } else {
        showEntries(content_);
    }
    ns::cancelPerforms(this, kUpdateState);
    updateState();
}

void KLInviteView::tokenViewRemoveItemWithRepresentedObject(KLTokenView*, ns::Object* object)
{
    auto protect = ns::protect(this);
    const std::string identifier = candidateIdentifierOf(object);
    // A token can stand for a candidate that the present filter hides. Then there is no card to
    // deselect, but the delegate is still told.
    for (const auto& entry : collectionView_->entries()) {
        if (candidateIdentifierOf(entry.get()) == identifier) {
            collectionView_->deselectObject(object);
            break;
        }
    }
    notifySelectionChanged();
}

void KLInviteView::tokenViewRowsDidChanged(KLTokenView*)
{
    if (tokenView_->rows() > kMaxTokenRows)
        return;
    const ns::Rect old = tokenScrollView_->frame();
    const double height = tokenView_->frame().size.height + 4;
    // The top edge stays put and the area grows downwards. From y = 359 and height 26 the top is
    // 385; tokens 50 high give height 54 and y = 331, and the grid loses 28, from 350 to 322,
    // which keeps the gap of 9. When rows go away the change is negative and the grid grows.
    const double top = old.origin.y + old.size.height;
    tokenScrollView_->setFrame(ns::Rect(old.origin.x, top - height, old.size.width, height));
    const double change = height - old.size.height;
    ns::Rect grid = collectionScrollView_->frame();
    grid.size.height -= change;
    collectionScrollView_->setFrame(grid);
}

// --- Cards -------------------------------------------------------------------------------

void KLInviteView::collectionViewItemSelectionDidChanged(KLInviteContentCollectionViewItem* item)
{
    auto protect = ns::protect(this);
    const std::string identifier = item->candidateIdentifier();
    auto& chosen = tokenView_->arrangedObjects();
    const auto found = std::find_if(chosen.begin(), chosen.end(),
                                    [&identifier](const auto& object) { return candidateIdentifierOf(object.get()) == identifier; });
    // A candidate already chosen is taken out whatever the card's own state says; it is added only
    // when absent and the card is selected. That keeps an identifier from being added twice.
    if (found != chosen.end()) {
        chosen.erase(found);
    } else if (item->isSelected()) {
        if (ns::Ref<ns::Object> object = item->representedObject().objectValue())
            chosen.push_back(std::move(object));
    }
    tokenView_->reflect();
    tokenView_->endEditing();
    notifySelectionChanged();
}

bool KLInviteView::collectionViewItemIsSelectedWhenCreated(KLInviteContentCollectionViewItem* item)
{
    // Filtering can make new cards for candidates chosen earlier, so the answer comes from the
    // token view's list, by identifier, and not from the card.
    const std::string identifier = item->candidateIdentifier();
    for (const auto& object : tokenView_->arrangedObjects()) {
        if (candidateIdentifierOf(object.get()) == identifier)
            return true;
    }
    return false;
}

void KLInviteView::notifySelectionChanged()
{
    if (KLInviteViewDelegate* target = delegate())
        target->iniviteViewSelectionDidChanged(this);
}
