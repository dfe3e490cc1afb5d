/*
 * Runs the form that edits a personal meeting ID: builds its views, fills them from the meeting
 * item and the account's settings, and writes them back on save. init builds the form once;
 * startEditingPMI then loads a meeting and sets the number by which later lookups find it. A
 * changed number is sent first and the other options only after it is accepted. The loading tab
 * shows that a request is under way and is also the state the answer handlers test. Option changes
 * feed two passes, one for layout and one for whether Save is enabled.
 */
#include "schedule/KLEditPMIMgr.h"
#include "schedule/KLScheduleTextLimit.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTAppSinkNotifications.h"
#include "home/KLStartMeetingHelper.h"
#include "main_window/widgets/KLRadioButtonCell.h"
#include "home/KXMeetingItemAdapter.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLAlternateHostController.h"
#include "schedule/KLAlternateHostHelper.h"
#include "schedule/KLAlternateHostTextView.h"
#include "schedule/KLEditCountriesWindowController.h"
#include "schedule/KLEditPMIMainView.h"
#include "schedule/KLScheduleRadioButton.h"
#include "schedule/klTrackingFieldViewItem.h"
#include "schedule/klTrackingFieldsController.h"
#include "schedule/KLPMINumberFormatter.h"
#include "schedule/KLScheduleBase.h"
#include "schedule/KLScheduleLoadingView.h"
#include "schedule/KLScheduleScrollView.h"
#include "schedule/KXPasswordFormatter.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLFlashNotificationTextField.h"
#include "KCommonUI/KLLine.h"
#include "KCommonUI/KLSecureTextField.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/CharacterSet.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Matrix.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ScrollView.h"
#include "ns/Scroller.h"
#include "ns/Sound.h"
#include "ns/String.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/TimeZone.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <algorithm>
#include <functional>

namespace {

// Flexible right and top margins pin a control to the lower left of its parent, where y is 0.
constexpr unsigned kFlexibleRightTop = ns::AutoresizingMask::MaxXMargin | ns::AutoresizingMask::MaxYMargin;
// Height of one option line. requiredMeetingBoxHeight adds these up and
// rearrangeMeetingOptionsSubItems steps down by them, so the two must count the same rows.
constexpr double kOptionRow = 25;

ns::Ref<ns::Color> priTextColor()
{
    return KLHexColor(0x232333, 0xF5F5F5);
}

ns::Ref<ns::Color> lineColor()
{
    return KLHexColor(0xEDEDF4, 0x3A3A44);
}

std::string localized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// Used where input must not be empty, so that blanks and line breaks alone count as nothing typed.
std::string trimmed(const std::string& text)
{
    return ns::str::trim(text, ns::CharacterSet::whitespaceAndNewline());
}

// A null button counts as off, so this may be asked about controls that were not built.
bool isOn(const ns::Button* button)
{
    return button && button->state() != 0;
}

// A hidden check box keeps its state, so options that count only while they are offered must be
// tested this way and not with isOn.
bool isVisibleAndOn(const ns::Button* button)
{
    return button && !button->isHidden() && button->state() != 0;
}

// Fetched on each use and not cached. It may be null, in which case the callers treat the
// account's features as off and its texts as empty.
KXUserProfileAdapter* profile()
{
    return KXPTAppInterfaceAdapter::sharedUserProfileInstance();
}

// The page's own view: it tells the page when it comes onto a window and
// when it leaves one.
class KLEditPMIPageView : public KLBaseView {
public:
    using KLBaseView::KLBaseView;
    // Emptied by cleanUp, so it is tested before each call.
    std::function<void(bool onWindow)> windowChanged;

    void viewWillMoveToWindow(ns::Window* newWindow) override
    {
        KLBaseView::viewWillMoveToWindow(newWindow);
        // The view is still in its old window here, so the page can undo what it set up there. A
        // move straight from one window to another reports no disappearance, only a second
        // appearance.
        if (!newWindow && window() && windowChanged)
            windowChanged(false);
    }
    void viewDidMoveToWindow() override
    {
        KLBaseView::viewDidMoveToWindow();
        if (window() && windowChanged)
            windowChanged(true);
    }
    std::string className() const override { return "KLEditPMIPageView"; }
};

ns::Ref<ns::View> makeBox(ns::Rect frame, const char* identifier)
{
    auto box = ns::make<ns::View>(frame);
    box->setIdentifier(identifier);
    return box;
}

ns::Ref<ns::TextField> makeLabel(ns::Rect frame, const std::string& text, ns::Ref<ns::Font> font,
                                 ns::Ref<ns::Color> color)
{
    auto label = KLScheduleBase::newNSTextFieldWithFrame(frame, ns::AutoresizingMask::NotSizable, std::move(font),
                                                         std::move(color));
    label->setStringValue(text);
    return label;
}

} // namespace

KLEditPMIMgr::KLEditPMIMgr() = default;

KLEditPMIMgr::~KLEditPMIMgr()
{
    // cleanUp does both of these and sets the flag. This covers a page dropped without it: the
    // observers capture a bare pointer to the page and must not stay registered.
    if (!cleanedUp_) {
        ns::cancelPerforms(this);
        ns::NotificationCenter::defaultCenter().removeObserver(this);
    }
}

// --- Creation --------------------------------------------------------------------------------------

ns::Ref<ns::View> KLEditPMIMgr::loadView()
{
    auto page = ns::make<KLEditPMIPageView>(ns::Rect(0, 0, kPageWidth, 660));
    page->setIdentifier("editPMIPage");
    page->setBackgroundColor(klBackgroundColor());
    page->setCornerRadius(8);
    // The page owns this view and the view owns the handler, so a strong capture would be a cycle
    // that lasts until cleanUp empties it.
    ns::Weak<ns::Object> weak = weak_from_this();
    page->windowChanged = [weak](bool onWindow) {
        auto self = std::static_pointer_cast<KLEditPMIMgr>(weak.lock());
        if (self && onWindow)
            self->viewDidAppear();
        else if (self)
            self->viewWillDisappear();
    };
    pageView_ = page;
    return page;
}

void KLEditPMIMgr::init()
{
    // Makes sure the page's view exists, since buildForm adds the tabs to pageView_.
    view();
    hasResized4AudioOption_ = false;
    trackingFieldsController_ = ns::make<klTrackingFieldsController>();
    setAlternateHostController(nullptr);
    editCountriesWindowController_.reset();
    editPMIErrorString_.clear();
    KXUserProfileAdapter* account = profile();
    isTspSite_ = account && account->isTspSite();
    isMoreThanOne_ = account && account->moreThanOneTSPAccounts();
    registerObservers();
    buildForm();
    if (ns::Scroller* scroller = scrollView_->verticalScroller())
        scroller->setAccessibilityElement(false);
    // A first stacking gives the boxes real positions before the controllers attach to them.
    // adjustMainContentView stacks them again with the final gap.
    stackBoxes(16);
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kKLEditPMICloseMenu, nullptr, [this](const ns::Notification&) { closeMenu(); });
    ns::ClipView* clip = scrollView_->contentView();
    // A clip view reports scrolling only when asked to. Scrolling closes the alternate host search
    // list, which would otherwise stay behind while its field moves away.
    clip->setPostsBoundsChangedNotifications(true);
    center.addObserver(this, ns::ViewBoundsDidChangeNotification, clip,
                       [this](const ns::Notification&) { closeMenu(); });
    thirdPartyScrollView_->setHidden(true);
    thirdPartyButton_->setHidden(!(account && account->has3rdPartyTele()));
    trackingFieldsController_->initTrackingFieldItemListWithUserProfile(trackingFieldBox_.get());
    if (!alternateHostController())
        setAlternateHostController(KLAlternateHostController::initWithEditPMIMgr(this, alternateHostTextView_.get()));
    if (!editCountriesWindowController_) {
        editCountriesWindowController_ = ns::make<KLEditCountriesWindowController>();
        editCountriesWindowController_->init();
    }
    countriesTextField_->sizeToFit();
    audioLine_->setLineColor(lineColor());
    // Defaults go in only now, when the boxes, the tracking fields controller and the alternate
    // host controller exist, because this pass fills, hides and places what they work on.
    initComponents();
    adjustMainContentView();
    initAudioOptionButtonAccessibility();
}

void KLEditPMIMgr::registerObservers()
{
    // The first two notifications carry the answers to a save, and their handlers drop them unless
    // the page is waiting. All four handlers capture the page unguarded, so they have to be
    // removed before it goes.
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kNoti_PT_Personal_Meeting_ID_Updated, nullptr,
                       [this](const ns::Notification& n) { sinkApplyingNewPMID(n); });
    center.addObserver(this, kNoti_PT_Personal_Meeting_Info_Updated, nullptr,
                       [this](const ns::Notification& n) { sinkPMInfoUpdated(n); });
    center.addObserver(this, kNoti_Schedule_TrackingFieldValueChanged, nullptr,
                       [this](const ns::Notification&) { onTrackingFieldValueChanged(); });
    center.addObserver(this, kNoti_Schedule_SelectedCountriesChanged, nullptr,
                       [this](const ns::Notification&) { onSelectedCountriesChanged(); });
}

