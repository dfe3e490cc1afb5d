// KLAudioInfoWindowController: the pages' own controls. The Computer Audio
// page joins and leaves computer audio, warns about the devices with a link
// to the test, sets automatic joining, offers the phone-binding page to
// telephone callers, shows the echo notice and points the join tip at its
// button; both pages show the hint to enter my participant ID.
#include "Audio/KLAudioInfoWindowController.h"

#include "Audio/KLAudioMgr.h"
#include "Audio/KLAudioTabView.h"
#include "frame/entry/ConfUICallbackNames.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "KCommonUI/KLBackgroundView.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLDialogTipView.h"
#include "KCommonUI/KLHyperLinkTextFieldExtend.h"
#include "KCommonUI/KLImageView.h"
#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KLTipWindow.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxAudioAPI.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxUser.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Cursor.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/NotificationCenter.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/TextFieldCell.h"
#include "ns/TextTable.h"
#include "ns/TextView.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace {

// The fixed coordinates below assume this page size. The warning's area, 112 to 162, covers the
// test button's, 134 to 162, so the two must not be visible together.
constexpr double kPagesPageWidth = 560;
constexpr double kPagesPageHeight = 304;
constexpr double kPagesJoinButtonY = 176;
constexpr double kPagesJoinButtonHeight = 40;
constexpr double kPagesTestButtonY = 134;
constexpr double kPagesTestButtonHeight = 28;
constexpr double kPagesWarningY = 112;
constexpr double kPagesWarningHeight = 50;
constexpr double kPagesWarningImageSize = 16;
constexpr double kPagesHintY = 84;
constexpr double kPagesAutoJoinBandHeight = 52;
constexpr double kPagesEchoBandHeight = 40;
constexpr double kPagesWarningFontSize = 13;
constexpr double kPagesJoinFontSize = 15;
constexpr double kPagesJoinTitleMargin = 20;
constexpr double kPagesJoinTitleInset = 11;
constexpr double kPagesTestTitleInset = 5;
constexpr double kPagesButtonCornerRadius = 6;
// These must match the codes getAudioType returns, since updateVoip and onVoip choose their
// behaviour by comparing against them.
constexpr int kPagesAudioTypeComputer = 0;
constexpr int kPagesAudioTypeTelephone = 1;
constexpr int kPagesAudioTypeNone = 2;
// The join button's and the already-joined button's widths side by side,
// and the room the pair takes with the gap between them.
constexpr double kPagesPairJoinWidth = 250;
constexpr double kPagesPairPhoneWidth = 200;
constexpr double kPagesPairSpan = 430;
// Counted from the pair's left edge: the phone button's 200 plus a gap of 30.
constexpr double kPagesPairJoinOffset = 230;
constexpr double kPagesPageMargin = 20;
// The join tip.
constexpr const char* kPagesTipFontName = "Helvetica Neue Italic";
constexpr double kPagesTipFontSize = 13;
constexpr int kPagesTipSide = 2;
constexpr double kPagesTipDistance = 5;

std::string pagesLocalized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

bool pagesIsNRV()
{
    return KLProductBuildMgr::isBuildForNRV();
}

ns::Ref<ns::TextField> pagesLabel(ns::Rect frame, double fontSize)
{
    auto label = ns::TextField::wrappingLabelWithString(std::string());
    label->setFrame(frame);
    label->setAlignment(ns::TextAlignment::Center);
    label->setFont(ns::Font::systemFont(fontSize));
    label->setTextColor(klPriTextColor());
    return label;
}

// The centring travels inside the string's own paragraph style. showAudioWarning relies on it when
// it works out where the centred text begins.
ns::Dict pagesWarningAttributes(ns::Ref<ns::Color> color)
{
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->alignment = ns::TextAlignment::Center;
    return {{ns::ForegroundColorAttributeName, ns::Value(std::move(color))},
            {ns::FontAttributeName, ns::Value(ns::Font::systemFont(kPagesWarningFontSize))},
            {ns::ParagraphStyleAttributeName, ns::Value(paragraph)}};
}

