/*
 * Runs the message pane of one chat session: a header bar, an outline of messages grouped under
 * day nodes, and the banner, reminder row and new-chat member picker around it. The first call of
 * view() sets the session state if needed, builds the views in code, then runs the one-time set-up
 * that fills the header, loads messages and registers observers. The session id selects the
 * variants: starred messages, the user's own notes or a new chat. Handlers given to views hold the
 * controller weakly, while the outline's data source and delegate point straight at it, so cleanUp
 * has to detach them.
 */
#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLChatMessageOpener.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionSearchViewCtrl.h"
#include "chats/message_view/KLChatsInviteContainerViewCtrl.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "chats/message_view/KLJumpToBtn.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLIMAudioMgr.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLIMPresenceView.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KLPTUIApi.h"
#include "home/KLPTMeetingManager.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLChatsTrackingDrawingView.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "main_window/widgets/KLNotifyBanner.h"
#include "main_window/widgets/KLPTUserOutlineView.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLStackView.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Calendar.h"
#include "ns/DateFormatter.h"
#include "ns/DispatchSource.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/ImageView.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/NotificationCenter.h"
#include "ns/ProcessInfo.h"
#include "ns/Pasteboard.h"
#include "ns/Perform.h"
#include "ns/ProgressIndicator.h"
#include "ns/ScrollView.h"
#include "ns/TableColumn.h"
#include "ns/TextField.h"
#include "ns/TreeNode.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace {

using Log = KLChatCallLog;

// Formats ids for the call log: "a" and "b" give "[a b]", and an empty list gives "[]". The space
// depends on the text so far, so an empty first id leaves no leading space.
std::string contentJoinedIds(const std::vector<std::string>& ids)
{
    std::string joined;
    for (const std::string& id : ids)
        joined += (joined.empty() ? "" : " ") + id;
    return "[" + joined + "]";
}

// May be null, so callers test the result before asking it anything.
KLMessengerAdapter* contentMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

std::string localized(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

// Side of the square header buttons, which are placed from the right edge in steps of this plus 8.
// In the 600 wide starting frame the info button begins at 560 and the drag button at 520.
constexpr double kHeaderButtonSize = 32;

} // namespace

// --- Root view ----------------------------------------------------------------------------

KLChatSessionContentView::KLChatSessionContentView(ns::Rect frame) : ns::View(frame) {}

// A null window means the view is being taken out of its window. The handler runs before the
// removal is done, so it can still read the state of the views as they stood on screen.
void KLChatSessionContentView::viewWillMoveToWindow(ns::Window* window)
{
    ns::View::viewWillMoveToWindow(window);
    if (!window && viewDidRemoveFromWindow_)
        viewDidRemoveFromWindow_();
}

// The base class applies the autoresizing masks first and the handler runs after it, so frames set
// by the handler are the ones that last.
void KLChatSessionContentView::resizeSubviewsWithOldSize(ns::Size oldSize)
{
    ns::View::resizeSubviewsWithOldSize(oldSize);
    if (viewDidResize_)
        viewDidResize_();
}

// --- Creation -------------------------------------------------------------------------------

KLChatSessionContentViewCtrl::KLChatSessionContentViewCtrl(std::string sessionId) : sessionId_(std::move(sessionId))
{
}

// Does not rely on cleanUp having run: whatever could still call back into the controller, or
// outlive it, is stopped here again.
KLChatSessionContentViewCtrl::~KLChatSessionContentViewCtrl()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
    // The main queue would keep a timer alive after this controller and its module went.
    stopMessageViewHeightChangeProcessing();
    cleanMarkUnreadComponent();
}

// Resets the state that belongs to the session. view() calls it when there is no root node yet. It
// must come before awakeFromNib, because raising isFirstTimeLoad_ is what lets the one-time set-up
// run.
void KLChatSessionContentViewCtrl::initWithSessionID()
{
    isFirstTimeLoad_ = true;
    isStarMessageView_ = sessionId_ == kKLChatsStarMessagesSessionID;
    const std::string me = KLNewCommonAPI::myJID();
    // The test for an empty id matters: without a known user, an empty session id would equal the
    // empty JID and the pane would pass for the user's own notes.
    isMyNotesView_ = !me.empty() && sessionId_ == me;
    synced_ = false;
    // Day nodes are looked up in the tree under this root. A root that exists also tells view()
    // that the session state has been set.
    messagesNode_ = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(std::string("Root")));
    resetTreeIndexes();
    selectedIndexs_ = ns::IndexSet();
    // Stays null for an empty session id, so code that uses the adapter tests it first.
    sessionAdapter_ = sessionId_.empty() ? nullptr : KLNewCommonAPI::chatSessionWithID(sessionId_);
    needChangeHeightItems_.clear();
    queuedHeightItems_.clear();
    e2eNotiType_ = 0;
    KLMessengerAdapter* messenger = contentMessenger();
    // Read here and applied to the header later, when customViewDidLoad passes it to
    // updateE2EStatus. Without a messenger or a session id it is false.
    isE2EEnabled_ = messenger && !sessionId_.empty() && messenger->isEnableE2EWithSessionID(sessionId_);
}

void KLChatSessionContentViewCtrl::setSessionViewCtrl(KLChatsSessionViewCtrl* owner)
{
    owner_ = owner;
}

