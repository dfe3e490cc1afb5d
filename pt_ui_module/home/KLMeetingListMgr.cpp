/*
 * Runs the Meetings tab: a split view with the meeting list at the left and, at the right, the
 * details of the selected meeting under a row of five action buttons. A selection change arrives
 * in briefViewSelectionDidChange, which fills the detail view and then gives the same five buttons
 * new titles and actions, depending on whether the list shows upcoming or recorded meetings. A
 * click travels by action name through the table in registerButtonActions to a handler, which
 * reads the current item again from the list. Window notifications and each appearance of the tab
 * take the detail view out of the split or put it back. The list exists only between viewDidLoad
 * and cleanUp, so handlers test for it.
 */
#include "home/KLMeetingListMgr.h"

#include "frame/KLPTHelper.h"
#include "frame/KXLoader.h"
#include "frame/PTModuleTrace.h"
#include "home/KLHistoryItemAdapter.h"
#include "home/KLMeetingDetailView.h"
#include "home/KLMeetingListHelper.h"
#include "home/KLMeetingListItem.h"
#include "home/KLPTMeetingManager.h"
#include "home/KLStartMeetingHelper.h"
#include "home/KXMeetingListHelper.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "updates/PTTranscodeLauncher.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLBlockAlert.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLStackView.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "core/IRnxRecordAPI.h"

#include "ns/FileManager.h"
#include "ns/NotificationCenter.h"
#include "ns/OutlineView.h"
#include "ns/PopUpButton.h"
#include "ns/ProcessInfo.h"
#include "ns/URLRequest.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr char kMeetingsTabTitle[] = "Meetings";
constexpr char kJoinFromRoomTitle[] = "LN_JoinFromRoom_95168";
constexpr char kLinkButtonRoleDescription[] = "LN_Accessibility_LinkButton_NewIM";
constexpr char kDeleteMeetingMessage[] = "Do you want to delete this meeting?";
constexpr char kDeleteRecordingMessage[] = "Do you want to delete this recorded file?";
constexpr char kMeetingCopyImage[] = "NewUI_meetinglist_copy";
constexpr char kMeetingDeleteImage[] = "NewUI_meetinglist_delete";
constexpr char kMeetingEditImage[] = "NewUI_meetinglist_edit";
constexpr char kMeetingVideoImage[] = "NewUI_meetinglist_video";
constexpr char kMeetingAudioImage[] = "NewUI_meetinglist_audio";
constexpr double kMeetingButtonSpacing = 12;
constexpr double kMeetingButtonInset = 24;

std::string meetingsText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// Sets one button up: shown, its title and action, and (when named) its image.
void showMeetingButton(KLButton& button, const char* title, const char* action, const char* image = nullptr)
{
    // Unhides the button unconditionally, so a caller with a reason to hide it has to call
    // setHidden after this function, not before.
    button.setHidden(false);
    button.setTitle(meetingsText(title));
    button.setAction(action);
    // Without an image name the button keeps the image it has. The calls that leave it out are for
    // btnJoin_ and btnJoinByRoom_, which are given no image elsewhere here either.
    if (image)
        button.setImage(kl_string::resourceImage(image));
}

// Null while there is no loader, so callers test the result before use.
KXMeetingListHelper* meetingListController()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader ? loader->meetingListController() : nullptr;
}

// Either setting alone is enough; with no helper the answer is false.
bool alwaysUsePMI()
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    return util && (util->isAlwaysUsePMIEnabledOnWeb() || util->shouldAlwaysUsePMI4Meeting());
}

// Empty when the record API is absent, when it returns anything but 1, or when it reports an empty
// folder. isRemovableRecordingPath then refuses every path, so no file is deleted without a known
// root.
std::optional<std::string> recordingsRoot()
{
    IRnxRecordAPI* record = KLPTHelper::getRecordApi();
    Rnx::CStringT<char> folder;
    if (!record || record->GetDefaultRecordPath(&folder) != 1 || folder.empty())
        return std::nullopt;
    return std::string(folder);
}

// The first button: what it is to assistive technology depends on the
// item shown, so it asks a handler while one is set.
class KLMeetingActionButton : public KLButton {
public:
    using KLButton::KLButton;
    // Reports the base class's name, so code that looks at class names sees an ordinary KLButton.
    std::string className() const override { return "KLButton"; }
    std::function<std::string()> roleDescriptionHandler;
    std::string accessibilityRoleDescription() const override
    {
        return roleDescriptionHandler ? roleDescriptionHandler() : KLButton::accessibilityRoleDescription();
    }
};

// A null button, or one of another class, is ignored by the cast, which lets cleanUp call this
// even if the view was never loaded. Passing an empty handler brings back the base class's
// description.
void setJoinRoleDescription(KLButton* button, std::function<std::string()> handler)
{
    if (auto* join = dynamic_cast<KLMeetingActionButton*>(button))
        join->roleDescriptionHandler = std::move(handler);
}

} // namespace

KLMeetingListMgr::KLMeetingListMgr()
{
    pttrace::record("new KLMeetingListMgr");
}

