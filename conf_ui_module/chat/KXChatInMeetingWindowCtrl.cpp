/*
 * Builds the chat window in code, sets up its views, and takes everything apart again when the
 * chat ends. The start has a fixed order: the views are created and nested first, then configured,
 * because the set-up uses them without null checks. This controller is the delegate of the window,
 * the split view, both text views and the receiver list, so cleaning up cuts those links before it
 * releases anything. It also names the current receiver and uses that name in the question shown
 * before pasted or dropped files are sent.
 */
#include "chat/KXChatInMeetingWindowCtrl.h"

#include "chat/KLMeetingChatFileIntegrationItem.h"
#include "chat/KXChatBackView.h"
#include "chat/KXChatInMeeting.h"
#include "chat/KXChatInMeetingMessageTextView.h"
#include "chat/KXChatInMeetingWindow.h"
#include "chat/KXChatInfoBackgroundView.h"
#include "chat/KXChatMessageHelper.h"
#include "chat/KXChatTipSaveChatView.h"
#include "chat/KLChatListUserInfo.h"
#include "chat/KXChatTipUserLeftView.h"
#include "chat/KXChatUserItemCell.h"
#include "chat/KXChatUserOutlineView.h"
#include "chat/KXConfChatMgr.h"
#include "chat/KXSplitView.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "participants/KLUserHelper.h"

#include "KCommonUI/KLAccessibilityStaticTextField.h"
#include "KCommonUI/KLBOLeftIconButton.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLChatButton.h"
#include "KCommonUI/KLCustomMenu.h"
#include "KCommonUI/KLCustomMenuButton.h"
#include "KCommonUI/KLSearchTextField.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLLine.h"
#include "KCommonUI/KLUILibPopupDlg.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IKeloChatInWebinar.h"
#include "core/IKeloQAAttendee.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"
#include "ns/Alert.h"
#include "ns/ModalResponder.h"
#include "ns/SavePanel.h"
#include "ns/AttributedString.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/ImageView.h"
#include "ns/NotificationCenter.h"
#include "ns/TextStorage.h"
#include "ns/Perform.h"
#include "ns/ScrollView.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/TableColumn.h"
#include "ns/TreeNode.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "rnx/Logging.h"

#include <algorithm>
#include <filesystem>

namespace {

// These ids equal kEveryoneID and kAllPanelistsID of KLChatListUserInfo; the two sets must stay in
// step, since selectedReceiverId_ is compared with these.
constexpr int kKXChatReceiverEveryone = 0;
constexpr int kKXChatReceiverAllPanelists = 1;

// The window description: a content of 320 x 420 before the set-up sizes it,
// the split view filling it, the message pane above the input pane.
constexpr double kKXChatDescriptionHeight = 420;
// Leaves the message pane 420 - 119 - 1 = 300 points, the 1 being the split view's thin divider.
constexpr double kKXChatInputPaneHeight = 119;
constexpr double kKXChatTipBarHeight = 40;
constexpr double kKXChatCloseSide = 16;
constexpr double kKXChatButtonHeight = 22;
constexpr double kKXChatSendButtonRight = 12;
constexpr double kKXChatMessageFontSize = 13;
constexpr double kKXChatToFontSize = 12;
constexpr uint32_t kKXChatLeftInfoColour = 0xB22424;
constexpr const char kKXChatInitNotificationsLogLine[] = "[KXChatInMeetingWindowCtrl initNotifications]";

ns::Ref<ns::Color> kxChatTextColour()
{
    // Components run from 0 to 1, so byte values are divided by 255.0; an integer divisor would
    // turn 52 / 255 into 0.
    return ns::Color::deviceRGB(52 / 255.0, 52 / 255.0, 52 / 255.0);
}

ns::Ref<ns::Color> kxChatNoticeColour()
{
    return ns::Color::deviceRGB(1.0, 240 / 255.0, 180 / 255.0);
}

// A text field starts out as an input box. Switching off editing, selection, borders and
// background leaves plain text over whatever lies behind it.
ns::Ref<ns::TextField> kxChatLabel(ns::Rect frame)
{
    auto label = ns::make<ns::TextField>(frame);
    label->setEditable(false);
    label->setSelectable(false);
    label->setBezeled(false);
    label->setBordered(false);
    label->setDrawsBackground(false);
    return label;
}

// The message list's paragraph style (head and first-line indents 9, tail -2).
ns::Ref<ns::ParagraphStyle> kxChatListParagraphStyle()
{
    auto style = ns::ParagraphStyle::defaultStyle();
    style->headIndent = 9;
    // A negative tail indent counts back from the trailing edge: in a container 300 points wide,
    // lines run from 9 to 298.
    style->tailIndent = -2;
    style->firstLineHeadIndent = 9;
    style->lineSpacing = 0;
    return style;
}

} // namespace