// --- View -----------------------------------------------------------------------------------

ns::View* KLChatSessionContentViewCtrl::view()
{
    // State, views and set-up follow in that order. buildView assigns view_ at its very start, so
    // a call of view() made during the set-up gets the view already built and does not start a
    // second round.
    if (!view_) {
        if (!messagesNode_)
            initWithSessionID();
        buildView();
        awakeFromNib();
    }
    return view_.get();
}

// The interface of the list, built in code: the header bar along the top,
// the outline in its scroll view below it, the banner and the spinner
// over the list.
void KLChatSessionContentViewCtrl::buildView()
{
    // A starting size only. The frames below are worked out from it, and the autoresizing masks,
    // the constraints and layoutListArea adapt them to the real size.
    const ns::Rect frame{0, 0, 600, 400};
    view_ = ns::make<KLChatSessionContentView>(frame);
    view_->setIdentifier("chatContentView");

    // The origin is at the bottom left, so the bar starts at the height less kTitleBarHeight. The
    // flexible margin below it keeps it at the top when the view grows.
    titleBarView_ = ns::make<KLChatsTrackingDrawingView>(ns::Rect{0, frame.size.height - kTitleBarHeight,
                                                                   frame.size.width, kTitleBarHeight});
    titleBarView_->setIdentifier("sessionTitleBar");
    titleBarView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin);
    sessionTitle_ = ns::TextField::labelWithString("");
    sessionTitle_->setIdentifier("sessionTitle");
    sessionTitle_->setFrame(ns::Rect{16, 18, 300, 20});
    titleBarView_->addSubview(sessionTitle_);
    buddyStatusStackView_ = ns::make<KLStackView>(ns::Rect{320, 18, 16, 18});
    buddyStatusStackView_->setIdentifier("buddyStatusStackView");
    buddyStatusStackView_->setHidden(true);
    titleBarView_->addSubview(buddyStatusStackView_);
    e2eImageView_ = ns::make<ns::ImageView>(ns::Rect{320, 20, 11, 15});
    e2eImageView_->setIdentifier("e2eImageView");
    titleBarView_->addSubview(e2eImageView_);
    const double right = frame.size.width;
    // With a width of 600 this gives 600 - 3 * 40 - 40 = 440. The button then ends at 496, which
    // leaves 24 before the drag button at 520. The flexible left margin keeps that distance from
    // the right edge.
    participantBtn_ = ns::make<KLButton>(ns::Rect{right - 3 * (kHeaderButtonSize + 8) - 40, 12, 56, kHeaderButtonSize});
    participantBtn_->setIdentifier("participantBtn");
    participantBtn_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    titleBarView_->addSubview(participantBtn_);
    dragBtn_ = ns::make<KLIMOnlyImageButton>(ns::Rect{right - 2 * (kHeaderButtonSize + 8), 12, kHeaderButtonSize,
                                                      kHeaderButtonSize});
    dragBtn_->setIdentifier("dragBtn");
    dragBtn_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    // The controller owns the views and the views own their handlers, so a strong reference in a
    // handler would be a cycle that keeps both alive.
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    dragBtn_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onDragBtnClicked(sender);
    });
    titleBarView_->addSubview(dragBtn_);
    showSessionInfoButton_ = ns::make<KLIMOnlyImageButton>(
        ns::Rect{right - (kHeaderButtonSize + 8), 12, kHeaderButtonSize, kHeaderButtonSize});
    showSessionInfoButton_->setIdentifier("showSessionInfoButton");
    showSessionInfoButton_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    showSessionInfoButton_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->showSessionInfo(sender);
    });
    titleBarView_->addSubview(showSessionInfoButton_);
    buildHeaderControls();
    view_->addSubview(titleBarView_);

    scrollView_ = KLPTMessagesScrollView::create(ns::Rect{0, 0, frame.size.width, frame.size.height - kTitleBarHeight});
    scrollView_->setIdentifier("messagesScrollView");
    scrollView_->setHasVerticalScroller(true);
    scrollView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    outline_ = ns::make<KLPTMessagesOutlineView>(ns::Rect{0, 0, frame.size.width, frame.size.height - kTitleBarHeight});
    outline_->setIdentifier("messagesOutlineView");
    // The width given here is provisional: outlineViewFrameDidChange fits the column to the list
    // whenever the outline's frame changes.
    auto column = ns::make<ns::TableColumn>("messages");
    column->setWidth(frame.size.width);
    outline_->addTableColumn(column);
    scrollView_->setDocumentView(outline_);
    // Added before the reminder row, the banner and the spinner, so that these later siblings are
    // drawn over the messages.
    view_->addSubview(scrollView_);
    // The list stays below the header bar through every size, a size of
    // nothing on the way included (the margins alone would lose the header's
    // height there).
    const ns::Weak<KLChatSessionContentViewCtrl> weakList = ns::weakRef(this);
    view_->setViewDidResize([weakList] {
        if (auto self = weakList.lock())
            self->layoutListArea();
    });

    reminderButton_ = ns::make<KLChatsNewMessageReminderButton>(ns::Rect{frame.size.width / 2 - 60, 16, 120, 22});
    reminderButton_->setIdentifier("reminderButton");
    reminderButton_->setStyle(KLChatsNewMessageReminderButton::kStyleRounded);
    reminderButton_->setIsUpArrow(false);
    reminderButton_->setAtType(KLChatsNewMessageReminderButton::kAtTypeNewMessages);
    reminderButton_->setHidden(true);
    {
        const ns::Weak<KLChatSessionContentViewCtrl> weakSelf = ns::weakRef(this);
        reminderButton_->setActionHandler([weakSelf](ns::Object* sender) {
            if (auto self = weakSelf.lock())
                self->reminderButtonClicked(sender);
        });
    }
    // The reminder row stands centred over the list's foot, 16 above it;
    // its buttons join it at set-up.
    reminderBtnStackViews_ = ns::make<KLStackView>(ns::Rect{frame.size.width / 2, 16, 0, 0});
    reminderBtnStackViews_->setIdentifier("reminderBtnStackViews");
    reminderBtnStackViews_->setHidden(true);
    view_->addSubview(reminderBtnStackViews_);
    // Tied to the scroll view and not to the root view, so the row follows the list itself
    // wherever layoutListArea puts it.
    view_->addConstraints(
        {reminderBtnStackViews_->centerXAnchor().constraintEqualToAnchor(scrollView_->centerXAnchor()),
         reminderBtnStackViews_->bottomAnchor().constraintEqualToAnchor(scrollView_->bottomAnchor(), -16)});
    // Sits directly under the header bar: its top edge is the bar's bottom edge, 40 above its own
    // origin.
    notifyBanner_ = ns::make<KLNotifyBanner>(ns::Rect{0, frame.size.height - kTitleBarHeight - 40, frame.size.width, 40});
    notifyBanner_->setIdentifier("notifyBanner");
    notifyBanner_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin);
    view_->addSubview(notifyBanner_);
    loadingIndicator_ = ns::make<ns::ProgressIndicator>(ns::Rect{frame.size.width / 2 - 8, frame.size.height / 2, 16, 16});
    loadingIndicator_->setIdentifier("loadingIndicator");
    view_->addSubview(loadingIndicator_);
}

