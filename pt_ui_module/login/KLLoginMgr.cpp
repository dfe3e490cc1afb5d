// The sign-in window: its pages, controls, input checks, messages, closing
// and clean-up. The sign-in flows are in KLLoginMgrFlows.cpp.
#include "login/KLLoginMgr.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXSettingHelperAdapter.h"
#include "frame/KLPTUIApi.h"
#include "frame/KXLoader.h"
#include "frame/PTModuleTrace.h"
#include "login/KLLoginMutilLineTextField.h"
#include "login/KLSSOWebLoginMgr.h"
#include "login/KLLoignAccessibilityTextFieldCell.h"
#include "login/KLThirdPartLoginButton.h"
#include "main_window/KLPTAlertMgr.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KLSecureTextField.h"
#include "KCommonUI/KLSecureTextFieldCell.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLTextFieldCell.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Box.h"
#include "ns/Button.h"
#include "ns/ButtonCell.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/LayoutConstraint.h"
#include "ns/Matrix.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ProgressIndicator.h"
#include "ns/SecureTextField.h"
#include "ns/String.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/UserDefaults.h"

namespace {

// The window and its pages share one size, so the tab view fills the window. The frames in the
// build methods below are laid out in these 400 x 600 points, with y counted from the bottom.
const ns::Rect kLoginWindowFrame{0, 0, 400, 600};
const ns::Rect kLoginPageFrame{0, 0, 400, 600};
// Error-line room above the remember-me box and the "Sign In" button.
constexpr double kRememberTopReset = 12;
constexpr double kLoginTopReset = 2;
// Both gaps grow by 10 while the error line shows. The button's gap is measured from the
// remember-me box, so the box moves by 10 but the button by 20.
constexpr double kRememberTopShown = 22;
constexpr double kLoginTopShown = 12;
// Vertical offsets of the method buttons.
constexpr double kMethodOffsetSingle = -26;
constexpr double kMethodOffsetUpper = -50;
constexpr double kMethodOffsetLower = 10;
// The three defaults lie 46 apart, which leaves 10 points between buttons 36 high. The two-button
// offsets above are 60 apart and leave 24.
constexpr double kSSOOffsetDefault = -56;
constexpr double kGoogleOffsetDefault = -10;
constexpr double kFacebookOffsetDefault = 36;
constexpr double kMethodButtonWidth = 220;
constexpr double kMethodButtonHeight = 36;
// Accessibility frames of the login page's cells: a square per tag, down
// the window's left edge.
constexpr double kAccessibilitySide = 40;
constexpr double kAccessibilityLeft = 10;
constexpr double kAccessibilityTop = 85;
constexpr double kAccessibilityStep = 45;
// Tags of the login page's controls, in reading order.
constexpr long kTagTitle = 0;
// A tag is also a row number: accessibilityFrameForControl multiplies it by kAccessibilityStep.
// Renumbering a control therefore moves the frame reported for it to assistive software.
constexpr long kTagEmail = 1;
constexpr long kTagPassword = 2;
constexpr long kTagErrorLine = 3;
constexpr long kTagRememberMe = 4;
constexpr long kTagLogin = 5;
constexpr long kTagSignUp = 6;
constexpr long kTagOr = 7;
// buildLoginPage counts up from here and hands out 8, 9 and 10, so kTagBack is the next free
// number. Another method button would need kTagBack to move.
constexpr long kTagFirstMethod = 8;  // single sign-on, Google, Facebook
constexpr long kTagBack = 11;
// Kits after this version need the spinner stopped before it starts again.
constexpr double kKitRestartsSpinner = 1343;
// Room between the forgot-password link and the password field's text.
constexpr double kForgotButtonGap = 3;
constexpr double kForgotButtonInset = 8;
// Page kinds of the core's web pages.
constexpr int32_t kWebPageSignUp = 6;
constexpr int32_t kWebPageForgotPassword = 7;

ns::Ref<ns::Color> loginRGB(double r, double g, double b)
{
    return ns::Color::srgb(r, g, b);
}

std::string loginLoc(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

// Shared by the join, sign-in, continue and retry buttons. The disabled colour matters because
// updateJoinMeetingButton and updateLoginButtonStatus switch their buttons on and off.
void applyPrimaryStyle(KLButton* button)
{
    if (!button)
        return;
    button->setBordered(false);
    button->setNormalBackgroundColor(loginRGB(0.051, 0.439, 0.922));
    button->setBackgroundColor(loginRGB(0.051, 0.439, 0.922));
    button->setTitleColor(ns::Color::white(1));
    button->setDisableBackgroundColor(loginRGB(0.890, 0.890, 0.929));
    button->setHoverBackgroundColor(loginRGB(0.15, 0.51, 0.95));
    button->setPressBackgoundColor(loginRGB(0.05, 0.39, 0.81));
    button->setCornerRadius(12);
}

void applyBackStyle(KLButton* button)
{
    if (!button)
        return;
    button->setBordered(false);
    button->setImage(ns::Image::named("NewUI_login_back_arrow"));
    button->setImagePosition(ns::CellImagePosition::ImageLeft);
    button->setNormalBackgroundColor(ns::Color::white(1));
    button->setBackgroundColor(ns::Color::white(1));
    button->setTitleColor(loginRGB(0.447, 0.447, 0.529));
    button->setPressBackgoundColor(loginRGB(0.973, 0.973, 0.973));
}

// Gives the button a cell that asks the manager for its accessibility
// frame. Called first: the cell keeps the title, type and action.
void giveAccessibleCell(ns::Button* button, KLLoginMgr* owner)
{
    // The bordered state is carried over by hand from the button before its cell is replaced. The
    // delegate set here is taken away again in cleanUp, so a control given such a cell must also
    // be in the list there.
    auto cell = ns::make<KLAccessibilityButtonCell>();
    cell->setBordered(button->isBordered());
    cell->setDelegate(owner);
    button->setCell(cell);
}

// Builds a button whose action is a function taking the manager, so callers can pass a plain
// lambda without capturing anything. The new cell, when asked for, goes in before the identifier
// and the action handler are set.
ns::Ref<KLButton> makeLoginButton(ns::View* parent, ns::Rect frame, const char* identifier,
                                  std::function<void(KLLoginMgr*)> action, KLLoginMgr* owner, bool accessible = false)
{
    auto button = ns::make<KLButton>(frame);
    if (accessible)
        giveAccessibleCell(button.get(), owner);
    button->setIdentifier(identifier);
    // The manager holds the button and the button holds the handler, so a strong reference here
    // would keep all three alive in a circle. With a weak one, a click after the manager is gone
    // does nothing.
    ns::Weak<KLLoginMgr> weak = std::static_pointer_cast<KLLoginMgr>(owner->self());
    button->setActionHandler([weak, action](ns::Object*) {
        if (auto self = weak.lock())
            action(self.get());
    });
    parent->addSubview(button);
    return button;
}

ns::Ref<ns::TextField> makeLabel(ns::View* parent, ns::Rect frame, const char* identifier)
{
    auto label = ns::TextField::labelWithString("");
    label->setFrame(frame);
    label->setIdentifier(identifier);
    parent->addSubview(label);
    return label;
}

// A label whose cell asks the manager for its accessibility frame.
ns::Ref<ns::TextField> makeAccessibleLabel(ns::View* parent, ns::Rect frame, const char* identifier, KLLoginMgr* owner)
{
    auto label = ns::make<ns::TextField>(frame);
    auto cell = ns::make<KLLoignAccessibilityTextFieldCell>();
    cell->setDelegate(owner);
    // The cell is replaced before the label settings below, so that they land on the new cell and
    // not on the one being dropped.
    label->setCell(cell);
    label->setEditable(false);
    label->setSelectable(false);
    label->setBezeled(false);
    label->setBordered(false);
    label->setDrawsBackground(false);
    cell->setScrollable(false);
    cell->setTextColor(ns::Color::labelColor());
    cell->setLineBreakMode(ns::LineBreakMode::Clipping);
    label->setIdentifier(identifier);
    parent->addSubview(label);
    return label;
}

// Makes first.a equal second.b plus the constant. Callers swap the two views to keep the constant
// positive: the back button's bottom pin names the page first, so 20 means the page ends 20 points
// after the button.
ns::Ref<ns::LayoutConstraint> pin(ns::View* first, ns::LayoutAttribute a, ns::View* second, ns::LayoutAttribute b,
                                  double constant)
{
    return ns::LayoutConstraint::constraintWithItem(first, a, ns::LayoutRelation::Equal, second, b, 1.0, constant);
}

} // namespace

KLLoginMgr::KLLoginMgr()
{
    pttrace::record("new KLLoginMgr");
}

KLLoginMgr::~KLLoginMgr()
{
    // Drops a pending switchToLoadingTabAction first. cleanUp then detaches the delegates before
    // the window is closed, and returns at once if it has already run for this window.
    ns::cancelPerforms(this);
    cleanUp();
    close();
    pttrace::record("delete KLLoginMgr");
}

// --- Building the window -------------------------------------------------------------

void KLLoginMgr::manualLoadWindow()
{
    auto created = ns::make<ns::Window>(kLoginWindowFrame, ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    created->setClassName(kWindowClassName);
    // The manager keeps its own reference to the window, so closing must not release it as well.
    created->setReleasedWhenClosed(false);
    tabView_ = ns::make<ns::TabView>(kLoginPageFrame);
    // Without visible tabs the user can't change pages; the page changes when selectPage is called
    // with one of the identifiers below.
    tabView_->setTabViewType(ns::TabViewType::NoTabsNoBorder);
    tabView_->setIdentifier("tabView");
    // Pairs each page identifier with the method that fills it. Pages are later selected by
    // identifier, so their order here has no effect on which one is shown, but an identifier
    // missing from this table can't be selected.
    const std::pair<const char*, void (KLLoginMgr::*)(ns::View*)> pages[] = {
        {kPreLoginPage, &KLLoginMgr::buildPreLoginPage},
        {kSignInPage, &KLLoginMgr::buildLoginPage},
        {kLoadingPage, &KLLoginMgr::buildLoadingPage},
        {kSSOPage, &KLLoginMgr::buildSSOPage},
        {kErrorPage, &KLLoginMgr::buildErrorPage},
    };
    for (const auto& [identifier, build] : pages) {
        auto item = ns::make<ns::TabViewItem>(ns::Value(identifier));
        auto page = ns::make<ns::View>(kLoginPageFrame);
        page->setIdentifier(identifier);
        if (build)
            (this->*build)(page.get());
        item->setView(page);
        tabView_->addTabViewItem(item);
    }
    created->contentView()->addSubview(tabView_);
    // Handed over after the pages are filled. windowDidLoad uses controls such as logoImage_
    // without a null check, so they must exist by the time it runs.
    setWindow(created);
}

// Creates the controls with their places and actions but no texts or colours; initLocalStrings and
// initLooks add those from windowDidLoad. The other page builders split the work in the same way.
void KLLoginMgr::buildPreLoginPage(ns::View* page)
{
    logoImage_ = ns::make<ns::ImageView>(ns::Rect(150, 400, 100, 100));
    logoImage_->setIdentifier("logoImage");
    page->addSubview(logoImage_);
    joinMeetingButton_ = makeLoginButton(page, {80, 250, 240, 40}, "joinMeetingButton",
                                         [](KLLoginMgr* m) { m->onJoinMeetingButton(); }, this);
    hostMeetingButton_ = makeLoginButton(page, {80, 200, 240, 40}, "hostMeetingButton",
                                         [](KLLoginMgr* m) { m->onHostMeetingButtonClick(); }, this);
    loginVersionField_ = makeLabel(page, {80, 20, 240, 16}, "loginVersionField");
}

// Most controls keep the frames given here. Those that move later, namely the remember-me box, the
// sign-in button and the method buttons, are placed by constraints, and the ones whose constants
// change are kept in members.
void KLLoginMgr::buildLoginPage(ns::View* page)
{
    loginTitleField_ = makeAccessibleLabel(page, {40, 540, 320, 24}, "loginTitleField", this);
    loginTitleField_->setTag(kTagTitle);
    // Groups the e-mail controls under one view, so hideEmailView can hide them all with a single
    // call.
    signInWithEmailView_ = ns::make<ns::View>(ns::Rect(40, 250, 320, 280));
    signInWithEmailView_->setIdentifier("signInWithEmailView");
    page->addSubview(signInWithEmailView_);
    ns::View* email = signInWithEmailView_.get();

    loginUserNameField_ = KLTextField::createActiveBuleInputTextField(ns::Rect(0, 230, 320, 32));
    loginUserNameField_->setIdentifier("loginUserNameField");
    loginUserNameField_->setTag(kTagEmail);
    if (KLTextFieldCell* cell = loginUserNameField_->klCell())
        cell->setDelegate(this);
    email->addSubview(loginUserNameField_);
    loginPasswordField_ = KLSecureTextField::createActiveBuleInputTextField(ns::Rect(0, 185, 320, 32));
    if (KLSecureTextFieldCell* cell = loginPasswordField_->klCell())
        cell->setDelegate(this);
    loginPasswordField_->setIdentifier("loginPasswordField");
    loginPasswordField_->setTag(kTagPassword);
    email->addSubview(loginPasswordField_);
    // Added after the password field so that it lies on top of it. The x and width given here are
    // provisional: initLooks replaces them once the title and font are known.
    forgotPassWordButton_ = makeLoginButton(email, {250, 191, 66, 20}, "forgotPassWordButton",
                                            [](KLLoginMgr* m) { m->onForgetPasswordButton(); }, this);
    auto errorLineCell = ns::make<KLLoignAccessibilityTextFieldCell>();
    errorLineCell->setDelegate(this);
    loginErrorMessage_ = ns::make<KLLoginMutilLineTextField>(ns::Rect(0, 150, 320, 30), errorLineCell);
    loginErrorMessage_->setIdentifier("loginErrorMessage");
    loginErrorMessage_->setTag(kTagErrorLine);
    email->addSubview(loginErrorMessage_);

    loginRememberMeField_ = ns::make<ns::Button>(ns::Rect(0, 120, 200, 18));
    giveAccessibleCell(loginRememberMeField_.get(), this);
    loginRememberMeField_->setButtonType(ns::ButtonType::Switch);
    loginRememberMeField_->setIdentifier("loginRememberMeField");
    loginRememberMeField_->setTag(kTagRememberMe);
    // Without this the frame would be turned into constraints of its own, which would conflict
    // with the pins below and keep the box from moving.
    loginRememberMeField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    email->addSubview(loginRememberMeField_);
    loginButton_ =
        makeLoginButton(email, {0, 60, 320, 40}, "loginButton", [](KLLoginMgr* m) { m->onLogin(); }, this, true);
    loginButton_->setTag(kTagLogin);
    loginButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Kept in a member, like loginTop_, because setLoginErrorVisible changes its constant to open
    // and close the room for the error line.
    rememberTop_ = pin(loginRememberMeField_.get(), ns::LayoutAttribute::Top, loginPasswordField_.get(),
                       ns::LayoutAttribute::Bottom, kRememberTopReset);
    loginTop_ = pin(loginButton_.get(), ns::LayoutAttribute::Top, loginRememberMeField_.get(),
                    ns::LayoutAttribute::Bottom, kLoginTopReset);
    // The box is pinned by its top and leading edge only, so its width follows its title. The
    // sign-in button is stretched between both edges of the e-mail view.
    email->addConstraints({rememberTop_, loginTop_,
                           pin(loginRememberMeField_.get(), ns::LayoutAttribute::Leading, email,
                               ns::LayoutAttribute::Leading, 0),
                           pin(loginButton_.get(), ns::LayoutAttribute::Leading, email, ns::LayoutAttribute::Leading, 0),
                           pin(loginButton_.get(), ns::LayoutAttribute::Trailing, email, ns::LayoutAttribute::Trailing,
                               0)});
    loginSignUpButton_ = makeLoginButton(email, {0, 10, 320, 24}, "loginSignUpButton",
                                         [](KLLoginMgr* m) { m->onSignUpButton(); }, this, true);
    loginSignUpButton_->setTag(kTagSignUp);

    loginRightOr_ = makeAccessibleLabel(page, {190, 200, 20, 16}, "loginRightOr", this);
    loginRightOr_->setTag(kTagOr);
    topVerticalLine_ = ns::make<ns::Box>(ns::Rect(199, 220, 1, 20));
    topVerticalLine_->setBoxType(ns::BoxType::Separator);
    page->addSubview(topVerticalLine_);
    bottomVerticalLine_ = ns::make<ns::Box>(ns::Rect(199, 176, 1, 20));
    bottomVerticalLine_->setBoxType(ns::BoxType::Separator);
    page->addSubview(bottomVerticalLine_);

    methodsView_ = ns::make<ns::View>(ns::Rect(40, 60, 320, 180));
    methodsView_->setIdentifier("methodsView");
    page->addSubview(methodsView_);
    // Each row holds the addresses of the members to fill, so the loop can create button and
    // constraint and store them in one pass. The row order sets the tags.
    const std::tuple<ns::Ref<KLThirdPartLoginButton>*, ns::Ref<ns::LayoutConstraint>*, const char*, double,
                     void (KLLoginMgr::*)()>
        methods[] = {
            {&loginSSOButton_, &ssoCenterY_, "loginSSOButton", kSSOOffsetDefault, &KLLoginMgr::onLoginSSOButton},
            {&loginGoogleButton_, &googleCenterY_, "loginGoogleButton", kGoogleOffsetDefault,
             &KLLoginMgr::onLoginGoogleButton},
            {&loginFacebookButton_, &facebookCenterY_, "loginFacebookButton", kFacebookOffsetDefault,
             &KLLoginMgr::onLognFBButtonClick},
        };
    long tag = kTagFirstMethod;
    for (const auto& [button, centerY, identifier, offset, action] : methods) {
        *button = ns::make<KLThirdPartLoginButton>(ns::Rect(50, 0, kMethodButtonWidth, kMethodButtonHeight));
        giveAccessibleCell(button->get(), this);
        (*button)->setIdentifier(identifier);
        (*button)->setTag(tag++);
        (*button)->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The handler copies the member pointer under a new name, act, because C++17 does not let
        // a lambda capture a structured binding such as action directly.
        ns::Weak<KLLoginMgr> weak = std::static_pointer_cast<KLLoginMgr>(self());
        (*button)->setActionHandler([weak, act = action](ns::Object*) {
            if (auto strong = weak.lock())
                ((*strong).*act)();
        });
        methodsView_->addSubview(*button);
        // Centred offsets grow downwards in the page's (unflipped) terms.
        *centerY = pin(methodsView_.get(), ns::LayoutAttribute::CenterY, button->get(), ns::LayoutAttribute::CenterY,
                       offset);
    }
    // Size and horizontal place are the same for the three buttons, so they are set in one loop;
    // the vertical pins differ and are added after it.
    for (KLThirdPartLoginButton* button : {loginSSOButton_.get(), loginGoogleButton_.get(), loginFacebookButton_.get()}) {
        methodsView_->addConstraints(
            {pin(button, ns::LayoutAttribute::CenterX, methodsView_.get(), ns::LayoutAttribute::CenterX, 0),
             ns::LayoutConstraint::constraintWithItem(button, ns::LayoutAttribute::Width, ns::LayoutRelation::Equal,
                                                      nullptr, ns::LayoutAttribute::NotAnAttribute, 1.0,
                                                      kMethodButtonWidth),
             ns::LayoutConstraint::constraintWithItem(button, ns::LayoutAttribute::Height, ns::LayoutRelation::Equal,
                                                      nullptr, ns::LayoutAttribute::NotAnAttribute, 1.0,
                                                      kMethodButtonHeight)});
    }
    // Added once the buttons are all inside methodsView_, as a constraint may only name the view
    // it is added to or views below it. The same three objects are reused by
    // relayoutSpecialLoginButtons and hideEmailView.
    methodsView_->addConstraints({ssoCenterY_, googleCenterY_, facebookCenterY_});

    backButton_ =
        makeLoginButton(page, {20, 20, 80, 24}, "backButton", [](KLLoginMgr* m) { m->onBackButton(); }, this, true);
    backButton_->setTag(kTagBack);
    backButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Both pins are kept in members because hideEmailView hands them to the page again after it
    // has rebuilt the method constraints.
    backButtonLeading_ = pin(backButton_.get(), ns::LayoutAttribute::Leading, page, ns::LayoutAttribute::Leading, 20);
    backButtonBottom_ = pin(page, ns::LayoutAttribute::Bottom, backButton_.get(), ns::LayoutAttribute::Bottom, 20);
    page->addConstraints({backButtonLeading_, backButtonBottom_});
}

void KLLoginMgr::buildLoadingPage(ns::View* page)
{
    labelStatus_ = makeLabel(page, {100, 300, 200, 20}, "labelStatus");
    progressBar_ = ns::make<ns::ProgressIndicator>(ns::Rect(184, 250, 32, 32));
    progressBar_->setIdentifier("progressBar");
    progressBar_->setStyle(ns::ProgressIndicatorStyle::Spinning);
    page->addSubview(progressBar_);
}

// showErrorMessage and showUpdateErrorMessage share this page. They set the text and also the
// retry button's title and visibility, so neither may rely on how the other left it.
void KLLoginMgr::buildErrorPage(ns::View* page)
{
    errorLabel_ = ns::make<KLLoginMutilLineTextField>(ns::Rect(40, 320, 320, 80));
    errorLabel_->setIdentifier("errorLabel");
    page->addSubview(errorLabel_);
    errorCancelButton_ = makeLoginButton(page, {40, 240, 150, 40}, "errorCancelButton",
                                         [](KLLoginMgr* m) { m->onErrorCancelButton(); }, this);
    errorRetryButton_ = makeLoginButton(page, {210, 240, 150, 40}, "errorRetryButton",
                                        [](KLLoginMgr* m) { m->onErrorRetryButton(); }, this);
}

// The address field and the e-mail field have the same frame, 40, 440, 320 x 36. inputEmailMode_
// decides which of the two initSSOitems fills and is then passed on to updateUIItemsWithUIMode.
void KLLoginMgr::buildSSOPage(ns::View* page)
{
    labelSSO_ = makeLabel(page, {40, 520, 320, 24}, "labelSSO");
    ssoURL_ = ns::make<KLTextField>(ns::Rect(40, 440, 320, 36));
    ssoURL_->setIdentifier("ssoURL");
    page->addSubview(ssoURL_);
    // Lies over the right end of the address field: it ends at 250 + 106 = 356, 4 points before
    // the field's edge at 360. initSSOitems sets a padding on the field to go with the button's
    // label.
    moreDomainButton_ = makeLoginButton(page, {250, 444, 106, 28}, "moreDomainButton",
                                        [](KLLoginMgr* m) { m->onMoreDomainButtonClicked(); }, this);
    ssoEmail_ = ns::make<KLTextField>(ns::Rect(40, 440, 320, 36));
    ssoEmail_->setIdentifier("ssoEmail");
    page->addSubview(ssoEmail_);
    auto productCell = ns::make<ns::ButtonCell>("");
    productCell->setButtonType(ns::ButtonType::Radio);
    // The tags, not the positions, are how initSSOitems finds the two cells again to title and
    // select them.
    productCell->setTag(kProductDomainTag);
    auto govCell = ns::make<ns::ButtonCell>("");
    govCell->setButtonType(ns::ButtonType::Radio);
    govCell->setTag(kGovDomainTag);
    // One row with two columns; radio mode keeps a single cell selected at a time.
    domianSelectMatrix_ = ns::make<ns::Matrix>(ns::Rect(40, 400, 320, 24), ns::MatrixMode::Radio, nullptr, 1, 2);
    domianSelectMatrix_->setIdentifier("domainSelectMatrix");
    domianSelectMatrix_->putCell(productCell, 0, 0);
    domianSelectMatrix_->putCell(govCell, 0, 1);
    ns::Weak<KLLoginMgr> weak = std::static_pointer_cast<KLLoginMgr>(self());
    domianSelectMatrix_->setActionHandler([weak](ns::Object*) {
        if (auto self = weak.lock())
            self->onDomainMatrixClicked();
    });
    page->addSubview(domianSelectMatrix_);
    buttonDontKnowDomain_ = ns::Button::buttonWithTitle("", [weak](ns::Object*) {
        if (auto self = weak.lock())
            self->onClickDontKnowDomainLink();
    });
    buttonDontKnowDomain_->setIdentifier("buttonDontKnowDomain");
    buttonDontKnowDomain_->setBordered(false);
    buttonDontKnowDomain_->setFrame(ns::Rect(40, 370, 320, 20));
    page->addSubview(buttonDontKnowDomain_);
    // The error line sits between the e-mail field and the radio cells,
    // which move down to make room for it (_matrixTop); the link follows them.
    labelErrorMessage_ = makeLabel(page, {40, 420, 320, 16}, "labelErrorMessage");
    // Both views are placed by the constraints below, so the frames they were created with must
    // not turn into constraints as well.
    for (ns::View* view : std::initializer_list<ns::View*>{domianSelectMatrix_.get(), buttonDontKnowDomain_.get()})
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    // A constraint without a second view fixes the attribute to the constant alone, here a width
    // or a height.
    auto fixed = [](ns::View* view, ns::LayoutAttribute attribute, double value) {
        return ns::LayoutConstraint::constraintWithItem(view, attribute, ns::LayoutRelation::Equal, nullptr,
                                                        ns::LayoutAttribute::NotAnAttribute, 1.0, value);
    };
    // Measured from the bottom of the e-mail field, which keeps its frame. Since the link below is
    // pinned to the matrix, changing this one constant moves both.
    matrixTop_ = pin(domianSelectMatrix_.get(), ns::LayoutAttribute::Top, ssoEmail_.get(), ns::LayoutAttribute::Bottom,
                     kMatrixTopSpacing);
    page->addConstraints(
        {matrixTop_,
         pin(domianSelectMatrix_.get(), ns::LayoutAttribute::Leading, page, ns::LayoutAttribute::Leading, 40),
         fixed(domianSelectMatrix_.get(), ns::LayoutAttribute::Width, 320),
         fixed(domianSelectMatrix_.get(), ns::LayoutAttribute::Height, 24),
         pin(buttonDontKnowDomain_.get(), ns::LayoutAttribute::Top, domianSelectMatrix_.get(), ns::LayoutAttribute::Bottom,
             10),
         pin(buttonDontKnowDomain_.get(), ns::LayoutAttribute::Leading, page, ns::LayoutAttribute::Leading, 40),
         fixed(buttonDontKnowDomain_.get(), ns::LayoutAttribute::Width, 320),
         fixed(buttonDontKnowDomain_.get(), ns::LayoutAttribute::Height, 20)});
    buttonContinue_ = makeLoginButton(page, {40, 290, 320, 40}, "buttonContinue",
                                      [](KLLoginMgr* m) { m->onContinue(); }, this);
    openDefaultBrowserButton_ = ns::Button::checkboxWithTitle("");
    openDefaultBrowserButton_->setIdentifier("openDefaultBrowserButton");
    openDefaultBrowserButton_->setFrame(ns::Rect(40, 256, 320, 20));
    page->addSubview(openDefaultBrowserButton_);
    buttonBack_ = makeLoginButton(page, {20, 20, 100, 32}, "buttonBack", [](KLLoginMgr* m) { m->onSSOBackAction(); },
                                  this);
}

void KLLoginMgr::initSSOitems()
{
    // The address field stands for the whole page: buildSSOPage creates the controls together, so
    // the rest are used without further checks.
    if (!ssoURL_)
        return;
    // As delegate of both fields the manager gets their edits in controlTextDidChange, which then
    // updates the continue button. cleanUp removes it again.
    ssoEmail_->setDelegate(this);
    ssoURL_->setDelegate(this);
    labelSSO_->setStringValue(loginLoc("LN_Sign_In_SSO_34670"));
    buttonContinue_->setTitle(loginLoc("Continue"));
    ssoURL_->setPlaceholderString(loginLoc("LN_Company_Domain_34670"));
    ssoEmail_->setPlaceholderString(loginLoc("LN_Company_Email_34670"));
    buttonBack_->setTitle(loginLoc("Back"));
    labelErrorMessage_->setStringValue(loginLoc("LN_Couldn_Not_Find_Domain_34670"));
    openDefaultBrowserButton_->setTitle(loginLoc("LN_Open_SSO_In_Browser"));
    moreDomainButton_->setImage(ns::Image::named("dropdown_normal"));
    moreDomainButton_->setImagePosition(ns::CellImagePosition::ImageRight);
    // Drops the first character of the string for display. substr(1) throws on an empty string, so
    // getLocalString must return at least one character; the label lambda below has the same need.
    moreDomainButton_->setTitle(getLocalString().substr(1));
    applyBackStyle(buttonBack_.get());
    buttonBack_->setButtonStyle(1);
    applyPrimaryStyle(buttonContinue_.get());
    // Comes before inputEmailMode_ is read below, where it selects between filling the e-mail and
    // the address field.
    initInputEmailMode();
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // The helper may be missing. Address and saved name then count as empty and the domain as not
    // gov, so the page still comes up with its fields blank.
    const std::string address = helper ? helper->getSSOURL() : std::string();
    const bool gov = helper && helper->isGovDomain();
    if (inputEmailMode_) {
        ssoEmail_->setStringValue(helper ? helper->getSavedKeloUserName() : std::string());
    } else if (!address.empty()) {
        std::string company = address;
        // With a policy host the field is filled from that host and locked, and the helper is
        // switched away from the gov domain. gov was read before the switch and keeps the earlier
        // answer, so later tests have to ask isPrefillHost as well.
        if (isPrefillHost()) {
            company = policyPrefillHost();
            ssoURL_->setEditable(false);
            if (helper)
                helper->setCurrentDomain(false);
        }
        const std::string prefill = helper ? helper->getSSOPrefillString() : std::string();
        // A stored prefill string comes first, unless gov was set; otherwise the company part is
        // taken from the address or the policy host. When there is no address at all the field is
        // left untouched.
        ssoURL_->setStringValue(!gov && !prefill.empty() ? prefill : getCompanyDomain(company));
    }
    labelErrorMessage_->setTextColor(loginRGB(0.878, 0.161, 0.161));
    ssoURL_->setBorderColor(loginRGB(0.729, 0.729, 0.800));
    ssoURL_->setActiveBorderColor(loginRGB(0.051, 0.439, 0.922));
    const bool cloudSwitch = helper && helper->enableCloudSwitch();
    // A policy host counts as the product domain even if gov was true on entry, because the helper
    // has just been switched over.
    const bool product = !gov || isPrefillHost();
    // Copies its argument before cutting it, so passing c_str() of a temporary string is fine: the
    // temporary lives until the call is done.
    auto label = [](const char* suffix) { return std::string(suffix).substr(1); };
    // No choice of domain: the radio cells go away and the button turns into a plain label,
    // without its arrow and disabled. The padding constant differs by suffix and from those used
    // when the arrow is present.
    if (!cloudSwitch || isPrefillHost()) {
        domianSelectMatrix_->setHidden(true);
        moreDomainButton_->setImage(nullptr);
        moreDomainButton_->setEnabled(false);
        moreDomainButton_->setTitle(product ? label(getLocalString().c_str()) : label(kSSOSuffixGov));
        ssoURL_->setPaddingW(product ? kDomainPaddingFixed : kDomainPaddingFixedGov);
    } else {
        // This branch runs only when cloudSwitch is true, which implies a helper, so helper is
        // used below without a check.
        moreDomainButton_->setImage(ns::Image::named("dropdown_normal"));
        moreDomainButton_->setEnabled(true);
        domianSelectMatrix_->setHidden(false);
        if (ns::Cell* cell = domianSelectMatrix_->cellWithTag(kProductDomainTag))
            cell->setTitle(label(helper->isSSOPostCN() ? kSSOSuffixAlternative : kSSOSuffixProduct));
        if (ns::Cell* cell = domianSelectMatrix_->cellWithTag(kGovDomainTag))
            cell->setTitle(label(kSSOSuffixGov));
        // Cell, button title and padding all follow the same product flag, so the radio choice and
        // the suffix beside the address agree when the page opens.
        domianSelectMatrix_->selectCellWithTag(product ? kProductDomainTag : kGovDomainTag);
        moreDomainButton_->setTitle(product ? label(getLocalString().c_str()) : label(kSSOSuffixGov));
        ssoURL_->setPaddingW(product ? kDomainPaddingProduct : kDomainPaddingGov);
    }
    // Without the embedded browser there is nothing to choose, so the checkbox is hidden and also
    // set to off. Code reading its state then gets a definite answer.
    const bool embedded = helper && helper->enableEmbedBrowserForSSO();
    openDefaultBrowserButton_->setHidden(!embedded);
    openDefaultBrowserButton_->setState(embedded ? ns::ControlStateValue::On : ns::ControlStateValue::Off);
    // Last, so that the page is arranged for the mode after its texts and values are in place.
    updateUIItemsWithUIMode(inputEmailMode_);
}

void KLLoginMgr::windowDidLoad()
{
    ns::Window* win = window();
    if (!win)
        return;
    // Arms cleanUp for this window; if the flag stayed true from an earlier window, cleanUp would
    // return without detaching anything.
    cleanedUp_ = false;
    win->setTitle(loginLoc("Login"));
    win->setDelegate(this);
    registerDefaultSettings();
    // Texts must come before looks: initLooks measures the forgot-password title to place it, and
    // copies the placeholders and the remember-me title into coloured strings. In the other order
    // it would work on empty titles.
    initLocalStrings();
    initLooks();
    resetLoginErrorState();
    if (progressBar_)
        progressBar_->stopAnimation();
    logoImage_->setImage(ns::Image::named("NewUI_logo"));
    logoImage_->setHidden(false);
    // Reads the settings to hide disabled sign-in methods, so it needs the finished login page but
    // not the chosen tab.
    relayoutSpecialLoginButtons();
    showE2EInfo_ = false;
    showSSOInfo_ = false;
    logoutMinutes_ = 0;
    initSSOitems();
    // Selects the first page and clears error and spinner state. It follows the set-up above
    // because it also works out whether the sign-in and join buttons are enabled, from the fields
    // as they are now.
    switchToPreLogTab();
    initOEXUI();
    initOEX();
}

void KLLoginMgr::initLocalStrings()
{
    logoImage_->setAccessibilityLabel(loginLoc("Kelo Logo"));
    logoImage_->setAccessibilityRoleDescription("");
    joinMeetingButton_->setTitle(loginLoc("Join a Meeting"));
    hostMeetingButton_->setTitle(loginLoc("Sign In"));
    // Both the helper and its answer may be missing; the version then becomes an empty text in the
    // formatted line.
    const std::optional<std::string> version =
        KXPTUtilHelper::sharedHelper() ? KXPTUtilHelper::sharedHelper()->getKeloDisplayingVersionNumber() : std::nullopt;
    loginVersionField_->setStringValue(ns::str::formatv(loginLoc("Version:%@"), version.value_or("")));
    loginTitleField_->setStringValue(loginLoc("Sign In"));
    // Spoken as the role of the sign-up and forgot-password buttons, which look like links and
    // open a page in the default browser.
    const std::string linkRole =
        ns::str::formatv("%@, %@", loginLoc("LN_Accessibility_Link_39412"), loginLoc("LN_Accessibility_OpenDefaultBrowser_39412"));
    loginSignUpButton_->setTitle(loginLoc("LN_Sign_Up_Free_34670"));
    loginSignUpButton_->setAccessibilityLabel(loginLoc("LN_Sign_Up_Free_34670"));
    loginSignUpButton_->setAccessibilityRoleDescription(linkRole);
    loginUserNameField_->setPlaceholderString(loginLoc("Email"));
    loginPasswordField_->setPlaceholderString(loginLoc("Password"));
    loginUserNameField_->setAccessibilityLabel(loginLoc("Email"));
    loginPasswordField_->setAccessibilityLabel(loginLoc("Password"));
    // A starting text for the hidden error line; showLoginErrorState replaces it before the line
    // is shown.
    loginErrorMessage_->setStringValue(loginLoc("LN_Incorrect_Email_Or_Password_34670"));
    loginRememberMeField_->setTitle(loginLoc("Keep me signed in"));
    loginButton_->setTitle(loginLoc("Sign In"));
    loginButton_->setAccessibilityLabel("Sign In");
    forgotPassWordButton_->setTitle(loginLoc("LN_Forgot_34670"));
    forgotPassWordButton_->setAccessibilityLabel(loginLoc("LN_Forgot_Password_61692"));
    forgotPassWordButton_->setAccessibilityRoleDescription(linkRole);
    backButton_->setTitle(loginLoc("Back"));
    backButton_->setAccessibilityLabel(loginLoc("LN_Back_To_Revious_41410"));
    loginRightOr_->setStringValue(loginLoc("LN_Or_34670"));
    loginFacebookButton_->setTitle(loginLoc("LN_Sign_In_Facebook_34670"));
    loginGoogleButton_->setTitle(loginLoc("LN_Sign_In_Google_34670"));
    loginSSOButton_->setTitle(loginLoc("LN_Sign_In_SSO_34670"));
    errorCancelButton_->setTitle(loginLoc("Back"));
    // showUpdateErrorMessage changes this title, and showErrorMessage sets it back to the one used
    // here.
    errorRetryButton_->setTitle(loginLoc("LN_Connect_34670"));
    labelStatus_->setStringValue(loginLoc("Connecting..."));
}

void KLLoginMgr::initLooks()
{
    applyPrimaryStyle(joinMeetingButton_.get());
    // Styled by hand as the quieter of the two buttons, white with a thin border, since
    // applyPrimaryStyle would make it look like the join button.
    hostMeetingButton_->setBordered(false);
    hostMeetingButton_->setBorder(loginRGB(0.576, 0.576, 0.616), 1);
    hostMeetingButton_->setTitleColor(loginRGB(0.137, 0.137, 0.200));
    hostMeetingButton_->setNormalBackgroundColor(ns::Color::white(1));
    hostMeetingButton_->setBackgroundColor(ns::Color::white(1));
    hostMeetingButton_->setHoverBackgroundColor(loginRGB(0.91, 0.95, 0.99));
    hostMeetingButton_->setPressBackgoundColor(loginRGB(0.84, 0.90, 0.98));
    hostMeetingButton_->setCornerRadius(12);
    const auto grey = loginRGB(0.447, 0.447, 0.529);
    loginVersionField_->setTextColor(grey);
    loginTitleField_->setTextColor(loginRGB(0.14, 0.14, 0.20));
    applyPrimaryStyle(loginButton_.get());
    // Pairs each method button with its image, so the shared settings are written once. The titles
    // were set in initLocalStrings.
    for (const auto& [button, image] :
         {std::pair{loginSSOButton_.get(), "NewUI_login_sso"}, std::pair{loginGoogleButton_.get(), "NewUI_login_google"},
          std::pair{loginFacebookButton_.get(), "NewUI_login_facebook"}}) {
        button->setImage(ns::Image::named(image));
        button->setBordered(false);
        button->setImagePosition(ns::CellImagePosition::ImageLeft);
    }
    applyBackStyle(backButton_.get());
    applyBackStyle(errorCancelButton_.get());
    applyPrimaryStyle(errorRetryButton_.get());
    errorLabel_->setTextColor(loginRGB(0.14, 0.14, 0.20));
    forgotPassWordButton_->setBordered(false);
    forgotPassWordButton_->setTitleColor(loginRGB(0.451, 0.451, 0.529));
    // The font has to be set before the width is read below, because the intrinsic size depends on
    // both title and font.
    forgotPassWordButton_->setFont(ns::Font::systemFont(11)->convertToHaveTrait(ns::ItalicFontMask));
    // The link sits inside the password field at its right end, clear of
    // the typed text.
    const double forgotWidth = forgotPassWordButton_->intrinsicContentSize().width;
    const ns::Rect passwordFrame = loginPasswordField_->frame();
    // Right edge minus width minus inset. For a field from 0 to 320 and a title 50 wide, x is 320
    // - 50 - 8 = 262, so the link ends 8 points before the field does. Its height and y are kept.
    forgotPassWordButton_->setFrame({passwordFrame.origin.x + passwordFrame.size.width - forgotWidth - kForgotButtonInset,
                                     forgotPassWordButton_->frame().origin.y, forgotWidth,
                                     forgotPassWordButton_->frame().size.height});
    // Keeps typed text from running under the link: a title 50 wide reserves 53 points.
    loginPasswordField_->setPaddingX(forgotWidth + kForgotButtonGap);
    // Makes the manager receive controlTextDidChange for both fields, which keeps the sign-in
    // button in step with what is typed.
    loginUserNameField_->setDelegate(this);
    loginPasswordField_->setDelegate(this);
    // The two fields have different classes, so both are cast to their common base to fit in one
    // list. The placeholder is read back and set again in grey, which is why it must already be
    // localized.
    for (ns::TextField* field : {static_cast<ns::TextField*>(loginUserNameField_.get()),
                                 static_cast<ns::TextField*>(loginPasswordField_.get())})
        field->setPlaceholderAttributedString(ns::AttributedString::create(
            field->placeholderString(), {{ns::ForegroundColorAttributeName, ns::Value(grey)}}));
    loginSignUpButton_->setBordered(false);
    loginSignUpButton_->setTitleColor(loginRGB(0.051, 0.439, 0.929));
    loginSignUpButton_->setNormalBackgroundColor(ns::Color::white(1));
    loginSignUpButton_->setBackgroundColor(ns::Color::white(1));
    loginSignUpButton_->setPressBackgoundColor(loginRGB(0.973, 0.973, 0.973));
    loginErrorMessage_->setTextColor(loginRGB(0.878, 0.161, 0.161));
    loginRightOr_->setTextColor(grey);
    loginRememberMeField_->setFont(ns::Font::systemFont(13));
    // Built from the title set in initLocalStrings. A later plain setTitle would have to be
    // followed by this step again to keep the grey colour.
    loginRememberMeField_->setAttributedTitle(ns::AttributedString::create(
        loginRememberMeField_->title(), {{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))},
                                         {ns::ForegroundColorAttributeName, ns::Value(grey)}}));
}