KXChatInMeetingWindowCtrl::~KXChatInMeetingWindowCtrl() = default;

// --- Lifecycle ---------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::initWithManager(KXConfChatMgr* manager)
{
    isFirstTimeShowChatWindow_ = true;
    // The manager is held weakly, so the controller does not keep it alive; users of manager_ must
    // expect it to be gone.
    manager_ = ns::weakRef(manager);
    // Must come before windowDidLoad(), which uses the window, panes and buttons made here without
    // checking them.
    buildWindowDescription();
    windowDidLoad();
    initNotifications();
}

// Creates the views and nests them, with frames for a content of 320 x 420. Texts, fonts, most
// handlers and the final window size follow in windowDidLoad(). Later subviews lie above earlier
// ones, so the order of the addSubview() calls matters where frames overlap.
void KXChatInMeetingWindowCtrl::buildWindowDescription()
{
    const double width = kContentSide;
    window_ = ns::make<KXChatInMeetingWindow>(ns::Rect(0, 0, width, kKXChatDescriptionHeight),
                                              ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable |
                                                  ns::WindowStyleMask::Resizable);
    // window_ owns the window. Without this, closing would release it a second time, and
    // closeWindow() could not leave it ready to be shown again.
    window_->setReleasedWhenClosed(false);
    window_->setDelegate(this);

    // 420 - 119 - 1 = 300, so the input pane below starts at 301, after the divider.
    const double messageHeight = kKXChatDescriptionHeight - kKXChatInputPaneHeight - 1;
    chatInfoView_ = ns::make<KXSplitView>(ns::Rect(0, 0, width, kKXChatDescriptionHeight));
    chatInfoView_->setDividerStyle(ns::SplitViewDividerStyle::Thin);
    // The description's split view keeps its height while the window takes
    // its size (its panes are laid out for 420 points); wherever it goes
    // afterwards it follows its holder.
    chatInfoView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    chatInfoView_->setIdentifier("chatInfoView");
    chatInfoView_->setDelegate(this);

    // The message pane: the list in its scroll view, the new-message
    // indicator, the tip bar with its two pages and the notice's close button.
    chatInfoBackgroundView_ = ns::make<KXChatInfoBackgroundView>(ns::Rect(0, 0, width, messageHeight));
    chatInfoBackgroundView_->setIdentifier("chatInfoBackgroundView");
    auto listScroll = ns::make<ns::ScrollView>(ns::Rect(2, 0, width - 4, messageHeight - 2));
    listScroll->setHasVerticalScroller(true);
    listScroll->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    textView_ = ns::make<KXChatInMeetingMessageTextView>(ns::Rect(0, 0, width - 4, messageHeight - 2));
    textView_->setEditable(false);
    textView_->setSelectable(true);
    // The list grows with its messages and scrolls in its scroll view.
    textView_->setVerticallyResizable(true);
    // The minimum height equals the scroll view's, 298 points, so a list with few messages still
    // fills the visible area.
    textView_->setMinSize(ns::Size(0, messageHeight - 2));
    textView_->setMaxSize(ns::Size(1e7, 1e7));
    textView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    listScroll->setDocumentView(textView_);
    chatInfoBackgroundView_->addSubview(listScroll);
    // The pane gets the list separately from the subview tree, where it sits inside the scroll
    // view.
    chatInfoBackgroundView_->setTextView(textView_);

    newMessageRemindView_ = ns::make<KLNewMessageReceivedView>(ns::Rect(width - 130, 8, 110, 22));
    // A flexible left margin keeps the indicator at its distance from the right edge when the pane
    // gets wider.
    newMessageRemindView_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    chatInfoBackgroundView_->addSubview(newMessageRemindView_);

    tipView_ = ns::make<ns::View>(ns::Rect(0, 0, width, kKXChatTipBarHeight));
    tipView_->setIdentifier("tipView");
    tipView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    tabView_ = ns::make<ns::TabView>(ns::Rect(0, 0, width, kKXChatTipBarHeight));
    tabView_->setTabViewType(ns::TabViewType::NoTabsNoBorder);
    tabView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    // The save page goes in first and the notice page second; code that selects pages by index
    // depends on that order.
    auto savePage = ns::make<ns::TabViewItem>(ns::Value("save"));
    auto savedBack = ns::make<KXChatTipSaveChatView>(ns::Rect(0, 0, width, kKXChatTipBarHeight));
    imageView_ = ns::make<ns::ImageView>(ns::Rect(10, 12, 16, 16));
    saveInfo_ = kxChatLabel(ns::Rect(12, 11, 150, 18));
    showInFinderButton_ = ns::make<KLButton>(ns::Rect(width - 130, 9, 90, 22));
    showInFinderButton_->setBordered(false);
    savedBack->addSubview(imageView_);
    savedBack->addSubview(saveInfo_);
    savedBack->addSubview(showInFinderButton_);
    savePage->setView(savedBack);
    auto leftPage = ns::make<ns::TabViewItem>(ns::Value("left"));
    auto leftBack = ns::make<KXChatTipUserLeftView>(ns::Rect(0, 0, width, kKXChatTipBarHeight));
    leftInfo_ = kxChatLabel(ns::Rect(12, 4, width - 52, 32));
    // A notice naming a long file takes the bar's second line.
    leftInfo_->setLineBreakMode(ns::LineBreakMode::WordWrapping);
    leftInfo_->setUsesSingleLineMode(false);
    leftInfo_->setMaximumNumberOfLines(2);
    leftInfo_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    leftBack->addSubview(leftInfo_);
    leftPage->setView(leftBack);
    tabView_->addTabViewItem(savePage);
    tabView_->addTabViewItem(leftPage);
    tipView_->addSubview(tabView_);
    // Sits at x 292 and y 12, centred in the 40-point bar. It belongs to the bar and not to a
    // page, so it serves both pages, and being added after the tab view it lies above them.
    closeTipButton_ = ns::make<KLButton>(
        ns::Rect(width - kKXChatCloseSide - 12, (kKXChatTipBarHeight - kKXChatCloseSide) / 2, kKXChatCloseSide,
                 kKXChatCloseSide));
    closeTipButton_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    tipView_->addSubview(closeTipButton_);
    chatInfoBackgroundView_->addSubview(tipView_);

    // Centred in a 40-point strip at the pane's upper end: 300 - (40 + 16) / 2 = 272, which leaves
    // 12 points on either side of the 16-point button.
    closeNotifyButton_ = ns::make<KLButton>(ns::Rect(width - kKXChatCloseSide - 12,
                                                     messageHeight - (kKXChatTipBarHeight + kKXChatCloseSide) / 2,
                                                     kKXChatCloseSide, kKXChatCloseSide));
    closeNotifyButton_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MinYMargin);
    chatInfoBackgroundView_->addSubview(closeNotifyButton_);

    // The input pane: "To:", the two buttons of the description and the input.
    inputBackView_ = ns::make<KXChatBackView>(ns::Rect(0, messageHeight + 1, width, kKXChatInputPaneHeight));
    inputBackView_->setIdentifier("inputBackView");
    // 119 - 22 - 4 = 93: the button row starts there, and the input's scroll view takes the 91
    // points below it.
    const double row = kKXChatInputPaneHeight - kKXChatButtonHeight - 4;
    sendToInfo_ = ns::make<KLAccessibilityStaticTextField>(ns::Rect(8, row + 3, 30, 17));
    sendToInfo_->setStringValue(KXBundleHelper::localizedString("To:"));
    sendToInfo_->setAutoresizingMask(ns::AutoresizingMask::MinYMargin);
    saveButton_ = ns::make<KLChatButton>(ns::Rect(width - 160, row, 70, kKXChatButtonHeight));
    saveButton_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MinYMargin);
    sendButton_ = ns::make<KLChatButton>(ns::Rect(width - 82, row, 70, kKXChatButtonHeight));
    sendButton_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MinYMargin);
    auto inputScroll = ns::make<ns::ScrollView>(ns::Rect(0, 0, width, row - 2));
    inputScroll->setHasVerticalScroller(true);
    // The input keeps its lines at the pane's foot however low the pane
    // gets (80 points leave it whole under the "To:" row).
    inputScroll->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MaxYMargin);
    inputTextView_ = ns::make<KXChatInMeetingTextView>(ns::Rect(0, 0, width, row - 2));
    // Plain text input: pasted text takes the input's own font and colour and keeps no styles.
    inputTextView_->setRichText(false);
    inputTextView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    inputScroll->setDocumentView(inputTextView_);
    inputBackView_->addSubview(sendToInfo_);
    inputBackView_->addSubview(saveButton_);
    inputBackView_->addSubview(sendButton_);
    inputBackView_->addSubview(inputScroll);

    // The order fixes the pane indexes: 0 is the message pane, 1 the input. The holding priorities
    // below and the divider position set in windowDidLoad() rely on it.
    chatInfoView_->addSubview(chatInfoBackgroundView_);
    chatInfoView_->addSubview(inputBackView_);
    // The message pane takes the changes of height; the input keeps its own.
    chatInfoView_->setHoldingPriority(250, 0);
    chatInfoView_->setHoldingPriority(260, 1);
    chatInfoView_->adjustSubviews();
    window_->contentView()->addSubview(chatInfoView_);

    // The receiver list lives in the receiver popup once the meeting is ready.
    listOutlineView_ = ns::make<KXChatUserOutlineView>(ns::Rect(0, 0, 240, 260));
    auto column = ns::make<ns::TableColumn>("user");
    column->setWidth(240);
    column->setDataCell(ns::make<KXChatUserItemCell>());
    listOutlineView_->addTableColumn(column);
    // The outline column must already be one of the list's columns, so it is added first.
    listOutlineView_->setOutlineTableColumn(column.get());
    // Without indentation, members of a group start at the same left edge as the group's own row.
    listOutlineView_->setIndentationPerLevel(0);
}

