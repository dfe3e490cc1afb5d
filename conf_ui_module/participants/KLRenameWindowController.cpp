/*
 * Turns the general confirmation window into a rename dialog and sends the entered name to the
 * meeting core. windowDidLoad adapts the inherited controls once, showWindow fills in the current
 * name, and onOKButtonClicked passes the text through nameToSend. setUserId has to come before
 * showWindow, because the name shown and the name changed both follow userId_.
 */
#include "participants/KLRenameWindowController.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXBundleHelper.h"
#include "KCommonUI/KXMaxLengthFormatter.h"
#include "KCommonUI/KXUserListVideoUserInfo.h"
#include "ns/Button.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/Window.h"

KLRenameWindowController::~KLRenameWindowController() = default;

void KLRenameWindowController::windowDidLoad()
{
    KXConfirmWindowController::windowDidLoad();
    ns::Window* window = this->window();
    // The prompt label doubles as the mark that the setup is done; a second run would add another
    // label and move the field again.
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
    // Both frames are measured from the field's original top. With that at 100, the prompt covers
    // 82 to 100 and the field 52 to 76.
    enterNewNameTextField_->setFrame(ns::Rect(nameFrame.origin.x, ns::maxY(nameFrame) - 18, nameFrame.size.width, 18));
    window->contentView()->addSubview(enterNewNameTextField_);
    name->setEditable(true);
    name->setSelectable(true);
    name->setBordered(true);
    name->setFormatter(ns::make<KXMaxLengthFormatter>(kMaxNameLength));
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

std::string KLRenameWindowController::nameToSend(const std::string& text)
{
    // A pasted name may bypass the field's formatter: limit it again.
    const std::string limited = KXMaxLengthFormatter(kMaxNameLength).stringByLimiting(text);
    // Trimming follows limiting, so leading spaces use up the limit: two spaces before 64 letters
    // leave 62 letters.
    const size_t first = limited.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const size_t last = limited.find_last_not_of(" \t");
    // For two spaces, "Ann" and a space, first is 2 and last is 4, giving a length of 3.
    return limited.substr(first, last - first + 1);
}

void KLRenameWindowController::onOKButtonClicked()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!api || !contentTextField())
        return;
    const std::string name = nameToSend(contentTextField()->stringValue());
    if (name.empty())
        return;
    // Closing may drop the last outside reference to this controller.
    auto protect = ns::protect(this);
    api->ChangeUserName(Rnx::CStringT<char>(name.c_str()), uint32_t(userId_));
    close();
}