// --- Pages ---------------------------------------------------------------------------

std::string KLLoginMgr::selectedPage() const
{
    // Returns an empty string when there is no tab view or nothing is selected, so a caller can
    // compare the result with a page identifier without checking first.
    ns::TabViewItem* item = tabView_ ? tabView_->selectedTabViewItem() : nullptr;
    return item ? item->identifier().toString() : std::string();
}

// The one place where the tab view changes page. It does nothing without a window or a tab view,
// so the switch methods can be called before the window has been built.
void KLLoginMgr::selectPage(const char* identifier)
{
    if (!window() || !tabView_)
        return;
    tabView_->selectTabViewItemWithIdentifier(ns::Value(identifier));
}

void KLLoginMgr::switchToPreLogTab()
{
    // Besides changing the page this puts the sign-in state back to its start: spinner stopped,
    // error texts cleared, error layout closed. switchToLoginTab goes through here for the same
    // reason.
    selectPage(kPreLoginPage);
    if (progressBar_)
        progressBar_->stopAnimation();
    if (errorLabel_)
        errorLabel_->setStringValue("");
    resetLoginErrorState();
    // Worked out again here because the fields and the call state may have changed while another
    // page was showing.
    updateLoginButtonStatus();
    updateJoinMeetingButton();
}

void KLLoginMgr::switchToLoginTab()
{
    // The first call does the resetting and the selection after it decides the page that stays. In
    // the opposite order the user would end up on the start page.
    switchToPreLogTab();
    // Own-account sign-in needs the e-mail and password page on screen.
    selectPage(kSignInPage);
}

