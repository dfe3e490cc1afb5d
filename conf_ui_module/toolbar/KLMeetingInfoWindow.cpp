#include "toolbar/KLMeetingInfoWindow.h"

#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "toolbar/KLMeetingInfoBackgroundView.h"
#include "toolbar/KLMeetingInfoTextView.h"

#include "KCommonUI/KLBackgroundView.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLLabel.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "StringExtensions.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/LayoutManager.h"
#include "ns/Notification.h"
#include "ns/Pasteboard.h"
#include "ns/Perform.h"
#include "ns/Sound.h"
#include "ns/String.h"
#include "ns/TextBoundary.h"
#include "ns/View.h"
#include "rnx/CStringT.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Constraints = std::vector<ns::Ref<ns::LayoutConstraint>>;

constexpr double kInfoMargin = 12;
constexpr double kInfoBottomMargin = 24;
constexpr double kInfoRowGap = 12;
constexpr double kInfoCaptionGap = 22;
constexpr double kInfoMinTopicFrameWidth = 376;
constexpr double kInfoMinTopicTextWidth = 342;
constexpr double kInfoFirstTopicHeight = 18;
constexpr double kInfoEditButtonSide = 32;
constexpr double kInfoFontSize = 13;
constexpr double kInfoCopyRestoreDelay = 4.0;
constexpr float kInfoNumericRowHugging = 500;

constexpr uint32_t kInfoCaptionColor = 0x999999;
constexpr uint32_t kInfoValueColor = 0xF5F5F5;
constexpr uint32_t kInfoBackgroundColor = 0x242424;
constexpr uint32_t kInfoBorderColor = 0x3D3D3D;
constexpr uint32_t kInfoCopyColor = 0x4F9AF7;
constexpr uint32_t kInfoCopiedColor = 0x4CCC7D;
constexpr uint32_t kInfoButtonColor = 0x2E2E2E;

constexpr const char* kInfoMeetingIdKey = "Meeting ID";
constexpr const char* kInfoHostKey = "Host";
constexpr const char* kInfoPasswordKey = "Password";
constexpr const char* kInfoNumericPasswordKey = "LN_Meeting_Info_Numeric_105984";
constexpr const char* kInfoInvitationURLKey = "Invitation URL";
constexpr const char* kInfoParticipantIDKey = "Participant ID";
constexpr const char* kInfoCopyURLKey = "Copy URL";
constexpr const char* kInfoURLCopiedKey = "LN_Meeting_Info_URL_Copied_105984";
constexpr const char* kInfoYouKey = "You";
constexpr const char* kInfoShowKey = "Show";
constexpr const char* kInfoHideKey = "Hide";

constexpr const char* kInfoCopyImage = "icon_meetinginfo_copy";
constexpr const char* kInfoCopiedImage = "icon_meetinginfo_copied";
constexpr const char* kInfoCancelImage = "icon_meetinginfo_cancel";
constexpr const char* kInfoSaveImage = "icon_meetinginfo_save";

constexpr const char* kInfoCopyRestorePerform = "onCopyEnabledAgain";
// What a hidden password shows: the same for every password, so that its
// length is not given away either.
constexpr const char* kInfoMaskedPassword = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";

bool infoHasNonDigit(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; });
}

std::string infoLocalized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// A 32 x 32 image drawing the named image at its own size in its middle.
ns::Ref<ns::Image> infoEditButtonImage(const char* name)
{
    ns::Ref<ns::Image> icon = KXConfImageHelper::getConfImage(name);
    const ns::Size side(kInfoEditButtonSide, kInfoEditButtonSide);
    return ns::Image::withSize(side, false, [icon, side](const ns::Rect& destination) {
        if (!icon)
            return true;
        const ns::Size size = icon->size();
        const ns::Rect centred(destination.origin.x + (side.width - size.width) / 2,
                               destination.origin.y + (side.height - size.height) / 2, size.width, size.height);
        icon->drawInRect(centred, ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true,
                         ns::ImageInterpolation::High);
        return true;
    });
}

} // namespace