// Null while the main UI manager or its toolbar is missing, so callers check the result before
// using it.
KXConfToolbarTipsMgr* pagesTipsMgr()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    return toolbar ? toolbar->tipsMgr() : nullptr;
}

// Sizes a button to its cell within the page, no narrower than the minimum,
// centred on the reference page; y stays. keepHeight leaves the height.
void pagesFitButton(KLButton* button, double referenceWidth, double minimum, bool keepHeight)
{
    if (!button)
        return;
    // The framework button's cell needs its title with the button's margins.
    const ns::Size needed = button->intrinsicContentSize();
    double width = needed.width;
    // Only a width above the page is cut back, and then to a margin below it: on a 560 page, 600
    // becomes 540 while 550 stays 550.
    if (width > referenceWidth)
        width = referenceWidth - kPagesPageMargin;
    // Applied last, so the minimum wins even on a page narrower than it.
    width = std::max(width, minimum);
    const ns::Rect frame = button->frame();
    const double height = keepHeight ? frame.size.height : needed.height;
    // A 300 wide button on a 560 page lands at x = 130.
    button->setFrame(ns::Rect((referenceWidth - width) / 2, frame.origin.y, width, height));
}

} // namespace

// --- Building the pages ------------------------------------------------------------------------------

void KLAudioInfoWindowController::buildComputerAudioPage()
{
    // Creates and wires the controls only. Most titles and colours come from
    // styleComputerAudioPage, which uses these members without null checks and so must run
    // afterwards.
    ns::View* page = computerAudioView_.get();
    // The controller owns these controls and they keep their handlers, so a strong capture would
    // form a cycle. A click after the controller is gone does nothing.
    auto weak = ns::weakRef(this);

    // Starts at 304 - 40 = 264 and stays hidden until feedbackErrorDetected_ is set and
    // updateAudioType runs.
    echoDetectView_ = ns::make<KLBackgroundView>(ns::Rect(0, kPagesPageHeight - kPagesEchoBandHeight, kPagesPageWidth, kPagesEchoBandHeight));
    echoDetectView_->setIdentifier("echoDetect");
    echoDetectView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin);
    echoDetectTextField_ = pagesLabel(ns::Rect(10, 10, kPagesPageWidth - 20, 20), kPagesWarningFontSize);
    // A default text; showFeedbackErrorInfo replaces it with the one it is given.
    echoDetectTextField_->setStringValue(pagesLocalized(kEchoText));
    echoDetectView_->addSubview(echoDetectTextField_);
    echoDetectView_->setHidden(true);
    page->addSubview(echoDetectView_);

    computerAudioButton_ = ns::make<KLButton>(ns::Rect(130, kPagesJoinButtonY, 300, kPagesJoinButtonHeight));
    computerAudioButton_->setIdentifier("computerAudioButton");
    computerAudioButton_->setActionHandler([weak](ns::Object*) {
        if (auto self = weak.lock())
            self->onVoip();
    });
    page->addSubview(computerAudioButton_);

    // x = 65 is (560 - 430) / 2, the same left edge relayoutAudioButtons works out for the pair.
    alreadyJoinedByPhoneButton_ = ns::make<KLButton>(ns::Rect(65, kPagesJoinButtonY, kPagesPairPhoneWidth, kPagesJoinButtonHeight));
    alreadyJoinedByPhoneButton_->setIdentifier("alreadyJoinedByPhone");
    alreadyJoinedByPhoneButton_->setActionHandler([weak](ns::Object*) {
        if (auto self = weak.lock())
            self->onAlreadyJoinedByPhoneButtonClicked();
    });
    alreadyJoinedByPhoneButton_->setHidden(true);
    page->addSubview(alreadyJoinedByPhoneButton_);

    testComputerAudioButton_ = ns::make<KLButton>(ns::Rect(187, kPagesTestButtonY, 185, kPagesTestButtonHeight));
    testComputerAudioButton_->setIdentifier("testComputerAudio");
    testComputerAudioButton_->setActionHandler([weak](ns::Object*) {
        if (auto self = weak.lock())
            self->onTestVoip();
    });
    page->addSubview(testComputerAudioButton_);

    // Centred on the warning's height: 112 + (50 - 16) / 2 = 129. That y is kept later, while
    // showAudioWarning moves x to fit the text.
    warningImageView_ = ns::make<KLImageView>(ns::Rect(kPagesPageMargin, kPagesWarningY + (kPagesWarningHeight - kPagesWarningImageSize) / 2,
                                                        kPagesWarningImageSize, kPagesWarningImageSize));
    warningImageView_->setIdentifier("warningImage");
    warningImageView_->setHidden(true);
    page->addSubview(warningImageView_);
    const double warningX = kPagesPageMargin + kPagesWarningImageSize + 4;
    warningTextField_ =
        ns::make<KLHyperLinkTextFieldExtend>(ns::Rect(warningX, kPagesWarningY, kPagesPageWidth - warningX - kPagesPageMargin, kPagesWarningHeight));
    warningTextField_->setIdentifier("audioWarning");
    // The link starts the same test as the test button, which is hidden for as long as the warning
    // shows.
    warningTextField_->setActionHandler([weak](ns::Object*) {
        if (auto self = weak.lock())
            self->onTestVoip();
    });
    warningTextField_->setHidden(true);
    page->addSubview(warningTextField_);

    pariticipantIDTextFieldInComputerAudioTab_ = pagesLabel(ns::Rect(kPagesPageMargin, kPagesHintY, kPagesPageWidth - 2 * kPagesPageMargin, 20), 13);
    pariticipantIDTextFieldInComputerAudioTab_->setIdentifier("participantIdHint");
    pariticipantIDTextFieldInComputerAudioTab_->setHidden(true);
    page->addSubview(pariticipantIDTextFieldInComputerAudioTab_);

    autoJoinComputerAudioCheckBoxView_ = ns::make<KLBackgroundView>(ns::Rect(0, 0, kPagesPageWidth, kPagesAutoJoinBandHeight));
    autoJoinComputerAudioCheckBoxView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    // The sender arrives as a plain object. If it is not a button the cast gives null, and the
    // handler returns without changing the setting.
    autoJoinComputerAudioCheckBox_ = ns::Button::checkboxWithTitle(std::string(), [weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onAutoJoinVoipButtonClicked(dynamic_cast<ns::Button*>(sender));
    });
    autoJoinComputerAudioCheckBox_->setIdentifier("autoJoinComputerAudio");
    autoJoinComputerAudioCheckBoxView_->addSubview(autoJoinComputerAudioCheckBox_);
    page->addSubview(autoJoinComputerAudioCheckBoxView_);
}