void KLEditPMIMgr::buildForm()
{
    ns::Weak<ns::Object> weak = weak_from_this();
    // Wraps a member function as a control's action. It holds the page weakly, does nothing once
    // the page is gone, and keeps it alive for the length of the call, so an action may close the
    // page.
    auto act = [weak](void (KLEditPMIMgr::*action)()) {
        return [weak, action](ns::Object*) {
            if (auto self = std::static_pointer_cast<KLEditPMIMgr>(weak.lock()))
                (self.get()->*action)();
        };
    };

    // Two borderless tabs stand for the two states of the page, the form and the connecting view.
    // Other methods read the selected tab as the state itself.
    tabView_ = ns::make<ns::TabView>(ns::Rect(0, 0, kPageWidth, 660));
    tabView_->setTabViewType(ns::TabViewType::NoTabsNoBorder);
    pageView_->addSubview(tabView_);

    mainView_ = ns::make<KLEditPMIMainView>(ns::Rect(0, 0, kPageWidth, 660));
    mainView_->setIdentifier("editPMIMainView");
    mainView_->initwithMgr(this);
    mainView_->setAutoresizingMask(kFlexibleRightTop);
    mainItem_ = ns::make<ns::TabViewItem>(ns::Value(kEditPMITabMain));
    mainItem_->setView(mainView_);
    tabView_->addTabViewItem(mainItem_);

    loadingView_ = ns::make<KLScheduleLoadingView>();
    loadingView_->init();
    loadingView_->setIdentifier("editPMILoadingView");
    loadingView_->loadingScheduling()->setStringValue(localized("Connecting..."));
    loadingView_->loadingScheduling()->sizeToFit();
    loadingItem_ = ns::make<ns::TabViewItem>(ns::Value(kEditPMITabLoading));
    loadingItem_->setView(loadingView_);
    tabView_->addTabViewItem(loadingItem_);

    // Starts at kFormBottom, which leaves a strip below for Cancel and Save. Those belong to
    // mainView_ and so stay put while the form scrolls.
    scrollView_ = ns::make<KLScheduleScrollView>(ns::Rect(0, kFormBottom, kPageWidth, 580));
    scrollView_->setIdentifier("editPMIScrollView");
    scrollView_->setHasHorizontalScroller(false);
    scrollView_->setHasVerticalScroller(true);
    scrollView_->setAutohidesScrollers(true);
    scrollView_->setVerticalLineScroll(10);
    scrollView_->setHorizontalLineScroll(10);
    scrollView_->setVerticalPageScroll(10);
    scrollView_->setHorizontalPageScroll(10);
    contentView_ = ns::make<ns::View>(ns::Rect(0, 0, kPageWidth, 580));
    contentView_->setIdentifier("editPMIContentView");
    scrollView_->setDocumentView(contentView_);
    mainView_->addSubview(scrollView_);

    cancelButton_ = ns::make<KLButton>(ns::Rect(0, 24, 80, 32));
    cancelButton_->setIdentifier("editPMICancel");
    cancelButton_->setButtonStyle(1);
    cancelButton_->setCornerRadius(8);
    cancelButton_->setBackgroundColor(klBackgroundColor());
    cancelButton_->setTitleColor(priTextColor());
    cancelButton_->setBorder(KLHexColor(0xBABACC, 0x52525B), 1);
    cancelButton_->setTitleMargins(16, 16);
    cancelButton_->setFont(ns::Font::systemFont(14));
    // Escape presses Cancel, as Return presses Save below.
    cancelButton_->setKeyEquivalent("\x1b");
    cancelButton_->setTitle(localized("Cancel"));
    cancelButton_->sizeToFit();
    cancelButton_->setActionHandler(act(&KLEditPMIMgr::cancelEditingPMInfo));
    cancelButton_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxYMargin);
    saveButton_ = ns::make<KLButton>(ns::Rect(0, 24, 80, 32));
    saveButton_->setIdentifier("editPMISave");
    saveButton_->setButtonStyle(1);
    saveButton_->setCornerRadius(8);
    saveButton_->setBackgroundColor(NSColorFromHex(0x0E71EB));
    saveButton_->setTitleColor(ns::Color::white());
    saveButton_->setBorder(NSColorFromHex(0x0E71EB), 1);
    saveButton_->setTitleMargins(16, 16);
    saveButton_->setFont(ns::Font::boldSystemFont(14));
    saveButton_->setKeyEquivalent("\r");
    saveButton_->setTitle(localized("Save"));
    saveButton_->sizeToFit();
    saveButton_->setActionHandler(act(&KLEditPMIMgr::savePMIInfoEditingPM));
    saveButton_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxYMargin);
    // Both buttons are placed from the right edge by their fitted widths, so longer translations
    // push to the left. A Save of width 70 starts at kPageWidth - 102, and Cancel then ends at
    // kPageWidth - 118, a gap of 16.
    const double saveWidth = saveButton_->frame().size.width;
    const double cancelWidth = cancelButton_->frame().size.width;
    saveButton_->setFrame(ns::Rect(kPageWidth - 32 - saveWidth, 24, saveWidth, 32));
    cancelButton_->setFrame(ns::Rect(kPageWidth - 32 - saveWidth - 16 - cancelWidth, 24, cancelWidth, 32));
    mainView_->addSubview(cancelButton_);
    mainView_->addSubview(saveButton_);

    errorTip_ = ns::make<KLFlashNotificationTextField>(ns::Rect(0, 620, kPageWidth, 40));
    errorTip_->setIdentifier("editPMIErrorTip");
    errorTip_->setAlignment(ns::TextAlignment::Center);
    errorTip_->setBordered(false);
    errorTip_->setBezeled(false);
    errorTip_->setDrawsBackground(true);
    errorTip_->setBackgroundColor(NSColorFromHex(0xF7CBCB));
    errorTip_->setTextColor(NSColorFromHex(0xB22424));
    errorTip_->setFont(ns::Font::systemFont(13));
    errorTip_->setLineBreakMode(ns::LineBreakMode::WordWrapping);
    errorTip_->setEditable(false);
    errorTip_->setSelectable(false);
    errorTip_->setHidden(true);
    // Added after the scroll view, so it lies over the top of the form while it shows and takes no
    // room in the layout.
    mainView_->addSubview(errorTip_);

    buildPMIBox();
    buildPasswordBox();
    buildVideoBox();
    buildAudioBox();
    buildMeetingOptionsBox();
    // This order is the order on screen from top to bottom: stackBoxes walks the subviews from the
    // last to the first and puts the last one lowest. The options box must stay last, as
    // adjustMeetingOptionBoxForRearrangeSubItems relies on its being at the bottom.
    for (const auto& box : {pmiBox_, passwordBox_, videoBox_, audioBox_, meetingOptionsBox_})
        contentView_->addSubview(box);
    for (const auto& line : {pmiLine_, passwordLine_, videoLine_})
        line->setLineColor(lineColor());
    tabView_->selectTabViewItemWithIdentifier(ns::Value(kEditPMITabMain));
}

void KLEditPMIMgr::buildPMIBox()
{
    pmiBox_ = makeBox(ns::Rect(kBoxX, 547, kBoxWidth, 159), "pmiBox");
    pmiTitle_ = makeLabel(ns::Rect(0, 96, kBoxWidth, 29), localized("LN_Schedule_PMI_Title_NewIM"),
                          ns::Font::boldSystemFont(24), KLHexColor(0x39394D, 0xF5F5F5));
    pmiTitle_->setIdentifier("pmiTitle");
    pmiTitle_->sizeToFit();
    // A title wider than the content is cut to that width, and its full text moves into the tool
    // tip.
    if (pmiTitle_->frame().size.width > kContentWidth) {
        ns::Rect frame = pmiTitle_->frame();
        frame.size.width = kContentWidth;
        pmiTitle_->setFrame(frame);
        pmiTitle_->setToolTip(pmiTitle_->stringValue());
    }
    pmiTopic_ = makeLabel(ns::Rect(0, 56, 297, 17), localized("Personal Meeting ID"), ns::Font::boldSystemFont(13),
                          priTextColor());
    pmiTopic_->sizeToFit();
    meetingNumberTextField_ = ns::make<KLTextField>(ns::Rect(0, 16, 230, 32));
    meetingNumberTextField_->setIdentifier("pmiNumberField");
    meetingNumberTextField_->setBezeled(true);
    meetingNumberTextField_->setFont(ns::Font::systemFont(14));
    meetingNumberTextField_->setTextColor(priTextColor());
    meetingNumberTextField_->setBackgroundColor(klBackgroundColor());
    meetingNumberTextField_->setBorderColor(KLHexColor(0xBABACC, 0x52525B));
    meetingNumberTextField_->setActiveBorderColor(KLHexColor(0x0E71EB, 0x2D8CFF));
    meetingNumberTextField_->setCornerRadius(8);
    meetingNumberTextField_->setBorderWidth(1);
    meetingNumberTextField_->setPlaceholderString(localized("Meeting ID"));
    meetingNumberTextField_->setAccessibilityLabel(localized("Personal Meeting ID"));
    meetingNumberTextField_->setFormatter(ns::make<KLPMINumberFormatter>());
    meetingNumberTextField_->setDelegate(this);
    pmiLine_ = KLScheduleBase::newSeparatorLineWithFrame(ns::Rect(0, 0, kContentWidth, 1),
                                                          ns::AutoresizingMask::WidthSizable);
    pmiBox_->addSubview(pmiTitle_);
    pmiBox_->addSubview(pmiTopic_);
    pmiBox_->addSubview(meetingNumberTextField_);
    pmiBox_->addSubview(pmiLine_);
}

void KLEditPMIMgr::buildPasswordBox()
{
    ns::Weak<ns::Object> weak = weak_from_this();
    auto act = [weak](void (KLEditPMIMgr::*action)()) {
        return [weak, action](ns::Object*) {
            if (auto self = std::static_pointer_cast<KLEditPMIMgr>(weak.lock()))
                (self.get()->*action)();
        };
    };
    passwordBox_ = makeBox(ns::Rect(kBoxX, 0, kBoxWidth, 63), "passwordBox");
    passwordTitle_ = makeLabel(ns::Rect(0, 46, 154, 17), localized("Password"),
                               ns::Font::boldSystemFont(ns::Font::systemFontSize()), priTextColor());
    needPasswordButton_ = KLScheduleBase::newCheckButtonWithFrame(ns::Rect(0, 21, 100, 17), kFlexibleRightTop,
                                                                   act(&KLEditPMIMgr::clickNeedPasswordButton));
    needPasswordButton_->setIdentifier("requirePasswordCheck");
    needPasswordButton_->setTitle(localized("Require meeting password"));
    needPasswordButton_->setToolTip(localized("LN_Schedule_Requiredpassword_Tooltip_85368"));
    needPasswordButton_->sizeToFit();

    // One formatter serves both password fields, so the length limit holds whichever of them is
    // showing.
    passwordFormatter_ = ns::make<KXPasswordFormatter>();
    passwordFormatter_->setMaxLength(kPasswordMaxLength);
    // The password is masked; the reveal button swaps in a plain field that
    // shares the text, so typing goes on in whichever is shown.
    auto style = [this](KLTextField* field) {
        field->setFont(ns::Font::systemFont(13));
        field->setTextColor(priTextColor());
        field->setBackgroundColor(klBackgroundColor());
        field->setCornerRadius(6);
        field->setBorderWidth(1);
        field->setPlaceholderString(localized("LN_Schedule_Meeting_Password_40564"));
        field->setFormatter(passwordFormatter_);
        field->setDelegate(this);
    };
    passwordTextField_ = ns::make<KLSecureTextField>(ns::Rect(0, 21, 150, 20));
    passwordTextField_->setIdentifier("pmiPasswordField");
    passwordTextField_->setFont(ns::Font::systemFont(13));
    passwordTextField_->setTextColor(priTextColor());
    passwordTextField_->setBackgroundColor(klBackgroundColor());
    passwordTextField_->setPlaceholderString(localized("LN_Schedule_Meeting_Password_40564"));
    passwordTextField_->setFormatter(passwordFormatter_);
    passwordTextField_->setDelegate(this);
    passwordTextField_->setAccessibilityLabel(localized("Password"));
    revealedPasswordTextField_ = ns::make<KLTextField>(ns::Rect(0, 21, 150, 20));
    revealedPasswordTextField_->setIdentifier("pmiPasswordRevealedField");
    style(revealedPasswordTextField_.get());
    revealedPasswordTextField_->setAccessibilityLabel(localized("Password"));
    revealedPasswordTextField_->setHidden(true);

    revealPasswordButton_ = ns::make<ns::Button>(ns::Rect(0, 19, 50, 24));
    revealPasswordButton_->setIdentifier("revealPassword");
    revealPasswordButton_->setBordered(false);
    revealPasswordButton_->setFont(ns::Font::systemFont(12));
    revealPasswordButton_->setActionHandler([weak](ns::Object*) {
        if (auto self = std::static_pointer_cast<KLEditPMIMgr>(weak.lock()))
            self->setPasswordRevealed(!self->isPasswordRevealed());
    });

    passwordHelpButton_ = ns::make<ns::Button>(ns::Rect(0, 19, 24, 24));
    passwordHelpButton_->setIdentifier("passwordHelpButton");
    passwordHelpButton_->setBordered(false);
    passwordHelpButton_->setTitle("?");
    passwordHelpButton_->setToolTip(localized("LN_Schedule_Password_Tip_Numeric_106186"));
    passwordHelpButton_->setAccessibilityLabel(localized("LN_Schedule_Password_Tip_Numeric_106186"));
    passwordHelpButton_->setHidden(true);

    passwordLine_ = KLScheduleBase::newSeparatorLineWithFrame(ns::Rect(0, 0, kContentWidth, 1),
                                                               ns::AutoresizingMask::WidthSizable);
    for (ns::View* view : std::initializer_list<ns::View*>{passwordTitle_.get(), needPasswordButton_.get(),
                                                           passwordTextField_.get(), revealedPasswordTextField_.get(),
                                                           revealPasswordButton_.get(), passwordHelpButton_.get(),
                                                           passwordLine_.get()})
        passwordBox_->addSubview(ns::refOf(view));
    // Gives the reveal button its title first, because layoutPasswordRow sizes the button to it.
    setPasswordRevealed(false);
    layoutPasswordRow();
}

// Both fields get the same frame, so revealing the password does not shift the row. With a check
// box that ends at 180, the fields run from 188 to 338 and the reveal button starts at 344; at its
// least width of 40 the help button starts at 390.
void KLEditPMIMgr::layoutPasswordRow()
{
    const double fieldX = ns::maxX(needPasswordButton_->frame()) + 8;
    passwordTextField_->setFrame(ns::Rect(fieldX, 21, 150, 20));
    revealedPasswordTextField_->setFrame(ns::Rect(fieldX, 21, 150, 20));
    const double afterField = fieldX + 150 + 6;
    revealPasswordButton_->sizeToFit();
    const double revealWidth = std::max(40.0, revealPasswordButton_->frame().size.width);
    revealPasswordButton_->setFrame(ns::Rect(afterField, 19, revealWidth, 24));
    passwordHelpButton_->setFrame(ns::Rect(afterField + revealWidth + 6, 19, 24, 24));
}