// The list below the header bar (scrollViewTop from the top), or below the
// member picker of a new chat.
void KLChatSessionContentViewCtrl::layoutListArea()
{
    // Nothing to lay out until buildView has made both views.
    if (!view_ || !scrollView_)
        return;
    const ns::Rect bounds = view_->bounds();
    // The header is hidden while the picker is up, so the picker's height replaces the header's
    // and is not added to it.
    const double top = memberPicker_ ? inviteViewHeight_ : scrollViewTop_;
    // The clamp covers a view smaller than what stands above the list: a height of 0 under a
    // picker of 120 would give -120, and the list gets 0 instead.
    scrollView_->setFrame(ns::Rect{0, 0, bounds.size.width, std::max(0.0, bounds.size.height - top)});
}

void KLChatSessionContentViewCtrl::awakeFromNib()
{
    if (!isFirstTimeLoad_)
        return;
    // Cleared before the set-up runs, so a call that comes back here from inside it does nothing.
    // A second set-up would register the observers and listeners twice.
    isFirstTimeLoad_ = false;
    customViewDidLoad();
}

void KLChatSessionContentViewCtrl::customViewDidLoad()
{
    // The view is built before awakeFromNib runs, so the set-up never has
    // to wait for it.
    if (!view_)
        return;
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);

    // Encryption icon and its tool tip.
    e2eImageView_->setImage(kl_string::resourceImage("NewUI_e2e"));
    // The one-to-one text is the default and also serves when there is no adapter. A group
    // replaces it, with separate texts for groups where encryption is forced and groups where it
    // was switched on.
    std::string e2eTip = "LN_Messages_In_E2E_1To1_Chat_61519";
    if (sessionAdapter_ && sessionAdapter_->isGroup())
        e2eTip = sessionAdapter_->isForceE2EGroup() ? "LN_Messages_In_E2E_Channel_61519"
                                                   : "LN_Messages_You_Enable_E2E_61519";
    e2eImageView_->setToolTip(localized(e2eTip));

    // The starred list has no header, so its list begins at the very top. The layout call is
    // needed because changing scrollViewTop_ moves nothing until the next resize.
    if (isStarMessageView_) {
        scrollViewTop_ = 0;
        titleBarView_->setHidden(true);
        layoutListArea();
    }

    titleBarView_->setDrawingHandler([](KLDrawingView* /*view*/, ns::Rect dirty) {
        NSColorFromHex(0xFFFFFF)->setFill();
        ns::BezierPath::fillRect(dirty);
        auto line = ns::BezierPath::create();
        line->moveTo({0, 0});
        line->lineTo({dirty.size.width, 0});
        NSColorFromHex(0xEDEDF4)->setStroke();
        line->stroke();
    });
    // The hover callback belongs to the tracking subclass, hence the cast. A title bar of another
    // class would simply go without it.
    if (auto* tracking = dynamic_cast<KLChatsTrackingDrawingView*>(titleBarView_.get())) {
        tracking->setMouseLocationChange([weak](bool inside) {
            if (auto self = weak.lock())
                self->sessionTitleBarMouseLocactionChanged(inside);
        });
    }

    if (participantBtn_) {
        participantBtn_->setCornerRadius(8);
        participantBtn_->setButtonStyle(1);
        participantBtn_->setFont(ns::Font::systemFont(11));
        participantBtn_->setTitleMargins(6, 6);
        // The count stands right of the group icon, and sizing the button
        // makes room for both.
        participantBtn_->setImagePosition(ns::CellImagePosition::ImageLeft);
        participantBtn_->setImage(kl_string::resourceImage("NewUI_Chats_Participant_normal"));
        participantBtn_->setHoverImage(kl_string::resourceImage("NewUI_Chats_Participant_hover"));
        participantBtn_->setPressImage(kl_string::resourceImage("NewUI_Chats_Participant_Pressed"));
        participantBtn_->setToolTip(localized("LN_ParticipantBtn_ToolTip_NewIM"));
        participantBtn_->setNormalBackgroundColor(NSColorFromHex(0xFFFFFF));
        participantBtn_->setHoverBackgroundColor(NSColorFromHex(0xF7F7FA));
        participantBtn_->setPressBackgoundColor(NSColorFromHex(0xE7F1FD));
        participantBtn_->setTitleColor(NSColorFromHex(0x747487));
        participantBtn_->setHoverTitleColor(NSColorFromHex(0x232333));
        participantBtn_->setPressTitleColor(NSColorFromHex(0x0E71EB));
        participantBtn_->setAccessibilityRoleDescription(localized("button"));
    }

    updateE2EStatus(isE2EEnabled_);
    setSessionTitleValue();
    updateStarButton();
    setSipcallBtnImage();
    // steps_ holds the order of the set-up by name, and each name goes in just before the call it
    // stands for. Moving one of these calls means moving its record with it.
    steps_.record("updateParticipantButton");
    updateParticipantButton();
    updateVideoButton();
    steps_.record("updateSipcallBtn");
    updateSipcallBtn();
    updateDragButton();
    updateDragButtonLayout();
    updateBuddyPresenceView();
    // Mind the double negative: the button is visible when isNotAllowHideBtn() is true and hidden
    // when it is false.
    dragBtn_->setHidden(!isNotAllowHideBtn());
    reminderButton_->setHidden(true);

    outline_->setIndentationMarkerFollowsCell(true);
    // Messages are children of day nodes, and without an indentation of zero each message row
    // would be shifted right of its day's row.
    outline_->setIndentationPerLevel(0);
    outline_->setColumnAutoresizingStyle(ns::TableViewColumnAutoresizingStyle::Uniform);
    outline_->setLoopDisable(true);
    outline_->setLoadMoreAction([weak] {
        if (auto self = weak.lock())
            self->keyCodeUpToShowMoreMessages();
    });
    outline_->setEscapeTopTimeItemWhenUsingKeyboard(true);
    outline_->setEscapeBottomBlankItemWhenUsingKeyboard(true);
    // Set before initMessages, so that rows loaded there can already be asked for. Both point
    // straight at this controller, which is why cleanUp sets them back to null.
    outline_->setDataSource(this);
    outline_->setDelegate(this);

    if (showSessionInfoButton_) {
        showSessionInfoButton_->setRadius(8);
        ns::Ref<ns::Image> info = kl_string::resourceImage("NewUI_Chats_Info_Normal");
        showSessionInfoButton_->setImage(info);
        showSessionInfoButton_->setAlternateImage(info);
        showSessionInfoButton_->setHoverImage(info);
        showSessionInfoButton_->setToolTip(localized("LN_ShowInfoPannelBtn_ToolTip_NewIM"));
        showSessionInfoButton_->setHidden(sessionId_ == kKLChatsNewChatSessionID ||
                                          sessionId_ == kKLChatsStarMessagesSessionID);
        showSessionInfoButton_->setNormalBackgroundColor(NSColorFromHex(0xFFFFFF));
        showSessionInfoButton_->setHoverBackgroundColor(NSColorFromHex(0xF7F7FA));
        showSessionInfoButton_->setHighlightBackgroundColor(NSColorFromHex(0xE7F1FD));
        showSessionInfoButton_->setKlAccessibilityRoleDescription(localized("button"));
    }

    // Messages load before the observers are registered, so frame changes caused by this first
    // load do not reach the handlers that addObservers connects.
    initMessages();
    addObservers();

    outline_->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    scrollView_->verticalScroller()->setControlSize(ns::ControlSize::Mini);
    scrollView_->setDelegate(this);
    scrollView_->setType(KLPTMessagesScrollView::kMessageListType);

    initMenu();
    // Comes before setupReminderButtons, which puts markUnreadReminderBtn() into the reminder row
    // and passes over a button that is null.
    initMarkUnreadComponent();
    setupReminderButtons();

    if (sessionId_ == kKLChatsNewChatSessionID && !memberPicker_) {
        titleBarView_->setHidden(true);
        memberPicker_ = ns::make<KLChatsInviteContainerViewCtrl>();
        ns::View* picker = memberPicker_->view();
        picker->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin);
        view_->addSubview(ns::protect(picker));
        // Gives the picker and the list their first frames. The handler set next takes over from
        // there, for each new height the picker reports.
        placeMemberPicker(kNewChatPickerHeight);
        memberPicker_->setHeightChange([weak](float height) {
            if (auto self = weak.lock())
                self->placeMemberPicker(height);
        });
    }

    KLMessengerAdapter* messenger = contentMessenger();
    if (messenger && messenger->isFileTransferDisabled())
        outline_->unregisterDraggedTypes();
    else
        outline_->registerForDraggedTypes({ns::PasteboardTypeFileURL});

    // Notes at the moment of leaving the window whether the list was set to scroll by itself. The
    // handler runs before the removal, so the outline still answers for the position the user last
    // saw.
    view_->setViewDidRemoveFromWindow([weak] {
        if (auto self = weak.lock())
            self->shouldScrollToEnd_ = self->outline_ && self->outline_->shouldAutoScroll();
    });

    loadingIndicator_->setHidden(true);
    notifyBanner_->setHidden(true);
    notifyBanner_->setOnCloseNotifyBanner([weak](KLNotifyBanner*) {
        if (auto self = weak.lock())
            self->closeNotifyView();
    });

    addListenEvent();

    // Once the controller is gone the answer is false, so the key does not count as intercepted.
    outline_->setInterceptKeyDownBlock([weak](ns::Event& event) {
        auto self = weak.lock();
        return self && self->processOutlineViewKeyEvent(event);
    });
}