void KLAudioInfoWindowController::styleComputerAudioPage()
{
    // Only a starting style: updateVoip sets the title, colour style, border and enabled state
    // again from the current audio type.
    computerAudioButton_->setColorStyle(0);
    computerAudioButton_->setFont(ns::Font::systemFont(kPagesJoinFontSize));
    computerAudioButton_->setTitleMargins(kPagesJoinTitleMargin, kPagesJoinTitleMargin, kPagesJoinTitleInset,
                                          kPagesJoinTitleInset);
    computerAudioButton_->setCornerRadius(kPagesButtonCornerRadius);
    testComputerAudioButton_->setTitleMargins(kPagesJoinTitleMargin, kPagesJoinTitleMargin, kPagesTestTitleInset,
                                              kPagesTestTitleInset);
    testComputerAudioButton_->setTitle(pagesLocalized(kTestTitle));
    testComputerAudioButton_->setTitleColor(klBtnPriNormalBgColor());
    testComputerAudioButton_->setHoverTitleColor(klBtnPriHoverBgColor());
    testComputerAudioButton_->setPressTitleColor(klBtnPriPressBgColor());
    warningImageView_->setHidden(true);
    warningTextField_->setBordered(false);
    // The warning and its link may take two lines.
    warningTextField_->setLineBreakMode(ns::LineBreakMode::WordWrapping);
    warningTextField_->textFieldCell()->setScrollable(false);
    warningTextField_->setDrawsBackground(false);
    warningTextField_->setUnderlineOnHover(false);
    warningTextField_->setLinkTextAttributes(
        {{ns::ForegroundColorAttributeName, ns::Value(ns::Color::fromRGB255(0x93, 0x93, 0xA9))},
         {ns::CursorAttributeName, ns::Value(int64_t(ns::CursorKind::PointingHand))},
         {ns::UnderlineStyleAttributeName, ns::Value(ns::UnderlineStyleSingle)}});
    warningTextField_->setHidden(true);
    // The title has to be set before sizeToFit, because the centring below uses the measured size.
    autoJoinComputerAudioCheckBox_->setTitle(pagesLocalized(pagesIsNRV() ? kNRVAutoJoinTitle : kAutoJoinTitle));
    autoJoinComputerAudioCheckBox_->sizeToFit();
    const ns::Rect box = autoJoinComputerAudioCheckBox_->frame();
    // Rounded down to whole points: a 201 by 18 box goes to x = 179 (from 179.5) and y = 17.
    autoJoinComputerAudioCheckBox_->setFrameOrigin(
        ns::Point(std::floor((kPagesPageWidth - box.size.width) / 2), std::floor((kPagesAutoJoinBandHeight - box.size.height) / 2)));
    autoJoinComputerAudioCheckBoxView_->setBackgroundColor(klBackgroundColor());
    autoJoinComputerAudioCheckBoxView_->setBorderColor(klLineColor());
    alreadyJoinedByPhoneButton_->setTitle(pagesLocalized(kAlreadyJoinedTitle));
    alreadyJoinedByPhoneButton_->setTitleColor(ns::Color::fromRGB255(0x37, 0x8C, 0x00));
    alreadyJoinedByPhoneButton_->setPressTitleColor(ns::Color::white());
    alreadyJoinedByPhoneButton_->setBackgroundColor(ns::Color::fromRGB255(0xDB, 0xF3, 0xD4));
    alreadyJoinedByPhoneButton_->setPressBackgoundColor(ns::Color::fromRGB255(0x1E, 0x82, 0x05));
    alreadyJoinedByPhoneButton_->setBorder(ns::Color::fromRGB255(0x19, 0xB8, 0x26), 1);
    alreadyJoinedByPhoneButton_->setButtonStyle(2);
    alreadyJoinedByPhoneButton_->setCornerRadius(kPagesButtonCornerRadius);
    echoDetectView_->setBackgroundColor(ns::Color::fromRGB255(0xF2, 0x6D, 0x21, 0.2));
    // Built once and kept for every later warning. The orange set also colours the link text that
    // showAudioWarning appends, even after a red message.
    redWarningAttribute_ = pagesWarningAttributes(ns::Color::red());
    orangeWarningAttribute_ = pagesWarningAttributes(ns::Color::orange());
}