KLMeetingListMgr::~KLMeetingListMgr()
{
    // Inside a destructor this runs the cleanUp of this class, not an override further down. It
    // returns early if the object was cleaned before; the two removals below are made in either
    // case, so no registration under this address outlives the object.
    cleanUp();
    if (KLPTMeetingManager* meetings = KLPTMeetingManager::shareInstance())
        meetings->removeAllListenByTarget(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    pttrace::record("delete KLMeetingListMgr");
}

// --- The view ---------------------------------------------------------------------------------------

ns::Ref<KLButton> KLMeetingListMgr::makeActionButton(const char* identifier)
{
    // All five buttons get the class with the role handler, but only btnJoin_ is ever given one;
    // the others answer with the base description.
    ns::Ref<KLButton> button = ns::make<KLMeetingActionButton>(ns::Rect(0, 0, 90, kButtonRowHeight));
    button->setIdentifier(identifier);
    button->setTarget(this);
    // The image before the title, and the width fitted to both.
    button->setImagePosition(ns::CellImagePosition::ImageLeft);
    // Stays hidden until a selection has decided which buttons apply.
    button->setHidden(true);
    return button;
}

ns::Ref<ns::View> KLMeetingListMgr::loadView()
{
    auto view = ns::make<ns::View>(ns::Rect(0, 0, 900, 560));
    view->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    splitView_ = ns::make<ns::SplitView>(view->bounds());
    splitView_->setIdentifier("meetingsSplit");
    splitView_->setVertical(true);
    splitView_->setDividerStyle(ns::SplitViewDividerStyle::Thin);
    splitView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    splitView_->setDelegate(this);
    sidebarView_ = ns::make<ns::View>(ns::Rect(0, 0, kDetailLeft, 560));
    sidebarView_->setIdentifier("meetingsSidebar");
    detailView_ = ns::make<KLMeetingDetailView>(ns::Rect(kDetailLeft, 0, 600, 560));
    detailView_->setIdentifier("meetingDetail");
    detailView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    detailView_->awakeFromNib();

    // The row's upper edge lies 24 short of y = 560, and the flexible min-Y margin holds that gap
    // when the height changes. The width starts at 0 because it follows from the titles, which
    // layoutButtonRow measures later.
    buttonsContainarView_ = ns::make<KLStackView>(ns::Rect(kMeetingButtonInset, 560 - kMeetingButtonInset - kButtonRowHeight,
                                                          0, kButtonRowHeight));
    buttonsContainarView_->setIdentifier("meetingButtons");
    buttonsContainarView_->setOrientation(ns::UserInterfaceLayoutOrientation::Horizontal);
    buttonsContainarView_->setSpacing(kMeetingButtonSpacing);
    buttonsContainarView_->setAutoresizingMask(ns::AutoresizingMask::MinYMargin);
    btnJoin_ = makeActionButton("meetingJoin");
    btnCopyInvication_ = makeActionButton("meetingCopy");
    btnEdit_ = makeActionButton("meetingEdit");
    btnDelete_ = makeActionButton("meetingDelete");
    btnJoinByRoom_ = makeActionButton("meetingJoinFromRoom");
    // The order of this list is the order of the buttons in the row.
    for (const auto& button : {btnJoin_, btnCopyInvication_, btnEdit_, btnDelete_, btnJoinByRoom_})
        buttonsContainarView_->addArrangedSubview(button);
    detailView_->contentView()->addSubview(buttonsContainarView_);

    splitView_->addSubview(sidebarView_);
    splitView_->addSubview(detailView_);
    view->addSubview(splitView_);
    // viewDidLoad comes last because it fills the sidebar and may detach the detail view, so both
    // must already be in the split view.
    setView(view);
    viewDidLoad();
    return view;
}

void KLMeetingListMgr::viewDidLoad()
{
    // Registered before the list exists, so the action names are known by the time a selection
    // puts them on the buttons.
    registerButtonActions();
    briefList_ = ns::make<KLMeetingListBriefViewController>();
    briefList_->init();
    // Set before the list's view is asked for, so that a selection made while it loads can be
    // reported here.
    briefList_->setDelegate(this);
    ns::View* list = briefList_->view();
    list->setFrame(sidebarView_->bounds());
    list->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    sidebarView_->addSubview(ns::refOf(list));


    // The window may already be compressed when the tab loads. The notification for that has
    // passed, so the state is read directly.
    if (isWindowCompressed())
        detachDetailView();

    // The callbacks are kept by objects that live on their own, so they hold a weak reference and
    // do nothing once this manager is gone. shared_from_this also means the manager must be owned
    // by a shared pointer before its view is loaded.
    ns::Weak<KLMeetingListMgr> weak = std::static_pointer_cast<KLMeetingListMgr>(shared_from_this());
    if (KLPTMeetingManager* meetings = KLPTMeetingManager::shareInstance()) {
        meetings->addListenMeetingStateChangeByTarget(this, [weak](const std::string&, const ns::Value& state,
                                                                   const ns::Error*) {
            if (auto self = weak.lock())
                self->meetingStateChange(state.toInt64());
        });
    }
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kNoti_Always_Use_PMI_Updated, nullptr, [weak](const ns::Notification& notification) {
        if (auto self = weak.lock())
            self->sinkAlwaysUsePMIUpdated(notification);
    });
    // The tab hears the window's form whether or not it is the one shown.
    center.addObserver(this, kKLWindowDidCompressNotification, nullptr, [weak](const ns::Notification&) {
        // One notification stands for the whole change, so the "will" and "did" steps run back to
        // back, in that order and with no sender.
        if (auto self = weak.lock()) {
            self->windowWillCompress(nullptr);
            self->windowDidCompress(nullptr);
        }
    });
    center.addObserver(this, kKLWindowDidDecompressNotification, nullptr, [weak](const ns::Notification&) {
        if (auto self = weak.lock()) {
            self->windowWillDecompress(nullptr);
            self->windowDidDecompress(nullptr);
        }
    });
}