// Puts the picker along the top and gives the rest to the list. In a view 400 high, a picker of
// 120 starts at 280 and the list covers 0 to 280.
void KLChatSessionContentViewCtrl::placeMemberPicker(float height)
{
    ns::View* picker = memberPicker_ ? memberPicker_->view() : nullptr;
    if (!picker || !view_)
        return;
    // Stored before the layout call, because layoutListArea reads the list's top from this field
    // when a picker is present.
    inviteViewHeight_ = height;
    const ns::Rect bounds = view_->bounds();
    picker->setFrame(ns::Rect{0, bounds.size.height - height, bounds.size.width, height});
    layoutListArea();
}

// Needs the scroll view and the outline to exist, since they serve as the senders to listen to.
// The observers are registered under this controller, so one removeObserver(this) takes them back
// together.
void KLChatSessionContentViewCtrl::addObservers()
{
    ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    // Turns a member function without arguments into a notification handler. The notification
    // itself is dropped, and nothing is called once the controller is gone.
    auto call = [weak](void (KLChatSessionContentViewCtrl::*handler)()) {
        return [weak, handler](const ns::Notification&) {
            if (auto self = weak.lock())
                (self.get()->*handler)();
        };
    };
    ns::ClipView* clip = scrollView_->contentView();
    // The same frame notice is taken from three senders, the scroll view, its clip view and the
    // outline, and the sender given decides which handler runs.
    center.addObserver(this, ns::ViewFrameDidChangeNotification, scrollView_.get(),
                       call(&KLChatSessionContentViewCtrl::scrollViewDidChange));
    center.addObserver(this, ns::ViewFrameDidChangeNotification, clip,
                       call(&KLChatSessionContentViewCtrl::viewFrameDidChange));
    center.addObserver(this, ns::ViewFrameDidChangeNotification, outline_.get(),
                       call(&KLChatSessionContentViewCtrl::outlineViewFrameDidChange));
    center.addObserver(this, ns::WindowDidBecomeMainNotification, view_->window(),
                       call(&KLChatSessionContentViewCtrl::windowDidBecomeMain));
    // No sender is given, so the notice is taken from whoever posts it.
    center.addObserver(this, kIM_StartMeetWithVideoUpdate, nullptr,
                       call(&KLChatSessionContentViewCtrl::onStartMeetWithVideoUpdateNotification));
    // Live-scroll notices came with the tenth major version's ninth minor
    // one; systems of other majors post them (the minor number of another
    // major, such as a kernel's, says nothing of it).
    const ns::OperatingSystemVersion system = ns::ProcessInfo::processInfo().operatingSystemVersion();
    // Worked through: 10.8 fails both tests and is left out, 10.9 passes by its minor number, and
    // 11.0 passes by its major number although its minor number is 0.
    if (system.majorVersion != 10 || system.minorVersion > 8) {
        center.addObserver(this, ns::ScrollViewDidEndLiveScrollNotification, scrollView_.get(),
                           call(&KLChatSessionContentViewCtrl::scrollViewDidEndLiveScroll));
        center.addObserver(this, ns::ScrollViewWillStartLiveScrollNotification, scrollView_.get(),
                           call(&KLChatSessionContentViewCtrl::scrollViewWillStartLiveScroll));
    }
}