// --- The Computer Audio page ----------------------------------------------------------------------------

void KLAudioInfoWindowController::updateVoip()
{
    // Rebuilds the page's state from what the core and the audio manager report now. Nothing is
    // remembered between calls, so it can be repeated after any change.
    IRnxAudioAPI* audioApi = getAudioApi();
    KLAudioMgr* audio = audioMgr();
    if (!audioApi || !computerAudioButton_)
        return;
    // Keeps the controller alive to the end, since the tab changes and the other calls below could
    // otherwise drop its last reference.
    auto protect = ns::protect(this);
    const int type = getAudioType();
    std::string title;
    int colorStyle = 0;
    bool mayEnable = true;
    // A telephone caller cannot switch to computer audio from here: the button is disabled, and
    // onVoip refuses this type as well.
    if (type == kPagesAudioTypeTelephone) {
        title = pagesLocalized(kDisconnectedTitle);
        colorStyle = 2;
        mayEnable = false;
    } else if (type == kPagesAudioTypeComputer) {
        title = pagesLocalized(pagesIsNRV() ? kNRVLeaveTitle : kLeaveTitle);
        colorStyle = 3;
    } else {
        title = pagesLocalized(pagesIsNRV() ? kNRVJoinTitle : kJoinTitle);
    }
    // Clears the previous warning and brings back the test button first. If the devices still have
    // a problem, showAudioWarning hides that button again.
    hideAudioWarning();
    double borderWidth = 1.0;
    std::string warning;
    int warningType = 0;
    // Type 0 is a device problem and shows red; any other type shows orange. The unformatted text
    // is not needed, hence the null.
    if (audio && audio->checkAudioVoipDeviceError(&warning, nullptr, &warningType)) {
        const bool orange = warningType != 0;
        showAudioWarning(warning, orange ? orangeWarningAttribute_ : redWarningAttribute_,
                         KXConfImageHelper::getConfImage(orange ? "audio_warning_orange" : "audio_warning_red"));
        // Only someone without audio gets the changed button. With a faulty device, type 2 gives
        // style 1 and border 2, while type 0 keeps style 3 and border 1.
        if (type == kPagesAudioTypeNone) {
            borderWidth = 2.0;
            colorStyle = 1;
        }
    }
    computerAudioButton_->setTitle(title);
    computerAudioButton_->setColorStyle(colorStyle);
    // The colour is read back from the button and passed in again, so this call changes only the
    // width.
    computerAudioButton_->setBorder(computerAudioButton_->borderColor(), borderWidth);
    computerAudioButton_->setEnabled(mayEnable && !KXConfHelper::sharedConfHelper()->isDisableAudioForInSipCall());
    computerAudioButton_->setNeedsDisplay(true);
    // Must follow setTitle, because the buttons are sized from their titles.
    resetControlsSizeToFit();

    // The core holds the setting, so the box is set from its answer and not from the last click.
    autoJoinComputerAudioCheckBox_->setState(audioApi->IsAutoJoinVoip(0) != 0 ? ns::ControlStateValue::On
                                                                                : ns::ControlStateValue::Off);
    if (audio && audio->isSupportVoip())
        addVoipTab();
    else
        removeVoipTab();

    // With no telephone-only user in the meeting both stay hidden. With one or more, exactly one
    // of them shows: in a webinar, for example, the button is ruled out and the hint appears.
    bool showJoinedByPhone = false;
    bool showHint = false;
    if (KLUserHelper::getPureTelephoneUserCount() >= 1) {
        showJoinedByPhone = audio && !audio->isJoinAudio() && audio->isSupportDialIn() &&
                            !KXConfHelper::sharedConfHelper()->isWebinar();
        showHint = !showJoinedByPhone;
    }
    alreadyJoinedByPhoneButton_->setHidden(!showJoinedByPhone);
    pariticipantIDTextFieldInComputerAudioTab_->setHidden(!showHint);
    // Comes after the phone button's setHidden, because the layout reads that state to choose
    // between the pair and the single button.
    relayoutAudioButtons();
}