// Ties action names to methods. The names must match the strings passed to showMeetingButton
// letter for letter, so a rename has to be made in both places.
void KLMeetingListMgr::registerButtonActions()
{
    using Action = void (KLMeetingListMgr::*)(ns::Object*);
    const std::pair<const char*, Action> actions[] = {
        {"onJoinMeeting:", &KLMeetingListMgr::onJoinMeeting},
        {"onCopyInvitation:", &KLMeetingListMgr::onCopyInvitation},
        {"onEdit:", &KLMeetingListMgr::onEdit},
        {"onDelete:", &KLMeetingListMgr::onDelete},
        {"onJoinFromRoom:", &KLMeetingListMgr::onJoinFromRoom},
        {"onHistoryDelete:", &KLMeetingListMgr::onHistoryDelete},
        {"onHistoryPlayRecording:", &KLMeetingListMgr::onHistoryPlayRecording},
        {"onHistoryPlayRecordingDropDown:", &KLMeetingListMgr::onHistoryPlayRecordingDropDown},
        {"onHistoryPlayAudioRecording:", &KLMeetingListMgr::onHistoryPlayAudioRecording},
        {"onHistoryPlayAudioRecordingDropDown:", &KLMeetingListMgr::onHistoryPlayAudioRecordingDropDown},
        {"onHistoryOpenRecording:", &KLMeetingListMgr::onHistoryOpenRecording},
    };
    for (const auto& entry : actions) {
        const Action action = entry.second;
        registerAction(entry.first, [this, action](const ns::Value& sender) {
            // Keeps the manager alive until the handler returns, even if the action leads to its
            // last outside reference being dropped. The reference to the sender below does the
            // same for the control.
            auto protect = ns::protect(this);
            ns::Ref<ns::Object> from = sender.objectValue();
            (this->*action)(from.get());
        });
    }
}

// Counts as not compressed while there is no main window.
bool KLMeetingListMgr::isWindowCompressed() const
{
    KLPTMainWindowMgr* windowMgr = mainWindowMgr();
    KLMasterWindow* window = windowMgr ? windowMgr->masterWindow() : nullptr;
    return window && window->isCompressed();
}

ns::Window* KLMeetingListMgr::sheetWindow() const
{
    KLPTMainWindowMgr* windowMgr = mainWindowMgr();
    return windowMgr ? windowMgr->window() : nullptr;
}

// --- Showing items ---------------------------------------------------------------------------------

void KLMeetingListMgr::showMeetingListItem(const ns::Ref<KLMeetingListItem>& item)
{
    auto protect = ns::protect(this);
    if (KLMainTabsMgr* tabs = mainTabsMgr())
        tabs->selectItemWithAssociatedMgr(this);
    // Called for its effect, not its result: it makes sure the view is loaded, which creates
    // briefList_. Without it the next line could use a null list when the tab has not been shown
    // before.
    view();
    briefList_->selectItem(item);
    KLSpeecher::speakStringWithSynthesizer(meetingsText(kMeetingsTabTitle));
}

// The number alone does not identify an entry: one with the same number but the other isCMR value
// is passed over. The first match wins, and null means no match or no list helper.
ns::Ref<KLHistoryItemAdapter> KLMeetingListMgr::getCMRMeetingItemById(int64_t meetingNumber, bool isCMR) const
{
    KXMeetingListHelper* lists = meetingListController();
    if (!lists)
        return nullptr;
    for (const ns::Ref<KLHistoryItemAdapter>& history : lists->getMeetingHistoryArray()) {
        if (history->getMeetingNumber() == meetingNumber && history->isCMR() == isCMR)
            return history;
    }
    return nullptr;
}

// Widens the window when the button row does not fit. It only ever grows the window; a shorter row
// later does not shrink it again.
void KLMeetingListMgr::adjustWindowSize()
{
    if (!buttonsContainarView_ || buttonsContainarView_->isHiddenOrHasHiddenAncestor())
        return;
    ns::View* row = buttonsContainarView_.get();
    ns::View* holder = row->superview();
    ns::Window* window = sheetWindow();
    if (!holder || !window)
        return;
    // The space left to the right of the row, less the trailing margin. With a holder 600 wide, a
    // row at x = 24 that is 590 wide and a margin of 10, free is 600 - 614 - 10 = -24. Subtracting
    // that negative number below makes the window 24 wider.
    const double free = holder->frame().size.width - (row->frame().origin.x + row->frame().size.width) -
                        kButtonsTrailingMargin;
    if (free >= 0)
        return;
    ns::Rect frame = window->frame();
    frame.size.width -= free;
    window->setFrame(frame, true, true);
}

