/*
 * Builds the meeting information panel once with layout constraints, then refills its rows each
 * time resetMeetingInfo is called. Which rows exist is settled during building from the meeting's
 * state, and later code tests the row pointers for null instead of asking again. Changes to the
 * topic's text pass through a height measurement into fitToContent, which resizes the panel around
 * its constraints. Editing runs from the text view's delegate calls to saveTopic or to the Cancel
 * button. Losing key status closes the panel, and closing masks the passwords again.
 */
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

using MiwConstraints = std::vector<ns::Ref<ns::LayoutConstraint>>;

constexpr double kMiwMargin = 12;
constexpr double kMiwBottomMargin = 24;
constexpr double kMiwRowGap = 12;
constexpr double kMiwCaptionGap = 22;
constexpr double kMiwMinTopicFrameWidth = 376;
// Tied to the frame's least width by the text's insets, 10 on the left and 24 on the right: 376 -
// 10 - 24 = 342. Change the insets in buildSubviews and this value must follow.
constexpr double kMiwMinTopicTextWidth = 342;
// Holds only until the topic is first measured; resetMeetingInfo and resetHeightOfTextView then
// replace it.
constexpr double kMiwFirstTopicHeight = 18;
constexpr double kMiwEditButtonSide = 32;
constexpr double kMiwFontSize = 13;
constexpr double kMiwCopyRestoreDelay = 4.0;
constexpr float kMiwNumericRowHugging = 500;

constexpr uint32_t kMiwCaptionColor = 0x999999;
constexpr uint32_t kMiwValueColor = 0xF5F5F5;
constexpr uint32_t kMiwBackgroundColor = 0x242424;
constexpr uint32_t kMiwBorderColor = 0x3D3D3D;
constexpr uint32_t kMiwCopyColor = 0x4F9AF7;
constexpr uint32_t kMiwCopiedColor = 0x4CCC7D;
constexpr uint32_t kMiwButtonColor = 0x2E2E2E;

constexpr const char* kMiwMeetingIdKey = "Meeting ID";
constexpr const char* kMiwHostKey = "Host";
constexpr const char* kMiwPasswordKey = "Password";
constexpr const char* kMiwNumericPasswordKey = "LN_Meeting_Info_Numeric_105984";
constexpr const char* kMiwInvitationURLKey = "Invitation URL";
constexpr const char* kMiwParticipantIDKey = "Participant ID";
constexpr const char* kMiwCopyURLKey = "Copy URL";
constexpr const char* kMiwURLCopiedKey = "LN_Meeting_Info_URL_Copied_105984";
constexpr const char* kMiwYouKey = "You";
constexpr const char* kMiwShowKey = "Show";
constexpr const char* kMiwHideKey = "Hide";

constexpr const char* kMiwCopyImage = "icon_meetinginfo_copy";
constexpr const char* kMiwCopiedImage = "icon_meetinginfo_copied";
constexpr const char* kMiwCancelImage = "icon_meetinginfo_cancel";
constexpr const char* kMiwSaveImage = "icon_meetinginfo_save";

constexpr const char* kMiwCopyRestorePerform = "onCopyEnabledAgain";
// What a hidden password shows: the same for every password, so that its
// length is not given away either.
constexpr const char* kMiwMaskedPassword = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";

// Works on bytes, so a byte of a non-ASCII character counts as a non-digit. "123456" gives false,
// "12a456" gives true, and an empty text gives false.
bool miwHasNonDigit(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; });
}

std::string miwLocalized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// A 32 x 32 image drawing the named image at its own size in its middle.
ns::Ref<ns::Image> miwEditButtonImage(const char* name)
{
    ns::Ref<ns::Image> icon = KXConfImageHelper::getConfImage(name);
    const ns::Size side(kMiwEditButtonSide, kMiwEditButtonSide);
    // The drawing block keeps its own reference to the icon, since it may run long after this
    // function has returned. With no icon it draws nothing and still reports success, which leaves
    // a blank image of full size.
    return ns::Image::withSize(side, false, [icon, side](const ns::Rect& destination) {
        if (!icon)
            return true;
        const ns::Size size = icon->size();
        // A 20 x 20 icon gets an offset of (32 - 20) / 2 = 6 on both axes. An icon larger than 32
        // gets a negative offset and stays centred.
        const ns::Rect centred(destination.origin.x + (side.width - size.width) / 2,
                               destination.origin.y + (side.height - size.height) / 2, size.width, size.height);
        icon->drawInRect(centred, ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true,
                         ns::ImageInterpolation::High);
        return true;
    });
}

} // namespace