KLMeetingInfoWindow::KLMeetingInfoWindow(ns::Rect frame)
    : ns::Panel(frame, ns::WindowStyleMask::Borderless), baseWidth_(frame.size.width)
{
}

KLMeetingInfoWindow::~KLMeetingInfoWindow() = default;

// --- Lifecycle ------------------------------------------------------------------------------------

void KLMeetingInfoWindow::initWithFrame()
{
    setReleasedWhenClosed(false);
    setOpaque(false);
    setHasShadow(true);
    setAutorecalculatesKeyViewLoop(true);
    setLevel(KLUtil::getFloatingWindowLevel());
    setBackgroundColor(ns::Color::clear());
    setMovableByWindowBackground(true);
    setDelegate(this);
    registerAction("cancelOperation:", [this](const ns::Value&) { cancelOperation(); });
    buildSubviews();
}

void KLMeetingInfoWindow::cleanUp()
{
    auto protect = ns::protect(this);
    ns::cancelPerforms(this);
    if (meetingTopicTextView_)
        meetingTopicTextView_->setDelegate(nullptr);
    meetingTopicTextView_.reset();
    meetingIdTextField_.reset();
    meetingId_.reset();
    hostName_.reset();
    password_.reset();
    h323Password_.reset();
    meetingURL_.reset();
    participantID_.reset();
    copyMeetingURLButton_.reset();
    showPasswordButton_.reset();
    passwordText_.clear();
    h323PasswordText_.clear();
    if (auto save = std::exchange(saveButton_, nullptr))
        save->cleanup();
    if (auto cancel = std::exchange(cancelButton_, nullptr))
        cancel->cleanup();
    closeWindow();
}

// --- Building ---------------------------------------------------------------------------------------

ns::Ref<KLLabel> KLMeetingInfoWindow::addCaption(const std::string& key, ns::View* valueTop, double gap)
{
    ns::View* content = contentView();
    auto caption = KLLabel::labelWithString(KXBundleHelper::localizedString(key));
    caption->setFont(ns::Font::systemFont(kInfoFontSize));
    caption->setBackgroundColor(ns::Color::clear());
    caption->setTextColor(NSColorFromHex(kInfoCaptionColor));
    caption->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(caption);
    Constraints constraints{
        caption->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kInfoMargin),
        caption->topAnchor().constraintEqualToAnchor(valueTop->bottomAnchor(), gap),
    };
    if (meetingIdTextField_)
        constraints.push_back(caption->trailingAnchor().constraintEqualToAnchor(meetingIdTextField_->trailingAnchor()));
    ns::LayoutConstraint::activateConstraints(constraints);
    return caption;
}

ns::Ref<KLLabel> KLMeetingInfoWindow::addValue(const std::string& identifier, ns::View* topView, double gap)
{
    ns::View* content = contentView();
    auto value = KLLabel::labelWithString("");
    value->setSelectable(true);
    value->setFont(ns::Font::systemFont(kInfoFontSize));
    value->setBackgroundColor(ns::Color::clear());
    value->setTextColor(NSColorFromHex(kInfoValueColor));
    value->setIdentifier(identifier);
    value->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(value);
    Constraints constraints{value->topAnchor().constraintEqualToAnchor(topView->bottomAnchor(), gap)};
    if (meetingId_) {
        constraints.push_back(value->leadingAnchor().constraintEqualToAnchor(meetingId_->leadingAnchor()));
        constraints.push_back(value->trailingAnchor().constraintEqualToAnchor(meetingId_->trailingAnchor()));
    }
    ns::LayoutConstraint::activateConstraints(constraints);
    return value;
}

ns::Ref<KLButton> KLMeetingInfoWindow::addEditButton(const char* imageName, const std::string& identifier)
{
    auto button = ns::make<KLButton>(ns::Rect(0, 0, kInfoEditButtonSide, kInfoEditButtonSide));
    button->setBackgroundColor(NSColorFromHex(kInfoButtonColor));
    button->setHoverBackgroundColor(NSColorFromHexWithAlpha(0xFFFFFF, 0.18));
    button->setPressBackgoundColor(NSColorFromHex(kInfoButtonColor));
    button->setImage(infoEditButtonImage(imageName));
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    button->setButtonStyle(1);
    button->setCornerRadius(8);
    button->setHidden(true);
    button->setIdentifier(identifier);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView()->addSubview(button);
    return button;
}

