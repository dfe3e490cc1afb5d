/*
 * Runs the session information panel: a tree of row models under one root node, shown by an
 * outline view. Section headers are added once the session is found, and a section's rows are
 * loaded when it is expanded or reloaded. The tree and the outline are kept in step by hand, so a
 * change to the tree is followed by the matching insert, remove or reload on the outline. File
 * notifications, frame changes and row clicks come in here and are passed on to the methods that
 * change the tree or act on a row. cleanUp ends searches, listeners and delayed calls before it
 * lets the views go.
 */
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/menu/KLSessionMenuImpl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "search/KLChatFileItem.h"
#include "search/KLSearchModule.h"
#include "chats/session_info/cells/KLChatsGroupInfoCellProtocol.h"
#include "chats/session_info/cells/KLChatsGroupInfoFileCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoMemberCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoSeparatorCellView.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/IndexSet.h"
#include "ns/LayoutConstraint.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/TableColumn.h"
#include "ns/TextField.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

// The root node holds this text in place of a row model; the sections and the invite row are its
// direct children.
constexpr const char* kRootObject = "root";
constexpr const char* kColumnIdentifier = "KLColumnIdentifier";
constexpr uint64_t kTrackingType = 4;
// The name under which the delayed images check is scheduled, so that a later frame change can
// cancel one still waiting.
constexpr const char* kCheckImagesPerform = "checkImagesViewChange";

// Each use in this file tests the result for null before calling through it; a new use has to do
// the same.
KLMessengerAdapter* infoMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// Text values of a file notification; anything else counts as missing.
std::string textIn(const ns::Dict* info, const char* key)
{
    if (!info)
        return {};
    auto found = info->find(key);
    return found != info->end() && found->second.isString() ? found->second.stringValue() : std::string();
}

} // namespace

// Fields are initialised in the order the class declares them, so sessionID_ must stay declared
// ahead of isMyNotes_ and isE2EEnabled_, which read it. With no messenger or an empty ID,
// isE2EEnabled_ starts false.
KLChatsSessionInfoViewCtrl::KLChatsSessionInfoViewCtrl(std::string sessionID)
    : sessionID_(std::move(sessionID)), isMyNotes_(KLNewCommonAPI::isMyJid(sessionID_)),
      isE2EEnabled_(infoMessenger() && !sessionID_.empty() && infoMessenger()->isEnableE2EWithSessionID(sessionID_)),
      dataNode_(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(std::string(kRootObject))))
{
}

KLChatsSessionInfoViewCtrl::~KLChatsSessionInfoViewCtrl()
{
    // cleanUp returns at once if it has already run, so an owner may call it earlier than this.
    cleanUp();
}

bool KLChatsSessionInfoViewCtrl::isGroupSession() const
{
    // Also false while no session has been found, so code that needs a one-to-one chat has to test
    // chatSession_ as well, as expandProfileNode does.
    return chatSession_ && chatSession_->isGroup();
}

bool KLChatsSessionInfoViewCtrl::isChannelSession() const
{
    // Asked by ID, so the answer does not depend on chatSession_ being set.
    const int32_t type = KLSessionGroupAdapter::groupTypeByID(sessionID_);
    return type == 2 || type == 3;
}

// Names a node by its row type number, for example "51" for the members header. A null node, or
// one that holds no row model, gives "nil".
std::string KLChatsSessionInfoViewCtrl::nodeCallName(const ns::TreeNode* node)
{
    auto* info = node ? dynamic_cast<KLChatsSessionInfoBaseInfo*>(node->representedObject().objectPointer()) : nullptr;
    return info ? std::to_string(info->type) : std::string("nil");
}

// --- Views -----------------------------------------------------------------------------------

ns::Ref<ns::View> KLChatsSessionInfoViewCtrl::loadView()
{
    auto view = ns::make<ns::View>(ns::Rect{0, 0, kDefaultWidth, 600});
    view->setIdentifier("sessionInfoView");
    // viewDidLoad gets the view back through view(), so it has to be set first.
    setView(view);
    viewDidLoad();
    return view;
}