void KLLoginMgr::switchToLoadingTab()
{
    // On the next turn: a page chosen later in this turn is replaced by the
    // loading page.
    ns::Weak<KLLoginMgr> weak = std::static_pointer_cast<KLLoginMgr>(self());
    // Queued under this object, so the destructor's cancelPerforms can drop it, and the weak
    // reference covers a manager that is gone by the time it runs. Callers must not expect the
    // loading page to be selected when switchToLoadingTab returns.
    ns::perform(this, "switchToLoadingTabAction", 0, [weak] {
        if (auto strong = weak.lock())
            strong->switchToLoadingTabAction();
    });
}

void KLLoginMgr::switchToLoadingTabAction()
{
    selectPage(kLoadingPage);
    if (!progressBar_)
        return;
    // Newer kits restart a running spinner only from stopped.
    if (ns::Application::appKitVersionNumber() > kKitRestartsSpinner)
        progressBar_->stopAnimation();
    // Runs until one of the other switches stops it: switchToPreLogTab and both error page methods
    // call stopAnimation.
    progressBar_->startAnimation();
}


// Shows a message with a retry button. Title and visibility of the button are set again each time,
// because showUpdateErrorMessage may have renamed or hidden it.
void KLLoginMgr::showErrorMessage(const std::string& message)
{
    selectPage(kErrorPage);
    if (!errorLabel_)
        return;
    errorLabel_->setStringValue(message);
    errorRetryButton_->setTitle(loginLoc("LN_Connect_34670"));
    // progressBar_ is used without a check: the builders that make it and errorLabel_ run
    // together, so the test of the label above covers both.
    progressBar_->stopAnimation();
    errorRetryButton_->setHidden(false);
}