void KLMeetingInfoWindow::buildCopyURLButton(ns::View* content)
{
    auto button = ns::make<KLButton>();
    button->setTitle(infoLocalized(kInfoCopyURLKey));
    button->setFont(ns::Font::systemFont(kInfoFontSize));
    button->setTitleColor(NSColorFromHex(kInfoCopyColor));
    button->setBackgroundColor(ns::Color::clear());
    button->setImage(KXConfImageHelper::getConfImage(kInfoCopyImage));
    button->setImagePosition(ns::CellImagePosition::ImageLeft);
    button->setButtonStyle(1);
    button->setCornerRadius(8);
    button->setHoverBackgroundColor(NSColorFromHex(kInfoButtonColor));
    button->setIdentifier("copyURL");
    button->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onCopyURLButtonClicked(sender);
    });
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(button);
    copyMeetingURLButton_ = button;
    ns::LayoutConstraint::activateConstraints({
        button->leadingAnchor().constraintEqualToAnchor(meetingId_->leadingAnchor()),
        button->trailingAnchor().constraintLessThanOrEqualToAnchor(meetingId_->trailingAnchor()),
        button->topAnchor().constraintEqualToAnchor(meetingURL_->bottomAnchor(), 6),
    });
}

void KLMeetingInfoWindow::buildPasswordToggle(ns::View* content)
{
    auto button = ns::make<KLButton>();
    button->setTitle(infoLocalized(kInfoShowKey));
    button->setFont(ns::Font::systemFont(kInfoFontSize));
    button->setTitleColor(NSColorFromHex(kInfoCopyColor));
    button->setBackgroundColor(ns::Color::clear());
    button->setHoverBackgroundColor(NSColorFromHex(kInfoButtonColor));
    button->setCornerRadius(4);
    button->setTitleMargins(4, 4);
    button->setIdentifier("showPassword");
    button->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onShowPasswordButtonClicked(sender);
    });
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(button);
    showPasswordButton_ = button;
    ns::LayoutConstraint::activateConstraints({
        button->leadingAnchor().constraintEqualToAnchor(password_->trailingAnchor(), 8),
        button->centerYAnchor().constraintEqualToAnchor(password_->centerYAnchor()),
        button->trailingAnchor().constraintLessThanOrEqualToAnchor(content->trailingAnchor(), -kInfoMargin),
    });
}