// Brings the finished views into their starting state and connects them to the controller. Several
// steps depend on earlier ones: titles are set before buttons are measured, the typing attributes
// are extended after font and colour are set, and the split view's resizing mask changes after the
// window has its size.
void KXChatInMeetingWindowCtrl::windowDidLoad()
{
    auto protect = ns::protect(this);
    // 1. Collection behaviour: move to the active space, full-screen auxiliary.
    window_->setCollectionBehavior(kCollectionBehavior);
    // 2. Role flags off until the meeting is ready; no cannot-chat notice.
    isWebinar_ = false;
    isPanelist_ = false;
    isAttendee_ = false;
    isHost_ = false;
    // Goes through the setter and not the flag alone, so the pane and the close button take the
    // same state.
    setShowCannotChatTip(false);
    // 3. The receiver list.
    listOutlineView_->setDelegate(this);
    listOutlineView_->setDataSource(this);
    listOutlineView_->setAllowsEmptySelection(false);
    listOutlineView_->setAcceptFirstReponse(true);
    listOutlineView_->setDrawHighlight(true);
    // The handlers are stored in views this controller owns. A strong reference in them would form
    // a cycle and keep the controller alive; with the weak one, a late click finds nothing and is
    // dropped.
    ns::Weak<KXChatInMeetingWindowCtrl> weak = protect;
    listOutlineView_->setAction([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->cellCliecked(sender);
    });
    listOutlineView_->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    // 4. The close buttons of the notice and the tip bar.
    for (KLButton* close : {closeNotifyButton_.get(), closeTipButton_.get()}) {
        close->setBordered(false);
        close->setBackgroundColor(kxChatNoticeColour());
        close->setImage(KXBundleHelper::resBundleImageForResource("close icon", "png"));
    }
    closeNotifyButton_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->closeNotify(sender);
    });
    closeTipButton_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->closeTip(sender);
    });
    showInFinderButton_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->showInFinder(sender);
    });
    // 5. Message text attributes and the list's state.
    textAttribute_.clear();
    textAttribute_[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(kKXChatMessageFontSize));
    textAttribute_[ns::ForegroundColorAttributeName] = ns::Value(kxChatTextColour());
    totleLength_ = 0;
    // 0 is the id of everyone, so a new chat window addresses the whole meeting until another
    // receiver is chosen.
    selectedReceiverId_ = 0;
    lastUserName_.clear();
    // 6. The list is no history; the controller is both text views' delegate.
    textView_->setIsHistory(false);
    textView_->setDelegate(this);
    inputTextView_->setDelegate(this);
    inputTextView_->setFont(ns::Font::systemFont(kKXChatMessageFontSize));
    inputTextView_->setTextColor(kxChatTextColour());
    // 7. The description's buttons and the tip bar.
    saveButton_->setEnabled(false);
    saveButton_->setTitle(KXBundleHelper::localizedString("Save Chat"));
    tipView_->setHidden(true);
    saveInfo_->setStringValue(KXBundleHelper::localizedString("Chat saved."));
    sendButton_->setTitle(KXBundleHelper::localizedString("Send File"));
    // Widths depend on the localised titles, so the buttons are measured after the titles are set.
    saveButton_->sizeToFit();
    sendButton_->sizeToFit();
    ns::Rect send = sendButton_->frame();
    // Sizing changes the width but not the left edge, so the button is put back against the right
    // side: in a pane 320 wide, a 90-point button goes to 320 - 90 - 12 = 218.
    send.origin.x = inputBackView_->frame().size.width - send.size.width - kKXChatSendButtonRight;
    sendButton_->setFrame(send);
    // 8. "To:".
    sendToInfo_->setTextColor(ns::Color::deviceRGB(98 / 255.0, 100 / 255.0, 102 / 255.0));
    sendToInfo_->setFont(ns::Font::systemFont(kKXChatToFontSize));
    // 9. "Show in Finder": blue, widened to the left when its title is wider.
    const std::string finder = KXBundleHelper::localizedString("Show in Finder");
    showInFinderButton_->setTitle(finder);
    showInFinderButton_->setTitleColor(ns::Color::system("systemBlueColor"));
    const double titleWidth = showInFinderButton_->getTitleStringWidth();
    ns::Rect finderFrame = showInFinderButton_->frame();
    if (titleWidth > finderFrame.size.width) {
        // The right edge stays in place: at x 190 and 90 wide, a title of 110 points moves the
        // button to x 170, and it still ends at 280, clear of the close button at 292.
        finderFrame.origin.x -= titleWidth - finderFrame.size.width;
        finderFrame.size.width = titleWidth;
        showInFinderButton_->setFrame(finderFrame);
    }
    // 10. The saved image stays hidden; errors show in red.
    imageView_->setImage(KXBundleHelper::resBundleImageForResource("chat_saved", "png"));
    imageView_->setHidden(true);
    leftInfo_->setTextColor(NSColorFromHex(kKXChatLeftInfoColour));
    // 11. Insets and paragraph styles.
    inputTextView_->setTextContainerInset(ns::Size(4, 2));
    textView_->setTextContainerInset(ns::Size(4, 10));
    const ns::Ref<ns::ParagraphStyle> style = kxChatListParagraphStyle();
    textView_->setContentParagraphStyle(*style);
    // Changes a copy of the current typing attributes and sets it back, so what is already there,
    // such as the font, is kept beside the paragraph style.
    ns::Dict typing = inputTextView_->typingAttributes();
    typing[ns::ParagraphStyleAttributeName] = ns::Value(style);
    inputTextView_->setTypingAttributes(typing);
    // 12.
    isPrivateOff_ = false;
    adjustTextviewSize();
    // 13. The new-message indicator.
    newMessageRemindView_->setDelegate(this);
    newMessageRemindView_->setHidden(true);
    // 14. Sizes and the divider.
    window_->setMinSize(window_->frameRectForContentRect(ns::Rect(0, 0, kContentSide, kContentSide)).size);
    // The content shrinks from 420 to 320 points in height, but the split view keeps its 420
    // because its mask still follows the width alone. The divider is therefore placed in the full
    // layout.
    window_->setContentSize(ns::Size(kContentSide, kContentSide));
    chatInfoView_->setPosition(kDividerPosition, 0);
    // 15. The list's scrolling.
    if (ns::ScrollView* scroll = textView_->enclosingScrollView()) {
        ns::View* content = scroll->contentView();
        // A clip view reports scrolling through its bounds, and just when asked to; without this
        // line the observer below would hear nothing.
        content->setPostsBoundsChangedNotifications(true);
        ns::NotificationCenter::defaultCenter().addObserver(
            this, ns::ViewBoundsDidChangeNotification, content,
            [this](const ns::Notification& notification) { boundsDidChange(notification); });
    }
    // Limited to the list's own storage, so typing in the input does not trigger it. Both
    // observers capture this directly, and cleanUp() removes them with one call.
    ns::NotificationCenter::defaultCenter().addObserver(this, ns::TextStorageDidProcessEditingNotification,
                                                        &textView_->textStorage(),
                                                        [this](const ns::Notification&) { noteListEdit(); });
    // 16. chatInfoView_ is the controller's own from here on, and follows
    // the size of whatever holds it.
    chatInfoView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    // 17. Accessibility.
    inputTextView_->setAccessibilityLabel(KXBundleHelper::localizedString(kKXChatInputDescription));
    textView_->setAccessibilityLabel(KXBundleHelper::localizedString(kKXChatListDescription));
    // The description's placeholder (the presentation sets it again with the row).
    inputTextView_->setPlaceHolderString(KXBundleHelper::localizedString("Type message here..."));
}