// The first width is remembered as the floor that fitToContent applies, so short rows never make
// the panel narrower than it was created.
KLMeetingInfoWindow::KLMeetingInfoWindow(ns::Rect frame)
    : ns::Panel(frame, ns::WindowStyleMask::Borderless), baseWidth_(frame.size.width)
{
}

KLMeetingInfoWindow::~KLMeetingInfoWindow() = default;

// --- Lifecycle ------------------------------------------------------------------------------------

void KLMeetingInfoWindow::initWithFrame()
{
    // The panel closes whenever it loses key status and may be shown again afterwards, so closing
    // must not release it.
    setReleasedWhenClosed(false);
    // A window that is not opaque, with a clear background, lets the rounded corners of the
    // background view show; otherwise the window would fill them in.
    setOpaque(false);
    setHasShadow(true);
    setAutorecalculatesKeyViewLoop(true);
    setLevel(KLUtil::getFloatingWindowLevel());
    setBackgroundColor(ns::Color::clear());
    setMovableByWindowBackground(true);
    // Being its own delegate is how the panel receives windowDidResignKey, on which its closing
    // depends.
    setDelegate(this);
    registerAction("cancelOperation:", [this](const ns::Value&) { cancelOperation(); });
    buildSubviews();
}

void KLMeetingInfoWindow::cleanUp()
{
    auto protect = ns::protect(this);
    ns::cancelPerforms(this);
    // The view tree still holds the text view after the reset below, so the delegate is cleared
    // first to keep later text events from reaching this panel.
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
    // The plain passwords kept for the Show button are dropped along with their rows.
    passwordText_.clear();
    h323PasswordText_.clear();
    // The member is emptied before cleanup runs, so code called from there finds no button instead
    // of one half taken down.
    if (auto save = std::exchange(saveButton_, nullptr))
        save->cleanup();
    if (auto cancel = std::exchange(cancelButton_, nullptr))
        cancel->cleanup();
    // Last, because closeWindow calls showPasswords; with the rows and texts already gone it has
    // nothing left to write.
    closeWindow();
}

// --- Building ---------------------------------------------------------------------------------------

ns::Ref<KLLabel> KLMeetingInfoWindow::addCaption(const std::string& key, ns::View* valueTop, double gap)
{
    ns::View* content = contentView();
    auto caption = KLLabel::labelWithString(KXBundleHelper::localizedString(key));
    caption->setFont(ns::Font::systemFont(kMiwFontSize));
    caption->setBackgroundColor(ns::Color::clear());
    caption->setTextColor(NSColorFromHex(kMiwCaptionColor));
    // Without this the label's starting frame would be turned into constraints that conflict with
    // the ones activated below.
    caption->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(caption);
    // The caption hangs from the bottom of the view passed in, which for most rows is the value of
    // the row above.
    MiwConstraints constraints{
        caption->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kMiwMargin),
        caption->topAnchor().constraintEqualToAnchor(valueTop->bottomAnchor(), gap),
    };
    // The meeting ID caption is built while this member is still null and so gets no trailing
    // constraint. Later captions share both its edges, which makes them one column of equal width.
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
    value->setFont(ns::Font::systemFont(kMiwFontSize));
    value->setBackgroundColor(ns::Color::clear());
    value->setTextColor(NSColorFromHex(kMiwValueColor));
    value->setIdentifier(identifier);
    value->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(value);
    MiwConstraints constraints{value->topAnchor().constraintEqualToAnchor(topView->bottomAnchor(), gap)};
    // The first value is the meeting ID itself and is placed by buildSubviews. Later values take
    // its two edges, so its width limit holds for them as well.
    if (meetingId_) {
        constraints.push_back(value->leadingAnchor().constraintEqualToAnchor(meetingId_->leadingAnchor()));
        constraints.push_back(value->trailingAnchor().constraintEqualToAnchor(meetingId_->trailingAnchor()));
    }
    ns::LayoutConstraint::activateConstraints(constraints);
    return value;
}