void KLMeetingInfoWindow::buildSubviews()
{
    ns::View* content = contentView();
    if (!content)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();

    // 1. The rounded dark background under everything.
    auto background = ns::make<KLBackgroundView>(ns::Rect(0, 0, 400, 245));
    background->setCornerType(1);
    background->setCornerRadius(8);
    background->setBackgroundColor(NSColorFromHex(kInfoBackgroundColor));
    background->setBorderColor(NSColorFromHex(kInfoBorderColor));
    background->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(background);
    ns::LayoutConstraint::activateConstraints({
        background->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
        background->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
        background->topAnchor().constraintEqualToAnchor(content->topAnchor()),
        background->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
    });

    // 2, 3. The topic in its frame.
    auto frame = ns::make<KLMeetingInfoBackgroundView>();
    frame->setIdentifier("meetingTopicFrame");
    frame->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(frame);
    outTextView_ = frame;
    meetingTopicConstraintWidth_ = frame->widthAnchor().constraintEqualToConstant(kInfoMinTopicFrameWidth);
    ns::LayoutConstraint::activateConstraints({
        frame->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kInfoMargin),
        frame->topAnchor().constraintEqualToAnchor(content->topAnchor(), kInfoMargin),
        meetingTopicConstraintWidth_,
    });
    auto topic = ns::make<KLMeetingInfoTextView>();
    topic->setFont(ns::Font::boldSystemFont(16));
    // The caret takes the text's colour.
    topic->setTextColor(NSColorFromHex(kInfoValueColor));
    topic->setBackgroundColor(ns::Color::clear());
    topic->setDrawsBackground(false);
    topic->setVerticallyResizable(true);
    topic->setHorizontallyResizable(true);
    topic->setRichText(false);
    topic->setDelegate(this);
    topic->setIdentifier("meetingTopic");
    topic->setTranslatesAutoresizingMaskIntoConstraints(false);
    frame->addSubview(topic);
    meetingTopicTextView_ = topic;
    meetingTopicConstraintHeight_ = topic->heightAnchor().constraintEqualToConstant(kInfoFirstTopicHeight);
    ns::LayoutConstraint::activateConstraints({
        topic->leadingAnchor().constraintEqualToAnchor(frame->leadingAnchor(), 10),
        topic->topAnchor().constraintEqualToAnchor(frame->topAnchor(), 10),
        topic->trailingAnchor().constraintEqualToAnchor(frame->trailingAnchor(), -24),
        topic->bottomAnchor().constraintEqualToAnchor(frame->bottomAnchor(), -10),
        meetingTopicConstraintHeight_,
    });

    // 4, 5. Meeting ID: its caption's trailing edge and its value's edges
    // are those of every caption and value.
    meetingIdTextField_ = addCaption(kInfoMeetingIdKey, frame.get(), kInfoRowGap);
    meetingIdTextField_->setIdentifier("meetingIdCaption");
    meetingId_ = addValue("meetingId", frame.get(), kInfoRowGap);
    ns::LayoutConstraint::activateConstraints({
        meetingIdTextField_->widthAnchor().constraintLessThanOrEqualToConstant(200),
        meetingId_->leadingAnchor().constraintEqualToAnchor(meetingIdTextField_->trailingAnchor(), kInfoCaptionGap),
        meetingId_->trailingAnchor().constraintLessThanOrEqualToAnchor(content->trailingAnchor(), -kInfoMargin),
        meetingId_->widthAnchor().constraintLessThanOrEqualToConstant(300),
    });

    // 6, 7. Host; a view-only webinar attendee sees nothing more.
    addCaption(kInfoHostKey, meetingId_.get(), kInfoRowGap);
    hostName_ = addValue("hostName", meetingId_.get(), kInfoRowGap);
    if (helper->isWebinar() && helper->isViewOnly()) {
        hostName_->bottomAnchor()
            .constraintEqualToAnchor(content->bottomAnchor(), -kInfoBottomMargin)
            ->setActive(true);
    } else {
        // 8 to 11. The passwords, each shown masked until asked for.
        KLLabel* last = hostName_.get();
        const std::string password = helper->getRawMeetingPassword();
        if (!password.empty()) {
            auto caption = addCaption(kInfoPasswordKey, hostName_.get(), kInfoRowGap);
            password_ = addValue("password", hostName_.get(), kInfoRowGap);
            password_->bottomAnchor().constraintEqualToAnchor(caption->bottomAnchor())->setActive(true);
            last = password_.get();
            buildPasswordToggle(content);
            if (infoHasNonDigit(password) && !helper->getH323Password().empty()) {
                auto numeric = addCaption(kInfoNumericPasswordKey, password_.get(), kInfoRowGap);
                numeric->setContentHuggingPriority(kInfoNumericRowHugging, ns::LayoutConstraintOrientation::Vertical);
                h323Password_ = addValue("h323Password", password_.get(), kInfoRowGap);
                h323Password_->setContentHuggingPriority(kInfoNumericRowHugging,
                                                         ns::LayoutConstraintOrientation::Vertical);
                h323Password_->bottomAnchor().constraintEqualToAnchor(numeric->bottomAnchor())->setActive(true);
                last = h323Password_.get();
            }
        }
        // 12, 13. The invitation URL.
        auto urlCaption = addCaption(kInfoInvitationURLKey, last, kInfoRowGap);
        meetingURL_ = addValue("meetingURL", last, kInfoRowGap);
        meetingURL_->bottomAnchor().constraintGreaterThanOrEqualToAnchor(urlCaption->bottomAnchor())->setActive(true);
        // 14. Copy URL.
        buildCopyURLButton(content);
        // 15. The participant ID.
        addCaption(kInfoParticipantIDKey, copyMeetingURLButton_.get(), 8);
        participantID_ = addValue("participantID", copyMeetingURLButton_.get(), 8);
        participantID_->bottomAnchor()
            .constraintEqualToAnchor(content->bottomAnchor(), -kInfoBottomMargin)
            ->setActive(true);
    }

    // 16, 17. Cancel and Save of the topic's edit mode, over the right end
    // of the meeting ID row.
    cancelButton_ = addEditButton(kInfoCancelImage, "cancelTopic");
    cancelButton_->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onCancelButtonClicked(sender);
    });
    saveButton_ = addEditButton(kInfoSaveImage, "saveTopic");
    saveButton_->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onSaveButtonClicked(sender);
    });
    ns::LayoutConstraint::activateConstraints({
        cancelButton_->topAnchor().constraintEqualToAnchor(frame->bottomAnchor(), 10),
        cancelButton_->trailingAnchor().constraintEqualToAnchor(frame->trailingAnchor()),
        cancelButton_->widthAnchor().constraintEqualToConstant(kInfoEditButtonSide),
        cancelButton_->heightAnchor().constraintEqualToConstant(kInfoEditButtonSide),
        saveButton_->topAnchor().constraintEqualToAnchor(frame->bottomAnchor(), 10),
        saveButton_->trailingAnchor().constraintEqualToAnchor(cancelButton_->leadingAnchor(), -10),
        saveButton_->widthAnchor().constraintEqualToConstant(kInfoEditButtonSide),
        saveButton_->heightAnchor().constraintEqualToConstant(kInfoEditButtonSide),
    });
    fitToContent();
}