void KLLoginMgr::showUpdateErrorMessage()
{
    selectPage(kErrorPage);
    if (!errorLabel_)
        return;
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    // True for an IT package whose automatic update is turned off. The user can't update from here
    // then, so a different text is chosen and the update button is hidden.
    const bool itPackage = KLProductBuildMgr::isITPackage() && util && util->isKeloAutoUpdateDisabled();
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    const std::string minVersion = helper ? helper->getForceUpdateMinVersion() : std::string();
    // The minimum version is formatted into the chosen text; without a helper it is an empty
    // string.
    errorLabel_->setStringValue(ns::str::formatv(
        loginLoc(itPackage ? "LN_Force_Upate_Login_IT_Packge_62059" : "LN_Force_Upate_Login_62059"), minVersion));
    errorRetryButton_->setHidden(itPackage);
    errorRetryButton_->setTitle(loginLoc("Update"));
    progressBar_->stopAnimation();
}

// --- Error state of the login page --------------------------------------------------------

void KLLoginMgr::setLoginErrorVisible(bool visible)
{
    // The label and both constraints are created together in buildLoginPage, so this one test also
    // covers rememberTop_ and loginTop_ below.
    if (!loginErrorMessage_)
        return;
    updateTextFieldBorderColor(visible);
    loginErrorMessage_->setHidden(!visible);
    // Opens or closes the gap the error line sits in. Showing it moves the remember-me box from 12
    // to 22 points below the password field and, with the button's own gap going from 2 to 12, the
    // button by 20.
    rememberTop_->setConstant(visible ? kRememberTopShown : kRememberTopReset);
    loginTop_->setConstant(visible ? kLoginTopShown : kLoginTopReset);
}

