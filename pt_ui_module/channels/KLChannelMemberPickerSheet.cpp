/*
 * Joins a token field to a member search list inside one sheet held in a static slot. Text changes
 * in the field become search keys for the picker, and a row chosen by key or through the picker's
 * callback comes back to selectSearchUserBuddy, which filters the person out and inserts a token.
 * Deleting that token removes the filter again, so the filter and the tokens have to change
 * together. The view must be loaded before the field or the picker is used, because loadView
 * creates both.
 */
#include "channels/KLChannelMemberPickerSheet.h"

#include "channels/KLChannelModule.h"
#include "channels/KLChannelSearchMembersViewController.h"
#include "channels/KLChatsInviteTextView.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLChatInviteCell.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

// Holds the owning reference of the sheet on screen; an empty slot means that none is shown.
ns::Ref<KLChannelMemberPickerSheet>& memberPickerSheetSlot()
{
    static ns::Ref<KLChannelMemberPickerSheet> sheet;
    return sheet;
}

KLInvisiblePlainWindow* memberPickerMainWindow()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTMainWindowMgr* main = ui ? ui->ptMainWindowMgr() : nullptr;
    return dynamic_cast<KLInvisiblePlainWindow*>(main ? main->window() : nullptr);
}

} // namespace

KLChannelMemberPickerSheet::KLChannelMemberPickerSheet() = default;

KLChannelMemberPickerSheet::~KLChannelMemberPickerSheet()
{
    cleanUp();
}

KLChannelMemberPickerSheet* KLChannelMemberPickerSheet::shared()
{
    return memberPickerSheetSlot().get();
}

void KLChannelMemberPickerSheet::closeShared()
{
    // Emptying the slot first makes a nested call find nothing to close, while the local reference
    // keeps the sheet alive to the end of this function.
    ns::Ref<KLChannelMemberPickerSheet> sheet = std::move(memberPickerSheetSlot());
    if (!sheet)
        return;
    KLInvisiblePlainWindow* window = memberPickerMainWindow();
    // The window may show another alert by now, so it is cleared only when it is still this
    // sheet's view. The isViewLoaded test keeps view() from building a view just to compare it.
    if (window && sheet->isViewLoaded() && window->alertView() == sheet->view())
        window->setAlertView(nullptr);
    sheet->cleanUp();
}

bool KLChannelMemberPickerSheet::showForHost(const std::vector<std::string>& arguments, std::string& error)
{
    if (arguments.size() > 1) {
        error = std::string(kHostActionMemberPicker) + " takes at most a channel id";
        return false;
    }
    KLInvisiblePlainWindow* window = memberPickerMainWindow();
    if (!window) {
        error = "no main window";
        return false;
    }
    ns::Ref<KLSessionGroupAdapter> channel;
    if (!arguments.empty()) {
        KLChannelModule* channels = KLChannelModule::shareInstance();
        channel = channels ? channels->getChannelById(arguments[0], false) : nullptr;
        if (!channel) {
            error = "no channel " + arguments[0];
            return false;
        }
    }
    // The arguments, the window and the channel are all checked before this point, so a failed
    // request leaves a sheet already on screen untouched.
    closeShared();
    auto sheet = ns::make<KLChannelMemberPickerSheet>();
    memberPickerSheetSlot() = sheet;
    // This first call to view() runs loadView, and the steps below rely on the field and picker it
    // creates.
    ns::View* view = sheet->view();
    view->setFrameSize(ns::Size(kWidth, kHeight));
    if (channel)
        sheet->setChannel(channel);
    window->setAlertView(sheet->viewRef());
    sheet->picker()->viewAppear(nullptr);
    window->makeFirstResponder(sheet->field());
    // The empty key: recent people, then the other contacts (or the members).
    sheet->picker()->showSearchByKey(std::string());
    return true;
}

ns::Ref<ns::View> KLChannelMemberPickerSheet::loadView()
{
    using namespace ns::AutoresizingMask;
    auto root = ns::make<KLBaseView>(ns::Rect(0, 0, kWidth, kHeight));
    root->setIdentifier("memberPickerSheet");
    root->setBackgroundColor(ns::Color::white());
    setView(root);

    field_ = ns::make<KLChatsInviteTextView>(ns::Rect(8, kHeight - kFieldHeight - 8, kWidth - 16, kFieldHeight));
    field_->setIdentifier("memberPickerField");
    field_->setRichText(true);
    field_->setFont(ns::Font::systemFont(13));
    field_->setTextContainerInset(ns::Size{8, 11});
    field_->setAutoresizingMask(WidthSizable | MinYMargin);
    field_->setAccessibilityLabel(KXBundleHelper::localizedString("Enter members to invite, Search by name"));
    field_->setDelegate(this);
    root->addSubview(field_);

    picker_ = ns::make<KLChannelSearchMembersViewController>();
    picker_->filterSelf = true;
    picker_->filterPending = true;
    // The sheet owns the picker, so a strong reference in the picker's callback would keep both
    // alive for good.
    const ns::Weak<ns::Object> weak = weak_from_this();
    picker_->selectBuddy = [weak](ns::Object* buddy) {
        if (auto self = std::dynamic_pointer_cast<KLChannelMemberPickerSheet>(weak.lock()))
            self->selectSearchUserBuddy(buddy);
    };
    ns::View* list = picker_->view();
    // The list ends at 320 - 40 - 16 = 264 and the field starts at 320 - 40 - 8 = 272, which
    // leaves a gap of 8. When the sheet grows, the list takes the extra height and the field stays
    // at the top.
    list->setFrame(ns::Rect(0, 0, kWidth, kHeight - kFieldHeight - 16));
    list->setAutoresizingMask(WidthSizable | HeightSizable);
    root->addSubview(picker_->viewRef());
    return root;
}