void KLChatsSessionInfoViewCtrl::viewDidLoad()
{
    ns::View* view = this->view();
    // My notes come before the group type. Type 3 gets the channel wording; type 2 shares the chat
    // wording with the rest.
    if (isMyNotes_)
        sessionName_ = KLNewCommonAPI::myNoteTitle();
    else if (KLSessionGroupAdapter::groupTypeByID(sessionID_) == 3)
        sessionName_ = KXBundleHelper::localizedString("LN_About_Channel_NewIM");
    else
        sessionName_ = KXBundleHelper::localizedString("LN_About_Chat_NewIM");
    // Cutting in the middle keeps both the start and the end of the notes title readable.
    sessionNameTextField()->setLineBreakMode(isMyNotes_ ? ns::LineBreakMode::TruncatingMiddle
                                                       : ns::LineBreakMode::TruncatingTail);
    setupHeader(view);

    auto& center = ns::NotificationCenter::defaultCenter();
    view->setPostsFrameChangedNotifications(true);
    // The handlers registered here and in the loop below hold a bare this, unlike the weak
    // captures in the rest of the class, so removeObserver in cleanUp has to run before the
    // controller is gone.
    center.addObserver(this, ns::ViewFrameDidChangeNotification, view,
                       [this](const ns::Notification& n) { viewFrameDidChange(n); });
    using Handler = void (KLChatsSessionInfoViewCtrl::*)(const ns::Notification&);
    // A further notification needs one line here and a handler with the same signature.
    const std::pair<const char*, Handler> named[] = {
        {"kIM_FileDeleted", &KLChatsSessionInfoViewCtrl::onFileDeleted},
        {"kIM_FileDeletedByOther", &KLChatsSessionInfoViewCtrl::onFileDeletedByOthers},
        {"kIM_FileStatusUpdate", &KLChatsSessionInfoViewCtrl::onFileStatusUpdate},
        {"kIM_NewFileSharedByOthers", &KLChatsSessionInfoViewCtrl::onNewFileSharedByOthers},
        {"kIM_NewPersonalFile", &KLChatsSessionInfoViewCtrl::onNewPersonalFile},
        {"kIM_ShareFile_back", &KLChatsSessionInfoViewCtrl::onShareFileBack},
        {"kIM_MouseDownOnStarMsg", &KLChatsSessionInfoViewCtrl::onStarMsgMouseDownEvent},
    };
    for (const auto& entry : named) {
        // The member pointer is copied into the closure, because the table and its entries are
        // gone when this method returns.
        const Handler handler = entry.second;
        center.addObserver(this, entry.first, nullptr,
                           [this, handler](const ns::Notification& n) { (this->*handler)(n); });
    }

    // Fetches chatSession_, which updatePrivateChannelView needs to recognise a group. In the
    // other order the icon would stay hidden until a later update.
    constructSessionInfo();
    sessionNameTextField()->setStringValue(sessionName_);
    updatePrivateChannelView();
    outlineView()->accessibilityIgnoredClasses().push_back(std::type_index(typeid(KLChatsGroupInfoSeparatorCellView)));
}

void KLChatsSessionInfoViewCtrl::setupHeader(ns::View* view)
{
    ns::TextField* title = sessionNameTextField();
    ns::ImageView* icon = privateChannelView();
    ns::Button* close = closeButton();
    // Builds scrollView_ together with the outline, so it has to be called before scrollView_ is
    // read on the next line.
    outlineView();
    KLIMTrackingScrollView* scroll = scrollView_.get();
    for (ns::View* sub : std::initializer_list<ns::View*>{title, icon, close, scroll}) {
        // Otherwise the view's autoresizing mask would be turned into constraints that conflict
        // with the ones below.
        sub->setTranslatesAutoresizingMaskIntoConstraints(false);
        view->addSubview(ns::protect(sub));
    }
    using A = ns::LayoutAttribute;
    using R = ns::LayoutRelation;
    auto make = [](ns::View* a, A aAttr, R rel, ns::View* b, A bAttr, double constant) {
        return ns::LayoutConstraint::constraintWithItem(a, aAttr, rel, b, bAttr, 1, constant);
    };
    labelWidth_ = make(title, A::Width, R::LessThanOrEqual, nullptr, A::NotAnAttribute, kTitleMaxWidth);
    // One below required (1000), so in a conflict this cap gives way instead of breaking a
    // required constraint. viewFrameDidChange later replaces the starting constant.
    labelWidth_->setPriority(999);
    // Kept in a field because updatePrivateChannelView moves the title to make room for the icon.
    labelLeading_ = make(title, A::Leading, R::Equal, view, A::Leading, kTitleLeading);
    // The icon and the close button hang on the title's centre line, so a change of kTitleTop
    // moves all three. The scroll view is placed separately by kScrollTop and has to be adjusted
    // with it.
    ns::LayoutConstraint::activateConstraints({
        labelWidth_,
        labelLeading_,
        make(title, A::Top, R::Equal, view, A::Top, kTitleTop),
        make(icon, A::Width, R::LessThanOrEqual, nullptr, A::NotAnAttribute, 12),
        make(icon, A::Height, R::LessThanOrEqual, nullptr, A::NotAnAttribute, 12),
        make(icon, A::Leading, R::Equal, view, A::Leading, 14),
        make(icon, A::CenterY, R::Equal, title, A::CenterY, 1),
        make(close, A::Width, R::Equal, nullptr, A::NotAnAttribute, kCloseButtonSize),
        make(close, A::Height, R::Equal, nullptr, A::NotAnAttribute, kCloseButtonSize),
        make(close, A::CenterY, R::Equal, title, A::CenterY, 0),
        make(close, A::Trailing, R::Equal, view, A::Trailing, -13),
        make(scroll, A::Leading, R::Equal, view, A::Leading, 0),
        make(scroll, A::Trailing, R::Equal, view, A::Trailing, 0),
        make(scroll, A::Bottom, R::Equal, view, A::Bottom, 0),
        make(scroll, A::Top, R::Equal, view, A::Top, kScrollTop),
    });
}

