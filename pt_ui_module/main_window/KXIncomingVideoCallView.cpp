/*
 * Builds and fills the incoming-call panel and passes its two button clicks to the controller
 * behind the window. initSubview has to run before updateUI, which returns at once while there are
 * no fields. A click goes from the button's handler through a weak reference to clickedAcceptBtn
 * or clickedDeclineBtn, which find the KXCMDWindowController as the window's delegate. cleanup
 * undoes initSubview.
 */
#include "main_window/KXIncomingVideoCallView.h"

#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "contacts/KXAvatarLoader.h"
#include "main_window/KXCMDWindowController.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLGradientButton.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/ButtonCell.h"
#include "ns/Cell.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Gradient.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/TextField.h"
#include "ns/Window.h"

namespace {

constexpr const char* kPhoneVideoCallLine = "invites you to a 1 on 1 video call...";
constexpr const char* kPhoneVoiceCallLine = "invites you to a 1 on 1 voice call...";
constexpr double kPhoneAvatarSide = 80;
constexpr double kPhoneButtonHeight = 36;

ns::Ref<ns::Color> incomingTextColor()
{
    return ns::Color::srgb(57 / 255.0, 57 / 255.0, 77 / 255.0);
}

ns::Ref<ns::Color> incomingRGB(double r, double g, double b, double a = 1.0)
{
    // Scales channels from 0..255 to 0..1; the alpha is already in that range. The parameters are
    // doubles, so 161 becomes about 0.63 where an integer division would give 0.
    return ns::Color::srgb(r / 255, g / 255, b / 255, a);
}

ns::Ref<ns::TextField> incomingMakeField(ns::Rect frame, ns::Ref<ns::Font> font)
{
    auto field = ns::TextField::labelWithString("");
    field->setFrame(frame);
    field->setEditable(false);
    field->setBordered(false);
    field->setDrawsBackground(false);
    field->setAlignment(ns::TextAlignment::Center);
    field->setTextColor(incomingTextColor());
    field->setFont(std::move(font));
    return field;
}

// The border holds red, green, blue and alpha. pressedFrom has no fourth number because the
// pressed gradient reuses the locations of the normal one.
struct IncomingButtonLook {
    const char* title;
    double border[4];
    double normalFrom[4];
    double normalTo[4];
    double pressedFrom[3];
};

// Gradient stops: (r, g, b, location).
constexpr IncomingButtonLook kPhoneAcceptLook = {
    "End phone call and Start a meeting", {67, 161, 72, 0.4}, {116, 194, 120, 0.02}, {99, 181, 104, 0.98}, {39, 147, 45}};
constexpr IncomingButtonLook kPhoneDeclineLook = {
    "Decline", {204, 53, 53, 0.6}, {235, 90, 90, 0}, {240, 96, 96, 1}, {204, 54, 53}};

ns::Ref<KLGradientButton> incomingMakeButton(const IncomingButtonLook& look, ns::Rect frame)
{
    auto button = ns::make<KLGradientButton>(frame);
    button->setTitle(KXBundleHelper::localizedString(look.title));
    button->setTitleColor(ns::Color::white());
    button->setBorder(incomingRGB(look.border[0], look.border[1], look.border[2], look.border[3]), 1);
    // Shared by both gradients, so pressing changes just the starting color: for the accept button
    // from (116, 194, 120) to (39, 147, 45), both at location 0.02.
    auto to = incomingRGB(look.normalTo[0], look.normalTo[1], look.normalTo[2]);
    button->setNormalGradient(ns::Gradient::create(
        {incomingRGB(look.normalFrom[0], look.normalFrom[1], look.normalFrom[2]), to},
        {look.normalFrom[3], look.normalTo[3]}));
    button->setPressedGradient(ns::Gradient::create(
        {incomingRGB(look.pressedFrom[0], look.pressedFrom[1], look.pressedFrom[2]), to},
        {look.normalFrom[3], look.normalTo[3]}));
    button->setCornerRadius(3);
    button->setDisableBackgroundColor(ns::Color::gray());
    button->setButtonType(ns::ButtonType::MomentaryLight);
    button->setBezelStyle(ns::BezelStyle::Rounded);
    button->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::WidthSizable |
                                ns::AutoresizingMask::MaxXMargin);
    return button;
}

} // namespace

KXIncomingVideoCallView::KXIncomingVideoCallView(ns::Rect frame) : ns::View(frame)
{
    // Puts y = 0 at the top, so the offsets in initSubview grow downwards.
    setFlipped(true);
}

KXIncomingVideoCallView::~KXIncomingVideoCallView()
{
    cleanup();
}