// --- Teardown -------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::cleanUp()
{
    // Recorded ahead of the guard, so repeated calls show in calls_ while the teardown itself runs
    // once.
    calls_.record("cleanUp");
    if (cleanedUp_)
        return;
    // Set before the work starts, so that a call of cleanUp triggered by one of the steps below
    // returns at once.
    cleanedUp_ = true;
    steps_.record("videoButton.cleanUp");
    if (KLIMCellAnimationMgr* animations = KLIMCellAnimationMgr::sharedInstance())
        animations->removeCellTimerWithSessionID(sessionId_);
    if (KLIMAudioMgr* audio = KLIMAudioMgr::sharedInstance())
        audio->stopAudioWithSessionID(sessionId_);
    // Incoming calls are cut off first: listeners, notifications and delayed performs. Otherwise
    // one of them could arrive while the views below are half taken apart.
    removeListenEvent();
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
    steps_.record("stopMessageViewHeightChangeProcessing");
    stopMessageViewHeightChangeProcessing();
    clearLinkPreviewRecord();
    // cleanUp may run on a controller whose view was never built, which is why the views are
    // tested before use here and below.
    if (outline_) {
        // Detached before the outline leaves the scroll view, so that the removal cannot ask this
        // controller for rows.
        outline_->setDataSource(nullptr);
        outline_->setDelegate(nullptr);
        outline_->setLoadMoreAction(nullptr);
        outline_->setInterceptKeyDownBlock(nullptr);
        // The list leaves its scroll view, so neither keeps watching the other while this controller lingers.
        if (scrollView_) {
            // The clip view and the scroll view are cleaned while the outline is still their
            // document. Only then is the document taken out.
            if (auto* clip = dynamic_cast<KLPTMessagesClipView*>(scrollView_->contentView()))
                clip->cleanUp();
            scrollView_->cleanUp();
            scrollView_->setDocumentView(nullptr);
        }
        steps_.record("scrollView.cleanUp");
    }
    if (isStarMessageView_)
        removeStarMessageListening();
    if (memberPicker_) {
        // Dropped before the picker is cleaned, so that a change of height during its teardown
        // cannot start placeMemberPicker again.
        memberPicker_->setHeightChange(nullptr);
        memberPicker_->cleanUp();
    }
    releaseMenu();
    if (titleBarView_)
        titleBarView_->cleanUp();
    cleanMarkUnreadComponent();
    steps_.record("editView.cleanUp");
    // Taken out of the member first, so code that runs during the editor's own teardown finds
    // editView_ already empty. Without an editor the whole block is skipped.
    if (auto editor = std::move(editView_)) {
        editor->cleanUp();
        if (ns::View* view = editor->view())
            view->removeFromSuperview();
    }
    editingMessageID_.clear();
    if (notifyBanner_) {
        // The close handler goes first, so that cleaning the banner cannot lead back into
        // closeNotifyView.
        notifyBanner_->setOnCloseNotifyBanner(nullptr);
        notifyBanner_->cleanUp();
        notifyBanner_ = nullptr;
    }
    steps_.record("meetMenu.cleanUp");
    // From here on, leaving the window must no longer overwrite shouldScrollToEnd_ with the answer
    // of an outline that has been detached.
    if (view_)
        view_->setViewDidRemoveFromWindow(nullptr);
    cleanUpTipView();
    cleanUpJumpToBtn();
    cleanUpReminderButton();
    // The two buttons may have different declared types, and the list in the loop needs one common
    // type, hence the casts to the shared base class.
    for (KLIMBaseButton* button : {static_cast<KLIMBaseButton*>(dragBtn_.get()),
                                   static_cast<KLIMBaseButton*>(showSessionInfoButton_.get())}) {
        if (button)
            button->cleanUp();
    }
    if (participantBtn_)
        participantBtn_->cleanup();
    steps_.record("buttons.cleanUp");
}