void KLLoginMgr::resetLoginErrorState()
{
    setLoginErrorVisible(false);
}

// Puts the text in the error line, has it spoken and then opens the room for it. spoken lets a
// caller replace what is read aloud, line by line; when it is empty the shown text is read
// instead.
void KLLoginMgr::showLoginErrorState(const std::string& text, const std::vector<std::string>& spoken)
{
    if (!window() || !loginErrorMessage_)
        return;
    loginErrorMessage_->setStringValue(text);
    if (spoken.empty())
        KLSpeecher::speakString(text);
    for (const std::string& line : spoken)
        KLSpeecher::speakString(line);
    setLoginErrorVisible(true);
}

void KLLoginMgr::accountLoginIsLocked()
{
    // The page switch must come first. It resets the error state on its way, so a message set
    // before it would be hidden again at once.
    switchToLoginTab();
    showLoginErrorState(loginLoc("LN_Account_Locked_41410"));
}

// Colours both fields together, since the error does not say which of the two was wrong. In the
// error state the resting and the focused border are the same red, so moving the focus doesn't
// hide it.
void KLLoginMgr::updateTextFieldBorderColor(bool error)
{
    if (!loginUserNameField_)
        return;
    const auto border = error ? loginRGB(0.878, 0.157, 0.157) : loginRGB(0.729, 0.729, 0.800);
    const auto focused = error ? loginRGB(0.878, 0.157, 0.157) : loginRGB(0.051, 0.439, 0.922);
    loginUserNameField_->setBorderColor(border);
    loginUserNameField_->setActiveBorderColor(focused);
    // Asks for a redraw so that the new colours show without waiting for the field to be edited or
    // focused.
    loginUserNameField_->setNeedsDisplay(true);
    loginPasswordField_->setBorderColor(border);
    loginPasswordField_->setActiveBorderColor(focused);
    loginPasswordField_->setNeedsDisplay(true);
}

