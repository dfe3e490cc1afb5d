/*
 * Drives a strip of feedback buttons and a popover of emoji items without storing any feedback: my
 * choice and the counts are read from the core at each refresh. init builds the views first and
 * configures them second, so setupViews can use each item without a null check. A click in the
 * strip or the picker ends in feedbackBottonClicked, where the button's tag is the feedback type
 * to send. updateDetail renews the numbers and then fits the strip to my role. cleanUp sets
 * waitingToDispose_, after which clicks, refreshes and requests for a new popover do nothing.
 */
#include "participants/KLFeedbackViewController.h"

#include "participants/KLEmojiItemView.h"
#include "participants/KLFeedbackItemView.h"
#include "participants/KLFeedbackView.h"
#include "participants/KLPlainSplitView.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxFeedbackMgrAPI.h"
#include "core/IRnxUser.h"
#include "ns/Bundle.h"
#include "ns/ButtonCell.h"
#include "ns/Perform.h"
#include "ns/Format.h"

#include <array>

namespace {

// Names the delayed show for both ns::perform and ns::cancelPerforms; with two different keys a
// show already pending would survive the pointer leaving.
constexpr const char* kShowEmojiPopover = "showEmojiPopoverAtHostView";

// The strip's items in their order, with what each shows and sends.
struct StripItem {
    // A pointer to member lets one table describe items that live in the controller instance.
    ns::Ref<KLFeedbackItemView> KLFeedbackViewController::*member;
    const char* identifier;
    const char* titleKey;
    const char* imageName;
    int32_t tag;
};

// The picker's emoji, in the order shown.
struct EmojiItem {
    const char* tipKey;
    const char* imageName;
    int32_t tag;
};

// The position here is the index the picker asks for and is independent of the type's value: Like
// (7) comes before Dislike (6).
constexpr std::array<EmojiItem, 5> kEmojiItems{{
    {"like", "feedback_emoji_like", KLFeedbackViewController::Like},
    {"dislike", "feedback_emoji_dislike", KLFeedbackViewController::Dislike},
    {"clap", "feedback_emoji_enlightened", KLFeedbackViewController::Clap},
    {"need a break", "feedback_emoji_coffee", KLFeedbackViewController::NeedBreak},
    {"away", "feedback_emoji_clock", KLFeedbackViewController::Away},
}};

// Relies on Dislike to Away being consecutive, 6 to 10. AnyEmoji (11) stays outside: it is the
// more button's tag and the key for the emoji total.
bool isEmojiType(int32_t type)
{
    return type >= KLFeedbackViewController::Dislike && type <= KLFeedbackViewController::Away;
}

KXHCWindowController* participantsPanel()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->plistMgr() : nullptr;
}

} // namespace

// --- What the core says -------------------------------------------------------------------------

bool KLFeedbackViewController::enable()
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && context->IsNonVerbalFeedbackEnabled() != 0;
}

// A breakout moderator counts as host just while a breakout session is on; without the registry or
// the breakout manager the answer is false.
bool KLFeedbackViewController::isHost()
{
    if (KLUserHelper::amIHost() || KLUserHelper::amICoHost())
        return true;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    return breakout && breakout->isBOSession() && breakout->isBOModerator();
}

int32_t KLFeedbackViewController::selectedFeedback()
{
    IRnxUser* me = KLUserHelper::getMySelf();
    return me ? me->GetFeedback() : None;
}

uint32_t KLFeedbackViewController::countOfFeedbackWithType(int32_t type)
{
    IRnxFeedbackMgrAPI* feedback = KLConfHelper::getFeedbackApi();
    return feedback ? feedback->CountOfFeedback(type) : 0;
}

uint32_t KLFeedbackViewController::countOfAllFeedbacks()
{
    uint32_t count = 0;
    // Single emoji types are left out because countOfAllEmojis brings them in as one total; adding
    // Like to this list would count it twice.
    for (int32_t type : {RaiseHand, Yes, No, GoSlower, GoFaster})
        count += countOfFeedbackWithType(type);
    return count + countOfAllEmojis();
}

// For a host this depends on everybody's emoji, for others on my own feedback alone: 7 (Like)
// gives true, 2 (Yes) gives false.
bool KLFeedbackViewController::hasEmojiFeedback()
{
    if (isHost())
        return countOfAllEmojis() != 0;
    return isEmojiType(selectedFeedback());
}