// --- Queries --------------------------------------------------------------------------------

std::string KLChatSessionContentViewCtrl::sessionName() const
{
    // The sources are tried in order: for the user's own notes the title on screen, then a name
    // set through setSessionName, then the adapter's title, and last an empty string. Before the
    // view is built, the notes fall through to the later sources as well.
    if (isMyNotesView_ && sessionTitle_)
        return sessionTitle_->stringValue();
    if (!sessionName_.empty())
        return sessionName_;
    std::optional<std::string> title = sessionAdapter_ ? sessionAdapter_->getSessionTitle() : std::nullopt;
    return title.value_or(std::string());
}

// The name is kept even when the label does not exist yet. An empty name ends the override, and
// sessionName() then goes back to the adapter's title.
void KLChatSessionContentViewCtrl::setSessionName(std::string name)
{
    sessionName_ = std::move(name);
    if (sessionTitle_)
        sessionTitle_->setStringValue(sessionName_);
}

// Returns an empty string when there is no messenger, so callers have to treat empty as unknown.
std::string KLChatSessionContentViewCtrl::getMyJID() const
{
    KLMessengerAdapter* messenger = contentMessenger();
    return messenger ? messenger->getMySelfJID() : std::string();
}

// False for one-to-one chats, and also when the adapter or its group is missing: only a group that
// confirms it gives true.
bool KLChatSessionContentViewCtrl::amIAdmin() const
{
    if (!sessionAdapter_ || !sessionAdapter_->isGroup())
        return false;
    ns::Ref<KLSessionGroupAdapter> group = sessionAdapter_->getSessionGroup();
    return group && group->amIAdmin();
}

// Goes through the menu's own handler, so the copy command and the menu item give the same result.
void KLChatSessionContentViewCtrl::copy(ns::Object* sender)
{
    onMenuCopyMessage(sender);
}