// --- Input ----------------------------------------------------------------------------------

void KLLoginMgr::controlTextDidChange(const ns::Notification& notification)
{
    // The sender is told apart by address, so one handler serves all four fields. The null test
    // keeps a notice without a sender from matching a field that hasn't been created yet.
    const ns::Object* field = notification.object();
    if (field && field == loginPasswordField_.get()) {
        // The password stays exactly as typed; an edit replaces the saved
        // password the field stood for.
        usesSavedPassword_ = false;
        updateLoginButtonStatus();
        return;
    }
    if (field && field == loginUserNameField_.get())
        updateLoginButtonStatus();
    // Both single sign-on fields lead to the same check, because they share the one continue
    // button.
    if (field && (field == ssoURL_.get() || field == ssoEmail_.get()))
        updateContinueButtonStatus();
}

void KLLoginMgr::updateLoginButtonStatus()
{
    if (!loginButton_)
        return;
    // Trimming is for this test alone and leaves the fields as typed. A password of nothing but
    // spaces counts as empty and keeps the button off.
    const std::string email = ns::str::trimWhitespaceAndNewline(loginUserNameField_->stringValue());
    const std::string password = ns::str::trimWhitespaceAndNewline(loginPasswordField_->stringValue());
    // Three conditions, with the emptiness test before the format test. This has to be called
    // again after code sets either field, as only edits reported to controlTextDidChange do it by
    // themselves.
    loginButton_->setEnabled(!email.empty() && KLUtil::isValidEmail(email) && !password.empty());
}