// Builds the outline and its scroll view on first use. A call after cleanUp would build both
// again; rowOfNode and the key and focus callbacks test the field outlineView_ instead, which does
// not.
KLNOutlineView* KLChatsSessionInfoViewCtrl::outlineView()
{
    if (outlineView_)
        return outlineView_.get();
    outlineView_ = ns::make<KLNOutlineView>(ns::Rect{});
    KLNOutlineView* outline = outlineView_.get();
    outline->setUpMessagingList("sessionInfoOutline", this);
    // The controller owns the outline, so closures holding a strong reference to the controller
    // would form a cycle and keep both alive. Each callback locks the weak reference and does
    // nothing once the controller is gone.
    const ns::Weak<ns::Object> weak = weak_from_this();
    auto lock = [weak] { return std::static_pointer_cast<KLChatsSessionInfoViewCtrl>(weak.lock()); };
    outline->setAction([lock](ns::Object* sender) {
        if (auto self = lock())
            self->outlineCellClick(sender);
    });
    outline->setDoubleAction([lock](ns::Object* sender) {
        if (auto self = lock())
            self->outlineCellDoubleClick(sender);
    });
    outline->setInterceptKeyDownBlock([lock](ns::Event& event) {
        auto self = lock();
        return self && self->outlineView_ && self->processOutlineView(self->outlineView_.get(), event);
    });
    outline->setBecomeFirstResponsederBlock([lock](bool became) {
        if (auto self = lock(); self && self->outlineView_)
            self->outlineViewBecomeFirstResponse(self->outlineView_.get(), became);
    });
    auto column = ns::make<ns::TableColumn>(kColumnIdentifier);
    column->setWidth(kDefaultWidth);
    outline->addTableColumn(column);

    scrollView_ = ns::make<KLIMTrackingScrollView>(ns::Rect{});
    KLIMTrackingScrollView* scroll = scrollView_.get();
    scroll->setIdentifier("sessionInfoScroll");
    scroll->setDocumentView(outlineView_);
    scroll->setHasVerticalScroller(true);
    scroll->setAutohidesScrollers(true);
    scroll->setDrawsBackground(false);
    scroll->setVerticalScrollElasticity(ns::ScrollView::Elasticity::Automatic);
    scroll->setDelegate(this);
    scroll->setType(kTrackingType);
    return outline;
}

ns::Button* KLChatsSessionInfoViewCtrl::closeButton()
{
    if (closeButton_)
        return closeButton_.get();
    closeButton_ = ns::make<KLIMOnlyImageButton>(ns::Rect{0, 0, kCloseButtonSize, kCloseButtonSize});
    KLIMOnlyImageButton* button = closeButton_.get();
    button->commonInit();
    button->setIdentifier("sessionInfoClose");
    button->setRadius(8);
    button->setImage(ns::Image::named("NewUI_Chats_Info_Close"));
    button->setHoverImage(ns::Image::named("NewUI_Chats_Info_Close_Hover"));
    button->setAlternateImage(ns::Image::named("NewUI_Chats_Info_Close_Highlight"));
    button->setHoverBackgroundColor(ns::Color::fromHex(0xF7F7FA));
    button->setHighlightBackgroundColor(ns::Color::fromHex(0xE7F1FD));
    button->setKlAccessibilityLabel(KXBundleHelper::localizedString("LN_Accessibility_Collapse_Pannel_60776"));
    // Target, action and handler are all cleared again in cleanUp; another link from the button to
    // this controller would have to be cleared there too.
    button->setTarget(this);
    button->setAction("close:");
    const ns::Weak<ns::Object> weak = weak_from_this();
    button->setActionHandler([weak](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLChatsSessionInfoViewCtrl>(weak.lock()))
            self->close(sender);
    });
    return button;
}

ns::ImageView* KLChatsSessionInfoViewCtrl::privateChannelView()
{
    if (privateChannelView_)
        return privateChannelView_.get();
    privateChannelView_ = ns::make<ns::ImageView>(ns::Rect{0, 0, 12, 12});
    privateChannelView_->setIdentifier("privateChannelIcon");
    privateChannelView_->setImage(ns::Image::named("NewUI_Chats_Icon_Private_Channel"));
    privateChannelView_->setToolTip(KXBundleHelper::localizedString("Private Channel"));
    // Stays hidden until updatePrivateChannelView finds a session that calls for it.
    privateChannelView_->setHidden(true);
    return privateChannelView_.get();
}

