#include "participants/KLRenameWindowController.h"

#include "frame/helpers/KXConfHelper.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXBundleHelper.h"
#include "KCommonUI/KXUserListVideoUserInfo.h"
#include "ns/Button.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

KLRenameWindowController::~KLRenameWindowController() = default;

void KLRenameWindowController::windowDidLoad()
{
    KXConfirmWindowController::windowDidLoad();
    ns::Window* window = this->window();
    if (!window || enterNewNameTextField_)
        return;
    window->setCollectionBehavior(ns::WindowCollectionBehavior::MoveToActiveSpace |
                                  ns::WindowCollectionBehavior::FullScreenAuxiliary);
    window->setTitle(KXBundleHelper::localizedString(kTitle));
    okButton()->setTitle(KXBundleHelper::localizedString(kTitle));
    if (!KLProductBuildMgr::isBuildForKeloUs())
        logoImageView()->setImage(ns::Image::named("BrontelLogo"));
    // The name is edited in the content text, under the prompt.
    ns::TextField* name = contentTextField();
    ns::Rect nameFrame = name->frame();
    enterNewNameTextField_ = ns::TextField::labelWithString(KXBundleHelper::localizedString(kPrompt));
    enterNewNameTextField_->setFrame(ns::Rect(nameFrame.origin.x, ns::maxY(nameFrame) - 18, nameFrame.size.width, 18));
    window->contentView()->addSubview(enterNewNameTextField_);
    name->setEditable(true);
    name->setSelectable(true);
    name->setBordered(true);
    name->setFrame(ns::Rect(nameFrame.origin.x, ns::maxY(nameFrame) - 48, nameFrame.size.width, 24));
    resetButtonSizeToFit();
}

void KLRenameWindowController::showWindow()
{
    auto info = KXConfHelper::sharedConfHelper()->getUserInfoByID(userId_);
    if (!info || !window())
        return;
    contentTextField()->setStringValue(info->userName());
    KXConfirmWindowController::showWindow();
}

void KLRenameWindowController::onOKButtonClicked()
{
    close();
}