// --- Feedback state of a button -----------------------------------------------------------------

void KLFeedbackButton::updateByFeedback()
{
    // The count is looked up by tag, so the tag must be set before this is called.
    updateByFeedbackWithCount(KLFeedbackViewController::countOfFeedbackWithType(int32_t(tag())));
}

void KLFeedbackButton::updateByFeedbackWithCount(uint64_t count)
{
    const int32_t type = int32_t(tag());
    // Selection follows my own feedback and ignores the count, so a host sees a number on Yes
    // without the button being lit. The more button has no single type to compare with and asks
    // hasEmojiFeedback instead.
    setSelected(type == KLFeedbackViewController::AnyEmoji ? KLFeedbackViewController::hasEmojiFeedback()
                                                           : type == KLFeedbackViewController::selectedFeedback());
    if (!KLFeedbackViewController::isHost()) {
        setTitle(std::string());
        return;
    }
    if (auto* emoji = dynamic_cast<KLEmojiItemView*>(this))
        emoji->setDrawTitle(true);
    // A count of 0 becomes an empty title, not "0".
    setTitle(count != 0 ? ns::str::formatv("%lu", uint64_t(count)) : std::string());
}

// --- Lifecycle ----------------------------------------------------------------------------------

KLFeedbackViewController::KLFeedbackViewController() = default;

KLFeedbackViewController::~KLFeedbackViewController()
{
    cleanUp();
}

void KLFeedbackViewController::init()
{
    generateViews();
    setupViews();
}

void KLFeedbackViewController::generateViews()
{
    view_ = ns::make<KLFeedbackView>(ns::Rect(0, 0, kStripWidth, kStripHeight));
    // The split view is inset by 16 on both sides: 16 + 419 + 16 = 451, which is kStripWidth.
    // Changing one of these numbers means changing the others.
    splitView_ = ns::make<KLPlainSplitView>(ns::Rect(16, 0, 419, 70));
    splitView_->setVertical(true);
    splitView_->setDividerStyle(ns::SplitViewDividerStyle::Thin);
    splitView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    splitView_->setDelegate(this);
    // The items are added in strip order. Raise hand has to come first, because
    // updateForHostStatus puts it back in front of its siblings.
    for (auto member : {&KLFeedbackViewController::viewRaiseHand_, &KLFeedbackViewController::viewYes_,
                         &KLFeedbackViewController::viewNo_, &KLFeedbackViewController::viewSlower_,
                         &KLFeedbackViewController::viewFaster_, &KLFeedbackViewController::viewEmoj_,
                         &KLFeedbackViewController::viewCleanAll_}) {
        this->*member = KLFeedbackItemView::feedbcakItem();
        splitView_->addSubview(this->*member);
    }
    view_->addSubview(splitView_);
}

void KLFeedbackViewController::setupViews()
{
    const StripItem strip[] = {
        {&KLFeedbackViewController::viewRaiseHand_, "feedbackRaiseHand", "raise hand", "feedback_hand_normal", RaiseHand},
        {&KLFeedbackViewController::viewYes_, "feedbackYes", "yes", "feedback_yes_normal", Yes},
        {&KLFeedbackViewController::viewNo_, "feedbackNo", "no", "feedback_no_normal", No},
        {&KLFeedbackViewController::viewSlower_, "feedbackSlower", "go slower", "feedback_slower_normal", GoSlower},
        {&KLFeedbackViewController::viewFaster_, "feedbackFaster", "go faster", "feedback_faster_normal", GoFaster},
        {&KLFeedbackViewController::viewEmoj_, "feedbackMore", "more", "feedback_emoji_normal", AnyEmoji},
        {&KLFeedbackViewController::viewCleanAll_, "feedbackClearAll", "clear all", "feedback_clean_normal", None},
    };
    const auto languages = ns::Bundle::mainBundle()->preferredLocalizations();
    // An empty list of localizations counts as not English, which hides the titles and leaves the
    // images.
    const bool english = !languages.empty() && languages.front() == ns::Bundle::kDevelopmentLocalization;
    auto weak = ns::weakRef(this);
    for (const StripItem& entry : strip) {
        KLFeedbackItemView* item = (this->*entry.member).get();
        if (!english)
            item->setTitleHidden(true);
        item->setupTitle(KXBundleHelper::localizedString(entry.titleKey), std::string(),
                         KXConfImageHelper::getConfImage(entry.imageName));
        KLFeedbackButton* button = item->button();
        button->setIdentifier(entry.identifier);
        button->setTag(entry.tag);
        // The controller holds the items, so a strong capture in the handler would form a cycle
        // and neither side would be released.
        button->setActionHandler([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->feedbackBottonClicked(sender);
        });
    }
    KLFeedbackButton* more = viewEmoj_->button();
    // The more button alone reports hovering to the controller, since it is the one that opens the
    // picker.
    more->setDelegate(this);
    if (KXConfHelper::sharedConfHelper()->getSystemVersion() >= 10) {
        more->setAccessibilityRoleDescription(KXBundleHelper::localizedString("LN_Accessibility_Menu_Item_58425"));
        more->setAccessibilityRole("AXButton");
    }
    more->setAccessibilityLabel(KXBundleHelper::localizedString("LN_Accessibility_More_Nonverbal_Feedbacks_58425"));
    // Fills the numbers at once and takes out the item that does not fit my role, so the strip is
    // right before the first feedback change.
    updateDetail();
}

