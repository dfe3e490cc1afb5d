/*
 * Runs a confirmation window as a sheet on another window and turns its two buttons into actions
 * on that parent. windowDidLoad fills in the texts once; each showing then records its parent
 * weakly, and the button handlers look it up again. Shown without a parent, the buttons just close
 * the window itself.
 */
#include "Audio/KLCloseAudioWithoutJoinWindowController.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

KLCloseAudioWithoutJoinWindowController::~KLCloseAudioWithoutJoinWindowController() = default;

void KLCloseAudioWithoutJoinWindowController::windowDidLoad()
{
    KXConfirmWindowController::windowDidLoad();
    ns::Window* window = this->window();
    // The question field doubles as the mark that loading is done, so a second call adds nothing.
    if (!window || informTextField_)
        return;
    window->setTitle(KXBundleHelper::localizedString(kTitle));
    contentTextField()->setStringValue(KXBundleHelper::localizedString(kMessage));
    // Has to come before the message's frame is read, as the question is placed from it.
    resetContentSizeToFit();
    // The question sits under the message, in line with it.
    const ns::Rect text = contentTextField()->frame();
    informTextField_ = ns::TextField::wrappingLabelWithString(KXBundleHelper::localizedString(kQuestion));
    informTextField_->setFont(ns::Font::boldSystemFont(13));
    // The question is 20 high and starts 28 below the message's bottom edge, which leaves a gap of
    // 8.
    informTextField_->setFrame(ns::Rect(text.origin.x, text.origin.y - 28, text.size.width, 20));
    informTextField_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin);
    window->contentView()->addSubview(informTextField_);
    okButton()->setTitle(KXBundleHelper::localizedString(kJoinAudio));
    cancelButton()->setTitle(KXBundleHelper::localizedString(kContinue));
    if (!KLProductBuildMgr::isBuildForKeloUs())
        logoImageView()->setImage(ns::Image::named("BrontelLogo"));
    resetButtonSizeToFit();
}

void KLCloseAudioWithoutJoinWindowController::setParentWindow(ns::Window* parent)
{
    parentWindow_ = ns::weakRef(parent);
}

void KLCloseAudioWithoutJoinWindowController::showWindowWithParentWindow(ns::Window* parent)
{
    auto protect = ns::protect(this);
    ns::Ref<ns::Window> sheet = ns::protect(window());
    if (!sheet)
        return;
    if (!parent) {
        // Forgets the parent of an earlier showing, so that the buttons do not act on it.
        setParentWindow(nullptr);
        showWindow();
        return;
    }
    setParentWindow(parent);
    // Already running on this parent, so no second sheet is begun.
    if (sheet->sheetParent() == parent)
        return;
    resetContentSizeToFit();
    resetButtonSizeToFit();
    // The completion handler must not keep the controller alive while the sheet is up.
    auto weak = ns::weakRef(this);
    parent->beginSheet(sheet, [weak](int64_t) {
        if (auto self = weak.lock())
            self->sheetDidEnded();
    });
}

void KLCloseAudioWithoutJoinWindowController::endSheetOnParent()
{
    ns::Window* sheet = window();
    auto parent = parentWindow_.lock();
    // Does nothing unless the sheet is still attached to the remembered parent, so callers need
    // not check first.
    if (parent && sheet && sheet->sheetParent() == parent.get())
        parent->endSheet(sheet);
}

void KLCloseAudioWithoutJoinWindowController::onOKButtonClicked()
{
    auto protect = ns::protect(this);
    if (auto parent = parentWindow_.lock()) {
        endSheetOnParent();
        parent->makeKeyAndOrderFront();
    }
    close();
}

void KLCloseAudioWithoutJoinWindowController::onCancelButtonClicked()
{
    auto protect = ns::protect(this);
    if (auto parent = parentWindow_.lock()) {
        // The sheet is detached before its parent closes.
        endSheetOnParent();
        parent->close();
    }
    close();
}

void KLCloseAudioWithoutJoinWindowController::cleanUp()
{
    auto protect = ns::protect(this);
    // Must precede clearing parentWindow_, through which the running sheet is found.
    endSheetOnParent();
    parentWindow_ = {};
    KXConfirmWindowController::cleanUp();
}
