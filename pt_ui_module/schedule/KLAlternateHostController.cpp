/*
 * Links the host field to its suggestion list: it finds matches for a typed key, places the list
 * under the text, and turns a chosen entry into a token. The field's text is the only record of
 * who is invited; getInvitedUserInfoFromView reads it afresh, and the search uses the result to
 * leave out people already there. A choice goes through requestTokenForEntry to the owner after a
 * short delay, while the insertion itself needs a range that its caller supplies. Owner, field and
 * list can each be missing, and after cleanup all of them are, so methods check before they use
 * them.
 */
#include "schedule/KLAlternateHostController.h"

#include "schedule/KLAlternateHostCell.h"
#include "schedule/KLAlternateHostHelper.h"
#include "schedule/KLAlternateHostOwner.h"
#include "schedule/KLAlternateHostSearchListWindow.h"
#include "schedule/KLAlternateHostSearchListWindowController.h"
#include "schedule/KLScheduleMainView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KXFriend.h"

#include "KCommonUI/KLUtil.h"
#include "ns/AttributedString.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/TextView.h"
#include "ns/Window.h"

#include <unordered_set>

namespace {

constexpr const char kKLSelectUserPerform[] = "selectUserInAlternateHostSearchList:";
constexpr double kKLTokenDelay = 0.1;
// The list hangs this far under the typed text.
constexpr double kKLListGap = 15;

using ListController = KLAlternateHostSearchListWindowController;

} // namespace

ns::Ref<KLAlternateHostController> KLAlternateHostController::initWithScheduleMainView(KLScheduleMainView* scheduleMainView,
                                                                                      ns::TextView* textView)
{
    auto controller = ns::make<KLAlternateHostController>();
    // Each of the two factories sets only one of the owner pointers; owner returns whichever is
    // set.
    controller->scheduleMainView_ = scheduleMainView;
    controller->textView_ = textView ? ns::weakRef(textView) : ns::Weak<ns::TextView>();
    return controller;
}

ns::Ref<KLAlternateHostController> KLAlternateHostController::initWithEditPMIMgr(KLAlternateHostOwner* editPMIMgr,
                                                                                ns::TextView* textView)
{
    auto controller = ns::make<KLAlternateHostController>();
    controller->editPMIMgr_ = editPMIMgr;
    controller->textView_ = textView ? ns::weakRef(textView) : ns::Weak<ns::TextView>();
    return controller;
}

KLAlternateHostController::~KLAlternateHostController()
{
    if (searchList_)
        searchList_->cleanUp();
}

KLAlternateHostOwner* KLAlternateHostController::owner() const
{
    return scheduleMainView_ ? scheduleMainView_ : editPMIMgr_;
}

void KLAlternateHostController::cleanup()
{
    // Pending choices are cancelled first, so none arrives during the teardown. The window is
    // closed while searchList_ still exists, because closing goes through it.
    ns::cancelPerforms(this);
    closeAlternateHostSearchListWindow();
    if (searchList_)
        searchList_->cleanUp();
    searchList_.reset();
    scheduleMainView_ = nullptr;
    editPMIMgr_ = nullptr;
    textView_.reset();
}

// --- Search list --------------------------------------------------------------------------