// --- Filling ------------------------------------------------------------------------------------------

void KLMeetingInfoWindow::resetMeetingInfo()
{
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // 1 to 4.
    onCopyEnabledAgain();
    const bool originalHost = helper->isSelfOriginalHost();
    if (outTextView_)
        outTextView_->setIsSelfOriginalHost(originalHost);
    if (meetingTopicTextView_) {
        // Only the original host types a new topic; others may select it.
        meetingTopicTextView_->setEditable(originalHost);
        meetingTopicTextView_->setSelectable(true);
    }
    hideEditButtons();
    // 5. The topic, whole.
    if (meetingTopicTextView_)
        meetingTopicTextView_->setString(helper->getMeetingTopic());
    // 6. Meeting ID and host.
    if (meetingId_)
        meetingId_->setStringValue(helper->getMeetingNumber());
    if (hostName_) {
        const std::string host = helper->getMeetingHostName();
        hostName_->setStringValue(originalHost ? ns::str::formatv("%@(%@)", host, infoLocalized(kInfoYouKey)) : host);
    }
    // 7 to 9. The rows built for this meeting; a secret row starts masked.
    passwordText_ = password_ ? helper->getRawMeetingPassword() : std::string();
    h323PasswordText_ = h323Password_ ? helper->getH323Password() : std::string();
    showPasswords(false);
    if (meetingURL_)
        meetingURL_->setStringValue(helper->getJoinMeetingURL());
    if (participantID_)
        participantID_->setStringValue(ns::str::formatv("%u", helper->getMyAttendeeID()));
    // 10. The widths the meeting ID row needs, and the topic's height.
    fitToContent();
    if (!meetingIdTextField_ || !meetingId_ || !meetingTopicTextView_)
        return;
    const double width = meetingIdTextField_->frame().size.width + meetingId_->frame().size.width;
    meetingTopicConstraintWidth_->setConstant(std::max(width + kInfoCaptionGap, kInfoMinTopicFrameWidth));
    layoutIfNeeded();
    meetingTopicConstraintHeight_->setConstant(
        KLUtil::heightForWidth(std::max(width - 12, kInfoMinTopicTextWidth), &meetingTopicTextView_->textStorage()));
    fitToContent();
}

void KLMeetingInfoWindow::resetTopic()
{
    auto protect = ns::protect(this);
    if (!meetingTopicTextView_)
        return;
    meetingTopicTextView_->setString(
        cutToWholeCharacters(KXConfHelper::sharedConfHelper()->getMeetingTopic(), kMaxTopicLength));
    resetHeightOfTextView();
}