void KLEditPMIMgr::buildVideoBox()
{
    ns::Weak<ns::Object> weak = weak_from_this();
    auto act = [weak](void (KLEditPMIMgr::*action)()) {
        return [weak, action](ns::Object*) {
            if (auto self = std::static_pointer_cast<KLEditPMIMgr>(weak.lock()))
                (self.get()->*action)();
        };
    };
    videoBox_ = makeBox(ns::Rect(kBoxX, 439, kBoxWidth, 63), "videoBox");
    videoTitle_ = makeLabel(ns::Rect(0, 46, 154, 17), localized("Video"), ns::Font::boldSystemFont(13),
                            priTextColor());
    hostLabel_ = makeLabel(ns::Rect(0, 21, 40, 17), localized("Host"), ns::Font::systemFont(13), priTextColor());
    hostLabel_->sizeToFit();
    hostMatrix_ = KLScheduleBase::newVideoOptionMatrixWithFrame(
        ns::Rect(ns::maxX(hostLabel_->frame()) + 16, 21, 120, 17), kFlexibleRightTop,
        act(&KLEditPMIMgr::clickHostVideoOptionButton));
    hostMatrix_->setIdentifier("hostVideoMatrix");
    attendeeLabel_ = makeLabel(ns::Rect(264, 21, 40, 17), localized("Participants"), ns::Font::systemFont(13),
                               priTextColor());
    attendeeLabel_->sizeToFit();
    attendeeMatrix_ = KLScheduleBase::newVideoOptionMatrixWithFrame(
        ns::Rect(360, 21, 120, 16), kFlexibleRightTop, act(&KLEditPMIMgr::clickAttendeeVideoOptionButton));
    attendeeMatrix_->setIdentifier("attendeeVideoMatrix");
    const std::pair<ns::Matrix*, const char*> matrices[] = {{hostMatrix_.get(), "Host"},
                                                            {attendeeMatrix_.get(), "Participants"}};
    // In both matrices column 0 is On and column 1 is Off. Loading, saving, the account locks and
    // the click handlers all use these column numbers, so the order cannot be changed here alone.
    for (const auto& [matrix, who] : matrices) {
        const std::string name = localized(who);
        if (ns::Cell* on = matrix->cellAtRow(0, 0))
            on->setTitle(localized("On"));
        if (ns::Cell* off = matrix->cellAtRow(0, 1))
            off->setTitle(localized("Off"));
        matrix->setAccessibilityLabel(ns::str::formatv("%@, %@", name, localized("Video")));
    }
    videoLine_ = KLScheduleBase::newSeparatorLineWithFrame(ns::Rect(0, 0, kContentWidth, 1),
                                                            ns::AutoresizingMask::WidthSizable);
    for (ns::View* view : std::initializer_list<ns::View*>{videoTitle_.get(), hostLabel_.get(), hostMatrix_.get(),
                                                           attendeeLabel_.get(), attendeeMatrix_.get(),
                                                           videoLine_.get()})
        videoBox_->addSubview(ns::refOf(view));
    layoutVideoRow();
}

// Lays out the two choices by their measured widths: side by side when they fit, otherwise on two
// lines in a box that is 25 higher. The caller has to stack the boxes afterwards for the new
// height to count.
void KLEditPMIMgr::layoutVideoRow()
{
    hostMatrix_->sizeToCells();
    attendeeMatrix_->sizeToCells();
    const double a = hostLabel_->frame().size.width + hostMatrix_->frame().size.width + 16;
    const double b = attendeeLabel_->frame().size.width + attendeeMatrix_->frame().size.width + 16;
    ns::Rect box = videoBox_->frame();
    // The spare width is halved, one part going between the groups and one after them. With a =
    // 180, b = 200 and a content width of 450, 390 fits; the participants' label starts at 180 +
    // 35 = 215 and its matrix ends at 415.
    if (a + b + 10 < kContentWidth) {
        box.size = ns::Size(kBoxWidth, 63);
        videoBox_->setFrame(box);
        videoTitle_->setFrameOrigin({0, 46});
        hostLabel_->setFrameOrigin({0, 21});
        hostMatrix_->setFrameOrigin({ns::maxX(hostLabel_->frame()) + 16, 21});
        const double labelX = ns::maxX(hostMatrix_->frame()) + (kContentWidth - a - b) / 2;
        attendeeLabel_->setFrameOrigin({labelX, 21});
        attendeeMatrix_->setFrameOrigin({ns::maxX(attendeeLabel_->frame()) + 16, 21});
        return;
    }
    box.size = ns::Size(kBoxWidth, 88);
    videoBox_->setFrame(box);
    videoTitle_->setFrameOrigin({0, 71});
    hostLabel_->setFrameOrigin({0, 46});
    attendeeLabel_->setFrameOrigin({0, 21});
    // Both matrices start to the right of the wider label, so their On and Off columns line up.
    const double x = std::max(ns::maxX(hostLabel_->frame()), ns::maxX(attendeeLabel_->frame())) + 16;
    hostMatrix_->setFrameOrigin({x, 46});
    attendeeMatrix_->setFrameOrigin({x, 21});
}

void KLEditPMIMgr::buildMeetingOptionsBox()
{
    ns::Weak<ns::Object> weak = weak_from_this();
    auto act = [weak](void (KLEditPMIMgr::*action)()) {
        return [weak, action](ns::Object*) {
            if (auto self = std::static_pointer_cast<KLEditPMIMgr>(weak.lock()))
                (self.get()->*action)();
        };
    };
    meetingOptionsBox_ = makeBox(ns::Rect(kBoxX, 0, kBoxWidth, 36), "meetingOptionsBox");
    advanceOptionsButton_ = ns::make<KLButton>(ns::Rect(0, 20, 115, 16));
    advanceOptionsButton_->setIdentifier("advancedOptions");
    advanceOptionsButton_->setBordered(false);
    advanceOptionsButton_->setFont(ns::Font::boldSystemFont(13));
    advanceOptionsButton_->setAlignment(ns::TextAlignment::Left);
    advanceOptionsButton_->setTitle(localized("Advanced Options"));
    advanceOptionsButton_->setImagePosition(ns::CellImagePosition::ImageRight);
    advanceOptionsButton_->setDropDown(true);
    advanceOptionsButton_->sizeToFit();
    advanceOptionsButton_->setActionHandler(act(&KLEditPMIMgr::clickAdvanceOptionsButton));
    meetingOptionsBox_->addSubview(advanceOptionsButton_);

    auto check = [&](ns::Rect frame, const char* title, const char* identifier, KLScheduleBase::Action action) {
        auto button = KLScheduleBase::newCheckButtonWithFrame(frame, kFlexibleRightTop, std::move(action));
        button->setIdentifier(identifier);
        button->setTitle(localized(title));
        return button;
    };
    joinBeforeHostButton_ = check(ns::Rect(0, 186, 431, 17), "Enable join before host", "joinBeforeHostCheck",
                                  act(&KLEditPMIMgr::clickEnableJoinBeforeHost));
    muteUponEntryButton_ =
        check(ns::Rect(0, 172, 431, 17), "LN_Schedule_Mute_Participants_On_Entry_15154", "muteUponEntryCheck", {});
    hostInChinaButton_ = check(ns::Rect(0, 138, 433, 17), "Host meeting in China", "hostInChinaCheck", {});
    KLScheduleBase::buttonSizeToFitWithMaxWidth(hostInChinaButton_.get(), {}, kContentWidth);
    onlySignedInButton_ = check(ns::Rect(0, 126, 431, 17), "Only signed-in users can join this meeting",
                                "onlySignedInCheck", act(&KLEditPMIMgr::clickOnlySignedInUserJoin));
    KLScheduleBase::buttonSizeToFitWithMaxWidth(onlySignedInButton_.get(), {}, kContentWidth);
    specifiedDomainsButton_ =
        check(ns::Rect(0, 112, 431, 17), "Only signed-in users with specified domains can join this meeting",
              "specifiedDomainsCheck", act(&KLEditPMIMgr::clickOnlySpecifiedDomainsJoin));
    KLScheduleBase::buttonSizeToFitWithMaxWidth(specifiedDomainsButton_.get(), {}, kContentWidth);

    domainsScrollView_ = ns::make<ns::ScrollView>(ns::Rect(25, 60, 343, 24));
    domainsScrollView_->setIdentifier("domainListScroll");
    domainsScrollView_->setHasVerticalScroller(true);
    domainsScrollView_->setHasHorizontalScroller(false);
    domainsScrollView_->setAutohidesScrollers(true);
    domainsScrollView_->setVerticalLineScroll(10);
    domainsScrollView_->setVerticalPageScroll(10);
    domainsTextView_ = ns::make<ns::TextView>(ns::Rect(0, 0, 341, 22));
    domainsTextView_->setIdentifier("domainList");
    // The text grows downwards without a practical limit while the scroll view around it keeps its
    // height of 24, so the layout can count the list as a fixed row.
    domainsTextView_->setMinSize(ns::Size(341, 22));
    domainsTextView_->setMaxSize(ns::Size(463, 10000000));
    domainsTextView_->setVerticallyResizable(true);
    domainsTextView_->setAllowsUndo(true);
    domainsTextView_->setContinuousSpellCheckingEnabled(true);
    domainsTextView_->setBackgroundColor(klBackgroundColor());
    domainsTextView_->setFont(ns::Font::systemFont(13));
    domainsTextView_->setTextContainerInset(ns::Size(0, 3));
    domainsTextView_->setDelegate(this);
    domainsScrollView_->setDocumentView(domainsTextView_);

    watermarkButton_ = check(ns::Rect(0, 97, 225, 18), "LN_Schedule_Add_Audio_Water_Mark_KELO_53042",
                             "watermarkCheck", act(&KLEditPMIMgr::clickAudioWaterMarkOption));
    KLScheduleBase::buttonSizeToFitWithMaxWidth(watermarkButton_.get(), {}, kContentWidth);
    autoRecordingButton_ = check(ns::Rect(0, 97, 225, 18), "Record the meeting automatically", "autoRecordingCheck",
                                 act(&KLEditPMIMgr::clickAutoRecordingButton));
    KLScheduleBase::buttonSizeToFitWithMaxWidth(autoRecordingButton_.get(), {}, kContentWidth);
    recordingMatrix_ = ns::make<ns::Matrix>(ns::Rect(232, 97, 160, 17), ns::MatrixMode::Radio,
                                            [] { return ns::Ref<ns::Cell>(ns::make<KLRadioButtonCell>()); });
    recordingMatrix_->setIdentifier("recordingMatrix");
    recordingMatrix_->renewRows(1, 2);
    recordingMatrix_->setCellSize(ns::Size(77, 18));
    recordingMatrix_->setIntercellSpacing(ns::Size(4, 2));
    // One cell is selected at any time, so the recording place can be read from the selected
    // column without a case for none.
    recordingMatrix_->setAllowsEmptySelection(false);
    const char* const places[] = {"Locally", "In the cloud"};
    for (size_t column = 0; column < 2; ++column) {
        auto* cell = dynamic_cast<ns::ButtonCell*>(recordingMatrix_->cellAtRow(0, column));
        if (!cell)
            continue;
        cell->setButtonType(ns::ButtonType::Radio);
        cell->setAlignment(ns::TextAlignment::Left);
        cell->setImageDimsWhenDisabled(false);
        cell->setTitle(localized(places[column]));
    }
    // Column 0 records locally and column 1 in the cloud. Filling the form and writing the item
    // both depend on these numbers.
    recordingMatrix_->selectCellAtRow(0, 0);

    for (ns::View* option : std::initializer_list<ns::View*>{
             joinBeforeHostButton_.get(), muteUponEntryButton_.get(), hostInChinaButton_.get(),
             onlySignedInButton_.get(), specifiedDomainsButton_.get(), domainsScrollView_.get(),
             watermarkButton_.get(), autoRecordingButton_.get(), recordingMatrix_.get()})
        meetingOptionsBox_->addSubview(ns::refOf(option));
    buildAlternateHostField();
}