void KLLoginMgr::updateJoinMeetingButton()
{
    if (!joinMeetingButton_)
        return;
    // Without a loader the button is disabled, the cautious answer when nobody can say whether
    // joining is possible.
    KXLoader* loader = KXLoader::sharedInstance();
    joinMeetingButton_->setEnabled(loader && loader->canJoinByIDNow());
}

void KLLoginMgr::callStatusChange(int32_t)
{
    // The status passed in is ignored; the loader is asked for the current answer instead. Before
    // the window is loaded there is no button to update, and switchToPreLogTab catches up when it
    // is.
    if (isWindowLoaded())
        updateJoinMeetingButton();
}

std::string KLLoginMgr::userNameField() const
{
    // Returns the text exactly as typed, not trimmed, and an empty string before the login page
    // exists.
    return loginUserNameField_ ? loginUserNameField_->stringValue() : std::string();
}

// --- Sign-in methods -------------------------------------------------------------------

void KLLoginMgr::relayoutSpecialLoginButtons()
{
    if (!loginSSOButton_)
        return;
    // Without a settings helper nothing counts as disabled, so the e-mail view and all three
    // methods stay visible.
    KXSettingHelperAdapter* settings = KXPTAppInterfaceAdapter::sharedSettingHelperInstance();
    // Done before the offsets are set below. hideEmailView rebuilds the constraints but puts the
    // same three vertical ones back, so the new constants still take effect.
    if (settings && settings->IsWorkEmailLoginDisabled())
        hideEmailView();
    const bool ssoOff = settings && settings->isSSOLoginDisable();
    const bool googleOff = settings && settings->isGoogleLoginDisabled();
    const bool facebookOff = settings && settings->isFacebookLoginDisabled();
    loginSSOButton_->setHidden(ssoOff);
    loginGoogleButton_->setHidden(googleOff);
    loginFacebookButton_->setHidden(facebookOff);
    // Visible buttons top to bottom: single sign-on, Google, Facebook.
    std::vector<ns::LayoutConstraint*> visible;
    // Collects the vertical constraints of the buttons that remain, so the cases below can go by
    // position and not by which method it is.
    if (!ssoOff)
        visible.push_back(ssoCenterY_.get());
    if (!googleOff)
        visible.push_back(googleCenterY_.get());
    if (!facebookOff)
        visible.push_back(facebookCenterY_.get());
    // Constants are rewritten for one or two buttons. With Google off, single sign-on gets -50 and
    // Facebook 10. With all three visible they are left alone, which after buildLoginPage means
    // -56, -10 and 36.
    if (visible.size() == 1) {
        visible[0]->setConstant(kMethodOffsetSingle);
    } else if (visible.size() == 2) {
        visible[0]->setConstant(kMethodOffsetUpper);
        visible[1]->setConstant(kMethodOffsetLower);
    }
}

// Leaves the method buttons as the only way to sign in: the e-mail controls, the separator lines
// and the word between them are hidden, and the buttons are laid out again with a common width.
void KLLoginMgr::hideEmailView()
{
    signInWithEmailView_->setHidden(true);
    topVerticalLine_->setHidden(true);
    bottomVerticalLine_->setHidden(true);
    loginRightOr_->setHidden(true);
    // Clears the old set, including the fixed width of 220, which would otherwise conflict with
    // the new width below.
    methodsView_->removeConstraints(methodsView_->constraints());
    // Widest of the three, so the longest title decides: widths of 180, 210 and 195 give 210 for
    // all.
    double width = 0;
    for (KLThirdPartLoginButton* button : {loginSSOButton_.get(), loginGoogleButton_.get(), loginFacebookButton_.get()})
        width = std::max(width, button->getWidth());
    // Carries the width and the centring, and the other two are pinned to its edges. A hidden view
    // still takes part in layout, so this holds even when Facebook sign-in is disabled.
    KLThirdPartLoginButton* facebook = loginFacebookButton_.get();
    methodsView_->addConstraints(
        {pin(facebook, ns::LayoutAttribute::CenterX, methodsView_.get(), ns::LayoutAttribute::CenterX, 0),
         pin(loginSSOButton_.get(), ns::LayoutAttribute::Leading, facebook, ns::LayoutAttribute::Leading, 0),
         pin(loginSSOButton_.get(), ns::LayoutAttribute::Trailing, facebook, ns::LayoutAttribute::Trailing, 0),
         pin(loginGoogleButton_.get(), ns::LayoutAttribute::Leading, facebook, ns::LayoutAttribute::Leading, 0),
         pin(loginGoogleButton_.get(), ns::LayoutAttribute::Trailing, facebook, ns::LayoutAttribute::Trailing, 0),
         ns::LayoutConstraint::constraintWithItem(facebook, ns::LayoutAttribute::Width, ns::LayoutRelation::Equal,
                                                  nullptr, ns::LayoutAttribute::NotAnAttribute, 1.0, width),
         ssoCenterY_, googleCenterY_, facebookCenterY_});
    if (ns::View* page = backButton_->superview())
        page->addConstraints({backButtonLeading_, backButtonBottom_});
}

// --- Defaults -----------------------------------------------------------------------------

void KLLoginMgr::registerDefaultSettings()
{
    // Registered values are fallbacks: they are used where the user has no stored value and are
    // not written to disk. They overwrite nothing and have to be registered again in each run,
    // which windowDidLoad does.
    ns::UserDefaults::standardUserDefaults()->registerDefaults({
        {"OnlineReminder", false},
        {"OfflineReminder", false},
        {"ChatMessageReminder", false},
        {"ShowOnlyOnlineUser", false},
        {"VoicePrompt", true},
        {"FTEFirst", true},
        {"FTEAttendee", true},
        {"muteVideo", false},
        {"muteAudio", false},
        {"LastLoginType", ""},
        {"ScheduleCalTip", true},
        {"ScheduleGoogleTip", true},
        {"LastSelectedCalendarType", ""},
        {"SettingShowDarkSessionList", true},
        {"DndSetting", ns::Dict{{"StartHour", "17"}, {"StartMin", "0"}, {"EndHour", "9"}, {"EndMin", "0"}}},
    });
}

// --- Notices -----------------------------------------------------------------------------