void KLMeetingInfoWindow::resetHeightOfTextView()
{
    if (!meetingTopicTextView_ || !meetingTopicConstraintHeight_)
        return;
    double height = 0;
    if (ns::LayoutManager* manager = meetingTopicTextView_->layoutManager()) {
        manager->ensureLayout();
        height = manager->usedRectForTextContainer(meetingTopicTextView_->textContainer()).size.height;
    }
    meetingTopicConstraintHeight_->setConstant(height);
    fitToContent();
}

// The panel takes the size its rows need (at least its first width),
// keeping its top edge where it is.
void KLMeetingInfoWindow::fitToContent()
{
    ns::View* content = contentView();
    if (!content)
        return;
    const ns::Size fit = content->fittingSize();
    const ns::Rect old = frame();
    const ns::Size size(std::max(baseWidth_, fit.width), fit.height);
    if (size != old.size)
        setFrame(ns::Rect(old.origin.x, old.origin.y + old.size.height - size.height, size.width, size.height), true);
    layoutIfNeeded();
}

double KLMeetingInfoWindow::topicFrameWidth() const
{
    return meetingTopicConstraintWidth_ ? meetingTopicConstraintWidth_->constant() : 0;
}

double KLMeetingInfoWindow::topicTextHeight() const
{
    return meetingTopicConstraintHeight_ ? meetingTopicConstraintHeight_->constant() : 0;
}

std::string KLMeetingInfoWindow::cutToWholeCharacters(std::string_view text, size_t limit)
{
    if (ns::str::utf16Length(text) <= limit)
        return std::string(text);
    const std::u16string units = ns::str::toUtf16(text);
    // The last character boundary at or before the limit.
    const size_t end = ns::text_boundary::previousCharacter(units, limit + 1);
    return ns::str::fromUtf16(std::u16string_view(units).substr(0, end));
}

// --- Showing and closing -------------------------------------------------------------------------------

void KLMeetingInfoWindow::makeKeyAndOrderFront()
{
    auto protect = ns::protect(this);
    ns::Panel::makeKeyAndOrderFront();
    makeFirstResponder(nullptr);
    if (outTextView_) {
        outTextView_->setIsInEdit(false);
        outTextView_->setNeedsDisplay(true);
    }
}

void KLMeetingInfoWindow::windowDidResignKey(ns::Window*)
{
    closeWindow();
}

void KLMeetingInfoWindow::cancelOperation()
{
    closeWindow();
}

void KLMeetingInfoWindow::closeWindow()
{
    ns::cancelPerforms(this);
    // Closing resigns key status, which asks for closing again.
    if (closing_)
        return;
    auto protect = ns::protect(this);
    closing_ = true;
    // A shown password does not outlive the showing.
    showPasswords(false);
    close();
    closing_ = false;
}

// --- Actions ---------------------------------------------------------------------------------------------

void KLMeetingInfoWindow::onCopyURLButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    const std::string url = KXConfHelper::sharedConfHelper()->getJoinMeetingURL();
    if (url.empty())
        return;
    // The URL may carry the meeting's passcode: clipboard managers are told
    // not to keep it.
    ns::Pasteboard& pasteboard = ns::Pasteboard::general();
    pasteboard.clearContents();
    pasteboard.setString(url, ns::PasteboardTypeString);
    pasteboard.setData(ns::Data(), ns::PasteboardTypeConcealed);
    pasteboard.setData(ns::Data(), ns::PasteboardTypeTransient);
    if (KLButton* button = copyMeetingURLButton_.get()) {
        button->setTitle(infoLocalized(kInfoURLCopiedKey));
        button->setTitleColor(NSColorFromHex(kInfoCopiedColor));
        button->setImage(KXConfImageHelper::getConfImage(kInfoCopiedImage));
        button->setEnabled(false);
    }
    makeFirstResponder(nullptr);
    ns::cancelPerforms(this, kInfoCopyRestorePerform);
    ns::perform(this, kInfoCopyRestorePerform, kInfoCopyRestoreDelay, [this] { onCopyEnabledAgain(); });
}