// --- Button setup ---------------------------------------------------------------------------------

void KLMeetingListMgr::briefViewSelectionDidChange(KLMeetingListBriefViewController* list)
{
    if (!list || !detailView_)
        return;
    auto protect = ns::protect(this);
    ns::Ref<KLMeetingListItem> item = list->currentItem();
    // Done before the null test on purpose: an empty selection clears the detail view, while the
    // buttons stay as they were.
    detailView_->setItem(item);
    if (!item)
        return;
    // Any other display type leaves through the default case with its details shown but the
    // buttons neither changed nor laid out.
    switch (list->displayType()) {
    case KLMeetingListBriefViewController::kDisplayUpcoming:
        setupUpcomingButtons(*item);
        briefViewSelectionDidChangeOEX(item);
        break;
    case KLMeetingListBriefViewController::kDisplayRecorded:
        setupRecordedButtons(*item);
        break;
    default:
        return;
    }
    // The order counts: titles and hidden states are settled above, this sizes the row from them,
    // and adjustWindowSize then measures the finished row.
    layoutButtonRow();
    adjustWindowSize();
}

// Decides the five buttons for an upcoming item. Each branch has to set every state it relies on,
// because the buttons still carry what the last item, or the recorded display, left on them.
void KLMeetingListMgr::setupUpcomingButtons(KLMeetingListItem& item)
{
    // About the user being in any meeting, not this one, and used to disable the buttons that
    // would start or join another. Edit and Delete depend on item.isInMeeting() instead, so they
    // stay usable for other meetings during a call.
    const bool userInMeeting = KLMeetingListItem::isUserInMeeting();
    const char* startOrJoin = item.amIHost ? "Start" : "Join";
    if (item.type == KLMeetingListItem::kTypeCalendar) {
        showMeetingButton(*btnJoin_, startOrJoin, "onJoinMeeting:");
        // Has to follow showMeetingButton, which has just unhidden the button.
        btnJoin_->setHidden(item.isNonKeloEvent);
        btnJoin_->setEnabled(!userInMeeting);
        btnCopyInvication_->setHidden(true);
        btnEdit_->setHidden(true);
        btnDelete_->setHidden(true);
    } else {
        showMeetingButton(*btnJoin_, startOrJoin, "onJoinMeeting:");
        // Hidden only if both hold: a PMI item is shown and the always-use-PMI setting is on. A
        // PMI item with the setting off, or an ordinary meeting with it on, keeps its button.
        btnJoin_->setHidden(item.isPMIItem && alwaysUsePMI());
        btnJoin_->setEnabled(!userInMeeting);
        // Neither kind can be deleted from here. Copying is offered for a web recurring item only,
        // so a webinar that is not one ends up with just Edit beside the join buttons.
        if (item.isWebinar || item.isWebRecurring) {
            btnCopyInvication_->setHidden(!item.isWebRecurring);
            if (item.isWebRecurring)
                showMeetingButton(*btnCopyInvication_, "Copy Invitation", "onCopyInvitation:", kMeetingCopyImage);
            btnDelete_->setHidden(true);
        } else {
            showMeetingButton(*btnCopyInvication_, "Copy Invitation", "onCopyInvitation:", kMeetingCopyImage);
            showMeetingButton(*btnDelete_, "Delete", "onDelete:", kMeetingDeleteImage);
            // A PMI item can be edited but not deleted.
            btnDelete_->setHidden(item.isPMIItem);
            btnDelete_->setEnabled(!item.isInMeeting());
        }
        showMeetingButton(*btnEdit_, "Edit", "onEdit:", kMeetingEditImage);
        btnEdit_->setEnabled(!item.isInMeeting());
    }
    // For a Kelo event, being host is enough; anyone else needs companion mode to be enabled. For
    // example, a guest with companion mode off does not see the button, while the host does.
    const bool viaRoom = !item.isNonKeloEvent &&
                         (KLStartMeetingHelper::isJoinMeetingByCompanionModeEnabled() || item.amIHost);
    btnJoinByRoom_->setHidden(!viaRoom);
    if (viaRoom) {
        showMeetingButton(*btnJoinByRoom_, kJoinFromRoomTitle, "onJoinFromRoom:");
        btnJoinByRoom_->setEnabled(!userInMeeting);
    }
}