void KLChannelMemberPickerSheet::setChannel(ns::Ref<KLSessionGroupAdapter> channel)
{
    // Loads the view if needed, so that picker_ exists on the next line.
    view();
    // Has to be read before the move below, which leaves channel empty.
    picker_->onlyShowChannelMembers = channel != nullptr;
    picker_->setGroupAdapter(std::move(channel));
}

void KLChannelMemberPickerSheet::selectSearchUserBuddy(ns::Object* chosen)
{
    auto* buddy = dynamic_cast<KLBuddyAdapter*>(chosen);
    if (!buddy || !field_ || buddy->m_jID.empty() || buddy->m_screenName.empty())
        return;
    KLUserModule* users = KLUserModule::shareInstance();
    if (users && users->isDeactivedBuddy(buddy->m_jID))
        return;
    // Copied because the filter and the token change the list and the text, and the steps below
    // should not depend on the row's object outliving that.
    const std::string jid = buddy->m_jID;
    const std::string name = buddy->m_screenName;
    // The term typed since the last token becomes the token.
    field_->getInviteUserNameWhenSelectionChange();
    const ns::Range range = field_->inviteRange();
    // Drops the choice when the range runs past the text: location 5 and length 4 need 9
    // characters, so a text of 8 is refused.
    if (field_->length() < range.location + range.length)
        return;
    // The filter goes in before the token, so a search started by the text change already leaves
    // this person out.
    picker_->addFilterBuddyByJid(jid);
    field_->addCellWithInfo(ns::Dict{{"jid", jid}, {"name", name}});
}

void KLChannelMemberPickerSheet::cleanUp()
{
    // Both closeShared and the destructor come here, so the second call must do nothing.
    if (cleanedUp_)
        return;
    cleanedUp_ = true;
    if (field_)
        field_->setDelegate(nullptr);
    if (picker_)
        picker_->cleanUp();
    picker_.reset();
    field_.reset();
    KLBaseViewController::cleanUp();
}

// --- Field delegate --------------------------------------------------------------------------------

void KLChannelMemberPickerSheet::textViewDidChangeSelection(const ns::Notification&)
{
    if (!field_ || !picker_)
        return;
    const std::optional<std::string> term = field_->getInviteUserNameWhenSelectionChange();
    if (!term)
        return;
    // Comparing the trimmed key avoids a new search when only outer spaces change: "ann" followed
    // by "ann " keeps the current rows.
    const std::string key = ns::str::trimWhitespaceAndNewline(*term);
    if (key != picker_->currentSearchKey())
        picker_->showSearchByKey(key);
}

bool KLChannelMemberPickerSheet::textViewDoCommandBySelector(ns::TextView*, const std::string& selector)
{
    if (!picker_)
        return false;
    if (selector == "moveDown:") {
        picker_->selectNextUser();
        return true;
    }
    if (selector == "moveUp:") {
        picker_->selectPreviousUser();
        return true;
    }
    if (selector == "insertNewline:") {
        if (ns::Object* buddy = picker_->getCurrentSelectedBuddy())
            selectSearchUserBuddy(buddy);
        // Return is consumed even with no row selected, so it never puts a line break into the
        // field.
        return true;
    }
    if (selector == "cancelOperation:") {
        // This can release the last reference to the sheet, so no member may be touched after it.
        closeShared();
        return true;
    }
    return false;
}

bool KLChannelMemberPickerSheet::textViewShouldChangeTextInRange(ns::TextView*, ns::Range range, const std::string&)
{
    if (!field_ || !picker_)
        return true;
    // A token that goes lets its person back into the list.
    const size_t end = std::min(range.location + range.length, field_->length());
    // The JIDs are collected before any filter changes, so the loop over the text is finished when
    // the picker starts to react. With 4 characters and a range of location 1 and length 5, end is
    // min(6, 4) = 4 and indexes 1 to 3 are looked at.
    std::vector<std::string> freed;
    for (size_t index = range.location; index < end; ++index)
        if (KLChatInviteCell* cell = field_->inviteCellAtIndex(index); cell && !cell->jid().empty())
            freed.push_back(cell->jid());
    for (const std::string& jid : freed)
        picker_->removeFilterBuddyByJid(jid);
    return true;
}