ns::TextField* KLChatsSessionInfoViewCtrl::sessionNameTextField()
{
    if (sessionNameTextField_)
        return sessionNameTextField_.get();
    sessionNameTextField_ = kl_view::createTextField();
    sessionNameTextField_->setIdentifier("sessionInfoTitle");
    sessionNameTextField_->setFont(ns::Font::boldSystemFont(13));
    return sessionNameTextField_.get();
}

// Built on first use. cleanUp reads the field directly, so a panel that never opened a menu does
// not create one just to close it.
KLSessionMenuImpl* KLChatsSessionInfoViewCtrl::sessionMenuImpl()
{
    if (sessionMenuImpl_)
        return sessionMenuImpl_.get();
    sessionMenuImpl_ = ns::make<KLSessionMenuImpl>();
    const ns::Weak<ns::Object> weak = weak_from_this();
    sessionMenuImpl_->setMenuWillShowOrClose([weak](bool open) {
        if (auto self = std::static_pointer_cast<KLChatsSessionInfoViewCtrl>(weak.lock()))
            self->stopForMenuPopup(open);
    });
    return sessionMenuImpl_.get();
}

void KLChatsSessionInfoViewCtrl::updatePrivateChannelView()
{
    if (isGroupSession()) {
        ns::Ref<KLSessionGroupAdapter> group = chatSession_->getSessionGroup();
        // The icon shows for a group that is a room and is not searchable; a missing group hides
        // it. A session that is no group leaves the icon as it was.
        privateChannelView()->setHidden(!(group && group->isRoom() && !group->isSearchableGroup()));
    }
    // labelLeading_ is null before setupHeader and after cleanUp, hence the test.
    if (labelLeading_)
        labelLeading_->setConstant(privateChannelView()->isHidden() ? kTitleLeading : kTitleLeadingWithIcon);
}

void KLChatsSessionInfoViewCtrl::viewFrameDidChange(const ns::Notification& /*notification*/)
{
    // The title may use what the view's width leaves after the fixed inset and its own starting
    // point, so a title pushed right by the icon gets that much less room.
    if (labelWidth_ && labelLeading_)
        labelWidth_->setConstant(view()->frame().size.width - kTitleWidthInset - labelLeading_->constant());
    // Cancelling and scheduling again restarts the wait on each change, so a long resize leads to
    // one check, kImagesCheckDelay after the last change.
    ns::cancelPerforms(this, kCheckImagesPerform);
    const ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, kCheckImagesPerform, kImagesCheckDelay, [weak] {
        if (auto self = std::static_pointer_cast<KLChatsSessionInfoViewCtrl>(weak.lock()))
            self->checkImagesViewChange();
    });
}

// --- Life cycle -------------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::close(ns::Object* /*sender*/)
{
    // Nothing is torn down here: this calls the closeInfoView_ callback if one is set, and
    // releasing resources is left to cleanUp, which also drops the callback.
    if (closeInfoView_)
        closeInfoView_();
}

void KLChatsSessionInfoViewCtrl::viewDidAppear()
{
    // The view may not be in a window, and then there is no first responder to set. Otherwise the
    // close button takes the keyboard focus.
    if (ns::Window* window = view()->window())
        window->makeFirstResponder(closeButton());
}

void KLChatsSessionInfoViewCtrl::cleanUp()
{
    if (cleanedUp_)
        return;
    // Set before the work starts, so that a second call, from a callback triggered below or from
    // the destructor, returns at once.
    cleanedUp_ = true;
    if (KLSearchModule* search = KLSearchModule::shareInstance()) {
        // An empty ID means there is no search to cancel. Both IDs are cleared further down, after
        // this use.
        if (!fileRequestID_.empty())
            search->cancelSearchByRequestId(fileRequestID_);
        if (!imageRequestID_.empty())
            search->cancelSearchByRequestId(imageRequestID_);
    }
    if (KLChatsStarredMessageMgr* starred = KLChatsStarredMessageMgr::shareInstance())
        starred->removeListeningWithTarget(this);
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (sessionMenuImpl_) {
        // The callback is taken off before the menu is closed, so that closing it does not call
        // stopForMenuPopup on a panel being torn down.
        sessionMenuImpl_->setMenuWillShowOrClose(nullptr);
        sessionMenuImpl_->closeMenu();
        sessionMenuImpl_->cleanUp();
        sessionMenuImpl_.reset();
    }
    if (scrollView_)
        scrollView_->cleanUp();
    if (outlineView_)
        outlineView_->cleanUp();
    outlineView_.reset();
    if (closeButton_) {
        closeButton_->setTarget(nullptr);
        closeButton_->setAction("");
        closeButton_->setActionHandler(nullptr);
    }
    closeButton_.reset();
    chatSession_.reset();
    // The root itself stays, so a later lookup finds no sections instead of meeting a null root.
    if (dataNode_)
        dataNode_->removeAllChildren();
    fileRequestID_.clear();
    imageRequestID_.clear();
    closeInfoView_ = nullptr;
    labelWidth_.reset();
    labelLeading_.reset();
}