// Reuses the upcoming buttons under other titles: btnJoin_ opens, btnCopyInvication_ plays or
// converts, and btnEdit_ plays the audio. They are enabled explicitly because the upcoming display
// may have left them disabled, for instance during a meeting.
void KLMeetingListMgr::setupRecordedButtons(KLMeetingListItem& item)
{
    showMeetingButton(*btnJoin_, "Open", "onHistoryOpenRecording:");
    btnJoin_->setEnabled(true);
    btnJoinByRoom_->setHidden(true);
    // A cloud recording has no local files to play, convert or delete here, so Open is its only
    // button.
    if (item.isCMR) {
        btnCopyInvication_->setHidden(true);
        btnEdit_->setHidden(true);
        btnDelete_->setHidden(true);
        return;
    }
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    const bool transcoded = util && util->isRecordedFileTranscodedAtPath(item.recordedPath);
    // Both titles lead to the same action; only the title and image tell the user whether the file
    // still has to be converted.
    if (transcoded)
        showMeetingButton(*btnCopyInvication_, "Play Video", "onHistoryPlayRecording:", kMeetingVideoImage);
    else
        showMeetingButton(*btnCopyInvication_, "Convert", "onHistoryPlayRecording:", kMeetingCopyImage);
    btnCopyInvication_->setEnabled(true);
    // Without the helper both checks are false, so the item shows Convert and no audio button.
    const bool hasAudio = util && util->isAudioFileAvaliableAtRecordPath(item.recordedPath);
    btnEdit_->setHidden(!hasAudio);
    if (hasAudio)
        showMeetingButton(*btnEdit_, "Play Audio Only", "onHistoryPlayAudioRecording:", kMeetingAudioImage);
    btnEdit_->setEnabled(true);
    showMeetingButton(*btnDelete_, "Delete", "onHistoryDelete:", kMeetingDeleteImage);
    btnDelete_->setEnabled(true);
}

void KLMeetingListMgr::layoutButtonRow()
{
    // Each as wide as its title needs, all as high as the row.
    for (const auto& button : {btnJoin_, btnCopyInvication_, btnEdit_, btnDelete_, btnJoinByRoom_}) {
        // sizeToFit may change the height as well as the width, so the height is put back to the
        // row's straight after it.
        button->sizeToFit();
        button->setFrameSize(ns::Size(button->frame().size.width, kButtonRowHeight));
    }
    // From 10.12 on, pending layout is finished first; the frame calculation below then runs on
    // every version.
    if (ns::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({10, 12, 0})) {
        buttonsContainarView_->setNeedsLayout(true);
        buttonsContainarView_->invalidateIntrinsicContentSize();
        if (isViewLoaded())
            view()->layoutSubtreeIfNeeded();
    }
    buttonsContainarView_->relayoutUsingFrameCalculation();
}

// The new state itself is not used: the buttons are worked out afresh from the current item, as if
// it had just been selected. The recorded display is skipped because none of its buttons depend on
// a meeting being in progress.
void KLMeetingListMgr::meetingStateChange(int64_t)
{
    if (!briefList_ || briefList_->displayType() != KLMeetingListBriefViewController::kDisplayUpcoming)
        return;
    auto protect = ns::protect(this);
    briefList_->updateButtons();
    briefViewSelectionDidChange(briefList_.get());
}

void KLMeetingListMgr::sinkAlwaysUsePMIUpdated(const ns::Notification&)
{
    // The setting affects whether a PMI item shows its join button, so the same refresh serves.
    // The 0 is a filler that meetingStateChange ignores.
    meetingStateChange(0);
}

// --- Actions -------------------------------------------------------------------------------------------

void KLMeetingListMgr::onJoinMeeting(ns::Object*)
{
    if (ns::Ref<KLMeetingListItem> item = briefList_ ? briefList_->currentItem() : nullptr)
        KLStartMeetingHelper::startMeeting(item);
}

void KLMeetingListMgr::onCopyInvitation(ns::Object*)
{
    ns::Ref<KLMeetingListItem> item = briefList_ ? briefList_->currentItem() : nullptr;
    KXMeetingListHelper* lists = meetingListController();
    if (item && lists)
        lists->onCopyURL(item->originalMeetingNumberOrNumberOfMeeting);
}

void KLMeetingListMgr::onEdit(ns::Object*)
{
    ns::Ref<KLMeetingListItem> item = briefList_ ? briefList_->currentItem() : nullptr;
    if (!item)
        return;
    // PMI items have an editor of their own and need no number; other items are opened by number
    // in the main window.
    if (item->isPMIItem) {
        if (KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper())
            helper->editPMIMeeting();
        return;
    }
    if (KLPTMainWindowMgr* windowMgr = mainWindowMgr())
        windowMgr->editMeetingWithID(item->originalMeetingNumberOrNumberOfMeeting);
}

ns::Ref<KLBlockAlert> KLMeetingListMgr::onDeleteAlertOEX()
{
    // "Yes" is the first button, and onDelete deletes only on kAlertFirstButton. An alert made
    // elsewhere in its place must keep the confirming button first too.
    return KLBlockAlert::alertWithFirstButton(meetingsText("Yes"), meetingsText("No"), std::string());
}

void KLMeetingListMgr::onDelete(ns::Object*)
{
    ns::Ref<KLMeetingListItem> item = briefList_ ? briefList_->currentItem() : nullptr;
    if (!item)
        return;
    // The meeting clicked is the one deleted, whatever the list selects
    // while the sheet is up.
    const int64_t number = item->originalMeetingNumberOrNumberOfMeeting;
    ns::Ref<KLBlockAlert> alert = onDeleteAlertOEX();
    alert->setMessageText(meetingsText(kDeleteMeetingMessage));
    // The callback holds just the number, not this manager, so the answer is still handled if the
    // tab is cleaned up while the sheet is open. The list helper is looked up at that time, not
    // before.
    alert->showSheetModalForWindow(sheetWindow(), [number](int64_t answer) {
        if (answer != kAlertFirstButton)
            return;
        if (KXMeetingListHelper* lists = meetingListController())
            lists->onDeleteMeeting(number);
    });
}