// Brings the form to its defaults while no meeting is loaded yet. startEditingPMI later puts the
// meeting's own values over them.
void KLEditPMIMgr::initComponents()
{
    editPMIErrorString_.clear();
    updateAudioOptionBoxAvailability();
    updateTSPAccounts();
    initAudioOption();
    initMeetingOption();
    passwordFormatter_->setMaxLength(kPasswordMaxLength);
    needPasswordButton_->setState(0);
    // The check box was just switched off, so both fields and the reveal button go too, as
    // setPasswordRevealed would have it.
    passwordTextField_->setHidden(true);
    revealedPasswordTextField_->setHidden(true);
    revealPasswordButton_->setHidden(true);
    alternateHostTextView_->setString("");
    setAlternateHostTextRange(ns::Range{0, 0});
    advanceUIMode_ = false;
    updateAdvancedOption();
    adjustMeetingOptionBoxForRearrangeSubItems();
}

void KLEditPMIMgr::initMeetingOption()
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    hostInChinaButton_->setHidden(!(app && app->isCNMeetingON()));
    initSignedInUserJoinOption();
    initTrackingFields();
    initAutoRecordingOption();
    rearrangeAlternateHostTextField();
    adjustMeetingOptionBoxForRearrangeSubItems();
}

void KLEditPMIMgr::initSignedInUserJoinOption()
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    isSignedInUserMeetingOn_ = app && app->isSignedInUserMeetingOn();
    isSpecifiedDomainsMeetingOn_ = app && app->isSpecifiedDomainsMeetingOn();
    // Null while no meeting number is set, as during init; the states below then come from the
    // app's and the account's settings.
    ns::Ref<KXMeetingItemAdapter> item = getEditingMeetingItem();
    // At most one of the two check boxes is chosen here: when both features are on, the one with
    // domains wins.
    onlySignedInButton_->setHidden(!(isSignedInUserMeetingOn_ && !isSpecifiedDomainsMeetingOn_));
    if (!onlySignedInButton_->isHidden())
        onlySignedInButton_->setState((item ? item->isSignedInUserMeetingOn() : isSignedInUserMeetingOn_) ? 1 : 0);
    specifiedDomainsButton_->setHidden(!isSpecifiedDomainsMeetingOn_);
    if (isSpecifiedDomainsMeetingOn_) {
        KXUserProfileAdapter* account = profile();
        specifiedDomainsButton_->setState(item && item->isSignedInUserMeetingOn() ? 1 : 0);
        domainsTextView_->setString(item ? item->GetRestrictJoinUserDomains()
                                         : (account ? account->getRestrictJoinUserDomains() : std::string()));
    }
    adjustToSpecifiedDomainsMeetingOnModel(isVisibleAndOn(specifiedDomainsButton_.get()));
    updateAudioWaterMark();
    // Goes last because it overrides the visibility set above. The states, the domain text and the
    // two feature flags stay as they were set.
    initSignedInUserJoinOptionOEX();
}

void KLEditPMIMgr::initSignedInUserJoinOptionOEX()
{
    onlySignedInButton_->setHidden(true);
    specifiedDomainsButton_->setHidden(true);
    domainsScrollView_->setHidden(true);
}

// Offers automatic recording according to the places the account may record to. With none, both
// controls disappear; with one, the title names the place; with two, the matrix asks for it.
void KLEditPMIMgr::initAutoRecordingOption()
{
    KXUserProfileAdapter* account = profile();
    const bool local = account && account->isEnableLocalRecording();
    const bool cloud = account && account->isEnableCloudRecording();
    if (!local && !cloud) {
        autoRecordingButton_->setHidden(true);
        recordingMatrix_->setHidden(true);
        return;
    }
    // One of the two permissions is true from here on, so account is not null.
    autoRecordingButton_->setHidden(false);
    autoRecordingButton_->setState(account->enableAutoRecordingByDefault() ? 1 : 0);
    if (local && cloud) {
        autoRecordingButton_->setTitle(localized("Record the meeting automatically"));
        // The choice of place shows only while recording itself is on, the same rule as in
        // clickAutoRecordingButton.
        recordingMatrix_->setHidden(autoRecordingButton_->state() == 0);
        recordingMatrix_->selectCellAtRow(0, account->enableCloudRecordingByDefault() ? 1 : 0);
    } else {
        recordingMatrix_->setHidden(true);
        autoRecordingButton_->setTitle(localized(cloud ? "Record the meeting automatically in the cloud"
                                                       : "Record the meeting automatically on the local computer"));
    }
    autoRecordingButton_->sizeToFit();
}

void KLEditPMIMgr::adjustToSpecifiedDomainsMeetingOnModel(bool on)
{
    // Being asked to show the list is not enough; its check box must be offered too. The layout
    // pass follows because the list takes a row of its own.
    domainsScrollView_->setHidden(!(on && !specifiedDomainsButton_->isHidden()));
    adjustMeetingOptionBoxForRearrangeSubItems();
}

void KLEditPMIMgr::updateAudioWaterMark()
{
    // The watermark option hangs on a sign-in option that is both offered and on, and after that
    // on the account. It has to be worked out again after each change to either check box.
    if (!isVisibleAndOn(onlySignedInButton_.get()) && !isVisibleAndOn(specifiedDomainsButton_.get())) {
        watermarkButton_->setHidden(true);
    } else {
        KXUserProfileAdapter* account = profile();
        watermarkButton_->setHidden(!(account && account->isEnableAudioWatermark()));
    }
    adjustMeetingOptionBoxForRearrangeSubItems();
}

void KLEditPMIMgr::clickOnlySignedInUserJoin()
{
    updateAudioWaterMark();
    checkScheduleButtonStatus();
}

void KLEditPMIMgr::clickOnlySpecifiedDomainsJoin()
{
    adjustToSpecifiedDomainsMeetingOnModel(isOn(specifiedDomainsButton_.get()));
    updateAudioWaterMark();
    scrollToMeetingOptions();
    checkScheduleButtonStatus();
}

void KLEditPMIMgr::clickAutoRecordingButton()
{
    KXUserProfileAdapter* account = profile();
    const bool both = account && account->isEnableLocalRecording() && account->isEnableCloudRecording();
    // With a single permitted place there is nothing to choose, so the matrix stays hidden even
    // when the box is on.
    recordingMatrix_->setHidden(!(isOn(autoRecordingButton_.get()) && both));
    if (!recordingMatrix_->isHidden())
        scrollView_->flashScrollers();
    if (isTrackingFieldBoxVisible())
        showAllTrackingFieldsUI();
    // Scrolling comes after both layout passes, since its target depends on the new height of the
    // options box.
    adjustMeetingOptionBoxForRearrangeSubItems();
    adjustMainContentView();
    scrollToMeetingOptions();
}

bool KLEditPMIMgr::isDomainListValid() const
{
    // A list that is not shown cannot hold back Save, and neither can a missing helper.
    if (!domainsScrollView_ || domainsScrollView_->isHidden())
        return true;
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    return !util || !util->checkDomainsError(domainsTextView_->string());
}

bool KLEditPMIMgr::textViewShouldChangeTextInRange(ns::TextView* textView, ns::Range range,
                                                   const std::string& replacement)
{
    if (!textView)
        return true;
    // The domain list has a limit of its own; the other text views that use this page as their
    // delegate share the general one.
    const size_t limit = textView == domainsTextView_.get() ? kDomainListMaxLength : kTextViewMaxLength;
    const std::string before = textView->string();
    if (kl_text_limit::apply(textView, range, replacement, limit))
        return true;
    // When apply answers false, the view must not make the edit itself, yet apply may have changed
    // the text already. Comparing with the earlier text catches that case and brings Save up to
    // date.
    if (textView->string() != before)
        checkScheduleButtonStatus();
    return false;
}

void KLEditPMIMgr::textDidChange(const ns::Notification& notification)
{
    if (alternateHostTextView_ && notification.object() == alternateHostTextView_.get())
        styleAlternateHostText();
    checkScheduleButtonStatus();
}

bool KLEditPMIMgr::textViewDoCommandBySelector(ns::TextView* textView, const std::string& selector)
{
    if (textView && textView == alternateHostTextView_.get())
        return KLAlternateHostOwner::textViewDoCommandBySelector(textView, selector);
    // Tab moves on to the next control instead of typing a tab into the text. Other commands
    // return false and keep their normal effect in the text view.
    if (selector != "insertTab:" || !textView || !textView->window())
        return false;
    textView->window()->selectNextKeyView();
    return true;
}

// --- Layout ----------------------------------------------------------------------------------------

ns::Window* KLEditPMIMgr::mainWindow() const
{
    // Null until the main window is loaded, so callers need a fallback.
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTMainWindowMgr* mgr = ui ? ui->ptMainWindowMgr() : nullptr;
    return mgr && mgr->isWindowLoaded() ? mgr->window() : nullptr;
}

double KLEditPMIMgr::EditPMIMaxHeight() const
{
    ns::Window* main = mainWindow();
    if (!main)
        return 660;
    // The form may be as high as the main window, less 60 when the window is narrower than the
    // page. A narrow window 700 high gives 640; without a window the limit is 660.
    const ns::Rect frame = main->frame();
    return frame.size.height - (frame.size.width < kPageWidth ? 60 : 0);
}

std::string KLEditPMIMgr::selectedTabName() const
{
    // Empty before the tabs exist, which makes a comparison with either tab name fail instead of
    // crashing.
    ns::TabViewItem* item = tabView_ ? tabView_->selectedTabViewItem() : nullptr;
    return item ? item->identifier().toString() : std::string();
}

void KLEditPMIMgr::switchTabViewName(const std::string& name)
{
    if (!tabView_)
        return;
    // The connecting state takes the form's place, at the form's size.
    if (name == kEditPMITabLoading)
        loadingView_->setFrameSize(mainView_->frame().size);
    tabView_->selectTabViewItemWithIdentifier(ns::Value(name));
    ns::TabViewItem* item = tabView_->selectedTabViewItem();
    if (ns::View* shown = item ? item->view() : nullptr) {
        // The page takes the size of the tab that is now shown and is then placed again, because
        // it hangs from the top of its parent and its origin depends on its height.
        pageView_->setFrameSize(shown->frame().size);
        tabView_->setFrame(ns::Rect(ns::Point(0, 0), shown->frame().size));
        placePageWindow();
    }
    if (name == kEditPMITabLoading) {
        loadingView_->onScheduleAction();
        return;
    }
    // Reached for any tab but the loading one. Save is judged again on the return to the form,
    // since the form may have been refilled meanwhile.
    loadingView_->stopAnimator();
    if (name == kEditPMITabMain)
        checkScheduleButtonStatus();
}

// Places the visible boxes from the bottom up, starting at y 0, and sizes the form to match.
// Hidden boxes take neither height nor gap. Two boxes of 36 and 63 with a gap of 20 land at 0 and
// 56, and the content is 119 high because the gap after the last one is taken off.
void KLEditPMIMgr::stackBoxes(double gap)
{
    double y = 0;
    const auto& boxes = contentView_->subviews();
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        ns::View* box = it->get();
        if (box->isHidden())
            continue;
        box->setFrameOrigin({box->frame().origin.x, y});
        y += box->frame().size.height + gap;
    }
    // With no visible box y is still 0, so without the lower bound the height would come out as
    // minus one gap.
    const double content = std::max(0.0, y - gap);
    contentView_->setFrameSize({kPageWidth, content});
    // What does not fit below this limit is reached by scrolling; the strip for the buttons is
    // kept free in either case.
    const double limit = EditPMIMaxHeight() - kFormBottom;
    const double scrollHeight = std::min(content, limit);
    mainView_->setFrameSize({kPageWidth, scrollHeight + kFormBottom});
    scrollView_->setFrame(ns::Rect(0, kFormBottom, kPageWidth, scrollHeight));
    errorTip_->setFrame(ns::Rect(0, mainView_->frame().size.height - 40, kPageWidth, 40));
}