void KLAudioInfoWindowController::onVoip()
{
    auto protect = ns::protect(this);
    // Done before the checks, so a click takes the tip away even when it goes on to change
    // nothing.
    removeJoinIndicatorTip();
    IRnxAudioAPI* audioApi = getAudioApi();
    const int type = getAudioType();
    if (getSelectedTab() != kTabComputerAudio || !audioApi || type == kPagesAudioTypeTelephone)
        return;
    // One button serves both directions: 1 joins from type 2, and 0 leaves from type 0. Type 1 has
    // already returned above.
    audioApi->JoinComputerAudio(type != kPagesAudioTypeComputer ? 1 : 0);
    // From here on shouldShowJoinIndicatorTip answers no, so the tip does not come back after the
    // user has used the button.
    KXConfHelper::sharedConfHelper()->setConnectVOIPTIPDone();
    update();
}

void KLAudioInfoWindowController::onTestVoip()
{
    // The manager is held during the call because starting the wizard also closes this window.
    if (auto audio = ns::protect(audioMgr()))
        audio->startAudioWizard();
}

void KLAudioInfoWindowController::onAutoJoinVoipButtonClicked(ns::Button* sender)
{
    IRnxAudioAPI* audioApi = getAudioApi();
    if (!audioApi || !sender)
        return;
    // The box has already flipped when its handler runs, so this is the state the user just chose.
    const bool on = sender->state() == ns::ControlStateValue::On;
    audioApi->SetAutoJoinVoip(on ? 1 : 0);
    // Posted after the core was told, so an observer that asks the core is not ahead of the
    // change. The new state travels as a bool.
    ns::NotificationCenter::defaultCenter().postNotificationName(kAutoJoinNotification, nullptr,
                                                                 ns::Dict{{kNotiConfParam, ns::Value(on)}});
}