ns::Ref<KLButton> KLMeetingInfoWindow::addEditButton(const char* imageName, const std::string& identifier)
{
    auto button = ns::make<KLButton>(ns::Rect(0, 0, kMiwEditButtonSide, kMiwEditButtonSide));
    button->setBackgroundColor(NSColorFromHex(kMiwButtonColor));
    button->setHoverBackgroundColor(NSColorFromHexWithAlpha(0xFFFFFF, 0.18));
    button->setPressBackgoundColor(NSColorFromHex(kMiwButtonColor));
    button->setImage(miwEditButtonImage(imageName));
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    button->setButtonStyle(1);
    button->setCornerRadius(8);
    // Hidden until textDidChange sees the first edit; merely taking the focus does not show it.
    button->setHidden(true);
    button->setIdentifier(identifier);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Done before the caller activates constraints to the topic frame, since both views must by
    // then be in the same view tree.
    contentView()->addSubview(button);
    return button;
}

// Needs the meeting ID and invitation URL values to exist already: both are used here without a
// null check.
void KLMeetingInfoWindow::buildCopyURLButton(ns::View* content)
{
    auto button = ns::make<KLButton>();
    button->setTitle(miwLocalized(kMiwCopyURLKey));
    button->setFont(ns::Font::systemFont(kMiwFontSize));
    button->setTitleColor(NSColorFromHex(kMiwCopyColor));
    button->setBackgroundColor(ns::Color::clear());
    button->setImage(KXConfImageHelper::getConfImage(kMiwCopyImage));
    button->setImagePosition(ns::CellImagePosition::ImageLeft);
    button->setButtonStyle(1);
    button->setCornerRadius(8);
    button->setHoverBackgroundColor(NSColorFromHex(kMiwButtonColor));
    button->setIdentifier("copyURL");
    // The window holds the button and the button holds this handler, so a strong reference would
    // keep the window alive for ever. The lock also keeps the window in place while the click is
    // handled.
    button->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onCopyURLButtonClicked(sender);
    });
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(button);
    copyMeetingURLButton_ = button;
    // The trailing edge is only bounded, so the button takes the width of its title and can grow
    // when the title changes to the copied text, up to the edge of the value column.
    ns::LayoutConstraint::activateConstraints({
        button->leadingAnchor().constraintEqualToAnchor(meetingId_->leadingAnchor()),
        button->trailingAnchor().constraintLessThanOrEqualToAnchor(meetingId_->trailingAnchor()),
        button->topAnchor().constraintEqualToAnchor(meetingURL_->bottomAnchor(), 6),
    });
}

// Needs the password row, whose edges place the button.
void KLMeetingInfoWindow::buildPasswordToggle(ns::View* content)
{
    auto button = ns::make<KLButton>();
    button->setTitle(miwLocalized(kMiwShowKey));
    button->setFont(ns::Font::systemFont(kMiwFontSize));
    button->setTitleColor(NSColorFromHex(kMiwCopyColor));
    button->setBackgroundColor(ns::Color::clear());
    button->setHoverBackgroundColor(NSColorFromHex(kMiwButtonColor));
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
    // The password value is as wide as the value column, so the button stands to the right of it.
    // The bound at the content's edge makes the fitted panel wide enough to hold the button too.
    ns::LayoutConstraint::activateConstraints({
        button->leadingAnchor().constraintEqualToAnchor(password_->trailingAnchor(), 8),
        button->centerYAnchor().constraintEqualToAnchor(password_->centerYAnchor()),
        button->trailingAnchor().constraintLessThanOrEqualToAnchor(content->trailingAnchor(), -kMiwMargin),
    });
}