// The common end of a layout change: stacks the boxes, limits the page to the main window's
// height, fits page and tabs to the visible tab and renews the tab order. It also takes down the
// error tip, so a tip has to be shown after the layout and not before it.
void KLEditPMIMgr::adjustMainContentView()
{
    if (!contentView_)
        return;
    closeMenu();
    errorTip_->setHidden(true);
    stackBoxes(kBoxGap);
    const double maxHeight = EditPMIMaxHeight();
    const double pageHeight = std::min(contentView_->frame().size.height + kFormBottom, maxHeight);
    mainView_->setFrameSize({kPageWidth, pageHeight});
    scrollView_->setFrameSize({kPageWidth, pageHeight - kFormBottom});
    // While the connecting view shows, its size decides the page's, so a layout pass in that state
    // does not resize the page to the form.
    const ns::Size shown =
        selectedTabName() == kEditPMITabLoading ? loadingView_->frame().size : mainView_->frame().size;
    pageView_->setFrameSize(shown);
    tabView_->setFrame(ns::Rect(ns::Point(0, 0), shown));
    errorTip_->setFrame(ns::Rect(0, pageHeight - 40, kPageWidth, 40));
    // The content follows the clip view's width, which can be less than the page's when a scroller
    // takes up room.
    contentView_->setFrameSize({scrollView_->contentView()->frame().size.width, contentView_->frame().size.height});
    placePageWindow();
    scrollView_->flashScrollers();
    // Options may have been added to or taken out of the view tree, so Tab has to learn the new
    // order.
    klScheduleRecalculateKeyViewLoop();
}

void KLEditPMIMgr::placePageWindow()
{
    // The page lives inside the main window's content, where the alert view
    // goes; it keeps its own size there, centred across the window and at
    // its top, as the page window sits at its host's anchor.
    ns::View* parent = pageView_ ? pageView_->superview() : nullptr;
    // A page that is not in a window has nowhere to go yet; viewDidAppear runs the layout again
    // once it has.
    if (!parent || !pageView_->window())
        return;
    pageView_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin |
                                   ns::AutoresizingMask::MinYMargin);
    const ns::Rect bounds = parent->bounds();
    const ns::Size size = pageView_->frame().size;
    // In a parent of 1000 by 700, a page of 600 by 520 goes to x 200 and y 180, so the top edges
    // meet. A page larger than its parent is held at the parent's origin instead of getting a
    // negative offset.
    pageView_->setFrameOrigin({bounds.origin.x + std::max(0.0, (bounds.size.width - size.width) / 2),
                               bounds.origin.y + std::max(0.0, bounds.size.height - size.height)});
}

void KLEditPMIMgr::klScheduleRecalculateKeyViewLoop()
{
    if (ns::Window* window = pageView_ ? pageView_->window() : nullptr)
        window->recalculateKeyViewLoop();
}

void KLEditPMIMgr::scrollToBeginning()
{
    ns::ClipView* clip = scrollView_ ? scrollView_->contentView() : nullptr;
    if (!clip)
        return;
    const double clipHeight = clip->frame().size.height;
    const double contentHeight = contentView_->frame().size.height;
    if (clipHeight >= contentHeight)
        return;
    // The y axis points up, so the beginning of the form is its highest part. Content 900 high in
    // a clip view of 580 scrolls to 320; content that fits needs no scrolling and was left alone
    // above.
    clip->scrollToPoint({0, contentHeight - clipHeight});
    scrollView_->reflectScrolledClipView(clip);
}

void KLEditPMIMgr::scrollToMeetingOptions()
{
    ns::ClipView* clip = scrollView_ ? scrollView_->contentView() : nullptr;
    if (!clip || !advanceUIMode_)
        return;
    const double clipHeight = clip->frame().size.height;
    if (clipHeight >= contentView_->frame().size.height)
        return;
    const double top = ns::maxY(meetingOptionsBox_->frame());
    // Brings the top of the options box to the top of the visible part. With a clip height of 400,
    // a box top at 650 scrolls to 250, while a box top at 300 is already in view from the bottom
    // and scrolls to 0.
    clip->scrollToPoint({0, clipHeight < top ? top - clipHeight : 0});
    scrollView_->reflectScrolledClipView(clip);
}

void KLEditPMIMgr::closeMenu()
{
    if (KLAlternateHostController* controller = alternateHostController())
        controller->closeAlternateHostSearchListWindow();
}

// --- Lifecycle -------------------------------------------------------------------------------------

void KLEditPMIMgr::startEditingPMI(int64_t meetingNumber)
{
    view();
    errorTip_->stopFlash();
    KXUserProfileAdapter* account = profile();
    isTspSite_ = account && account->isTspSite();
    isMoreThanOne_ = account && account->moreThanOneTSPAccounts();
    // Has to be set before the form is filled: getEditingMeetingItem finds the meeting by it, and
    // a save compares it with the typed number to see whether the ID has changed.
    oldMeetingNumber_ = meetingNumber;
    switchTabViewName(kEditPMITabMain);
    if (KLAlternateHostController* controller = alternateHostController())
        controller->closeAlternateHostSearchListWindow();
    // Delayed calls left over from the previous meeting must not act on the form that is about to
    // be filled.
    ns::cancelPerforms(this);
    alternateHostTextView_->setString("");
    setAlternateHostTextRange(ns::Range{0, 0});
    updateTSPAccounts();
    initAudioOption();
    // Puts the meeting's values over the audio defaults set just before. If no meeting has this
    // number it returns early and the defaults stand.
    updateControllersByNumber(meetingNumber);
    if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
        util->retrieveAccountInfo();
    makeNumberFieldEditable();
    // Comes after the fill because a locked setting overrides what the meeting says.
    checkIfButtonLocked();
    // Read after the locks, as they can change both check boxes. The answer decides whether the
    // sign-in options stay visible while the advanced options are collapsed.
    isSignedInUserOrSpecifiedDomainsShowAdvanced_ =
        isVisibleAndOn(onlySignedInButton_.get()) || isVisibleAndOn(specifiedDomainsButton_.get());
    advanceUIMode_ = false;
    updateAdvancedOption();
    audioOptionsStateChanged();
    initTrackingFields();
    adjustMeetingOptionBoxForRearrangeSubItems();
    adjustMainContentView();
    // The top position depends on the final heights, so scrolling has to follow the layout.
    scrollToBeginning();
    scrollView_->flashScrollers();
}

void KLEditPMIMgr::viewDidAppear()
{
    ns::Window* main = mainWindow();
    auto& center = ns::NotificationCenter::defaultCenter();
    // The flag keeps a single resize observer even when the page appears again without a
    // disappearance in between.
    if (main && !observingMainWindow_) {
        observingMainWindow_ = true;
        center.addObserver(this, ns::WindowDidResizeNotification, main,
                           [this](const ns::Notification&) { adjustMainContentView(); });
    }
    adjustMainContentView();
    // The page covers the tab under it, as its own window would: keys stay
    // on the page.
    if (main)
        main->setKeyViewLoopScope(pageView_.get());
    klScheduleRecalculateKeyViewLoop();
    scrollToBeginning();
    scrollView_->flashScrollers();
}

void KLEditPMIMgr::viewWillDisappear()
{
    closeMenu();
    // The scope is given back only while the page still holds it; another view may have taken it
    // since.
    if (ns::Window* main = mainWindow(); main && main->keyViewLoopScope() == pageView_.get())
        main->setKeyViewLoopScope(nullptr);
    if (observingMainWindow_) {
        observingMainWindow_ = false;
        // Removed by name, so that the observers for the save answers and for the form's own
        // events stay in place.
        ns::NotificationCenter::defaultCenter().removeObserver(this, ns::WindowDidResizeNotification);
    }
}

void KLEditPMIMgr::close()
{
    closeMenu();
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTMainWindowMgr* mgr = ui ? ui->ptMainWindowMgr() : nullptr;
    KLMasterWindow* main = mgr && mgr->isWindowLoaded() ? mgr->masterWindow() : nullptr;
    // Clears the alert view only when it is this page, so a late close does not take down
    // something else shown there.
    if (main && main->alertView() == pageView_.get())
        main->setAlertView(nullptr);
}

void KLEditPMIMgr::cancelEditingPMInfo()
{
    close();
}

void KLEditPMIMgr::cleanUp()
{
    if (cleanedUp_)
        return;
    // Set before any other step, so a call that comes back here through close ends at once and the
    // destructor skips its part.
    cleanedUp_ = true;
    // A page cleaned up while shown leaves no dead alert view behind.
    close();
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    observingMainWindow_ = false;
    removeAudioButtonsPreferKeyViews();
    if (loadingView_)
        loadingView_->stopAnimator();
    if (errorTip_)
        errorTip_->stopFlash();
    // The fields, and the text views below, may outlive the page for a while. Their links back are
    // cut so that a late edit finds no delegate.
    for (ns::TextField* field : std::initializer_list<ns::TextField*>{
             meetingNumberTextField_.get(), passwordTextField_.get(), revealedPasswordTextField_.get()}) {
        if (field)
            field->setDelegate(nullptr);
    }
    for (ns::TextView* text : std::initializer_list<ns::TextView*>{
             domainsTextView_.get(), thirdPartyTextView_.get(), alternateHostTextView_.get()}) {
        if (text)
            text->setDelegate(nullptr);
    }
    editPMIErrorString_.clear();
    if (trackingFieldsController_)
        trackingFieldsController_->cleanup();
    trackingFieldsController_.reset();
    cleanupAlternateHost();
    // The chooser's window is closed first, then its links and lists are dropped, and only then is
    // the controller let go.
    if (editCountriesWindowController_) {
        editCountriesWindowController_->close();
        editCountriesWindowController_->cleanup();
    }
    editCountriesWindowController_.reset();
    if (mainView_)
        mainView_->cleanUp();
    // The handlers hold the page weakly, but others may still keep the page alive. Emptying them
    // stops a late click from acting on a page whose controllers are gone.
    for (ns::Control* control : std::initializer_list<ns::Control*>{
             cancelButton_.get(), saveButton_.get(), needPasswordButton_.get(), revealPasswordButton_.get(),
             hostMatrix_.get(), attendeeMatrix_.get(), advanceOptionsButton_.get(), joinBeforeHostButton_.get(),
             onlySignedInButton_.get(), specifiedDomainsButton_.get(), watermarkButton_.get(),
             autoRecordingButton_.get(), telephonyButton_.get(), voipButton_.get(), bothButton_.get(),
             thirdPartyButton_.get(), tspButton_.get(), tspArrowButton_.get(), editCountriesButton_.get()}) {
        if (control)
            control->setActionHandler({});
    }
    if (tspMenu_)
        tspMenu_->cancelMenu();
    tspMenu_.reset();
    // The cast relies on loadView, which stores a KLEditPMIPageView here. The handler goes before
    // the view does, so leaving the window no longer calls into the page.
    if (pageView_)
        static_cast<KLEditPMIPageView*>(pageView_.get())->windowChanged = nullptr;
    pageView_.reset();
    KLBaseViewController::cleanUp();
}

// --- Number, password ------------------------------------------------------------------------------

std::string KLEditPMIMgr::stripNonDigits(const std::string& text)
{
    return KXMeetingNumberFormatter::stripNonDigits(text);
}