void KXIncomingVideoCallView::initSubview()
{
    // At the default 280 by 300 the name takes y 30 to 55 and the call line starts at 61. The
    // avatar sits at x = 100 from y 100 to 180, the accept button runs from 205 to 241 and the
    // decline button from 252 to 288, which leaves 12 points below.
    const double width = bounds().size.width;
    nameField_ = incomingMakeField(ns::Rect(5, 30, width - 10, 25), ns::Font::named("SFUIText-Semibold", 20));
    const double nameBottom = nameField_->frame().origin.y + nameField_->frame().size.height;
    callTxtField_ = incomingMakeField(ns::Rect(5, nameBottom + 6, width - 10, 50), ns::Font::named("SFUIText-Regular", 13));
    // Together with a line limit of 0, which means none, this lets a long text wrap until the
    // field's height of 50 ends it; the cell then shortens the last visible line.
    callTxtField_->setUsesSingleLineMode(false);
    callTxtField_->setMaximumNumberOfLines(0);
    if (ns::Cell* cell = callTxtField_->cell()) {
        cell->setWraps(true);
        cell->setLineBreakMode(ns::LineBreakMode::WordWrapping);
        cell->setTruncatesLastVisibleLine(true);
    }
    callTxtField_->setStringValue(KXBundleHelper::localizedString(kPhoneVideoCallLine));
    avatarImageView_ = ns::make<KLPTRoundImageView>(ns::Rect((width - kPhoneAvatarSide) / 2, 100, kPhoneAvatarSide, kPhoneAvatarSide));
    const double avatarBottom = 100 + kPhoneAvatarSide;
    acceptButton_ = incomingMakeButton(kPhoneAcceptLook, ns::Rect(20, avatarBottom + 25, width - 40, kPhoneButtonHeight));
    declineButton_ =
        incomingMakeButton(kPhoneDeclineLook, ns::Rect(20, avatarBottom + 25 + kPhoneButtonHeight + 11, width - 40, kPhoneButtonHeight));
    // The view owns the buttons, so a strong reference in their handlers would form a cycle and
    // keep the view alive.
    auto weakThis = ns::weakRef(this);
    acceptButton_->setActionHandler([weakThis](ns::Object* sender) {
        if (auto self = weakThis.lock())
            self->clickedAcceptBtn(sender);
    });
    declineButton_->setActionHandler([weakThis](ns::Object* sender) {
        if (auto self = weakThis.lock())
            self->clickedDeclineBtn(sender);
    });
    for (const ns::Ref<ns::View>& view : std::initializer_list<ns::Ref<ns::View>>{
             nameField_, callTxtField_, avatarImageView_, acceptButton_, declineButton_})
        addSubview(view);
}

void KXIncomingVideoCallView::updateUI(const std::string& jid, const std::string& name, const std::string& desc,
                                       const std::string& toolTip, bool isOnlyAudio)
{
    if (!nameField_)
        return;
    // Set before the contact lookup, so an unknown caller still gets a name, while the avatar and
    // the call line keep what they showed before.
    nameField_->setStringValue(name);
    KLUserModule* users = KLUserModule::shareInstance();
    ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(jid) : nullptr;
    if (!buddy)
        return;
    ns::Ref<ns::Image> avatar;
    if (buddy->m_isPictureDownloaded)
        avatar = KXAvatarLoader::imageWithPath(buddy->m_localPicturePath);
    // Also reached when a picture is marked as downloaded but yields no image. Without a name
    // nothing is drawn and a null image is passed on.
    if (!avatar && !name.empty())
        avatar = KLPTRoundImageView::generateFixedSizeImageWithName(name, jid);
    avatarImageView_->setImage(avatar);
    if (!desc.empty()) {
        callTxtField_->setStringValue(desc);
        callTxtField_->setToolTip(toolTip.empty() ? desc : toolTip);
        return;
    }
    // Drops the tip of an earlier update, which would not belong to the standard line set next.
    callTxtField_->setToolTip({});
    callTxtField_->setStringValue(KXBundleHelper::localizedString(isOnlyAudio ? kPhoneVoiceCallLine : kPhoneVideoCallLine));
}

void KXIncomingVideoCallView::clickedAcceptBtn(ns::Object*)
{
    ns::Window* shown = window();
    // Looked up at click time. Without a window, or with a delegate of another type, the click
    // does nothing.
    if (auto* controller = shown ? dynamic_cast<KXCMDWindowController*>(shown->delegate()) : nullptr) {
        // Answering the call may release the controller, so this reference keeps it alive until
        // its method returns.
        auto keep = ns::protect(controller);
        controller->clickedAcceptBtn(nullptr);
    }
}

void KXIncomingVideoCallView::clickedDeclineBtn(ns::Object*)
{
    ns::Window* shown = window();
    // Takes the same way as the accept click, with the same protection during the call.
    if (auto* controller = shown ? dynamic_cast<KXCMDWindowController*>(shown->delegate()) : nullptr) {
        auto keep = ns::protect(controller);
        controller->clickedDeclineBtn(nullptr);
    }
}

void KXIncomingVideoCallView::drawRect(ns::Rect dirtyRect)
{
    ns::Color::white()->setFill();
    ns::rectFill(dirtyRect);
}

void KXIncomingVideoCallView::cleanup()
{
    for (ns::Ref<KLGradientButton>* button : {&acceptButton_, &declineButton_}) {
        // Cleared explicitly, so a button that something else still holds no longer acts.
        if (*button)
            (*button)->setActionHandler(nullptr);
    }
    for (const ns::Ref<ns::View>& view : std::initializer_list<ns::Ref<ns::View>>{
             nameField_, callTxtField_, avatarImageView_, acceptButton_, declineButton_}) {
        // The fields are null before initSubview and after a first cleanup, so the destructor can
        // run this again after the owner did.
        if (view)
            view->removeFromSuperview();
    }
    nameField_.reset();
    callTxtField_.reset();
    avatarImageView_.reset();
    acceptButton_.reset();
    declineButton_.reset();
}