void KLMeetingInfoWindow::buildSubviews()
{
    // The steps form a chain: each row hangs from the one above, and the helpers read members set
    // by earlier steps. Moving a step up can leave it with a null anchor view.
    ns::View* content = contentView();
    if (!content)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();

    // 1. The rounded dark background under everything.
    auto background = ns::make<KLBackgroundView>(ns::Rect(0, 0, 400, 245));
    background->setCornerType(1);
    background->setCornerRadius(8);
    background->setBackgroundColor(NSColorFromHex(kMiwBackgroundColor));
    background->setBorderColor(NSColorFromHex(kMiwBorderColor));
    background->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(background);
    // These edges replace the starting rectangle, so the background follows the panel whenever
    // fitToContent resizes it.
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
    // Kept in a member because resetMeetingInfo later changes its constant to match the meeting ID
    // row.
    meetingTopicConstraintWidth_ = frame->widthAnchor().constraintEqualToConstant(kMiwMinTopicFrameWidth);
    ns::LayoutConstraint::activateConstraints({
        frame->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kMiwMargin),
        frame->topAnchor().constraintEqualToAnchor(content->topAnchor(), kMiwMargin),
        meetingTopicConstraintWidth_,
    });
    auto topic = ns::make<KLMeetingInfoTextView>();
    topic->setFont(ns::Font::boldSystemFont(16));
    // The caret takes the text's colour.
    topic->setTextColor(NSColorFromHex(kMiwValueColor));
    topic->setBackgroundColor(ns::Color::clear());
    topic->setDrawsBackground(false);
    topic->setVerticallyResizable(true);
    topic->setHorizontallyResizable(true);
    // The topic is handled as a plain string throughout, so styles from pasted text would have
    // nowhere to go.
    topic->setRichText(false);
    topic->setDelegate(this);
    topic->setIdentifier("meetingTopic");
    topic->setTranslatesAutoresizingMaskIntoConstraints(false);
    frame->addSubview(topic);
    meetingTopicTextView_ = topic;
    meetingTopicConstraintHeight_ = topic->heightAnchor().constraintEqualToConstant(kMiwFirstTopicHeight);
    // The frame has no height constraint of its own; it follows from the text and the insets, at
    // first 18 + 10 + 10 = 38. A change to the text's height therefore moves every row below it.
    ns::LayoutConstraint::activateConstraints({
        topic->leadingAnchor().constraintEqualToAnchor(frame->leadingAnchor(), 10),
        topic->topAnchor().constraintEqualToAnchor(frame->topAnchor(), 10),
        topic->trailingAnchor().constraintEqualToAnchor(frame->trailingAnchor(), -24),
        topic->bottomAnchor().constraintEqualToAnchor(frame->bottomAnchor(), -10),
        meetingTopicConstraintHeight_,
    });

    // 4, 5. Meeting ID: its caption's trailing edge and its value's edges
    // are those of every caption and value.
    meetingIdTextField_ = addCaption(kMiwMeetingIdKey, frame.get(), kMiwRowGap);
    meetingIdTextField_->setIdentifier("meetingIdCaption");
    meetingId_ = addValue("meetingId", frame.get(), kMiwRowGap);
    // The caption is at most 200 wide and the value at most 300, so with the gap the row never
    // exceeds 200 + 22 + 300 = 522. Text longer than that cannot widen the panel through these
    // rows.
    ns::LayoutConstraint::activateConstraints({
        meetingIdTextField_->widthAnchor().constraintLessThanOrEqualToConstant(200),
        meetingId_->leadingAnchor().constraintEqualToAnchor(meetingIdTextField_->trailingAnchor(), kMiwCaptionGap),
        meetingId_->trailingAnchor().constraintLessThanOrEqualToAnchor(content->trailingAnchor(), -kMiwMargin),
        meetingId_->widthAnchor().constraintLessThanOrEqualToConstant(300),
    });

    // 6, 7. Host; a view-only webinar attendee sees nothing more.
    addCaption(kMiwHostKey, meetingId_.get(), kMiwRowGap);
    hostName_ = addValue("hostName", meetingId_.get(), kMiwRowGap);
    if (helper->isWebinar() && helper->isViewOnly()) {
        // Fastening the last row to the content's bottom is what gives fittingSize a height. The
        // other branch does the same with the participant ID, so a row added at the end must take
        // this constraint over.
        hostName_->bottomAnchor()
            .constraintEqualToAnchor(content->bottomAnchor(), -kMiwBottomMargin)
            ->setActive(true);
    } else {
        // 8 to 11. The passwords, each shown masked until asked for.
        KLLabel* last = hostName_.get();
        // The pointer above tracks the value that the next row hangs from: the host name, then the
        // password, then the numeric password, depending on which rows get built. It only borrows
        // the label, which the member owns.
        const std::string password = helper->getRawMeetingPassword();
        if (!password.empty()) {
            auto caption = addCaption(kMiwPasswordKey, hostName_.get(), kMiwRowGap);
            password_ = addValue("password", hostName_.get(), kMiwRowGap);
            // Caption and value end level, so the next caption, which hangs from the value, starts
            // at the same distance from both.
            password_->bottomAnchor().constraintEqualToAnchor(caption->bottomAnchor())->setActive(true);
            last = password_.get();
            buildPasswordToggle(content);
            // A password of digits alone gets no numeric row: "123456" stops here, while "ab12"
            // adds the row if the helper has a numeric password to show.
            if (miwHasNonDigit(password) && !helper->getH323Password().empty()) {
                auto numeric = addCaption(kMiwNumericPasswordKey, password_.get(), kMiwRowGap);
                numeric->setContentHuggingPriority(kMiwNumericRowHugging, ns::LayoutConstraintOrientation::Vertical);
                h323Password_ = addValue("h323Password", password_.get(), kMiwRowGap);
                h323Password_->setContentHuggingPriority(kMiwNumericRowHugging,
                                                         ns::LayoutConstraintOrientation::Vertical);
                h323Password_->bottomAnchor().constraintEqualToAnchor(numeric->bottomAnchor())->setActive(true);
                last = h323Password_.get();
            }
        }
        // 12, 13. The invitation URL.
        auto urlCaption = addCaption(kMiwInvitationURLKey, last, kMiwRowGap);
        meetingURL_ = addValue("meetingURL", last, kMiwRowGap);
        // Not an equality as in the password rows: the URL may be taller than its caption, and the
        // button below then moves down with it.
        meetingURL_->bottomAnchor().constraintGreaterThanOrEqualToAnchor(urlCaption->bottomAnchor())->setActive(true);
        // 14. Copy URL.
        buildCopyURLButton(content);
        // 15. The participant ID.
        addCaption(kMiwParticipantIDKey, copyMeetingURLButton_.get(), 8);
        participantID_ = addValue("participantID", copyMeetingURLButton_.get(), 8);
        participantID_->bottomAnchor()
            .constraintEqualToAnchor(content->bottomAnchor(), -kMiwBottomMargin)
            ->setActive(true);
    }

    // 16, 17. Cancel and Save of the topic's edit mode, over the right end
    // of the meeting ID row.
    cancelButton_ = addEditButton(kMiwCancelImage, "cancelTopic");
    cancelButton_->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onCancelButtonClicked(sender);
    });
    saveButton_ = addEditButton(kMiwSaveImage, "saveTopic");
    saveButton_->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onSaveButtonClicked(sender);
    });
    // Cancel takes the last 32 of the frame's width and Save the 32 before a gap of 10, so
    // together they cover 74 at the right end. They hang from the frame and no row hangs from
    // them, so showing them shifts nothing.
    ns::LayoutConstraint::activateConstraints({
        cancelButton_->topAnchor().constraintEqualToAnchor(frame->bottomAnchor(), 10),
        cancelButton_->trailingAnchor().constraintEqualToAnchor(frame->trailingAnchor()),
        cancelButton_->widthAnchor().constraintEqualToConstant(kMiwEditButtonSide),
        cancelButton_->heightAnchor().constraintEqualToConstant(kMiwEditButtonSide),
        saveButton_->topAnchor().constraintEqualToAnchor(frame->bottomAnchor(), 10),
        saveButton_->trailingAnchor().constraintEqualToAnchor(cancelButton_->leadingAnchor(), -10),
        saveButton_->widthAnchor().constraintEqualToConstant(kMiwEditButtonSide),
        saveButton_->heightAnchor().constraintEqualToConstant(kMiwEditButtonSide),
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
    // Asked once and used for the frame, the text view and the host row, so the three agree within
    // one refill.
    const bool originalHost = helper->isSelfOriginalHost();
    if (outTextView_)
        outTextView_->setIsSelfOriginalHost(originalHost);
    if (meetingTopicTextView_) {
        // Only the original host types a new topic; others may select it.
        meetingTopicTextView_->setEditable(originalHost);
        meetingTopicTextView_->setSelectable(true);
    }
    // Buttons left over from an edit that was never saved or cancelled go away, as the text they
    // belonged to is replaced next.
    hideEditButtons();
    // 5. The topic, whole.
    if (meetingTopicTextView_)
        meetingTopicTextView_->setString(helper->getMeetingTopic());
    // 6. Meeting ID and host.
    if (meetingId_)
        meetingId_->setStringValue(helper->getMeetingNumber());
    // The local user is marked in the host row: for the name "Room 4", and "You" as the localized
    // word, it reads "Room 4(You)".
    if (hostName_) {
        const std::string host = helper->getMeetingHostName();
        hostName_->setStringValue(originalHost ? ns::str::formatv("%@(%@)", host, miwLocalized(kMiwYouKey)) : host);
    }
    // 7 to 9. The rows built for this meeting; a secret row starts masked.
    passwordText_ = password_ ? helper->getRawMeetingPassword() : std::string();
    // A row that was not built leaves its text empty. Both texts must be set before showPasswords,
    // which writes the labels from them.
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
    // The labels' frames are read here, which is right only because fitToContent has just laid out
    // the new strings. The topic frame then spans the row: widths of 200 and 300 give 500 + 22 =
    // 522, while 90 and 110 give 222 and fall back to 376.
    const double width = meetingIdTextField_->frame().size.width + meetingId_->frame().size.width;
    meetingTopicConstraintWidth_->setConstant(std::max(width + kMiwCaptionGap, kMiwMinTopicFrameWidth));
    layoutIfNeeded();
    // The text's width is the frame's width less its insets: (width + 22) - 10 - 24 = width - 12.
    // For a row of 500 that is 488, inside a frame of 522.
    meetingTopicConstraintHeight_->setConstant(
        KLUtil::heightForWidth(std::max(width - 12, kMiwMinTopicTextWidth), &meetingTopicTextView_->textStorage()));
    // A second fit, because the first one ran with the old topic height.
    fitToContent();
}

void KLMeetingInfoWindow::resetTopic()
{
    auto protect = ns::protect(this);
    if (!meetingTopicTextView_)
        return;
    // Cut to the limit that textDidChange applies to typing, so a topic set this way is never
    // longer than one the user could enter.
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
        // Layout may still be pending after a text change, and the used rectangle would then
        // describe the old text.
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
    // The floor is the first width, not the present one, so a panel widened by long rows can
    // become narrower again.
    const ns::Size size(std::max(baseWidth_, fit.width), fit.height);
    // The origin is the bottom left corner and y grows upwards, so the origin moves down as the
    // height grows. From y 500 and height 245 to height 285, y becomes 500 + 245 - 285 = 460, and
    // the top stays at 745.
    if (size != old.size)
        setFrame(ns::Rect(old.origin.x, old.origin.y + old.size.height - size.height, size.width, size.height), true);
    // Runs even when the size is unchanged, since resetMeetingInfo reads label frames straight
    // afterwards.
    layoutIfNeeded();
}

// Reports the width asked for by the constraint, not the laid-out frame, and 0 before the rows are
// built.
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
    // The limit counts UTF-16 units, not bytes or visible characters, so a character outside the
    // basic plane uses up two.
    if (ns::str::utf16Length(text) <= limit)
        return std::string(text);
    // The text is longer than the limit here, so limit + 1 is still a position inside it or at its
    // end. With limit 5 and "abcd" followed by a two-unit emoji, the boundary before position 6 is
    // 4, and the emoji is dropped whole.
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
    // Showing the window may put the focus in the topic, which starts edit mode for the original
    // host. So the focus is taken away, and the edit flag cleared, only after the base call.
    makeFirstResponder(nullptr);
    if (outTextView_) {
        outTextView_->setIsInEdit(false);
        outTextView_->setNeedsDisplay(true);
    }
}