// Turns the digits of the number field into an integer: after 12, the digit 3 gives 12 * 10 + 3 =
// 123. The test before each step keeps the multiplication from overflowing. Empty text, a number
// too large for 64 bits and a character other than 0 to 9 all answer 0.
int64_t KLEditPMIMgr::getCurrentMeetingNumber() const
{
    const std::string digits = stripNonDigits(meetingNumberTextField_ ? meetingNumberTextField_->stringValue() : "");
    int64_t number = 0;
    for (size_t i = 0; i < digits.size();) {
        const char32_t c = ns::str::decodeUtf8(digits, i);
        const int digit = c >= U'0' && c <= U'9' ? int(c - U'0') : -1;
        if (digit < 0 || number > (INT64_MAX - digit) / 10)
            return 0;
        number = number * 10 + digit;
    }
    return number;
}

// Reads the masked field even while the plain one is showing, so each path that changes the plain
// field has to copy its text over.
std::string KLEditPMIMgr::passwordText() const
{
    return passwordTextField_ ? passwordTextField_->stringValue() : std::string();
}

void KLEditPMIMgr::makeNumberFieldEditable()
{
    meetingNumberTextField_->setEditable(true);
    meetingNumberTextField_->setSelectable(true);
    meetingNumberTextField_->setFocusRingType(ns::FocusRingType::Default);
    meetingNumberTextField_->setTextColor(priTextColor());
    meetingNumberTextField_->setActiveBorderColor(NSColorFromHex(0x0080FF));
    ns::Rect frame = meetingNumberTextField_->frame();
    frame.size.width = pmiBox_->frame().size.width - 32;
    meetingNumberTextField_->setFrame(frame);
}

// Switches between the masked and the plain field. Callers also use it as a refresh, passing the
// present passwordRevealed_ after they changed the check box, because it works out the visibility
// of all three controls again.
void KLEditPMIMgr::setPasswordRevealed(bool revealed)
{
    passwordRevealed_ = revealed;
    const bool shown = isOn(needPasswordButton_.get());
    // The text goes into the field that is about to show. On the way back to the masked field, the
    // plain one is a source only if it was visible; a hidden one may hold old text that would
    // overwrite the current password.
    if (revealed)
        revealedPasswordTextField_->setStringValue(passwordTextField_->stringValue());
    else
        passwordTextField_->setStringValue(revealedPasswordTextField_->isHidden()
                                               ? passwordTextField_->stringValue()
                                               : revealedPasswordTextField_->stringValue());
    // With the check box off both fields are hidden but keep their text, so switching it on again
    // brings the password back.
    passwordTextField_->setHidden(!shown || revealed);
    revealedPasswordTextField_->setHidden(!shown || !revealed);
    revealPasswordButton_->setHidden(!shown);
    const std::string title = localized(revealed ? "Hide" : "Show");
    revealPasswordButton_->setTitle(title);
    revealPasswordButton_->setAccessibilityLabel(
        localized(revealed ? "LN_Schedule_Hide_Password" : "LN_Schedule_Show_Password"));
}

// Shows the help button once the password holds something other than a digit: 12345 leaves it
// hidden, 12a45 shows it. The loop stops at the first such character, and empty text has none.
void KLEditPMIMgr::checkShouldShowPasswordHelp()
{
    const bool fieldShown = isOn(needPasswordButton_.get());
    bool nonDigit = false;
    const std::string text = passwordText();
    for (size_t i = 0; i < text.size() && !nonDigit;)
        nonDigit = !ns::CharacterSet::decimalDigits().contains(ns::str::decodeUtf8(text, i));
    passwordHelpButton_->setHidden(!(fieldShown && nonDigit));
}

void KLEditPMIMgr::clickNeedPasswordButton()
{
    setPasswordRevealed(passwordRevealed_);
    checkShouldShowPasswordHelp();
    checkScheduleButtonStatus();
}

// Sets the password check box and whether it can be changed, from the account's rules and the
// password already filled in. Three cases are tried in order: a password forced by join before
// host, one required for the personal ID, and no requirement. The join before host box must be
// filled before this runs.
void KLEditPMIMgr::applyPasswordRulesOfAccount()
{
    KXUserProfileAdapter* account = profile();
    const bool p = !passwordText().empty();
    const bool q = account && account->isEnablePMIRequirePassword();
    const bool f = account && account->isEnableForcePMIJBHWithPassword();
    const bool l = account && account->isLockPMIRequirePassword();
    const bool s = account && account->isSupportFeatureRequirePassword();
    // A hidden join before host option does not count, even if its state is on.
    const bool j = isOn(joinBeforeHostButton_.get()) && !joinBeforeHostButton_->isHidden();
    bool state = false;
    bool enabled = false;
    if (f && j) {
        // The user has a choice only when the requirement is not locked and the feature is
        // supported; the box then follows the existing password. With l false and s false it is on
        // and disabled even if no password exists, and Save stays off until one is typed.
        state = (!l && s) ? p : true;
        enabled = !l && s;
    } else if (q) {
        // Unlocked, the requirement leaves the box as the meeting's password has it; locked, the
        // box is on and cannot be changed.
        state = !l ? p : true;
        enabled = !l;
    } else {
        // Nothing asks for a password here. With the lock on and f off, the box is off and
        // disabled, and a save then stores no password. With f on the box stays free, since
        // turning on join before host would bring the first case into play.
        state = (f || !l) ? p : false;
        enabled = f || !l;
    }
    needPasswordButton_->setState(state ? 1 : 0);
    needPasswordButton_->setEnabled(enabled);
    // Called with the unchanged flag so that the fields follow the new state of the check box.
    setPasswordRevealed(passwordRevealed_);
    checkShouldShowPasswordHelp();
}

void KLEditPMIMgr::checkIfPasswordRequiredWhenJBHStateChange()
{
    KXUserProfileAdapter* account = profile();
    if (account && account->isEnableForcePMIJBHWithPassword()) {
        // Turning join before host on ticks the password box and leaves it changeable only without
        // the lock and with the feature supported. Turning it off frees the box but does not
        // untick it, so a password already typed stays in use.
        if (isOn(joinBeforeHostButton_.get())) {
            needPasswordButton_->setState(1);
            needPasswordButton_->setEnabled(!account->isLockPMIRequirePassword() &&
                                            account->isSupportFeatureRequirePassword());
            setPasswordRevealed(passwordRevealed_);
        } else {
            needPasswordButton_->setEnabled(true);
        }
    }
    checkShouldShowPasswordHelp();
    checkScheduleButtonStatus();
}

void KLEditPMIMgr::controlTextDidChange(const ns::Notification& notification)
{
    ns::Object* sender = notification.object();
    // Copied before the checks, which read the password from the masked field and would otherwise
    // judge the text before this edit.
    if (sender == revealedPasswordTextField_.get())
        passwordTextField_->setStringValue(revealedPasswordTextField_->stringValue());
    if (sender == passwordTextField_.get() || sender == revealedPasswordTextField_.get())
        checkShouldShowPasswordHelp();
    checkScheduleButtonStatus();
}

bool KLEditPMIMgr::isThirdPartyAudioValid() const
{
    return !isOn(thirdPartyButton_.get()) || !trimmed(thirdPartyTextView_->string()).empty();
}

bool KLEditPMIMgr::areTrackingFieldsValid() const
{
    // Tracking fields that are not shown, or have no controller, cannot hold back Save; a required
    // one left empty does.
    return !isTrackingFieldBoxVisible() || !trackingFieldsController_ ||
           !trackingFieldsController_->missedRequiredTrackingFields();
}

void KLEditPMIMgr::updateEditButtonStatus()
{
    const bool passwordOK = !isOn(needPasswordButton_.get()) || !trimmed(passwordText()).empty();
    // A meeting ID must have 10 or 11 digits. Only digits are counted, so separators in the field
    // do not matter.
    const size_t digits = ns::str::utf16Length(stripNonDigits(meetingNumberTextField_->stringValue()));
    saveButton_->setEnabled(isThirdPartyAudioValid() && passwordOK && areTrackingFieldsValid() &&
                            (digits == 10 || digits == 11));
}

void KLEditPMIMgr::checkScheduleButtonStatus()
{
    if (!saveButton_)
        return;
    // This first step can switch Save on; the test below can only switch it off, adding the domain
    // list and the alternate hosts. The order matters, because the first step alone would enable
    // Save over an error in either of those.
    updateEditButtonStatus();
    const bool passwordOK = !isOn(needPasswordButton_.get()) || !trimmed(passwordText()).empty();
    if (!isThirdPartyAudioValid() || !passwordOK || !isDomainListValid() || !areTrackingFieldsValid() ||
        checkAlternateHostError())
        saveButton_->setEnabled(false);
}

// --- Loading and filling -----------------------------------------------------------------------------

ns::Ref<KXMeetingItemAdapter> KLEditPMIMgr::getEditingMeetingItem() const
{
    // Zero means that no meeting has been loaded. Callers must take a null item as a normal
    // answer.
    if (oldMeetingNumber_ == 0)
        return nullptr;
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    return meetings ? meetings->getMeetingItemByNO(oldMeetingNumber_) : nullptr;
}

void KLEditPMIMgr::updateControllersByNumber(int64_t meetingNumber)
{
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    ns::Ref<KXMeetingItemAdapter> item = meetings ? meetings->getMeetingItemByNO(meetingNumber) : nullptr;
    // An unknown number leaves the form as it is, the number field included.
    if (!item)
        return;
    meetingNumberTextField_->setStringValue(std::to_string(meetingNumber));
    joinBeforeHostButton_->setState(item->canJoinBeforeHost() ? 1 : 0);
    hostInChinaButton_->setState(item->isCNMeetingOn() ? 1 : 0);
    // The item has a single sign-in flag, so both check boxes take it; which of them is offered
    // does not depend on the item.
    onlySignedInButton_->setState(item->isSignedInUserMeetingOn() ? 1 : 0);
    specifiedDomainsButton_->setState(item->isSignedInUserMeetingOn() ? 1 : 0);
    // Cleared first, then offered or hidden according to the sign-in boxes just set. Only a
    // visible box takes the item's value, so a hidden one does not carry over the state of an
    // earlier meeting.
    watermarkButton_->setState(0);
    updateAudioWaterMark();
    if (!watermarkButton_->isHidden())
        watermarkButton_->setState(item->isEnableAudioWatermark() ? 1 : 0);
    domainsTextView_->setString(item->GetRestrictJoinUserDomains());
    domainsScrollView_->setHidden(!isVisibleAndOn(specifiedDomainsButton_.get()));
    hostMatrix_->selectCellAtRow(0, item->isHostVideoOff() ? 1 : 0);
    attendeeMatrix_->selectCellAtRow(0, item->isAttendeeVideoOff() ? 1 : 0);
    loadAudioOptionFromItem(item.get());
    const std::string password = item->getMeetingPassword();
    passwordTextField_->setStringValue(password);
    revealedPasswordTextField_->setStringValue(password);
    needPasswordButton_->setState(password.empty() ? 0 : 1);
    // Each meeting starts with a masked password. The check box is set first because the
    // visibility follows it, and both fields already hold the same text, so the copy inside
    // changes nothing.
    setPasswordRevealed(false);
    checkShouldShowPasswordHelp();
    // Has the last word on the check box, working from the password and the join before host state
    // filled in above.
    applyPasswordRulesOfAccount();
    loadTrackingFieldsFromItem(item.get());
    if (!autoRecordingButton_->isHidden()) {
        KXUserProfileAdapter* account = profile();
        const bool both = account && account->isEnableLocalRecording() && account->isEnableCloudRecording();
        // When an item reports both kinds of recording, the cloud one decides the selected column.
        const bool cloud = item->isEnableCloudRecording();
        autoRecordingButton_->setState(cloud || item->isEnableLocalRecording() ? 1 : 0);
        recordingMatrix_->setHidden(!(isOn(autoRecordingButton_.get()) && both));
        if (!recordingMatrix_->isHidden())
            recordingMatrix_->selectCellAtRow(0, cloud ? 1 : 0);
    }
    loadAlternateHostsFromItem(item.get());
    if (!muteUponEntryButton_->isHidden())
        muteUponEntryButton_->setState(item->isEnableMuteOnEntry() ? 1 : 0);
    checkScheduleButtonStatus();
}