// Asks for another chat to be opened. True means that the request was posted, not that a chat is
// now showing. An empty id, the session already shown and an unknown own JID are refused at once.
bool KLChatSessionContentViewCtrl::openPeerChat(const std::string& userId)
{
    const std::string me = KLNewCommonAPI::myJID();
    if (userId.empty() || userId == sessionId_ || me.empty())
        return false;
    KLMessengerAdapter* messenger = contentMessenger();
    // One's own id leads to the notes chat, which has to be enabled. A missing messenger counts as
    // not enabled, so the request is refused.
    if (userId == me && !(messenger && messenger->isMyNotesEnabled()))
        return false;
    KLUserModule* users = KLUserModule::shareInstance();
    if (users && users->isTerminatedBuddy(userId))
        return false;
    // A robot can be opened only when the messenger confirms it as a contact, so here too a
    // missing messenger means no.
    if (KLNewCommonAPI::isRobot(userId) && !(messenger && messenger->isMyContact(userId)))
        return false;
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_OpenChatSession, nullptr,
                                                                 ns::Dict{{kSessionIDKey, userId}});
    return true;
}

// --- Steps of set-up and teardown that later features fill in -------------------------------
// Least form: each records its call, so that the order of set-up and
// teardown shows; menus, reminders and tips join with their features.

void KLChatSessionContentViewCtrl::cleanUpJumpToBtn()
{
    // Recorded even when there is no button, so the list of teardown steps is the same either way.
    steps_.record("cleanUpJumpToBtn");
    if (!jumpToBtn_)
        return;
    // The handler is dropped before the button is cleaned and removed, so a late click has nothing
    // to call.
    jumpToBtn_->setActionHandler(nullptr);
    jumpToBtn_->cleanup();
    jumpToBtn_->removeFromSuperview();
    jumpToBtn_ = nullptr;
}
void KLChatSessionContentViewCtrl::cleanUpReminderButton()
{
    steps_.record("cleanUpReminderButton");
    if (!reminderButton_)
        return;
    // Same order as for the jump button: handler, clean-up, removal from the row, and the
    // controller's own reference last.
    reminderButton_->setActionHandler(nullptr);
    reminderButton_->cleanUp();
    reminderButton_->removeFromSuperview();
    reminderButton_ = nullptr;
}

// The jump button, the marks' pill and the new-message pill share one row,
// in that order, spaced 6 and centred on one line; hidden ones take no room.
void KLChatSessionContentViewCtrl::setupReminderButtons()
{
    steps_.record("setupReminderButtons");
    KLStackView* stack = reminderBtnStackViews_.get();
    if (!stack)
        return;
    stack->setOrientation(ns::UserInterfaceLayoutOrientation::Horizontal);
    // buildView positions the row by anchors. With the translation left on, its frame would become
    // constraints too and conflict with those.
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    stack->setAlignment(ns::LayoutAttribute::CenterY);
    stack->setSpacing(6.0);
    for (ns::View* button : {static_cast<ns::View*>(jumpToBtn()), static_cast<ns::View*>(markUnreadReminderBtn()),
                             static_cast<ns::View*>(reminderButton_.get())}) {
        if (button)
            stack->addArrangedSubview(ns::protect(button));
    }
    // The row can be shown right away: while its buttons are hidden it has no visible content.
    stack->setHidden(false);
    stack->relayoutUsingFrameCalculation();
}
// The one column spans the list, whatever width the list had on the way.
void KLChatSessionContentViewCtrl::outlineViewFrameDidChange()
{
    if (!outline_ || outline_->tableColumns().empty())
        return;
    // The column and its spacing fill the list's clip view; the outline is
    // then exactly as wide as the list.
    ns::ScrollView* scroll = outline_->enclosingScrollView();
    // The clip view gives the width when there is one, and the outline's own bounds stand in when
    // there is not. A clip width of 600 with a spacing of 3 gives a column of 597.
    const double clipWidth = scroll ? scroll->contentView()->bounds().size.width : outline_->bounds().size.width;
    const double width = clipWidth - outline_->intercellSpacing().width;
    // A list squeezed to nothing gives a width of zero or less, and the column then keeps its last
    // one. The test for a difference also stops a loop, since setting the width can change the
    // outline's frame and bring this notice again.
    if (width > 0 && outline_->tableColumns().front()->width() != width)
        outline_->tableColumns().front()->setWidth(width);
    rowWidthDidChange();
    updateSessionTitleLayout();
    schedule2UpdateCellEditViewLocation();
}

// Moves the chat between the main window and a window of its own. Outside a single-chat window it
// opens one, and inside one it gives the chat back.
void KLChatSessionContentViewCtrl::onDragBtnClicked(ns::Object* /*sender*/)
{
    calls_.record("onDragBtnClicked");
    // Scheduled before the branches, so the button is refreshed whichever way the click goes.
    scheduleDragButtonRefresh();
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr;
    if (!inSingleChatWindow_) {
        if (chats)
            chats->startSingleChatWindowWithSessionID(sessionId_);
        return;
    }
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    KLMasterWindow* window = main ? main->masterWindow() : nullptr;
    // With a compressed main window the single window is not removed here. A notice carrying the
    // session id announces the close, and its observers act on it. A missing main window counts as
    // not compressed.
    if (window && window->isCompressed()) {
        ns::NotificationCenter::defaultCenter().postNotificationName(kIM_SingleChatSessionWillClose, nullptr,
                                                                     ns::Dict{{kSingleChatSessionIDKey, sessionId_}});
        return;
    }
    if (chats)
        chats->removeSingleChatWindowWithSessionID(sessionId_);
}