// Reads the members and not the split view's subviews, so an item taken out for my role is
// included. Items already released are skipped.
std::vector<KLFeedbackItemView*> KLFeedbackViewController::items() const
{
    std::vector<KLFeedbackItemView*> all;
    for (const auto* item : {&viewRaiseHand_, &viewYes_, &viewNo_, &viewSlower_, &viewFaster_, &viewEmoj_,
                             &viewCleanAll_}) {
        if (*item)
            all.push_back(item->get());
    }
    return all;
}

void KLFeedbackViewController::cleanUp()
{
    if (waitingToDispose_)
        return;
    // Set before the teardown starts, so a nested or second call returns at once.
    waitingToDispose_ = true;
    // Dropping views and delegates may release the last outside reference to the controller; this
    // one keeps it alive to the end of the method.
    auto protect = ns::protect(this);
    if (viewEmoj_ && viewEmoj_->button())
        viewEmoj_->button()->setDelegate(nullptr);
    // A delayed show still waiting would otherwise fire after the strip is gone.
    ns::cancelPerforms(this);
    if (splitView_) {
        // Iterates over a copy because removeFromSuperview changes the list being walked. An item
        // still in the strip gets cleanUp here and again in the loop below, so its cleanUp must
        // bear a second call.
        for (const auto& subview : std::vector<ns::Ref<ns::View>>(splitView_->subviews())) {
            subview->removeFromSuperview();
            if (auto* item = dynamic_cast<KLFeedbackItemView*>(subview.get()))
                item->cleanUp();
        }
    }
    // Items taken out of the strip for my role are cleaned up too.
    for (KLFeedbackItemView* item : items())
        item->cleanUp();
    viewRaiseHand_.reset();
    viewYes_.reset();
    viewNo_.reset();
    viewSlower_.reset();
    viewFaster_.reset();
    viewEmoj_.reset();
    viewCleanAll_.reset();
    // Each view is moved out of its member before it is called, so a callback during teardown
    // finds null and not a half-closed view.
    if (auto split = std::move(splitView_)) {
        split->setDelegate(nullptr);
        split->removeFromSuperview();
    }
    if (auto root = std::move(view_))
        root->removeFromSuperview();
    if (auto picker = std::move(emojiPickView_))
        picker->cleanUp();
    if (auto popover = std::move(emojiPopover_)) {
        // The delegate goes first, so that disappear does not call back into this controller.
        popover->setDelegate(nullptr);
        popover->disappear();
    }
}

// --- The strip ----------------------------------------------------------------------------------

ns::View* KLFeedbackViewController::view() const
{
    return view_.get();
}

void KLFeedbackViewController::updateDetail()
{
    if (waitingToDispose_)
        return;
    auto protect = ns::protect(this);
    updateFeedbackNumbers();
    updateForHostStatus();
}