std::string KLLoginMgr::restrictedLoginDomainText(const std::vector<std::string>& domains)
{
    // Builds a heading followed by one domain per line. Empty entries are skipped and the line
    // break goes in front of later ones, so a list of one, blank, two gives two lines with no gap.
    std::string joined;
    for (const std::string& domain : domains) {
        if (domain.empty())
            continue;
        joined += joined.empty() ? domain : "\n" + domain;
    }
    // With nothing to list the result is empty rather than a heading on its own;
    // showRestrictedLoginDomainAlert takes that as the sign to show no window.
    if (joined.empty())
        return {};
    return ns::str::formatv("%@\n%@", loginLoc("Login is restricted to email addresses that have the following domains:"),
                            joined);
}

void KLLoginMgr::showRestrictedLoginDomainAlert()
{
    KXSettingHelperAdapter* settings = KXPTAppInterfaceAdapter::sharedSettingHelperInstance();
    // A missing list and a list with only blank entries end the same way, without a window: the
    // first stops here, the second at the test of the finished text.
    const auto domains = settings ? settings->getRestrctedLoginDomainArray() : std::nullopt;
    if (!domains)
        return;
    const std::string text = restrictedLoginDomainText(*domains);
    if (text.empty())
        return;
    if (KXLoader* loader = KXLoader::sharedInstance())
        loader->showNormalInfoWindowWithString(text);
}

void KLLoginMgr::showWebStartMeetingRestrictedDomainAlert()
{
    if (KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr())
        alerts->showAlertWithInfo(
            loginLoc("You are not authorized to start the meeting using the credentials you signed in with."));
}

void KLLoginMgr::showNotAllowEmailAlert()
{
    if (KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr())
        alerts->showAlertWithInfo(loginLoc("LN_Email_Sign_In_Disabled_47270"));
}

// --- Control actions --------------------------------------------------------------------------

void KLLoginMgr::onJoinMeetingButton()
{
    KLPTUIApi::joinMeeting();
}

void KLLoginMgr::onSignUpButton()
{
    // Opens the core's sign-up page in the default browser, with no extra argument. Without a
    // helper the click has no effect and the sign-in page stays as it is.
    if (KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        helper->navWebWithDefaultBrowser(kWebPageSignUp, "");
}

void KLLoginMgr::onForgetPasswordButton()
{
    if (KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        helper->navWebWithDefaultBrowser(kWebPageForgotPassword, "");
}

void KLLoginMgr::onBackButton()
{
    // Returns through the common reset, so an error line left on the sign-in page is gone when the
    // user comes back to it.
    switchToPreLogTab();
}

void KLLoginMgr::onErrorCancelButton()
{
    resetLoginErrorState();
    // Leads to the sign-in page, not to the start page that the back button of that page uses.
    switchToLoginTab();
}

void KLLoginMgr::closeAnyAlert()
{
    if (KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr())
        alerts->closeAlert();
}

// --- Closing and clean-up ------------------------------------------------------------------------

bool KLLoginMgr::windowShouldClose(ns::Window*)
{
    // Closing the sign-in window quits the application. The stored sign-in type is cleared first,
    // because code after terminate can't be counted on to run.
    clearLastPTLoignType();
    ns::Application::shared().terminate();
    return true;
}

// Gives assistive software a fixed square for a control, worked out from its tag and not from its
// real place. When there is no loaded window or no control, the proposed frame is returned
// unchanged.
ns::Rect KLLoginMgr::accessibilityFrameForControl(const ns::View* control, ns::Rect proposedFrame)
{
    ns::Window* win = isWindowLoaded() ? window() : nullptr;
    if (!win || !control)
        return proposedFrame;
    const ns::Rect frame = win->frame();
    const double tag = static_cast<double>(control->tag());
    // Screen coordinates count up from the bottom, so rows are subtracted from the window's top
    // edge. Tag 2 starts 85 + 2 * 45 = 175 points below the top; squares of 40 in steps of 45
    // leave 5 points between rows.
    return {frame.origin.x + kAccessibilityLeft,
            frame.origin.y + frame.size.height - kAccessibilityTop - kAccessibilityStep * tag, kAccessibilitySide,
            kAccessibilitySide};
}

// One overload for each kind of cell that reports here; all three pass the cell's control on to
// accessibilityFrameForControl. A null cell becomes a null control, which gives back the proposed
// frame.
ns::Rect KLLoginMgr::cellAccessibilityAdjustedFrameInScreenCoordinate(KLAccessibilityButtonCell* cell,
                                                                      ns::Rect proposedFrame)
{
    return accessibilityFrameForControl(cell ? cell->controlView() : nullptr, proposedFrame);
}

ns::Rect KLLoginMgr::cellAccessibilityAdjustedFrameInScreenCoordinate(ns::SecureTextFieldCell* cell,
                                                                      ns::Rect proposedFrame)
{
    return accessibilityFrameForControl(cell ? cell->controlView() : nullptr, proposedFrame);
}

ns::Rect KLLoginMgr::cellAccessibilityAdjustedFrameInScreenCoordinate(ns::TextFieldCell* cell, ns::Rect proposedFrame)
{
    return accessibilityFrameForControl(cell ? cell->controlView() : nullptr, proposedFrame);
}

void KLLoginMgr::cleanUp()
{
    // Safe to call more than once: the destructor calls it even if it has already run.
    // windowDidLoad resets the flag when a window is set up again.
    if (cleanedUp_)
        return;
    cleanedUp_ = true;
    if (loginUserNameField_)
        loginUserNameField_->setDelegate(nullptr);
    if (loginPasswordField_)
        loginPasswordField_->setDelegate(nullptr);
    // The title label is handled here by itself because the list below doesn't contain it.
    if (auto* cell = loginTitleField_ ? dynamic_cast<KLLoignAccessibilityTextFieldCell*>(loginTitleField_->cell()) : nullptr)
        cell->setDelegate(nullptr);
    // The accessible cells stop asking the manager.
    for (ns::Control* control : std::initializer_list<ns::Control*>{
             loginSignUpButton_.get(), loginUserNameField_.get(), loginPasswordField_.get(), loginErrorMessage_.get(),
             loginRememberMeField_.get(), loginButton_.get(), loginRightOr_.get(), loginSSOButton_.get(),
             loginGoogleButton_.get(), loginFacebookButton_.get(), backButton_.get()}) {
        // The controls carry four kinds of cell without a common delegate setter in use here, so
        // the kind is found by trying each cast in turn. A missing control gives a null cell, for
        // which all the casts fail and nothing happens.
        ns::Cell* cell = control ? control->cell() : nullptr;
        if (auto* button = dynamic_cast<KLAccessibilityButtonCell*>(cell); button && button->delegate())
            button->setDelegate(nullptr);
        else if (auto* text = dynamic_cast<KLTextFieldCell*>(cell); text && text->delegate())
            text->setDelegate(nullptr);
        else if (auto* secure = dynamic_cast<KLSecureTextFieldCell*>(cell); secure && secure->delegate())
            secure->setDelegate(nullptr);
        else if (auto* label = dynamic_cast<KLLoignAccessibilityTextFieldCell*>(cell); label && label->delegate())
            label->setDelegate(nullptr);
    }
    // Once the delegate is gone, closing the window no longer reaches windowShouldClose, which
    // would quit the application. The window is asked for only if it is loaded, so cleaning up
    // works without one.
    if (ns::Window* win = isWindowLoaded() ? window() : nullptr)
        win->setDelegate(nullptr);
    // Cleaned up before the reference is dropped, so the controller is told to finish even if
    // something else still holds it. The web sign-in manager below is treated the same way.
    if (popupAlertViewController_)
        popupAlertViewController_->cleanUp();
    popupAlertViewController_.reset();
    if (ssoEmail_)
        ssoEmail_->setDelegate(nullptr);
    if (ssoURL_)
        ssoURL_->setDelegate(nullptr);
    if (ssoWebLoginMgr_)
        ssoWebLoginMgr_->cleanUp();
    ssoWebLoginMgr_.reset();
    // The menu is moved out of the member before it is cancelled, so anything the cancelling calls
    // back into finds domainSwitchMenu_ already empty. The local reference keeps the menu alive
    // until cancelMenu returns.
    if (auto menu = std::move(domainSwitchMenu_))
        menu->cancelMenu();
    cleanUpOEX();
}