// Writes the form into the meeting found by oldMeetingNumber_, which after an accepted ID change
// is already the new number. Answers null when there is no such meeting, and the caller treats
// that as a failed save.
ns::Ref<KXMeetingItemAdapter> KLEditPMIMgr::updateMeetingItem()
{
    ns::Ref<KXMeetingItemAdapter> item = getEditingMeetingItem();
    if (!item)
        return nullptr;
    const bool needPassword = isOn(needPasswordButton_.get());
    item->setHasPassword(needPassword);
    // With the check box off an empty password is stored, even if the hidden fields still hold
    // text.
    item->setMeetingPassword(needPassword ? passwordText() : std::string());
    item->setCanJoinBeforeHost(isOn(joinBeforeHostButton_.get()));
    item->turnOffVideoForHost(hostMatrix_->selectedColumn() == 1);
    item->turnOffVideoForAttendee(attendeeMatrix_->selectedColumn() == 1);
    // An option that is not offered leaves the item's value as it was.
    if (!hostInChinaButton_->isHidden())
        item->turnOnCNMeeting(isOn(hostInChinaButton_.get()));
    // Once the feature is on, a hidden check box counts as on. If the domain check box is visible,
    // it writes the same flag again below and so decides it.
    if (isSignedInUserMeetingOn_)
        item->turnOnSignedInUserMeeting(onlySignedInButton_->isHidden() || isOn(onlySignedInButton_.get()));
    if (!specifiedDomainsButton_->isHidden()) {
        item->turnOnSignedInUserMeeting(isOn(specifiedDomainsButton_.get()));
        if (!domainsScrollView_->isHidden())
            item->setRestrictJoinUserDomains(domainsTextView_->string());
    }
    // Visibility counts here: an on state left in a hidden check box stores the watermark as off.
    item->setEnableAudioWatermark(isVisibleAndOn(watermarkButton_.get()));
    fillAudioOptionIntoItem(item.get());
    fillTrackingFieldsIntoItem(item.get());
    if (!autoRecordingButton_->isHidden()) {
        KXUserProfileAdapter* account = profile();
        const bool local = account && account->isEnableLocalRecording();
        const bool cloudAllowed = account && account->isEnableCloudRecording();
        item->setEnableAutoRecordingMtgLevelFirst(local || cloudAllowed);
        bool cloud = false;
        bool onComputer = false;
        if (isOn(autoRecordingButton_.get())) {
            // A hidden matrix means that only one place is permitted, so cloudAllowed alone tells
            // which: false gives recording on the computer. With recording on exactly one of the
            // two flags ends up true, with recording off neither.
            cloud = recordingMatrix_->isHidden() ? cloudAllowed : recordingMatrix_->selectedColumn() == 1;
            onComputer = !cloud;
        }
        item->setEnableCloudRecording(cloud);
        item->setEnableLocalRecording(onComputer);
    }
    if (isAlternateHostShown() && alternateHostController())
        item->setAlternateHosts(alternateHostController()->getInvitedUserInfoFromView());
    item->setEnableMuteOnEntry(isOn(muteUponEntryButton_.get()));
    return item;
}

// --- Saving ----------------------------------------------------------------------------------------

void KLEditPMIMgr::savePMIInfoEditingPM()
{
    // A second press while the core works would send everything twice.
    if (!saveButton_ || !saveButton_->isEnabled() || selectedTabName() == kEditPMITabLoading)
        return;
    closeMenu();
    // Has to come before any request, because the answer handlers ignore what arrives while the
    // loading tab is not selected. It also blocks a second press through the test above.
    switchTabViewName(kEditPMITabLoading);
    editPMIErrorString_.clear();
    // An unchanged ID goes straight to the options. Otherwise they wait for sinkApplyingNewPMID,
    // since they must be stored under the number that was accepted.
    if (getCurrentMeetingNumber() == oldMeetingNumber_) {
        startUpdatingPMIInfo();
        return;
    }
    // True means only that the request was taken; whether the ID was accepted comes later by
    // notification.
    if (!startApplyingNewID()) {
        // Refused at once: nothing was sent, nothing is saved.
        editPMIErrorString_ = localized(kEditPMIApplyIDFailedKey);
        finishSaving();
    }
}

bool KLEditPMIMgr::startApplyingNewID()
{
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    return meetings && meetings->modifyPersonalMeetingID(oldMeetingNumber_, getCurrentMeetingNumber());
}

void KLEditPMIMgr::startUpdatingPMIInfo()
{
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    ns::Ref<KXMeetingItemAdapter> item = updateMeetingItem();
    // The zone sent along is the default one of this computer, and a false answer means that no
    // notification will follow.
    if (!meetings || !item || !meetings->updateMeeting(item.get(), ns::TimeZone::defaultZone().name())) {
        // Nothing will answer a request that was not sent.
        onUpdateMeetingInfoFailed(-1, {});
        return;
    }
    // When the personal ID is used for all meetings, its host video choice also becomes the
    // default for meetings started from the app.
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    if (util && util->shouldAlwaysUsePMI4Meeting())
        KLStartMeetingHelper::setDefaultMeetStartWithVideo(!item->isHostVideoOff());
}

void KLEditPMIMgr::sinkApplyingNewPMID(const ns::Notification& notification)
{
    // The observer takes this notification from any sender, so changes made elsewhere arrive too.
    // The loading tab shows that this page is the one waiting.
    if (selectedTabName() != kEditPMITabLoading)
        return;
    const int32_t code = notification[kParam_PT_Scheduler_Result].toInt32();
    // On success the meeting item key carries the new number, not an object.
    if (code == 0) {
        onApplyMeetingIDSucceeded(notification[kParam_PT_Scheduler_MeetingItem].toInt64());
        return;
    }
    onApplyMeetingIDFailed(code, notification[kParam_PT_Scheduler_ErrorMessage].toString());
}

void KLEditPMIMgr::onApplyMeetingIDSucceeded(int64_t newNumber)
{
    // Set before the options are sent, as they are stored in the meeting found by this number. If
    // that second request fails and the user saves again, the typed number equals this one and
    // only the options are sent. A number of 0 or less leaves the old one in place.
    if (newNumber > 0)
        oldMeetingNumber_ = newNumber;
    startUpdatingPMIInfo();
}

void KLEditPMIMgr::onApplyMeetingIDFailed(int32_t code, const std::string& errorMessage)
{
    // Leaves a text in editPMIErrorString_, and that is what makes finishSaving keep the page
    // open.
    udpateApplyIDFailedStringByResult(code, errorMessage);
    // The ID stays as it was and nothing else is saved under it: the user
    // sees the reason and the form as typed.
    finishSaving();
}

void KLEditPMIMgr::udpateApplyIDFailedStringByResult(int32_t code, const std::string& errorMessage)
{
    std::string message;
    // Codes that lead to the same advice share a text; a code not listed is reported as an invalid
    // ID.
    switch (code) {
    case 1113:
    case 1114:
    case 1115:
        // The hosts the core names in its text; the meeting lets them go.
        message = alternateHostErrorMessage(errorMessage);
        break;
    case 3002:
        message = localized(kEditPMIInProgressKey);
        break;
    case 3015:
    case 3016:
        message = localized(kEditPMITakenKey);
        break;
    case 5003:
        message = localized(kEditPMINetworkKey);
        break;
    default:
        message = localized(kEditPMIInvalidIDKey);
        break;
    }
    // The text about alternate hosts may come back empty. finishSaving takes an empty string for
    // success and would close the page, so the text for an ID already in use fills in.
    editPMIErrorString_ = message.empty() ? localized(kEditPMITakenKey) : message;
}

void KLEditPMIMgr::sinkPMInfoUpdated(const ns::Notification& notification)
{
    // Also drops an answer that comes after the form is back on screen, so it can neither close
    // the page under the user nor flash a stale error.
    if (selectedTabName() != kEditPMITabLoading)
        return;
    const int32_t code = notification[kParam_PT_Scheduler_Result].toInt32();
    if (code == 0) {
        onUpdateMeetingInfoSucceeded();
        return;
    }
    onUpdateMeetingInfoFailed(code, notification[kParam_PT_Scheduler_ErrorMessage].toString());
}

void KLEditPMIMgr::onUpdateMeetingInfoSucceeded()
{
    // The hosts join the input history only now that the save has succeeded, so names the service
    // refused are not offered again.
    if (isAlternateHostShown() && alternateHostController()) {
        const std::vector<std::string> hosts = alternateHostController()->getInvitedUserInfoFromView();
        if (!hosts.empty())
            KLAlternateHostHelper::sharedInstance()->addToInputAlternateHostHistory(hosts);
    }
    finishSaving();
}

void KLEditPMIMgr::finishSaving()
{
    // Both outcomes of a save pass through here, and the error text alone tells them apart: with a
    // text the page stays open and flashes it, without one the page closes.
    if (!editPMIErrorString_.empty()) {
        flashErrorTip(editPMIErrorString_);
        return;
    }
    // Leaves the loading state before closing, which stops its animation and keeps later
    // notifications from being taken for an answer.
    switchTabViewName(kEditPMITabMain);
    close();
}

void KLEditPMIMgr::onUpdateMeetingInfoFailed(int32_t code, const std::string& errorMessage)
{
    // Chooses the text by code. A request that could not be sent comes with -1 and gets the
    // general text with the code in it, and so do 1113 to 1115 when no details came along.
    std::string message;
    if (code == 5003)
        message = localized(kEditPMINetworkKey);
    else if (code >= 1113 && code <= 1115 && !errorMessage.empty())
        message = alternateHostErrorMessage(errorMessage);
    else if (code == 3068)
        message = localized(kEditPMIError3068Key);
    else
        message = ns::str::formatv(localized(kEditPMISaveFailKey), code);
    if (!editPMIErrorString_.empty())
        message += "\n" + editPMIErrorString_;
    flashErrorTip(message);
}

void KLEditPMIMgr::flashErrorTip(const std::string& message)
{
    // The tip belongs to the form's view, so the form has to be the visible tab before anything
    // can flash.
    switchTabViewName(kEditPMITabMain);
    errorTip_->setDisplayTime(kErrorDisplayTime);
    errorTip_->setStringValue(message);
    errorTip_->setToolTip(message);
    // Placed again from the present height of the form, which changes as options open and close.
    errorTip_->setFrame(ns::Rect(0, mainView_->frame().size.height - 40, kPageWidth, 40));
    scrollToBeginning();
    errorTip_->flash();
}

// --- Meeting options -------------------------------------------------------------------------------

void KLEditPMIMgr::setDefaultHostVideoOption(bool on)
{
    auto defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setBool(on, kHostVideoOption);
    defaults->synchronize();
}

void KLEditPMIMgr::setDefaultAttendeeVideoOption(bool on)
{
    auto defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setBool(on, kAttendeeVideoOption);
    defaults->synchronize();
}

void KLEditPMIMgr::clickHostVideoOptionButton()
{
    const bool on = hostMatrix_->selectedColumn() == 0;
    setDefaultHostVideoOption(on);
    // Switching the host's video off takes the participants' video with it and stores both
    // defaults. Switching it on leaves the participants' choice alone.
    if (!on) {
        attendeeMatrix_->selectCellAtRow(0, 1);
        setDefaultAttendeeVideoOption(false);
    }
}

void KLEditPMIMgr::clickAttendeeVideoOptionButton()
{
    setDefaultAttendeeVideoOption(attendeeMatrix_->selectedColumn() == 0);
}

void KLEditPMIMgr::clickEnableJoinBeforeHost()
{
    checkIfPasswordRequiredWhenJBHStateChange();
}

std::string KLEditPMIMgr::adjustAdvanceOptionButtonVoiceOverString() const
{
    return ns::str::formatv("%@, %@", localized("Advanced Options"),
                       localized(advanceUIMode_ ? "LN_expanded_NewIM" : "LN_collapsed_NewIM"));
}