// Writes one verbose log line and registers nothing; the observers are added in windowDidLoad().
void KXChatInMeetingWindowCtrl::initNotifications()
{
    if (logging::GetMinLogLevel() <= logging::LOG_VERBOSE)
        logging::LogMessage("KXChatInMeetingWindowCtrl", __LINE__, logging::LOG_VERBOSE)
            << kKXChatInitNotificationsLogLine;
}

// Fits both text views to the width of their clip views, less one point: a clip view 300 wide
// gives 299. Heights stay as they are, since the list's height follows its text.
void KXChatInMeetingWindowCtrl::adjustTextviewSize()
{
    for (ns::TextView* text : {static_cast<ns::TextView*>(textView_.get()),
                               static_cast<ns::TextView*>(inputTextView_.get())}) {
        ns::ScrollView* scroll = text ? text->enclosingScrollView() : nullptr;
        // A text view that does not exist or sits in no scroll view has no width to follow and is
        // left alone.
        if (!scroll)
            continue;
        ns::Rect frame = text->frame();
        frame.size.width = scroll->contentView()->frame().size.width - 1;
        text->setFrame(frame);
    }
}

// Keeps three things in step: the controller's flag, the pane's flag and the visibility of the
// notice's close button. Setting one of them alone would show a notice that cannot be closed, or a
// button without its notice.
void KXChatInMeetingWindowCtrl::setShowCannotChatTip(bool show)
{
    isShowTip_ = show;
    if (chatInfoBackgroundView_)
        chatInfoBackgroundView_->setIsShowTip(show);
    if (closeNotifyButton_)
        closeNotifyButton_->setHidden(!show);
}