// --- Building the tree ----------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::constructSessionInfo()
{
    // Fetched once and then kept. With no messenger or no such session the tree stays empty, and a
    // later call tries again.
    if (!chatSession_ && infoMessenger())
        chatSession_ = infoMessenger()->getSessionByID(sessionID_);
    if (!chatSession_)
        return;
    // This appends without clearing first, so it expects an empty tree; run twice, it would list
    // the sections twice.
    contructAllHead();
    outlineView()->reloadData();
}

bool KLChatsSessionInfoViewCtrl::isPeerBlockedOrDeactivated() const
{
    // Blocking counts for one-to-one chats alone, while deactivation is looked up for whatever ID
    // the session has. A missing messenger or user module counts as a no.
    const bool blocked = !isGroupSession() && infoMessenger() && infoMessenger()->isUserBlocked(sessionID_);
    KLUserModule* users = KLUserModule::shareInstance();
    const bool deactivated = users && users->isDeactivedBuddy(sessionID_);
    return blocked || deactivated;
}

ns::Ref<ns::TreeNode> KLChatsSessionInfoViewCtrl::newInviteNode() const
{
    // The row keeps the plain option type, 3, by which updateInfoPage recognises it at index 0.
    auto invite = ns::make<KLChatsSessionInfoOptionsInfo>();
    invite->title = KXBundleHelper::localizedString("LN_Invite_Others_NewIM");
    invite->actionType = kInviteActionType;
    return ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(invite));
}

// Sections are added in rising type order, which addGroupNodeWithTypeAtRightPlace relies on. With
// images and files on offer, an open group whose isE2EEnabled_ is false gets the invite row, then
// 51, 52, 53, 54, 55, 56; my notes get 52, 53, 54, 56.
void KLChatsSessionInfoViewCtrl::contructAllHead()
{
    const bool group = isGroupSession();
    if (!isPeerBlockedOrDeactivated() && !isMyNotes_)
        dataNode_->addChild(newInviteNode());
    if (!isMyNotes_)
        addGroupNodeWithType(group ? kSessionInfoSectionMembers : kSessionInfoSectionProfile);
    if (hasImagesAndFilesGroup()) {
        addGroupNodeWithType(kSessionInfoSectionImages);
        addGroupNodeWithType(kSessionInfoSectionFiles);
    }
    // With isE2EEnabled_ set, the starred section is left out, but a group still gets its
    // notifications. My notes have the starred section either way and no notifications.
    if (!isE2EEnabled_ || isMyNotes_) {
        addGroupNodeWithType(kSessionInfoSectionStarred);
        if (group && !isMyNotes_)
            addGroupNodeWithType(kSessionInfoSectionNotifications);
    } else if (group) {
        addGroupNodeWithType(kSessionInfoSectionNotifications);
    }
    addGroupNodeWithType(kSessionInfoSectionOptions);
    outlineView()->reloadData();
}

bool KLChatsSessionInfoViewCtrl::hasImagesAndFilesGroup() const
{
    KLMessengerAdapter* im = infoMessenger();
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // All the tests have to pass, and either adapter missing counts as a no. My notes override the
    // isE2EEnabled_ test but none of the others.
    return (isMyNotes_ || !isE2EEnabled_) && im && im->isShowContentsOption() && !im->isFileTransferDisabled() &&
           helper && helper->isAsyncAvaiable();
}

// --- Section headers ---------------------------------------------------------------------------------

ns::Ref<ns::TreeNode> KLChatsSessionInfoViewCtrl::newGroupNodeWithType(uint64_t type) const
{
    auto info = ns::make<KLChatsSessionInfoGroupInfo>();
    info->isChannel = isChannelSession();
    info->type = type;
    // The count is taken when the header is made and does not follow later changes by itself;
    // other sections keep 0. A true isGroupSession also guarantees that chatSession_ is set.
    if (type == kSessionInfoSectionMembers && isGroupSession())
        info->membersCount = static_cast<int64_t>(chatSession_->membersCount());
    return ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(info));
}

ns::TreeNode* KLChatsSessionInfoViewCtrl::addGroupNodeWithType(uint64_t type)
{
    ns::Ref<ns::TreeNode> node = newGroupNodeWithType(type);
    dataNode_->addChild(node);
    // The tree holds the node from here on, so the bare pointer is good only while the node stays
    // in the tree.
    return node.get();
}

void KLChatsSessionInfoViewCtrl::addGroupNodeWithTypeAtRightPlace(uint64_t type)
{
    if (getNodeByType(type))
        return;
    // The new header goes before the first node of a higher type, or to the end if there is none.
    // Putting 52 back among 3, 51, 55, 56 stops at 55 and gives index 2; the invite row, type 3,
    // stays in front.
    size_t index = dataNode_->childCount();
    for (size_t i = 0; i < dataNode_->childCount(); ++i) {
        KLChatsSessionInfoBaseInfo* info = infoOf(dataNode_->childAt(i));
        if (info && info->type > type) {
            index = i;
            break;
        }
    }
    // The tree changes first and the outline is then told of the same index; the null parent
    // stands for the top level.
    dataNode_->insertChild(newGroupNodeWithType(type), index);
    outlineView()->insertItemsAtIndexes(ns::IndexSet(index), nullptr, ns::TableViewAnimation::EffectFade);
}