void KLMeetingInfoWindow::windowDidResignKey(ns::Window*)
{
    // A click elsewhere is enough to dismiss the panel. A topic edit still open at that moment is
    // not saved.
    closeWindow();
}

void KLMeetingInfoWindow::cancelOperation()
{
    closeWindow();
}

void KLMeetingInfoWindow::closeWindow()
{
    // This also drops the delayed restore of the copy button, so a panel closed within those 4
    // seconds keeps the copied look until resetMeetingInfo restores it.
    ns::cancelPerforms(this);
    // Closing resigns key status, which asks for closing again.
    if (closing_)
        return;
    // close() calls out, and the write to closing_ after it needs the panel still to exist.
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
    // When the copy fails the button keeps its normal look, so the user is not told that something
    // was copied.
    if (!KXConfHelper::sharedConfHelper()->copyJoinMeetingURL())
        return;
    if (KLButton* button = copyMeetingURLButton_.get()) {
        button->setTitle(miwLocalized(kMiwURLCopiedKey));
        button->setTitleColor(NSColorFromHex(kMiwCopiedColor));
        button->setImage(KXConfImageHelper::getConfImage(kMiwCopiedImage));
        button->setEnabled(false);
    }
    makeFirstResponder(nullptr);
    // An earlier restore still waiting is replaced, so the full delay counts from the latest copy.
    // The name must match the one given to perform, or nothing is cancelled.
    ns::cancelPerforms(this, kMiwCopyRestorePerform);
    ns::perform(this, kMiwCopyRestorePerform, kMiwCopyRestoreDelay, [this] { onCopyEnabledAgain(); });
}