void KLAlternateHostController::initAlternatehostSearchListWithString(const std::string& key, ns::Range range)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || !owner())
        return;
    if (!searchList_)
        searchList_ = ListController::initWithScheduleMainView(owner());
    // Has to be refreshed before the loops below, which ask isUserExisted for each candidate.
    // Otherwise someone added or removed since the last search would be judged by the old field.
    searchList_->setExistedUser(getInvitedUserInfoFromView());

    std::vector<ns::Dict> rows;
    for (const ns::Ref<KXFriend>& person : messenger->getMatchedFriendsByKey(key)) {
        // A contact needs a name, a JID and an address to be offered. Robots, room contacts and
        // people whose address is already in the field are passed over.
        if (!person || person->isRobot || person->friendName().empty() || person->JID.empty() ||
            messenger->isKeloRoomContact(person->JID) || person->email.empty() ||
            searchList_->isUserExisted(person->email))
            continue;
        rows.push_back(ListController::makeEntry(person->friendName(), person->JID, person->email));
    }
    // Remembered addresses are offered whatever the key.
    KLAlternateHostHelper* helper = KLAlternateHostHelper::sharedInstance();
    for (const std::string& email : helper->getInputAlternateHostHistory().value_or(std::vector<std::string>())) {
        // An address that belongs to a buddy is skipped here, so a contact does not appear a
        // second time as a bare address.
        if (searchList_->isUserExisted(email) || helper->isExistedInBuddies(email))
            continue;
        // A remembered address has no name or JID, so the name stays empty and the address fills
        // the JID's place too.
        rows.push_back(ListController::makeEntry("", email, email));
    }
    // With no rows a list left over from an earlier key is closed, not shown empty.
    if (rows.empty()) {
        closeAlternateHostSearchListWindow();
        return;
    }
    // Filled before it is shown, since the placement reads the window's height.
    searchList_->setData(std::move(rows));
    showAlternateHostSearchListWindowWithTextView(range);
}

void KLAlternateHostController::showAlternateHostSearchListWindowWithTextView(ns::Range range)
{
    ns::TextView* field = textView();
    KLAlternateHostOwner* fieldOwner = owner();
    ns::Window* ownerWindow = fieldOwner ? fieldOwner->alternateHostOwnerWindow() : nullptr;
    if (!field || !searchList_ || !ownerWindow)
        return;
    // The text's box in the field, then in the window and on the screen.
    const ns::Rect inField = field->boundingRectForRange(range);
    const ns::Rect onScreen = ownerWindow->convertRectToScreen(field->convertRectToView(inField, nullptr));
    KLAlternateHostSearchListWindow* list = searchList_->window();
    const double height = list->frame().size.height;
    // Screen y grows upwards and a window's origin is its lower left corner. With the text's
    // bottom at 500 and a list 120 high, the origin is 500 - 135 = 365, so the list's top is at
    // 485, 15 below the text.
    list->setFrameOrigin(ns::Point(onScreen.origin.x, onScreen.origin.y - (height + kKLListGap)));
    // A visible list has only been moved to follow the text; it already hangs from the owner's
    // window and must not be attached again.
    if (list->isVisible())
        return;
    list->orderFront();
    ownerWindow->addChildWindow(ns::refOf(list), ns::WindowOrderingMode::Above);
}

void KLAlternateHostController::closeAlternateHostSearchListWindow()
{
    if (!isAlternateHostSearchListVisible())
        return;
    KLAlternateHostSearchListWindow* list = searchList_->window();
    // The parent window may hold the last other reference to the list, so it is kept alive across
    // the removal for the close call after it.
    auto keep = ns::protect(list);
    // The window it hangs from, asked of the list itself: an owner going
    // away can no longer answer.
    if (ns::Window* ownerWindow = list->parentWindow())
        ownerWindow->removeChildWindow(list);
    list->close();
}

bool KLAlternateHostController::isAlternateHostSearchListVisible() const
{
    return searchList_ && searchList_->window() && searchList_->window()->isVisible();
}

// --- Tokens -------------------------------------------------------------------------------