void KLMeetingListMgr::onJoinFromRoom(ns::Object*)
{
    if (ns::Ref<KLMeetingListItem> item = briefList_ ? briefList_->currentItem() : nullptr)
        KLStartMeetingHelper::joinMeetingByCompanionModeWithItem(item);
}

// Tells whether a recording may be deleted from disk: it must exist and lie strictly below the
// recordings folder. Any doubt, such as an unknown root or a path that cannot be resolved, gives
// false.
bool KLMeetingListMgr::isRemovableRecordingPath(const std::string& path)
{
    namespace fs = std::filesystem;
    const std::optional<std::string> root = recordingsRoot();
    // A relative path would depend on the current directory. A path with a NUL inside would be cut
    // short by the system's file calls, so the string checked and the file reached could differ.
    if (!root || path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
        return false;
    std::error_code error;
    // Resolves symbolic links and ".." parts on both sides, so a path that only looks as if it
    // were inside the folder is compared by where it really leads. It fails for anything that does
    // not exist.
    const fs::path base = fs::canonical(*root, error);
    if (error)
        return false;
    const fs::path target = fs::canonical(path, error);
    if (error || target == base)
        return false;
    // Strictly below the root, compared component by component.
    auto [baseEnd, targetAt] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    // True when the root's components are used up and the target has some left. With root /a/Rec,
    // the path /a/Rec/m1 passes with m1 left over. /a/Recent fails at the third component,
    // although a plain text prefix test would accept it.
    return baseEnd == base.end() && targetAt != target.end();
}

void KLMeetingListMgr::onHistoryDelete(ns::Object*)
{
    ns::Ref<KLMeetingListItem> item = briefList_ ? briefList_->currentItem() : nullptr;
    if (!item)
        return;
    // Number and path are copied before the sheet opens, so a new selection meanwhile cannot
    // change what is deleted. Only the first recorded path is taken; if there is none, the path is
    // empty and just the history entry goes.
    const int64_t number = item->numberOfMeeting;
    const std::string path = item->recordedPaths.empty() ? std::string() : item->recordedPaths.front();
    ns::Ref<KLBlockAlert> alert = KLBlockAlert::alertWithFirstButton(meetingsText("Yes"), meetingsText("No"), std::string());
    alert->setMessageText(meetingsText(kDeleteRecordingMessage));
    alert->showSheetModalForWindow(sheetWindow(), [number, path](int64_t answer) {
        if (answer != kAlertFirstButton)
            return;
        // Only a recording inside the recordings folder leaves the disk;
        // anything else keeps its files and loses its history entry only.
        ns::FileManager& files = ns::FileManager::defaultManager();
        if (!path.empty() && files.fileExists(path) && isRemovableRecordingPath(path))
            files.removeItem(path);
        // Runs whether or not a file was removed above, so an entry whose files are already gone
        // can still be cleared.
        if (KXMeetingListHelper* lists = meetingListController())
            lists->onDeleteHistory(number);
    });
}

// Looks the paths up in the history by meeting number instead of reading them from the item. A
// missing helper, a missing entry and an entry without paths all give an empty list.
std::vector<std::string> KLMeetingListMgr::recordingPathsOf(const KLMeetingListItem& item) const
{
    KXMeetingListHelper* lists = meetingListController();
    ns::Ref<KLHistoryItemAdapter> history = lists ? lists->getHistoryInfoByNumber(item.numberOfMeeting) : nullptr;
    if (!history)
        return {};
    return history->getRecordingPath().value_or(std::vector<std::string>());
}

// Picks the recording a play button stands for. The main button means the first path; a drop-down
// means the path at its selected row, so its rows must be in the same order as the paths.
std::optional<std::string> KLMeetingListMgr::chosenRecordingPath(ns::Object* sender, bool fromDropDown) const
{
    ns::Ref<KLMeetingListItem> item = briefList_ ? briefList_->currentItem() : nullptr;
    if (!item)
        return std::nullopt;
    const std::vector<std::string> paths = recordingPathsOf(*item);
    auto* popUp = dynamic_cast<ns::PopUpButton*>(sender);
    // With three paths, a drop-down on its second row gives index 1 and so the second path. A
    // sender that is not a pop-up gives -1, which the range test below turns into no path, as it
    // does index 0 on an empty list.
    const int64_t index = fromDropDown ? (popUp ? popUp->indexOfSelectedItem() : -1) : 0;
    if (index < 0 || size_t(index) >= paths.size())
        return std::nullopt;
    return paths[size_t(index)];
}

void KLMeetingListMgr::playRecordingAt(ns::Object* sender, bool fromDropDown)
{
    const std::optional<std::string> path = chosenRecordingPath(sender, fromDropDown);
    if (!path)
        return;
    if (KXMeetingListHelper* lists = meetingListController())
        lists->onPlayRecording(*path);
}

// Differs from playRecordingAt in where the path goes: straight to the transcode launcher instead
// of the list helper. With no path chosen, nothing happens.
void KLMeetingListMgr::playAudioRecordingAt(ns::Object* sender, bool fromDropDown)
{
    if (const std::optional<std::string> path = chosenRecordingPath(sender, fromDropDown))
        PTTranscodeLauncher::playAudioWithFile(*path);
}

// With false the sender is not consulted and the first recording is used; the drop-down variants
// pass true and need a pop-up button as sender.
void KLMeetingListMgr::onHistoryPlayRecording(ns::Object* sender)
{
    playRecordingAt(sender, false);
}

void KLMeetingListMgr::onHistoryPlayRecordingDropDown(ns::Object* sender)
{
    playRecordingAt(sender, true);
}

void KLMeetingListMgr::onHistoryPlayAudioRecording(ns::Object* sender)
{
    playAudioRecordingAt(sender, false);
}

void KLMeetingListMgr::onHistoryPlayAudioRecordingDropDown(ns::Object* sender)
{
    playAudioRecordingAt(sender, true);
}

void KLMeetingListMgr::onHistoryOpenRecording(ns::Object*)
{
    ns::Ref<KLMeetingListItem> item = briefList_ ? briefList_->currentItem() : nullptr;
    if (!item || item->recordedPath.empty())
        return;
    // recordedPath holds a file path for a local recording, which is revealed, but a web address
    // for a cloud one, which is handled below.
    if (!item->isCMR) {
        if (KXMeetingListHelper* lists = meetingListController())
            lists->onRevealRecording(item->recordedPath);
        return;
    }
    // A cloud recording opens in the browser only from the product's own
    // web site.
    if (!ns::parseURL(item->recordedPath) || !KXMeetingListHelper::isCloudRecordingAddressAllowed(item->recordedPath))
        return;
    ns::Workspace::shared().openURL(item->recordedPath);
}

// --- Split view -------------------------------------------------------------------------------------

ns::Rect KLMeetingListMgr::splitViewEffectiveRectForDrawnRectOfDividerAtIndex(ns::SplitView*,
                                                                              ns::Rect proposedEffectiveRect,
                                                                              ns::Rect, long)
{
    // An empty rectangle leaves nothing to grab, so the divider cannot be dragged while the window
    // is compressed.
    return isWindowCompressed() ? ns::Rect() : proposedEffectiveRect;
}

double KLMeetingListMgr::splitViewConstrainMaxCoordinate(ns::SplitView*, double proposedMaximum, long)
{
    // Despite its name, consLeftMaxWidth_ holds a priority, not a width. While it is tied the
    // divider cannot go beyond kDetailLeft; once it is loose the proposed maximum is passed on,
    // and the sidebar may fill the split view.
    return consLeftMaxWidth_ >= kPriorityTied ? std::min(proposedMaximum, kDetailLeft) : proposedMaximum;
}

// Puts the detail view back beside the sidebar. It does nothing if the view is already there, so
// it can be called on every appearance without moving the divider.
void KLMeetingListMgr::attachDetailView()
{
    if (!splitView_ || !detailView_ || detailView_->superview() == splitView_.get())
        return;
    const double width = splitView_->bounds().size.width;
    // Both widths are clamped for a split view narrower than the sidebar. If kDetailLeft were 300,
    // a width of 900 would give 300 and 600, and a width of 250 would give 250 and 0.
    sidebarView_->setFrameSize(ns::Size(std::min(kDetailLeft, width), splitView_->bounds().size.height));
    detailView_->setFrame(ns::Rect(kDetailLeft, 0, std::max(0.0, width - kDetailLeft), splitView_->bounds().size.height));
    splitView_->addSubview(detailView_);
    splitView_->adjustSubviews();
    // Comes after adjustSubviews, which may share out the width differently, so the divider ends
    // at the sidebar's edge.
    splitView_->setPosition(std::min(kDetailLeft, width), 0);
}

void KLMeetingListMgr::detachDetailView()
{
    if (!detailView_ || !detailView_->superview())
        return;
    // Only the split view lets go of it. The detailView_ member keeps the view and its buttons
    // alive, so selections go on updating them while it is out of sight.
    detailView_->removeFromSuperview();
    if (splitView_)
        splitView_->adjustSubviews();
}

void KLMeetingListMgr::windowWillCompress(ns::Object* sender)
{
    KLTabItemMgr::windowWillCompress(sender);
    // Loosened before the detail view goes, so the limit in splitViewConstrainMaxCoordinate no
    // longer applies when the sidebar takes over the freed width.
    consButtonsTraining_ = kPriorityLoose;
    consLeftMaxWidth_ = kPriorityLoose;
    detachDetailView();
}

void KLMeetingListMgr::windowDidCompress(ns::Object* sender)
{
    KLTabItemMgr::windowDidCompress(sender);
}

void KLMeetingListMgr::windowWillDecompress(ns::Object* sender)
{
    KLTabItemMgr::windowWillDecompress(sender);
    // The mirror image of compressing: the detail view returns first and the limits are tied after
    // it. If the view is not loaded yet, viewWillAppear does the attaching later.
    if (isViewLoaded())
        attachDetailView();
    consButtonsTraining_ = kPriorityTied;
    consLeftMaxWidth_ = kPriorityTied;
}

void KLMeetingListMgr::windowDidDecompress(ns::Object* sender)
{
    KLTabItemMgr::windowDidDecompress(sender);
    ns::OutlineView* outline = briefList_ ? briefList_->outlineView() : nullptr;
    if (!outline || outline->selectedRow() < 0)
        return;
    // Repaints the selected row at its new width. The false asks only for a row view that already
    // exists, so a row scrolled out of sight is left alone.
    if (ns::View* row = outline->rowViewAtRow(outline->selectedRow(), false))
        row->setNeedsDisplay(true);
}

// --- Appearance ---------------------------------------------------------------------------------------

void KLMeetingListMgr::viewAppear(Completion completion)
{
    viewWillAppear();
    ns::Weak<KLMeetingListMgr> weak = std::static_pointer_cast<KLMeetingListMgr>(shared_from_this());
    // The caller's completion runs before viewDidAppear, and it runs even if this manager has gone
    // in the meantime, since only the second step depends on the weak reference.
    KLTabItemMgr::viewAppear([weak, completion = std::move(completion)]() {
        if (completion)
            completion();
        if (auto self = weak.lock())
            self->viewDidAppear();
    });
}

void KLMeetingListMgr::viewDisappear(Completion completion)
{
    viewWillDisappear();
    ns::Weak<KLMeetingListMgr> weak = std::static_pointer_cast<KLMeetingListMgr>(shared_from_this());
    // The reverse of viewAppear: the details are cleared first, so the caller's completion finds
    // the tab already emptied.
    KLTabItemMgr::viewDisappear([weak, completion = std::move(completion)]() {
        if (auto self = weak.lock())
            self->viewDidDisappear();
        if (completion)
            completion();
    });
}

void KLMeetingListMgr::viewWillAppear()
{
    // Loads the view if needed, so the split view and the list exist for the steps below.
    view();
    // Read afresh on each appearance, so the priorities and the detail view agree with the window
    // whatever happened while the tab was away.
    const bool compressed = isWindowCompressed();
    consButtonsTraining_ = compressed ? kPriorityLoose : kPriorityTied;
    consLeftMaxWidth_ = compressed ? kPriorityLoose : kPriorityTied;
    if (compressed)
        detachDetailView();
    else
        attachDetailView();
    if (briefList_ && briefList_->manuallyMaintainViewLifeCircle())
        briefList_->viewWillAppear();
    kl_view::localizingUI(view());
}

void KLMeetingListMgr::viewDidAppear()
{
    if (!briefList_ || !detailView_)
        return;
    // Needed on each return to the tab, because viewDidDisappear empties the detail view while the
    // list may still have a selection.
    detailView_->setItem(briefList_->currentItem());
    briefList_->viewDidAppear();
    // Attaching or detaching the detail view changes which controls the Tab key can reach, so the
    // order is worked out again.
    if (ns::Window* window = view()->window())
        window->recalculateKeyViewLoop();
    ns::Weak<KLMeetingListBriefViewController> weakList = briefList_;
    // The handler runs at each query, so its answer follows the selection without being set again.
    // It holds the list weakly, because the button would otherwise keep the list alive.
    setJoinRoleDescription(btnJoin_.get(), [weakList]() {
        auto list = weakList.lock();
        ns::Ref<KLMeetingListItem> item = list ? list->currentItem() : nullptr;
        // Opening a cloud recording leads to the browser, so the button is announced as a link;
        // for all other items, and with no item, it is a button.
        const bool cloud = item && item->type == KLMeetingListItem::kTypeHistory && item->isCMR;
        return meetingsText(cloud ? kLinkButtonRoleDescription : "button");
    });
}

void KLMeetingListMgr::viewWillDisappear()
{
    if (briefList_)
        briefList_->viewWillDisappear();
    // Taken off while the tab is away; viewDidAppear installs it again.
    setJoinRoleDescription(btnJoin_.get(), {});
}

void KLMeetingListMgr::viewDidDisappear()
{
    if (detailView_)
        detailView_->setItem(nullptr);
    if (briefList_)
        briefList_->viewDidDisappear();
}

void KLMeetingListMgr::cleanUp()
{
    // Lets the method be called more than once, as happens when it is called explicitly and again
    // by the destructor.
    if (isCleaned())
        return;
    // Outside callers are cut off first, so no notification or meeting event arrives while the
    // parts below are taken down.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (KLPTMeetingManager* meetings = KLPTMeetingManager::shareInstance())
        meetings->removeAllListenByTarget(this);
    if (briefList_) {
        // The delegate is cleared before the list cleans up, so a selection change during its
        // teardown does not come back here. After the reset below, the handlers that test
        // briefList_ do nothing.
        briefList_->setDelegate(nullptr);
        briefList_->cleanUp();
    }
    briefList_.reset();
    setJoinRoleDescription(btnJoin_.get(), {});
    if (splitView_)
        splitView_->setDelegate(nullptr);
    if (detailView_) {
        detailView_->setItem(nullptr);
        detailView_->removeFromSuperview();
    }
    // The base class goes last, when nothing in this class needs its state any more.
    KLTabItemMgr::cleanUp();
}