void KLChatsSessionInfoViewCtrl::removeGroupNodeWithType(uint64_t type)
{
    ns::TreeNode* node = getNodeByType(type);
    if (!node)
        return;
    // The outline needs the index the node had, so it is read while the node is still in the tree.
    // Once the child is removed, node may be gone and must not be used.
    const size_t index = dataNode_->indexOfChild(node);
    dataNode_->removeChildAtIndex(index);
    outlineView()->removeItemsAtIndexes(ns::IndexSet(index), nullptr, ns::TableViewAnimation::EffectNone);
}

void KLChatsSessionInfoViewCtrl::addOptionNodeWithTitle(const std::string& title, uint64_t actionType,
                                                        ns::TreeNode* parent, bool isHighlight)
{
    // No parent, no row. Otherwise just the tree changes: the outline shows the option after the
    // parent is expanded or reloaded.
    if (!parent)
        return;
    auto option = ns::make<KLChatsSessionInfoOptionsInfo>();
    option->title = title;
    option->actionType = actionType;
    option->setIsHighlight(isHighlight);
    parent->addChild(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(option)));
}

// --- Lookups ----------------------------------------------------------------------------------------------

KLChatsSessionInfoBaseInfo* KLChatsSessionInfoViewCtrl::infoOf(const ns::TreeNode* node) const
{
    // Null both for a null node and for one that holds something other than a row model, so
    // callers need a single test.
    return node ? dynamic_cast<KLChatsSessionInfoBaseInfo*>(node->representedObject().objectPointer()) : nullptr;
}

// Searches the top level alone, so rows inside a section are not found. Each section type is
// expected there once, and the first match is returned.
ns::TreeNode* KLChatsSessionInfoViewCtrl::getNodeByType(uint64_t type) const
{
    for (ns::TreeNode* node : dataNode_->childNodes())
        if (KLChatsSessionInfoBaseInfo* info = infoOf(node); info && info->type == type)
            return node;
    return nullptr;
}

ns::TreeNode* KLChatsSessionInfoViewCtrl::getNodeByRepresentation(const KLChatsSessionInfoBaseInfo* info) const
{
    // Compares addresses, so another row model with equal fields does not match.
    for (ns::TreeNode* node : dataNode_->childNodes())
        if (infoOf(node) == info)
            return node;
    return nullptr;
}

ns::TreeNode* KLChatsSessionInfoViewCtrl::getImagesNode()
{
    ns::TreeNode* section = getNodeByType(kSessionInfoSectionImages);
    // A collapsed section counts as having no grid, even if its rows are loaded. An expanded
    // section without an images row gives null as well.
    if (!section || !outlineView()->isItemExpanded(section))
        return nullptr;
    for (ns::TreeNode* row : section->childNodes())
        if (KLChatsSessionInfoBaseInfo* info = infoOf(row); info && info->isImagesCell())
            return row;
    return nullptr;
}

bool KLChatsSessionInfoViewCtrl::isExpandableNodeWithType(uint64_t type)
{
    ns::TreeNode* node = getNodeByType(type);
    return node && outlineView()->isItemExpanded(node);
}

// Unlike isExpandableNodeWithType, this does not build the outline: without one the answer is
// false. A missing section gives a null info and so false too.
bool KLChatsSessionInfoViewCtrl::isNodeExpandByType(uint64_t type) const
{
    ns::TreeNode* node = getNodeByType(type);
    KLChatsSessionInfoBaseInfo* info = infoOf(node);
    return info && info->isGroupCell && outlineView_ && outlineView_->isItemExpanded(node);
}

// --- Expanding and loading -------------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::loadChildWithGroupNode(ns::TreeNode* node)
{
    KLChatsSessionInfoBaseInfo* info = infoOf(node);
    if (!info || !info->isGroupCell)
        return;
    // Each header type that contructAllHead adds has its loader here; a new section needs a case
    // as well, or it would open without rows.
    switch (info->type) {
    case kSessionInfoSectionProfile:
        loadProfileInfoChildForNode(node);
        break;
    case kSessionInfoSectionMembers:
        loadMembersChildForNode(node);
        break;
    case kSessionInfoSectionImages:
        loadImagesChildForNode(node);
        break;
    case kSessionInfoSectionFiles:
        loadFilesChildForNode(node);
        break;
    case kSessionInfoSectionStarred:
        loadStarredMessagesChildForNode(node);
        break;
    case kSessionInfoSectionNotifications:
        loadNotificationsChildForNode(node);
        break;
    case kSessionInfoSectionOptions:
        loadOptionsChildForNode(node);
        break;
    default:
        break;
    }
}