void KLAlternateHostController::selectUserInAlternateHostSearchList(const ns::Dict& entry, ns::Range range)
{
    // The text view's callbacks run during the edit and may let go of this controller or of the
    // field; both are held until the work is done.
    auto protect = ns::protect(this);
    if (ns::TextView* field = textView()) {
        auto keepField = ns::protect(field);
        ns::Ref<ns::TextAttachment> attachment =
            KLAlternateHostCell::attachmentWith(ListController::entryText(entry, kAlternateHostEntryName),
                                                ListController::entryText(entry, kAlternateHostEntryEmail),
                                                ListController::entryText(entry, kAlternateHostEntryJid));
        // The range was taken earlier and the text may have become shorter since. With a range
        // ending at 7 and 5 characters left, nothing is inserted.
        if (range.end() <= field->length() && field->shouldChangeTextInRange(range, " ")) {
            ns::TextStorage& storage = field->textStorage();
            storage.beginEditing();
            // The whole typed range shrinks to one attachment character: a key of 3 characters at
            // 4 to 7 leaves the token at index 4, and later text moves back by 2.
            storage.replaceCharacters(range, *ns::AttributedString::withAttachment(attachment));
            storage.endEditing();
            field->didChangeText();
        }
    }
    // Runs on every path, so the list also goes away when the field is gone or refuses the change.
    closeAlternateHostSearchListWindow();
}

std::vector<std::string> KLAlternateHostController::getInvitedUserInfoFromView() const
{
    std::vector<std::string> emails;
    ns::TextView* field = textView();
    if (!field)
        return emails;
    // A set beside the list keeps a long field linear.
    std::unordered_set<std::string> taken;
    const auto take = [&](const std::string& email) {
        // The first occurrence decides the place in the list. Addresses are compared exactly, so
        // two spellings that differ in case count as two.
        if (taken.insert(email).second)
            emails.push_back(email);
    };
    const ns::TextStorage& storage = field->textStorage();
    const std::u16string_view text = storage.utf16();
    // Tokens are the attachment characters; whatever stands between them
    // was typed, whatever attributes it carries.
    size_t typedFrom = 0;
    // Takes the text from typedFrom up to, but not including, the given index. The stretch is
    // checked as one piece after trimming, so anything that is not a valid address as a whole is
    // left out.
    const auto takeTyped = [&](size_t to) {
        const std::string typed =
            ns::str::trimWhitespaceAndNewline(ns::str::fromUtf16(text.substr(typedFrom, to - typedFrom)));
        if (!typed.empty() && KLUtil::isValidEmail(typed))
            take(typed);
    };
    for (size_t index = 0; index < text.size(); ++index) {
        if (text[index] != ns::AttachmentCharacter)
            continue;
        // The typed text before a token is taken before the token itself, which keeps the result
        // in field order. For a token at 0, typed text at 1 to 17 and a token at 18, the takes are
        // token, text, token.
        takeTyped(index);
        typedFrom = index + 1;
        auto attachment = storage.attributeAt(ns::AttachmentAttributeName, index).objectAs<ns::TextAttachment>();
        auto* cell = attachment ? dynamic_cast<KLAlternateHostCell*>(attachment->attachmentCell().get()) : nullptr;
        // Attachments of another kind, or tokens without an address, add nothing but still
        // separate the typed text around them.
        if (cell && !cell->email().empty())
            take(cell->email());
    }
    // Picks up what follows the last token, or the whole text when there is none. If a token ends
    // the text, typedFrom equals the size and the stretch is empty.
    takeTyped(text.size());
    return emails;
}

void KLAlternateHostController::requestTokenForEntry(const ns::Dict& entry)
{
    const ns::Value argument(entry);
    // Cancels only a pending request for the same entry, so choosing one entry twice within the
    // delay gives one token, while requests for different entries stay pending side by side.
    ns::cancelPerforms(this, kKLSelectUserPerform, argument);
    ns::Weak<KLAlternateHostController> weak = ns::weakRef(this);
    ns::perform(this, kKLSelectUserPerform, kKLTokenDelay, [weak, entry]() {
        auto self = weak.lock();
        // The owner is looked up when the delay ends, not when the request is made; if the
        // controller is gone or cleaned up by then, nothing happens.
        if (KLAlternateHostOwner* fieldOwner = self ? self->owner() : nullptr)
            fieldOwner->selectUserInAlternateHostSearchList(entry);
    }, argument);
}