// Shared by the timer and resetMeetingInfo; calling it on a button already restored changes
// nothing visible.
void KLMeetingInfoWindow::onCopyEnabledAgain()
{
    KLButton* button = copyMeetingURLButton_.get();
    if (!button)
        return;
    button->setTitle(miwLocalized(kMiwCopyURLKey));
    button->setTitleColor(NSColorFromHex(kMiwCopyColor));
    button->setEnabled(true);
    button->setImage(KXConfImageHelper::getConfImage(kMiwCopyImage));
}

void KLMeetingInfoWindow::onShowPasswordButtonClicked(ns::Object*)
{
    showPasswords(!passwordShown_);
}

void KLMeetingInfoWindow::showPasswords(bool shown)
{
    // The shown state can hold only when there is a password row, so a panel built without one
    // stays in the masked state whatever is asked for.
    passwordShown_ = shown && password_ != nullptr;
    // An empty password is written as it is: a mask there would suggest that a password exists.
    if (password_)
        password_->setStringValue(passwordShown_ || passwordText_.empty() ? passwordText_ : kMiwMaskedPassword);
    if (h323Password_) {
        const bool plain = passwordShown_ || h323PasswordText_.empty();
        h323Password_->setStringValue(plain ? h323PasswordText_ : kMiwMaskedPassword);
    }
    // The title names what the next press will do, not the present state.
    if (showPasswordButton_)
        showPasswordButton_->setTitle(miwLocalized(passwordShown_ ? kMiwHideKey : kMiwShowKey));
}