void KLAudioInfoWindowController::onAlreadyJoinedByPhoneButtonClicked()
{
    selecteAudioTabWithTag(kTabTelBind);
}

void KLAudioInfoWindowController::showAudioWarning(const std::string& text, const ns::Dict& attributes,
                                                   ns::Ref<ns::Image> image)
{
    // An empty message leaves the page untouched, with the test button still available.
    if (text.empty())
        return;
    showAudioWarning(ns::AttributedString::create(text, attributes), std::move(image));
}

void KLAudioInfoWindowController::showAudioWarning(ns::Ref<ns::AttributedString> text, ns::Ref<ns::Image> image)
{
    if (!text || !warningTextField_)
        return;
    const std::string link = pagesLocalized(kTestLinkTitle);
    // The link is appended to a copy, which leaves the caller's string unchanged.
    auto shown = text->copy();
    shown->append(*ns::AttributedString::create(ns::str::formatv(" %s ", link.c_str()), orangeWarningAttribute_));
    warningTextField_->setAttributedStringValue(shown);
    // Gets the very text appended above, so the link and the shown string stay matched in every
    // language.
    warningTextField_->setURL(KLHyperLinkTextFieldExtend::kResponseActionURL, link);
    // The warning takes this button's place on the page, and its link offers the same test.
    // hideAudioWarning reverses both settings.
    testComputerAudioButton_->setHidden(true);
    testComputerAudioButton_->setEnabled(false);
    // The icon sits just left of the centred text.
    const ns::Rect field = warningTextField_->frame();
    // Measured with the field's width as the wrapping limit, so a two-line warning counts by its
    // widest line. The result is rounded up but held to the field's width.
    const double textWidth =
        std::min(field.size.width,
                 std::ceil(shown->boundingRect(ns::Size(field.size.width, 0), ns::StringDrawingUsesLineFragmentOrigin |
                                                                                  ns::StringDrawingUsesFontLeading)
                               .size.width));
    const ns::Rect icon = warningImageView_->frame();
    // With the field at x = 40 and 500 wide, a 300 wide text puts the icon at 40 + 100 - 16 - 4 =
    // 120. Text filling the field puts it at 20, and it never goes below 0.
    warningImageView_->setFrameOrigin(ns::Point(
        std::max(0.0, std::floor(field.origin.x + (field.size.width - textWidth) / 2 - icon.size.width - 4)),
        icon.origin.y));
    warningImageView_->setImage(std::move(image));
    warningImageView_->setHidden(false);
    warningImageView_->setNeedsDisplay(true);
    warningTextField_->setHidden(false);
}

void KLAudioInfoWindowController::hideAudioWarning()
{
    // Checking one control is enough, as buildComputerAudioPage makes them all together.
    if (!warningTextField_)
        return;
    warningImageView_->setHidden(true);
    warningTextField_->setHidden(true);
    testComputerAudioButton_->setEnabled(true);
    testComputerAudioButton_->setHidden(false);
}

void KLAudioInfoWindowController::resetControlsSizeToFit()
{
    // Called by updateVoip once the title is set. It gives each button its own centred size, after
    // which relayoutAudioButtons decides how they stand together.
    if (!computerAudioButton_)
        return;
    const double computerWidth = computerAudioView_->frame().size.width;
    pagesFitButton(computerAudioButton_.get(), computerWidth, 300, false);
    pagesFitButton(testComputerAudioButton_.get(), computerWidth, 185, false);
    // Here the height is kept; the two buttons above take the height their cell asks for.
    pagesFitButton(alreadyJoinedByPhoneButton_.get(), callInView_->frame().size.width, 100, true);
}