void KLFeedbackViewController::updateFeedbackNumbers()
{
    for (const auto& [item, type] : {std::pair{viewRaiseHand_.get(), RaiseHand}, std::pair{viewYes_.get(), Yes},
                                     std::pair{viewNo_.get(), No}, std::pair{viewSlower_.get(), GoSlower},
                                     std::pair{viewFaster_.get(), GoFaster}}) {
        if (item)
            item->button()->updateByFeedbackWithCount(countOfFeedbackWithType(type));
    }
    // The more button gets the total of all emoji types, while the picker items below each look up
    // their own count by tag.
    if (viewEmoj_)
        viewEmoj_->button()->updateByFeedbackWithCount(countOfAllEmojis());
    if (viewCleanAll_) {
        // One raised hand is enough to enable the button, even though a host's strip has no raise
        // hand item.
        const bool any = countOfAllFeedbacks() != 0;
        viewCleanAll_->button()->setEnabled(any);
        viewCleanAll_->button()->setAlphaValue(any ? 1.0 : 0.3);
    }
    if (emojiPickView_) {
        for (const auto& emoji : std::vector(emojiPickView_->emojiItems()))
            emoji->updateByFeedback();
    }
}

// Hosts get clear all and no raise hand item, others the reverse. The superview checks make
// repeated calls harmless, which matters because each updateDetail comes through here.
void KLFeedbackViewController::updateForHostStatus()
{
    if (!splitView_ || !viewRaiseHand_ || !viewCleanAll_)
        return;
    const bool host = isHost();
    if (host) {
        if (viewRaiseHand_->superview() == splitView_.get())
            viewRaiseHand_->removeFromSuperview();
        if (viewCleanAll_->superview() != splitView_.get())
            splitView_->addSubview(viewCleanAll_);
    } else {
        // Below with no reference view places the item behind all siblings, which makes it the
        // first pane again. Clear all needs no position, since a plain addSubview appends it at
        // the end.
        if (viewRaiseHand_->superview() != splitView_.get())
            splitView_->addSubview(viewRaiseHand_, ns::WindowOrderingMode::Below, nullptr);
        if (viewCleanAll_->superview() == splitView_.get())
            viewCleanAll_->removeFromSuperview();
    }
    // Must follow the adding and removing, so that the panes are arranged for the items now in the
    // strip.
    arrangeItems();
    if (emojiPickView_) {
        emojiPickView_->setType(host ? 1 : 0);
        emojiPickView_->updateEmojisFrame();
    }
}

void KLFeedbackViewController::arrangeItems()
{
    if (splitView_)
        splitView_->arrangePanes();
}

// --- Actions ------------------------------------------------------------------------------------

bool KLFeedbackViewController::sendFeedbackWithType(int32_t type)
{
    if (type == RaiseHand) {
        // The hand goes up through the panel, which knows the audio rules;
        // the button follows the core's next update.
        if (KXHCWindowController* panel = participantsPanel())
            ns::protect(panel)->onRaiseHandForUser(0);
        return false;
    }
    IRnxFeedbackMgrAPI* feedback = KLConfHelper::getFeedbackApi();
    // False covers both a missing service and a refusal by the core; the caller then leaves the
    // button as it was.
    return feedback && feedback->SendFeedback(type) != 0;
}

bool KLFeedbackViewController::cleanAllFeedback()
{
    IRnxFeedbackMgrAPI* feedback = KLConfHelper::getFeedbackApi();
    return feedback && feedback->ClearAllFeedback() != 0;
}

void KLFeedbackViewController::feedbackBottonClicked(ns::Object* sender)
{
    auto protect = ns::protect(this);
    auto* button = dynamic_cast<KLFeedbackButton*>(sender);
    if (!button || waitingToDispose_)
        return;
    // Sending can lead to a refresh or a cleanUp, so the button is held until its selection has
    // been set.
    auto hold = ns::protect(button);
    // The more and clear all buttons must be recognised before the tag is used. Their tags are 11
    // and 0, and sending 0 would take back my own feedback instead of clearing everybody's.
    if (viewEmoj_ && button == viewEmoj_->button()) {
        showEmojiPopoverAtHostView(button);
        return;
    }
    if (viewCleanAll_ && button == viewCleanAll_->button()) {
        cleanAllFeedback();
        return;
    }
    // Clicking my current choice withdraws it: with Yes selected, None (0) is sent and the button
    // goes off if the core accepts.
    if (button->selected()) {
        if (sendFeedbackWithType(None))
            button->setSelected(false);
        return;
    }
    // Just the clicked button changes here; the one selected before it is corrected by the next
    // updateFeedbackNumbers.
    if (sendFeedbackWithType(int32_t(button->tag())))
        button->setSelected(true);
}