void KLMeetingInfoWindow::hideEditButtons()
{
    if (saveButton_)
        saveButton_->setHidden(true);
    if (cancelButton_)
        cancelButton_->setHidden(true);
}

// Clears only the outline and its flag. The buttons and the focus are left to the callers, which
// handle them in their own order.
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
    // The topic is sent without its outer white space, "  Weekly \n" as "Weekly", but the text
    // view keeps what was typed. White space alone counts as empty: it beeps, and the edit stays
    // open.
    const std::string topic = ext::trimWhitespaceAndNewline(meetingTopicTextView_->string());
    if (topic.empty()) {
        ns::beep();
        return false;
    }
    setMeetingTopic(topic);
    endTopicEdit();
    // True says that the text was usable, not that the meeting took it, because setMeetingTopic
    // returns no result.
    return true;
}

void KLMeetingInfoWindow::onSaveButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    // A refused topic leaves the buttons and the focus in place, so the user can go on typing.
    if (!saveTopic())
        return;
    resetHeightOfTextView();
    hideEditButtons();
    makeFirstResponder(nullptr);
}

void KLMeetingInfoWindow::onCancelButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    // No copy of the old topic is kept; the helper's current one is read back, so a topic changed
    // during the edit shows up here.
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
    // With no interface to the meeting the request is dropped silently.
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
    // The cut text is a beginning of the typed text, so equal sizes mean equal texts. Setting the
    // string only when it was cut avoids disturbing the caret during ordinary typing.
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
    // Return saves instead of adding a line. It counts as handled even when the save is refused,
    // or the text view would insert the newline after all. The height needs no new measurement,
    // since textDidChange took it at the last edit.
    if (selector == "insertNewline:" && textView == meetingTopicTextView_.get()) {
        if (saveTopic()) {
            hideEditButtons();
            makeFirstResponder(nullptr);
        }
        return true;
    }
    ns::Window* window = textView ? textView->window() : nullptr;
    // Tab and Shift-Tab move the focus along the key view loop instead of typing a tab into the
    // topic. They count as handled even without a window.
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
    // Other commands, such as moving the caret or deleting, go back to the text view's own
    // handling.
    return false;
}