// Takes the chat apart, callbacks first, then data, then menus and views, and the window near the
// end. In this order, closing a popup or the window does not call back into a half-cleared
// controller. Most members are tested before use and emptied, so a second call finds little to do.
// Afterwards chatView() and window() return null.
void KXChatInMeetingWindowCtrl::cleanUp()
{
    // Cutting delegates and releasing views may drop the last outside reference to the controller;
    // this one keeps it alive to the end of the method.
    auto protect = ns::protect(this);
    // 1. No observer, no delayed call, no manager.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
    manager_.reset();
    // 2. No delegate or data source left pointing here.
    if (newMessageRemindView_)
        newMessageRemindView_->setDelegate(nullptr);
    if (listOutlineView_) {
        listOutlineView_->setDataSource(nullptr);
        listOutlineView_->setDelegate(nullptr);
        // The action is stored apart from the delegate, so clearing the delegate alone would leave
        // clicks arriving here.
        listOutlineView_->setAction(nullptr);
    }
    if (textView_)
        textView_->setDelegate(nullptr);
    if (inputTextView_)
        inputTextView_->setDelegate(nullptr);
    if (chatInfoView_)
        chatInfoView_->setDelegate(nullptr);
    if (window_)
        window_->setDelegate(nullptr);
    if (closeNotifyButton_)
        closeNotifyButton_->setActionHandler({});
    // 3. The receiver tree, the last message and date, the text attributes.
    userNodes_.reset();
    theOldCheckedUser_.reset();
    lastDate_.reset();
    lastMessage_.reset();
    textAttribute_.clear();
    // 4. The receiver search.
    if (auto search = std::move(searchField_)) {
        search->setTarget(nullptr);
        search->setAction({});
    }
    searchSeparatorLine_.reset();
    // 5. The receiver popup.
    if (auto popup = std::move(userlistPopupDlg_))
        popup->orderOut();
    // 6. The more and file buttons.
    if (auto more = std::move(moreButton_)) {
        more->setTarget(nullptr);
        more->setAction({});
    }
    if (auto file = std::move(fileButton_)) {
        if (file->superview())
            file->removeFromSuperview();
        file->setTarget(nullptr);
        file->setAction({});
    }
    // 7. The more menu, its items and the disabled-by-host text.
    if (auto menu = std::move(moreMenu_)) {
        menu->removeAllItems();
        menu->orderOut();
    }
    // Target and handler are cleared before the reference is dropped, since an item that something
    // else still holds must not call a controller that has been cleaned up.
    for (auto* item : {&saveMenuItem_, &allowAttendeeChatTo_, &send2NoneMenuItem_, &send2HostOnlyMenuItem_,
                       &send2HostAndPublicMenuItem_, &send2PanelistsMenuItem_, &send2EveryoneMenuItem_,
                       &dockToVideoWindowMenuItem_, &separatorMenuItem_}) {
        if (*item) {
            (*item)->setTarget(nullptr);
            (*item)->setActionHandler({});
        }
        item->reset();
    }
    // Repeats the earlier cancel to catch a delayed call queued while the popup and menus were
    // being closed.
    ns::cancelPerforms(this);
    disabledByHostLabel_.reset();
    // 8. The file menu and a file message's menu.
    if (auto menu = std::move(fileMenu_)) {
        menu->close();
        menu->cleanUp();
    }
    if (auto menu = std::move(cellMoreMenu_)) {
        menu->close();
        menu->cleanUp();
    }
    // 9. The receiver row's controls and the search results.
    sendtoUserSelectButton_.reset();
    sendtoRightLabel_.reset();
    searchResultNodes_.clear();
    // 10. The chat view leaves the window or the side panel.
    if (auto split = std::move(chatInfoView_)) {
        if (split->superview())
            split->removeFromSuperview();
    }
    // 11. No file message pending; the window closes.
    saveFileMsgID_.clear();
    // The question hangs as a sheet on the window that held the input, so it is ended through its
    // own parent. Code 0 is not the Send button's, so files still waiting for an answer are not
    // released.
    if (sendFilesAlert_ && sendFilesAlert_->isRunning()) {
        if (ns::Window* parent = sendFilesAlert_->window()->sheetParent())
            parent->endSheet(sendFilesAlert_->window(), 0);
    }
    sendFilesAlert_.reset();
    // The delegate was cleared in step 2, so this close sends no window events to the controller.
    if (auto window = std::move(window_))
        window->close();
    messages_.clear();
    ns::cancelPerforms(this, "tryToActiveMainWindow");
    if (cellMoreMenu_)
        cellMoreMenu_->close();
    fileCellIndex_.clear();
    fileCellsUnmovedBelow_ = SIZE_MAX;
    fileCellsEnd_ = 0;
    // An open panel that is still running has its own window, which is taken off the screen before
    // the reference goes.
    if (openPanel_ && openPanel_->isRunning())
        if (ns::Window* sheet = openPanel_->window())
            sheet->orderOut();
    openPanel_.reset();
    folderErrors_.clear();
    receivers_.clear();
    nodeById_.clear();
    itemById_.clear();
    lastFileError_ = 0;
    previousChatpPrivilege_ = 0;
    isEnableFileTransfer_ = false;
    isCCToAllString_ = false;
}