void KLAudioInfoWindowController::relayoutAudioButtons()
{
    if (!computerAudioButton_)
        return;
    // Changes only horizontal places and widths, so the heights set by resetControlsSizeToFit and
    // every y survive.
    ns::Rect join = computerAudioButton_->frame();
    if (!alreadyJoinedByPhoneButton_->isHidden()) {
        ns::View* parent = computerAudioButton_->superview();
        // On a 560 wide page x0 is (560 - 430) / 2 = 65, which puts the join button at 65 + 230 =
        // 295.
        const double x0 = ((parent ? parent->frame().size.width : computerAudioView_->frame().size.width) - kPagesPairSpan) / 2;
        const ns::Rect phone = alreadyJoinedByPhoneButton_->frame();
        alreadyJoinedByPhoneButton_->setFrame(ns::Rect(x0, phone.origin.y, kPagesPairPhoneWidth, phone.size.height));
        join = ns::Rect(x0 + kPagesPairJoinOffset, join.origin.y, kPagesPairJoinWidth, join.size.height);
    } else {
        // Follows the rule of pagesFitButton with a minimum of 300, so the join button gets its
        // full width back once the phone button is hidden.
        const double pageWidth = computerAudioView_->frame().size.width;
        double width = computerAudioButton_->intrinsicContentSize().width;
        if (width > pageWidth)
            width = pageWidth - kPagesPageMargin;
        width = std::max(width, 300.0);
        join = ns::Rect((pageWidth - width) / 2, join.origin.y, width, join.size.height);
    }
    computerAudioButton_->setFrame(join);
    // Done last because it centres the test button under the join button's final frame: x = 130
    // and width 300 give a 185 wide button x = 187.5.
    const ns::Rect test = testComputerAudioButton_->frame();
    testComputerAudioButton_->setFrameOrigin(
        ns::Point(join.origin.x + (join.size.width - test.size.width) / 2, test.origin.y));
}

// --- The echo notice -----------------------------------------------------------------------------------

void KLAudioInfoWindowController::showFeedbackErrorInfo(const std::string& text)
{
    // An empty text is ignored and does not withdraw a notice already showing;
    // hideFeedbackErrorInfo does that.
    if (text.empty() || !echoDetectTextField_)
        return;
    feedbackErrorDetected_ = true;
    echoDetectTextField_->setStringValue(text);
    updateAudioType();
}

void KLAudioInfoWindowController::hideFeedbackErrorInfo()
{
    feedbackErrorDetected_ = false;
    updateAudioType();
}

void KLAudioInfoWindowController::updateAudioType()
{
    // Without my user record the band stays as it is. The flag is kept, so a later call still
    // applies it.
    if (!echoDetectView_ || !KLUserHelper::getMySelf())
        return;
    echoDetectView_->setHidden(!feedbackErrorDetected_);
}

// --- The join tip --------------------------------------------------------------------------------------

bool KLAudioInfoWindowController::isComputerTabSelect() const
{
    return tabView_ && tabView_->getSelectedTabTag() == kTabComputerAudio;
}

bool KLAudioInfoWindowController::shouldShowJoinIndicatorTip() const
{
    // The tip points at a button of this window, so it is due only while the window and the
    // Computer Audio tab are showing.
    if (!window_ || !window_->isVisible() || !isComputerTabSelect())
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLAudioMgr* audio = registry ? registry->audioMgr() : nullptr;
    return audio && !audio->isJoinAudio() && !KXConfHelper::sharedConfHelper()->isConnectVOIPTIPDone();
}