void KLChatsSessionInfoViewCtrl::expandNodeByType(uint64_t type)
{
    ns::TreeNode* node = getNodeByType(type);
    auto* info = dynamic_cast<KLChatsSessionInfoGroupInfo*>(infoOf(node));
    if (!info || !info->isGroupCell)
        return;
    KLNOutlineView* outline = outlineView();
    info->isExpanded = true;
    // The rows have to be in the tree before the outline expands the node. If the section is
    // already open, expanding it again would not show the new rows, hence the reload.
    loadChildWithGroupNode(node);
    if (outline->isItemExpanded(node))
        outline->reloadItem(node, true);
    info->isLoaded = true;
    outline->expandItem(node, false, false);
    if (outline->numberOfRows() >= 2)
        if (auto* cell = dynamic_cast<KLChatsGroupInfoBaseCellView*>(outline->viewAtColumn(0, 1, false)))
            cell->updateUI();
}

void KLChatsSessionInfoViewCtrl::reloadNodeWithNodeType(uint64_t type)
{
    ns::TreeNode* node = getNodeByType(type);
    auto* info = dynamic_cast<KLChatsSessionInfoGroupInfo*>(infoOf(node));
    // A collapsed section can be left alone, since expandNodeByType runs the loader again when it
    // is opened.
    if (!info || !info->isGroupCell || !outlineView()->isItemExpanded(node))
        return;
    info->isExpanded = true;
    loadChildWithGroupNode(node);
    outlineView()->reloadItem(node, true);
    info->isLoaded = true;
}

void KLChatsSessionInfoViewCtrl::expandMemberNode()
{
    if (isGroupSession())
        expandNodeByType(kSessionInfoSectionMembers);
}

bool KLChatsSessionInfoViewCtrl::isMemberNodeExpand() const
{
    return isNodeExpandByType(kSessionInfoSectionMembers);
}

void KLChatsSessionInfoViewCtrl::expandProfileNode()
{
    if (chatSession_ && !isGroupSession())
        expandNodeByType(kSessionInfoSectionProfile);
}

void KLChatsSessionInfoViewCtrl::updateCellWithNode(ns::TreeNode* node)
{
    const long row = rowOfNode(node);
    if (row < 0)
        return;
    // A row without a cell, or with one that does not follow the protocol, is passed over.
    if (auto* cell = dynamic_cast<KLChatsGroupInfoCellProtocol*>(outlineView()->viewAtColumn(0, row, false)))
        cell->updateUI();
}

long KLChatsSessionInfoViewCtrl::rowOfNode(ns::TreeNode* node)
{
    if (!node || !outlineView_)
        return -1;
    const long row = outlineView_->rowForItem(node);
    // Together with the test above, this turns each failure into -1: no node, no outline, a node
    // the outline does not show, or a row past the current count.
    return row < 0 || row >= outlineView_->numberOfRows() ? -1 : row;
}

void KLChatsSessionInfoViewCtrl::sortFileItems(std::vector<ns::Ref<KLChatsSessionInfoFilesInfo>>& items) const
{
    // Newest first. A row without file info counts as 0, so stamps 5, none, 9 become 9, 5, none;
    // the stable sort keeps rows with equal stamps in their former order.
    auto stamp = [](const ns::Ref<KLChatsSessionInfoFilesInfo>& row) -> int64_t {
        return row && row->fileInfo ? row->fileInfo->timeStamp : 0;
    };
    std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) { return stamp(a) > stamp(b); });
}

// --- Updates ------------------------------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::updateInfoPage()
{
    if (!chatSession_)
        return;
    if (isGroupSession()) {
        updatePrivateChannelView();
        updateMemberList();
        updateGroupNotificationSettings();
    } else {
        // The invite row, when present, is the first child and the one top-level node of option
        // type. The branches below add or remove it only if it does not match the peer's state, so
        // repeated calls change nothing.
        KLChatsSessionInfoBaseInfo* first = infoOf(dataNode_->childAt(0));
        const bool firstIsOption = first && first->isOptionsCell();
        if (isPeerBlockedOrDeactivated()) {
            if (firstIsOption) {
                dataNode_->removeChildAtIndex(0);
                outlineView()->removeItemsAtIndexes(ns::IndexSet(0), nullptr, ns::TableViewAnimation::EffectFade);
            }
        } else if (!isMyNotes_ && !firstIsOption) {
            dataNode_->insertChild(newInviteNode(), 0);
            outlineView()->insertItemsAtIndexes(ns::IndexSet(0), nullptr, ns::TableViewAnimation::EffectFade);
        }
    }
    updateMoreOptions();
}