// --- The view and the window -----------------------------------------------------------------------

ns::View* KXChatInMeetingWindowCtrl::chatView()
{
    // Still owned by the controller, wherever it is shown; null after cleanUp().
    return chatInfoView_.get();
}

ns::Window* KXChatInMeetingWindowCtrl::window()
{
    return window_.get();
}

// Returns the same pointer as window(), for const callers. Neither creates a window, so after
// cleanUp() both give null.
ns::Window* KXChatInMeetingWindowCtrl::existingWindow() const
{
    return window_.get();
}

void KXChatInMeetingWindowCtrl::closeWindow()
{
    // The local copy keeps the window alive while its close callbacks run, even if one of them
    // clears window_. The member stays set, so the window can be shown again.
    if (auto window = window_)
        window->close();
}

// --- Messages ---------------------------------------------------------------------------------------

// --- Receivers --------------------------------------------------------------------------------------

std::string KXChatInMeetingWindowCtrl::selectedReceiverName() const
{
    // The name is looked up in steps, and the first one that is not empty wins: the two fixed
    // groups, the meeting's user list, the webinar chat's attendees, then the last name
    // remembered. The group ids are tested first because 0 and 1 stand for no single person here.
    if (selectedReceiverId_ == kKXChatReceiverEveryone)
        return KXBundleHelper::localizedString("Everyone");
    if (selectedReceiverId_ == kKXChatReceiverAllPanelists)
        return KXBundleHelper::localizedString("All Panelists");
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    IRnxUser* user = api ? api->GetUserById(uint32_t(selectedReceiverId_)) : nullptr;
    // A user without a screen name counts as not found, so the webinar chat is asked next.
    if (user && !user->GetScreenName().empty())
        return std::string(user->GetScreenName());
    if (IKeloChatInWebinar* webinarChat = KLConfHelper::getWebinarChatComponent()) {
        const std::string name(webinarChat->GetAttendeeName(uint32_t(selectedReceiverId_)));
        if (!name.empty())
            return name;
    }
    // Covers a receiver that neither source can name any more. It is empty if no name was stored
    // since windowDidLoad() cleared it.
    return lastUserName_;
}