void KLEditPMIMgr::updateAdvancedOption()
{
    advanceOptionsButton_->setAccessibilityLabel(adjustAdvanceOptionButtonVoiceOverString());
    advanceOptionsButton_->setImage(
        KXBundleHelper::getImageByName(advanceUIMode_ ? "NewUI_Schedule_Pop_Up" : "NewUI_Drop_Down"));
}

void KLEditPMIMgr::clickAdvanceOptionsButton()
{
    // Worked out on each click, since either check box may have been shown, hidden or toggled
    // after the last one. If one is on, the sign-in options remain visible when the rest
    // collapses.
    isSignedInUserOrSpecifiedDomainsShowAdvanced_ =
        isVisibleAndOn(onlySignedInButton_.get()) || isVisibleAndOn(specifiedDomainsButton_.get());
    advanceUIMode_ = !advanceUIMode_;
    updateAdvancedOption();
    if (isTrackingFieldBoxVisible()) {
        if (advanceUIMode_)
            showAllTrackingFieldsUI();
        else
            showRequiredTrackingFieldsUI();
    }
    adjustMeetingOptionBoxForRearrangeSubItems();
    if (advanceUIMode_)
        scrollToMeetingOptions();
    // This pass can change the height of the clip view and the position of the box, so the
    // scrolling is repeated after it.
    adjustMainContentView();
    if (advanceUIMode_)
        scrollToMeetingOptions();
}

// Adds up the height the options box needs for what is visible now. Each amount has its
// counterpart in rearrangeMeetingOptionsSubItems; a row counted in only one of them would leave a
// gap or push options out of the box.
double KLEditPMIMgr::requiredMeetingBoxHeight() const
{
    const auto rows = [](std::initializer_list<const ns::View*> views, double each) {
        double sum = 0;
        for (const ns::View* view : views)
            sum += view->isHidden() ? 0 : each;
        return sum;
    };
    // Stands for the line of the Advanced Options button; the 8 added at the end is the margin
    // below. Three visible options of 25 and nothing else make 16 + 75 + 8 = 99.
    double height = 16;
    if (advanceUIMode_) {
        height += rows({joinBeforeHostButton_.get(), muteUponEntryButton_.get(), hostInChinaButton_.get(),
                        onlySignedInButton_.get(), specifiedDomainsButton_.get(), watermarkButton_.get()},
                       kOptionRow);
        // The domain list is 24 high and gets 6 of space.
        height += rows({domainsScrollView_.get()}, 30);
        height += rows({autoRecordingButton_.get(), recordingMatrix_.get(), alternateHostLabel_.get()}, kOptionRow);
        if (isAlternateHostShown())
            height += alternateHostScrollView_->frame().size.height + 6;
    } else if (isSignedInUserOrSpecifiedDomainsShowAdvanced_) {
        height += rows({onlySignedInButton_.get(), specifiedDomainsButton_.get()}, kOptionRow);
        height += rows({domainsScrollView_.get()}, 30);
    }
    if (isTrackingFieldBoxVisible())
        height += trackingFieldBox_->frame().size.height;
    return height + 8;
}

void KLEditPMIMgr::rearrangeMeetingOptionsSubItemsResponder()
{
    // Collapsed options leave the view tree, and so the key-view loop.
    const auto keep = [this](const ns::Ref<ns::View>& option, bool inBox) {
        if (inBox && !option->superview())
            meetingOptionsBox_->addSubview(option);
        else if (!inBox && option->superview())
            option->removeFromSuperview();
    };
    for (const ns::Ref<ns::View>& option : {ns::Ref<ns::View>(joinBeforeHostButton_), ns::Ref<ns::View>(muteUponEntryButton_),
                                           ns::Ref<ns::View>(hostInChinaButton_), ns::Ref<ns::View>(watermarkButton_),
                                           ns::Ref<ns::View>(autoRecordingButton_), ns::Ref<ns::View>(recordingMatrix_),
                                           ns::Ref<ns::View>(alternateHostLabel_), ns::Ref<ns::View>(alternateHostScrollView_)})
        keep(option, advanceUIMode_);
    // These three also stay in the box while it is collapsed if a sign-in option was on at the
    // last check, so a restriction in force remains visible.
    for (const ns::Ref<ns::View>& option : {ns::Ref<ns::View>(onlySignedInButton_), ns::Ref<ns::View>(specifiedDomainsButton_),
                                           ns::Ref<ns::View>(domainsScrollView_)})
        keep(option, advanceUIMode_ || isSignedInUserOrSpecifiedDomainsShowAdvanced_);
}

void KLEditPMIMgr::rearrangeMeetingOptionsSubItems()
{
    rearrangeMeetingOptionsSubItemsResponder();
    // The y axis points up, so each visible option lowers the cursor by its step and hidden ones
    // are passed over. In a box 99 high the button sits at 83 and three options land at 58, 33 and
    // 8, which leaves the bottom margin of 8.
    double cursor = advanceOptionsButton_->frame().origin.y;
    const auto place = [&cursor](ns::View* option, double step, double x) {
        if (option->isHidden())
            return;
        cursor -= step;
        option->setFrameOrigin({x, cursor});
    };
    if (advanceUIMode_) {
        for (ns::View* option : std::initializer_list<ns::View*>{joinBeforeHostButton_.get(), muteUponEntryButton_.get(),
                                                                 hostInChinaButton_.get(), onlySignedInButton_.get(),
                                                                 specifiedDomainsButton_.get()})
            place(option, kOptionRow, option->frame().origin.x);
        place(domainsScrollView_.get(), 30, domainsScrollView_->frame().origin.x);
        place(watermarkButton_.get(), kOptionRow, hostInChinaButton_->frame().origin.x);
        if (!autoRecordingButton_->isHidden()) {
            place(autoRecordingButton_.get(), kOptionRow, autoRecordingButton_->frame().origin.x);
            const ns::Point box = autoRecordingButton_->frame().origin;
            // Placed below its check box even while hidden, so it is in position when it shows;
            // the cursor moves down only if it is visible.
            recordingMatrix_->setFrameOrigin({box.x + 20, box.y - kOptionRow});
            if (!recordingMatrix_->isHidden())
                cursor = recordingMatrix_->frame().origin.y;
        }
        place(alternateHostLabel_.get(), kOptionRow, alternateHostLabel_->frame().origin.x);
        place(alternateHostScrollView_.get(), alternateHostScrollView_->frame().size.height + 6,
              alternateHostScrollView_->frame().origin.x);
    } else if (isSignedInUserOrSpecifiedDomainsShowAdvanced_) {
        place(onlySignedInButton_.get(), kOptionRow, onlySignedInButton_->frame().origin.x);
        place(specifiedDomainsButton_.get(), kOptionRow, specifiedDomainsButton_->frame().origin.x);
        place(domainsScrollView_.get(), 30, domainsScrollView_->frame().origin.x);
    } else {
        for (ns::View* parked : std::initializer_list<ns::View*>{onlySignedInButton_.get(),
                                                                 specifiedDomainsButton_.get(), domainsScrollView_.get()})
            parked->setFrameOrigin({parked->frame().origin.x, -200});
    }
    // The tracking fields come below whatever was placed above, whether the options are expanded
    // or collapsed.
    if (isTrackingFieldBoxVisible())
        place(trackingFieldBox_.get(), trackingFieldBox_->frame().size.height, trackingFieldBox_->frame().origin.x);
}

void KLEditPMIMgr::adjustMeetingOptionBoxForRearrangeSubItems()
{
    const double height = requiredMeetingBoxHeight();
    ns::Rect box = meetingOptionsBox_->frame();
    const double top = ns::maxY(box);
    // Sets the box's top in its parent against the button's y inside the box. The two agree
    // because stackBoxes puts this last box at y 0. A box 36 high with the button at 20 gives 16,
    // and at a new height of 99 the button moves to 83.
    const double buttonFromTop = top - advanceOptionsButton_->frame().origin.y;
    box.size.height = height;
    box.origin.y = top - height;
    meetingOptionsBox_->setFrame(box);
    advanceOptionsButton_->setFrameOrigin({advanceOptionsButton_->frame().origin.x, height - buttonFromTop});
    rearrangeMeetingOptionsSubItems();
    // The new height shifts the boxes above this one, so the whole form is stacked again.
    adjustMainContentView();
}

void KLEditPMIMgr::checkIfButtonLocked()
{
    // Enables the controls first, so a lock from an earlier pass does not linger, and the locks in
    // force then disable theirs again. The password check box is not in the list because
    // applyPasswordRulesOfAccount looks after it.
    for (ns::Control* control : std::initializer_list<ns::Control*>{
             hostMatrix_.get(), attendeeMatrix_.get(), joinBeforeHostButton_.get(), muteUponEntryButton_.get(),
             onlySignedInButton_.get(), specifiedDomainsButton_.get(), watermarkButton_.get(),
             autoRecordingButton_.get(), recordingMatrix_.get(), telephonyButton_.get(), voipButton_.get(),
             bothButton_.get(), thirdPartyButton_.get()})
        control->setEnabled(true);
    KXUserProfileAdapter* account = profile();
    if (!account)
        return;
    if (account->isLockAudioType())
        applyAudioTypeLock();
    // A locked choice takes the account's value and not the meeting's, so the disabled control
    // shows what the next save will store.
    if (account->isLockHostVideo()) {
        hostMatrix_->selectCellAtRow(0, account->alwaysTurnOnHostVideoByDefault() ? 0 : 1);
        hostMatrix_->setEnabled(false);
    }
    if (account->isLockParticipants()) {
        attendeeMatrix_->selectCellAtRow(0, account->alwaysTurnOnAttendeeVideoByDefault() ? 0 : 1);
        attendeeMatrix_->setEnabled(false);
    }
    if (account->isLockJoinBeforeHost()) {
        joinBeforeHostButton_->setState(account->alwaysEnableJoinBeforeHostByDefault() ? 1 : 0);
        // Reads the join before host state just set, and may tick the password box because of it.
        // It has to run here, as setting a state in code does not go through the click handler.
        checkIfPasswordRequiredWhenJBHStateChange();
        joinBeforeHostButton_->setEnabled(false);
    }
    if (account->isLockMuteUponEntry()) {
        muteUponEntryButton_->setState(account->isDefaultEnableMuteUponEntry() ? 1 : 0);
        muteUponEntryButton_->setEnabled(false);
    }
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    if (account->isLockOnlySignedinUserCanJoin()) {
        const bool on = app && app->isSignedInUserMeetingOn();
        onlySignedInButton_->setEnabled(false);
        onlySignedInButton_->setState(on ? 1 : 0);
        // The domain check box follows the sign-in lock only when sign-in is on and the box is
        // offered.
        if (on && !specifiedDomainsButton_->isHidden()) {
            specifiedDomainsButton_->setState(1);
            specifiedDomainsButton_->setEnabled(false);
            domainsScrollView_->setHidden(false);
        }
        updateAudioWaterMark();
    }
    domainsTextView_->setEditable(true);
    // Comes after the sign-in lock and replaces what that set for the domain check box and its
    // list. The list then holds the account's domains and is read-only; without this lock it was
    // made editable just above.
    if (account->isLockSignedinDomains()) {
        const bool on = app && app->isSpecifiedDomainsMeetingOn();
        specifiedDomainsButton_->setEnabled(false);
        specifiedDomainsButton_->setState(on ? 1 : 0);
        domainsScrollView_->setHidden(!on);
        domainsTextView_->setString(account->getRestrictJoinUserDomains());
        domainsTextView_->setEditable(false);
        updateAudioWaterMark();
    }
    if (account->isLockAudioWatermark()) {
        // Ticked even when the option is hidden, which does no harm since updateMeetingItem counts
        // it only while it is visible.
        watermarkButton_->setState(1);
        watermarkButton_->setEnabled(false);
    }
    if (account->isLockAutomaticRecording()) {
        // Puts the account's recording defaults back over the choice loaded from the meeting,
        // before both controls are disabled.
        initAutoRecordingOption();
        autoRecordingButton_->setEnabled(false);
        recordingMatrix_->setEnabled(false);
    }
}