void KLMeetingInfoWindow::onCopyEnabledAgain()
{
    KLButton* button = copyMeetingURLButton_.get();
    if (!button)
        return;
    button->setTitle(infoLocalized(kInfoCopyURLKey));
    button->setTitleColor(NSColorFromHex(kInfoCopyColor));
    button->setEnabled(true);
    button->setImage(KXConfImageHelper::getConfImage(kInfoCopyImage));
}

void KLMeetingInfoWindow::onShowPasswordButtonClicked(ns::Object*)
{
    showPasswords(!passwordShown_);
}

void KLMeetingInfoWindow::showPasswords(bool shown)
{
    passwordShown_ = shown && password_ != nullptr;
    if (password_)
        password_->setStringValue(passwordShown_ || passwordText_.empty() ? passwordText_ : kInfoMaskedPassword);
    if (h323Password_) {
        const bool plain = passwordShown_ || h323PasswordText_.empty();
        h323Password_->setStringValue(plain ? h323PasswordText_ : kInfoMaskedPassword);
    }
    if (showPasswordButton_)
        showPasswordButton_->setTitle(infoLocalized(passwordShown_ ? kInfoHideKey : kInfoShowKey));
}

void KLMeetingInfoWindow::hideEditButtons()
{
    if (saveButton_)
        saveButton_->setHidden(true);
    if (cancelButton_)
        cancelButton_->setHidden(true);
}

void KLMeetingInfoWindow::endTopicEdit()
{
    if (outTextView_) {
        outTextView_->setIsInEdit(false);
        outTextView_->setNeedsDisplay(true);
    }
}

bool KLMeetingInfoWindow::saveTopic()
{
    if (!meetingTopicTextView_)
        return false;
    const std::string topic = ext::trimWhitespaceAndNewline(meetingTopicTextView_->string());
    if (topic.empty()) {
        ns::beep();
        return false;
    }
    setMeetingTopic(topic);
    endTopicEdit();
    return true;
}

void KLMeetingInfoWindow::onSaveButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    if (!saveTopic())
        return;
    resetHeightOfTextView();
    hideEditButtons();
    makeFirstResponder(nullptr);
}

void KLMeetingInfoWindow::onCancelButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    if (meetingTopicTextView_)
        meetingTopicTextView_->setString(KXConfHelper::sharedConfHelper()->getMeetingTopic());
    endTopicEdit();
    resetHeightOfTextView();
    hideEditButtons();
    makeFirstResponder(nullptr);
}

void KLMeetingInfoWindow::setMeetingTopic(const std::string& topic)
{
    if (topic.empty())
        return;
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
        api->ChangeMeetingTopic(Rnx::CStringT<char>(topic));
}

// --- Text delegate -------------------------------------------------------------------------------------------

void KLMeetingInfoWindow::textDidChange(const ns::Notification& notification)
{
    auto protect = ns::protect(this);
    if (!meetingTopicTextView_ || notification.object() != meetingTopicTextView_.get())
        return;
    const std::string text = meetingTopicTextView_->string();
    const std::string cut = cutToWholeCharacters(text, kMaxTopicLength);
    if (cut.size() != text.size())
        meetingTopicTextView_->setString(cut);
    resetHeightOfTextView();
    if (cancelButton_)
        cancelButton_->setHidden(false);
    if (saveButton_)
        saveButton_->setHidden(false);
}

bool KLMeetingInfoWindow::textViewDoCommandBySelector(ns::TextView* textView, const std::string& selector)
{
    auto protect = ns::protect(this);
    if (selector == "insertNewline:" && textView == meetingTopicTextView_.get()) {
        if (saveTopic()) {
            hideEditButtons();
            makeFirstResponder(nullptr);
        }
        return true;
    }
    ns::Window* window = textView ? textView->window() : nullptr;
    if (selector == "insertTab:") {
        if (window)
            window->selectKeyViewFollowingView(textView);
        return true;
    }
    if (selector == "insertBacktab:") {
        if (window)
            window->selectKeyViewPrecedingView(textView);
        return true;
    }
    return false;
}