void KLChatsSessionInfoViewCtrl::updateE2EStatusChange(bool enabled)
{
    // Stored before the early return, because contructAllHead and hasImagesAndFilesGroup read it
    // when the tree is built, which may still be to come.
    isE2EEnabled_ = enabled;
    if (isMyNotes_ || !chatSession_)
        return;
    if (enabled) {
        KLNOutlineView* outline = outlineView();
        // Groups the removals into one update on screen. Each index is looked up after the
        // previous section has left the tree, and sections that are not there are skipped.
        outline->beginUpdates();
        for (uint64_t type : {kSessionInfoSectionImages, kSessionInfoSectionFiles, kSessionInfoSectionStarred})
            removeGroupNodeWithType(type);
        outline->endUpdates();
        return;
    }
    for (uint64_t type : {kSessionInfoSectionImages, kSessionInfoSectionFiles, kSessionInfoSectionStarred})
        addGroupNodeWithTypeAtRightPlace(type);
}

void KLChatsSessionInfoViewCtrl::updateFileImageList()
{
    reloadNodeWithNodeType(kSessionInfoSectionFiles);
    reloadNodeWithNodeType(kSessionInfoSectionImages);
}

// --- File notifications ---------------------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::onFileDeleted(const ns::Notification& notification)
{
    const std::string fileID = textIn(&notification.userInfo(), "fileID");
    if (!fileID.empty())
        removeItemWithFileID(fileID);
}

void KLChatsSessionInfoViewCtrl::onFileDeletedByOthers(const ns::Notification& notification)
{
    const ns::Dict* info = &notification.userInfo();
    const std::string fileID = textIn(info, "fileID");
    if (fileID.empty() || !info)
        return;
    // A missing list, or a value that is no array, leaves the panel as it is. The first entry
    // equal to sessionID_ ends the search, so a session listed twice triggers one removal.
    auto sessions = info->find("sessions");
    if (sessions == info->end() || !sessions->second.isArray())
        return;
    for (const ns::Value& session : sessions->second.arrayValue())
        if (session.isString() && session.stringValue() == sessionID_) {
            removeItemWithFileID(fileID);
            return;
        }
}

void KLChatsSessionInfoViewCtrl::onFileStatusUpdate(const ns::Notification& notification)
{
    // With both sections collapsed there is no file row to refresh, and opening one of them loads
    // its rows again.
    if (!isNodeExpandByType(kSessionInfoSectionImages) && !isNodeExpandByType(kSessionInfoSectionFiles))
        return;
    const std::string fileID = textIn(&notification.userInfo(), "fileID");
    if (!fileID.empty())
        updateFileWithID(fileID);
}

void KLChatsSessionInfoViewCtrl::onNewFileSharedByOthers(const ns::Notification& notification)
{
    const std::string fileID = textIn(&notification.userInfo(), "fileID");
    if (!fileID.empty())
        addFileWithID(fileID);
}

void KLChatsSessionInfoViewCtrl::onNewPersonalFile(const ns::Notification& notification)
{
    onNewFileSharedByOthers(notification);
}

void KLChatsSessionInfoViewCtrl::onShareFileBack(const ns::Notification& notification)
{
    const std::string fileID = textIn(&notification.userInfo(), "fileID");
    // A file shared in another session is ignored. A missing session ID reads as empty text and
    // does not match a session that has an ID.
    if (textIn(&notification.userInfo(), "sessionID") == sessionID_ && !fileID.empty())
        addFileWithID(fileID);
}

// --- Row clicks ----------------------------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::outlineCellClick(ns::Object* /*sender*/)
{
    KLNOutlineView* outline = outlineView();
    const long row = outline->clickedRow();
    // A click outside the rows gives -1.
    if (row < 0 || row >= outline->numberOfRows())
        return;
    auto* node = dynamic_cast<ns::TreeNode*>(outline->itemAtRow(row));
    KLChatsSessionInfoBaseInfo* info = infoOf(node);
    // Utility rows derive from option rows, so view-more and load-error rows end in the last
    // branch. Kinds that match no branch, headers among them, are ignored here.
    if (auto* member = dynamic_cast<KLChatsSessionInfoMembersInfo*>(info)) {
        // A member who cannot be chatted with, or a row without a buddy, does not react to the
        // click.
        if (member->buddy && member->buddy->canChat) {
            chatToBuddy(member->buddy.get());
            member->isSelected = false;
        }
    } else if (dynamic_cast<KLChatsSessionInfoFilesInfo*>(info)) {
        // Files are opened through their cell, so nothing happens if the row has no cell of this
        // class.
        if (auto* cell = dynamic_cast<KLChatsGroupInfoFileCellView*>(outline->viewAtColumn(0, row, false)))
            cell->openFile();
    } else if (auto* option = dynamic_cast<KLChatsSessionInfoOptionsInfo*>(info)) {
        onClickOptionCell(option);
    }
}

// The single click that came first already did the work.
void KLChatsSessionInfoViewCtrl::outlineCellDoubleClick(ns::Object* /*sender*/) {}