KLPopover* KLFeedbackViewController::emojiPopover()
{
    // After cleanUp the member is null and creation is blocked, so the result is null and callers
    // must test it.
    if (emojiPopover_ || waitingToDispose_)
        return emojiPopover_.get();
    emojiPopover_ = ns::make<KLPopover>();
    emojiPopover_->setStaysWhileMouseOver(true);
    emojiPopover_->setDelegate(this);
    emojiPickView_ = KLEmojiPickView::pickViewWithType(isHost() ? 1 : 0);
    // The delegate has to be set before reloadData, because the controller supplies the number of
    // emoji and the items themselves.
    emojiPickView_->setDelegate(this);
    emojiPickView_->reloadData();
    emojiPopover_->setContentView(emojiPickView_);
    return emojiPopover_.get();
}

void KLFeedbackViewController::showEmojiPopoverAtHostView(ns::View* view)
{
    if (!view)
        return;
    auto protect = ns::protect(this);
    if (KLPopover* popover = emojiPopover())
        ns::protect(popover)->showAtView(view, true);
}

// --- Delegates ----------------------------------------------------------------------------------

ns::Rect KLFeedbackViewController::splitViewEffectiveRectForDrawnRectOfDividerAtIndex(ns::SplitView*, ns::Rect,
                                                                                      ns::Rect, long)
{
    // An empty rectangle leaves the divider no area to grab, so the panes cannot be resized by
    // dragging.
    return ns::Rect();
}

long KLFeedbackViewController::numberOfEmojisInPickView(KLEmojiPickView*)
{
    return long(kEmojiItems.size());
}

ns::Ref<KLEmojiItemView> KLFeedbackViewController::pickViewWillDisplayEmojiAtIndex(KLEmojiPickView*, long index)
{
    if (index < 0 || size_t(index) >= kEmojiItems.size())
        return nullptr;
    const EmojiItem& entry = kEmojiItems[size_t(index)];
    auto item = KLEmojiItemView::itemWithEmoji(KXConfImageHelper::getConfImage(entry.imageName));
    item->setToolTip(KXBundleHelper::localizedString(entry.tipKey));
    item->setTag(entry.tag);
    // The tag keeps the identifiers distinct: the like item becomes "feedbackEmoji7".
    item->setIdentifier(std::string("feedbackEmoji") + std::to_string(entry.tag));
    item->setDrawTitle(isHost());
    // The title starts empty; popoverWillShow or the next refresh puts the count in.
    item->setTitle(std::string());
    auto weak = ns::weakRef(this);
    item->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->feedbackBottonClicked(sender);
    });
    return item;
}

void KLFeedbackViewController::feedbackButtonBeginHover(KLFeedbackButton* sender)
{
    // With VoiceOver on, hovering is ignored both here and in feedbackButtonEndHover, and the
    // picker opens by pressing the button.
    if (KLAXHelper::isVoiceOverOn() || !sender)
        return;
    // Dropping an earlier request first leaves at most one show pending.
    ns::cancelPerforms(this, kShowEmojiPopover);
    ns::perform(this, kShowEmojiPopover, kEmojiPopoverDelay,
                [weak = ns::weakRef(this), host = ns::weakRef(static_cast<ns::View*>(sender))] {
                    auto self = weak.lock();
                    auto view = host.lock();
                    if (self && view)
                        self->showEmojiPopoverAtHostView(view.get());
                });
}

void KLFeedbackViewController::feedbackButtonEndHover(KLFeedbackButton*)
{
    if (KLAXHelper::isVoiceOverOn())
        return;
    // Leaving within the 0.2 seconds cancels the show, so a pointer merely passing over opens
    // nothing.
    ns::cancelPerforms(this, kShowEmojiPopover);
    if (emojiPopover_)
        emojiPopover_->disappearWithDaley(kEmojiPopoverDelay);
}

void KLFeedbackViewController::popoverWillShow(KLPopover*)
{
    if (!emojiPickView_)
        return;
    for (const auto& emoji : std::vector(emojiPickView_->emojiItems()))
        emoji->updateByFeedback();
}

void KLFeedbackViewController::popoverDidDisappeared(KLPopover*)
{
    // Sets the button back to what the core reports, whichever emoji was chosen or withdrawn while
    // the picker was open.
    if (viewEmoj_ && viewEmoj_->button())
        viewEmoj_->button()->setSelected(hasEmojiFeedback());
}