// --- Events ------------------------------------------------------------------------------------------

// --- Files pasted or dropped into the input ------------------------------------------------------------

void KXChatInMeetingWindowCtrl::confirmSendingFiles(const std::vector<std::string>& paths,
                                                    std::function<void(bool)> answer)
{
    auto protect = ns::protect(this);
    // With no paths there is nothing to ask, and the callback is not called at all; a caller must
    // not wait for an answer in this case.
    if (paths.empty() || !answer)
        return;
    // A second paste while one question is open waits for no one: it is refused.
    if (sendFilesAlert_ && sendFilesAlert_->isRunning()) {
        // Refusing at once gives the second caller its answer and leaves the open question, with
        // its own files and receiver, unchanged.
        answer(false);
        return;
    }
    // Read once, so the question names the receiver selected at the moment it is asked.
    const std::string receiver = selectedReceiverName();
    std::string names;
    // Lists bare file names, one to a line: /tmp/a.txt and /tmp/b.txt show as a.txt and b.txt.
    for (const std::string& path : paths)
        names += (names.empty() ? "" : "\n") + std::filesystem::path(path).filename().string();
    auto alert = ns::make<ns::Alert>();
    if (paths.size() == 1) {
        // One file is named in the title, as in "Send a.txt to Everyone?"; several are counted
        // there and named in the text below.
        alert->setMessageText(ns::str::formatv(KXBundleHelper::localizedString("Send %@ to %@?"),
                                               std::filesystem::path(paths.front()).filename().string(), receiver));
    } else {
        // The size is converted to long to match the %ld in the localised format.
        alert->setMessageText(
            ns::str::formatv(KXBundleHelper::localizedString("Send %ld files to %@?"), long(paths.size()), receiver));
    }
    alert->setInformativeText(names + "\n\n" +
                              KXBundleHelper::localizedString("The files will be sent in the meeting chat."));
    // The order matters: the first button added is the one that reports FirstButton, which the
    // handler below takes as consent.
    alert->addButtonWithTitle(KXBundleHelper::localizedString("Send"));
    alert->addButtonWithTitle(KXBundleHelper::localizedString("Cancel"));
    // Kept in a member so that a second paste can see the open question and cleanUp() can end it.
    sendFilesAlert_ = alert;
    ns::Weak<KXChatInMeetingWindowCtrl> weak = protect;
    // The input's current window is used and not window_, because the chat view can be placed
    // elsewhere; the question then appears where the user is typing.
    ns::Window* parent = inputTextView_ ? inputTextView_->window() : nullptr;
    alert->beginSheetModalForWindow(parent, [weak, answer = std::move(answer)](int64_t code) {
        // Cleared before the answer is passed on, so a paste made during the answer can open a new
        // question and is not refused.
        if (auto self = weak.lock())
            self->sendFilesAlert_.reset();
        // The caller is answered even if the controller has gone, since the callback is held by
        // the handler itself. Any result other than the first button counts as no.
        answer(code == ns::ModalResponse::FirstButton);
    });
}