void KLAudioInfoWindowController::showJoinIndicatorTip()
{
    // Also serves as a refresh: when the tip is no longer due, calling this takes down one left
    // from before.
    if (!shouldShowJoinIndicatorTip()) {
        removeJoinIndicatorTip();
        return;
    }
    auto tips = ns::protect(pagesTipsMgr());
    if (!tips)
        return;
    constexpr int tag = KXConfToolbarTipsMgr::kIndicatorTipJoinComputerAudio;
    // A tip made earlier, including one that was only hidden, is shown again, so repeated calls do
    // not build a second one.
    if (auto shown = ns::protect(tips->getIndicatorTipWithTag(tag))) {
        tips->showIndicatorTip(shown, window_.get(), 0);
        return;
    }
    // The named font may not be installed; the system font of the same size then stands in.
    ns::Ref<ns::Font> font = ns::Font::withName(kPagesTipFontName, kPagesTipFontSize);
    if (!font)
        font = ns::Font::systemFont(kPagesTipFontSize);
    auto text = ns::AttributedString::create(
        pagesLocalized(kJoinTipText), ns::Dict{{ns::FontAttributeName, ns::Value(font)},
                                          {ns::ForegroundColorAttributeName,
                                           ns::Value(ns::Color::fromRGB255(0x39, 0x39, 0x39))}});
    auto content = ns::make<KLDialogTipView>();
    content->setAttributedContent(text);
    // Rounded up with 10 to spare so the text fits its line: 180.3 becomes 191.
    content->setTipMinWidth(std::ceil(text->size().width) + 10);
    content->updateUI();
    const ns::Rect r = tips->getTipArrowBaseRectWithTag(tag);
    // The middle of the rectangle's right edge: origin (300, 400) with size 250 by 40 gives (550,
    // 420).
    const ns::Point anchor(r.origin.x + r.size.width, r.origin.y + r.size.height / 2);
    auto tip = ns::make<KLTipWindow>();
    tip->initWithView(content, anchor, window_.get(), kPagesTipSide, kPagesTipDistance);
    // The lookup above and the hide and remove methods below find the tip by this tag.
    tip->setTag(tag);
    tip->setBorderColor(ns::Color::white(0, 0.1));
    tip->setViewBackgroundColor(ns::Color::white());
    tip->setViewMargin(12);
    tip->setBorderWidth(1);
    tip->setCornerRadius(3);
    tip->setHasArrow(true);
    tip->setDrawsRoundCornerBesideArrow(true);
    tip->setArrowBaseWidth(14);
    tip->setArrowHeight(6);
    tip->setArrowMargin(9.6);
    tip->setHasShadow(true);
    // Comes after the setters so that the tip is drawn with all of them applied.
    tip->reDisplay();
    tips->showIndicatorTip(tip, window_.get(), 0);
}

void KLAudioInfoWindowController::hideJoinIndicatorTip()
{
    // Only takes the tip off the screen. The tips manager still has it, so showJoinIndicatorTip
    // can bring the same one back.
    KXConfToolbarTipsMgr* tips = pagesTipsMgr();
    if (KLTipWindow* tip = tips ? tips->getIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipJoinComputerAudio)
                                : nullptr)
        tip->orderOut();
}

void KLAudioInfoWindowController::removeJoinIndicatorTip()
{
    // Unlike hiding, this makes the tips manager drop the tip, and the next showing builds a new
    // one.
    if (auto tips = ns::protect(pagesTipsMgr()))
        tips->removeIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipJoinComputerAudio);
}

ns::Rect KLAudioInfoWindowController::joinComputerButtonFrame() const
{
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    // In screen coordinates, and an empty rectangle without the layout manager or the button, so
    // callers must allow for zero size.
    return layout && computerAudioButton_ ? layout->getRectInScreenForView(computerAudioButton_.get()) : ns::Rect();
}

// --- The Dial In page ------------------------------------------------------------------------------------

void KLAudioInfoWindowController::setParticipantIdHint(ns::Ref<ns::AttributedString> hint)
{
    // Keeps both pages' fields on the same text and skips one that is not built yet. A null hint
    // clears them; whether the Computer Audio one is visible stays updateVoip's decision.
    for (ns::TextField* field : {pressParticipantIdTextField_.get(), pariticipantIDTextFieldInComputerAudioTab_.get()}) {
        if (field)
            field->setAttributedStringValue(hint ? hint : ns::AttributedString::create(""));
    }
}