void KLChatSessionContentViewCtrl::resendFailedMessage(const std::string& messageId)
{
    calls_.record("resendFailedMessage", {messageId});
    if (sessionAdapter_)
        sessionAdapter_->resendPendingMessage(messageId);
}

void KLChatSessionContentViewCtrl::deleteFailedMessage(const std::string& messageId)
{
    calls_.record("deleteFailedMessage", {messageId});
    // Found before the core forgets the message: the lookup asks the core
    // for the message's state and time.
    ns::TreeNode* found = getErrorMessageNodeWithMessageID(messageId);
    // The failed-message lookup comes first and the general one is the fallback. The node is held
    // by a strong reference because the deletion below may make the tree let go of it.
    const ns::Ref<ns::TreeNode> node = found ? ns::protect(found) : ns::protect(getNodeByMessageID(messageId));
    // When there is no adapter or the core refuses, the list stays as it is, so a message that
    // still exists does not vanish from view.
    if (!sessionAdapter_ || !sessionAdapter_->deleteMessage(messageId))
        return;
    // The parent is checked after the deletion: a node that was already taken out of the tree in
    // the meantime has none, and nothing is left to remove.
    if (node && node->parentNode())
        removeMessageWithMessageID(messageId, node->parentNode());
}

void KLChatSessionContentViewCtrl::updateAnimationCellMsg(const std::string& messageId, bool isAnimation)
{
    calls_.record("updateAnimationCellMsg", {messageId, Log::flag(isAnimation)});
    if (messageId.empty())
        return;
    if (KLChatMsgItemView* view = getAvailableRowViewByMessageID(messageId)) {
        // Holds the row view through the update, so it stays alive even if the list drops it while
        // the call runs.
        auto protect = ns::protect(view);
        view->updateMsgItemView(
            ns::Dict{{"MessageID", ns::Value(messageId)}, {"isAnimation", ns::Value(isAnimation)}});
        return;
    }
    // A row scrolled away stops animating by itself.
    const bool searchView = dynamic_cast<const KLChatSessionSearchViewCtrl*>(this) != nullptr;
    KLIMCellAnimationMgr::sharedInstance()->removeImageCellTimerWithMsgID(messageId, sessionId_, searchView, false);
}
void KLChatSessionContentViewCtrl::updateStarredMessage(const ns::Dict& /*info*/)
{
    calls_.record("updateStarredMessage");
}
void KLChatSessionContentViewCtrl::sendFiles(const std::vector<std::string>& paths, const std::string& sessionId)
{
    calls_.record("sendFiles", {contentJoinedIds(paths), sessionId});
}
void KLChatSessionContentViewCtrl::onSendErrorMessageStatusChangedWithJid(const std::string& jid, int32_t status)
{
    calls_.record("onSendErrorMessageStatusChangedWithJid", {jid, Log::number(status)});
}
void KLChatSessionContentViewCtrl::onMeetVideoOnOffSettingChanged(bool on)
{
    calls_.record("onMeetVideoOnOffSettingChanged", {Log::flag(on)});
    // Every session's video button follows the new default.
    if (KLChatsMgr* chats = KLNewCommonAPI::chatMgr())
        chats->onMeetVideoOnOffSettingChanged(on);
}
void KLChatSessionContentViewCtrl::onCancelFileDownload(const std::string& sessionId, const std::string& messageId)
{
    calls_.record("onCancelFileDownload", {sessionId, messageId});
    // The manager gets both ids unchanged, since the session named here need not be the one this
    // controller shows.
    if (KLChatsMgr* chats = KLNewCommonAPI::chatMgr())
        chats->onCancelFileDownload(sessionId, messageId);
}

// --- Loading and arrivals ---------------------------------------------------------------------

bool KLChatSessionContentViewCtrl::insertMessageUnderItsDay(const ns::Ref<KLMessageAdapter>& message, bool doInsert)
{
    if (!message)
        return false;
    ns::TreeNode* day = nullptr;
    // Tested before the time stamp, so a failed message goes to the error group even when it has a
    // time. Any other message without a time has no day to go to, and the result is false.
    if (message->isSendErrorMessage())
        day = getNodeWithDate(errorGroupDate(), true, doInsert);
    else if (message->m_timeStamp)
        day = getNodeWithDate(*message->m_timeStamp, true, doInsert);
    // doInsert goes unchanged to both the day lookup and this call, so the two steps act in the
    // same mode. Without a day, addMessage is not reached.
    return day && addMessage(message, day, doInsert);
}

// Made on first use and then shared by later callers. The controller keeps ownership, so the
// pointer is good only as long as the controller lives.
KLChatMessageOpener* KLChatSessionContentViewCtrl::messageOpener()
{
    if (!opener_)
        opener_ = ns::make<KLChatMessageOpener>();
    return opener_.get();
}

// Has a value only while a member picker exists, which customViewDidLoad makes for the new-chat
// session. Otherwise the result is empty.
std::optional<ns::Dict> KLChatSessionContentViewCtrl::getNewChatMembersInfo() const
{
    return memberPicker_ ? memberPicker_->getNewChatMembersInfo() : std::nullopt;
}
