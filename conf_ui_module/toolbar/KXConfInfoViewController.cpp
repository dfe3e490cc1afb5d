/*
 * Decides what the meeting's info line says and whether it is seen. The texts go through
 * setInfoString, which stores them and shows the line, or hides it when the string is empty, so
 * infoString_ settles the visibility. Showing sizes the box from the measured text and then hands
 * the text to the view. init has to create the view first, hidden, inside the main view; cleanUp
 * takes it out again.
 */
#include "toolbar/KXConfInfoViewController.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfInfoView.h"
#include "video/KXConfVideoMainViewController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfContext.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/View.h"

#include <string_view>
#include <utility>

namespace {

constexpr double kInfoLineFirstWidth = 50;
constexpr double kInfoLineFirstHeight = 17;
// Black on each side of the text.
constexpr double kInfoLineTextMargin = 5;
constexpr const char* kInfoLineConnectingText = "Connecting...";
constexpr const char* kInfoLineWaitForDeviceText = "Waiting for %@ to join...";
constexpr const char* kInfoLineWaitForRoomSystemText = "Waiting for %s to join...";

// Spaces, tabs, line feeds and carriage returns off both ends.
std::string infoLineTrimmed(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\n\r";
    const size_t first = text.find_first_not_of(kBlanks);
    // Text made only of blanks ends here; substr would throw if it were given npos as its start.
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(kBlanks);
    // For " Room 1\n" first is 1 and last is 6, so six characters from index 1 give "Room 1".
    return std::string(text.substr(first, last - first + 1));
}

ns::View* infoLineMainView()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfVideoMainViewController* content = main ? main->mainViewController() : nullptr;
    return content ? content->view() : nullptr;
}

} // namespace

// --- Lifecycle ---------------------------------------------------------------------------------

void KXConfInfoViewController::init()
{
    createView();
}

void KXConfInfoViewController::createView()
{
    ns::View* mainView = infoLineMainView();
    // Centres the starting box: x is 375 in an 800-point main view, and -25 when there is none.
    // relayoutUI replaces this frame once there is a text.
    const double x = ((mainView ? mainView->frame().size.width : 0) - kInfoLineFirstWidth) / 2;
    auto view = ns::make<KXConfInfoView>(ns::Rect(x, 0, kInfoLineFirstWidth, kInfoLineFirstHeight));
    view->initWithController(this);
    // Flexible margins on both sides keep the box centred when the main view changes width.
    view->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin);
    setView(view);
    if (mainView)
        mainView->addSubview(view);
    view->setHidden(true);
}

void KXConfInfoViewController::cleanUp()
{
    infoString_.clear();
    // The protected reference keeps the view alive after it leaves its superview, so that its own
    // cleanUp can still run.
    if (auto view = ns::protect(infoView())) {
        view->removeFromSuperview();
        view->cleanUp();
    } else if (auto plain = ns::protect(this->view())) {
        plain->removeFromSuperview();
    }
    KXViewController::cleanUp();
}

// --- View ---------------------------------------------------------------------------------------

KXConfInfoView* KXConfInfoViewController::infoView() const
{
    return dynamic_cast<KXConfInfoView*>(view());
}

void KXConfInfoViewController::updateInfoView()
{
    if (infoString_.empty())
        hideInfo();
    else
        showInfo();
}

void KXConfInfoViewController::showInfo()
{
    // The box must have its new size before the text is set, because the view centres its field in
    // the bounds it has at that moment.
    relayoutUI();
    auto view = ns::protect(infoView());
    if (!view)
        return;
    view->setTextString(infoString_);
    view->setHidden(false);
}

void KXConfInfoViewController::hideInfo()
{
    if (ns::View* view = this->view())
        view->setHidden(true);
}

void KXConfInfoViewController::relayoutUI()
{
    ns::View* view = infoView();
    if (infoString_.empty() || !view)
        return;
    // Measured with the font that the field uses, so the box fits what is drawn: a text 90 wide
    // gives a box of 100, at x = 350 in an 800-point parent.
    const ns::Size text = KXConfInfoView::infoFont()->sizeOfString(infoString_);
    const double width = text.width + 2 * kInfoLineTextMargin;
    ns::View* parent = view->superview();
    const double parentWidth = parent ? parent->frame().size.width : 0;
    view->setFrame(ns::Rect((parentWidth - width) / 2, 0, width, text.height));
}

// --- Texts ----------------------------------------------------------------------------------------

void KXConfInfoViewController::setInfoString(std::string text)
{
    infoString_ = std::move(text);
    updateInfoView();
}

void KXConfInfoViewController::showConnecting()
{
    setInfoString(KXBundleHelper::localizedString(kInfoLineConnectingText));
}

void KXConfInfoViewController::showInviteRoomDevice(const std::string& device)
{
    setInfoString(ns::str::formatv(KXBundleHelper::localizedString(kInfoLineWaitForDeviceText), device));
}

void KXConfInfoViewController::closeInviteRoomDevice()
{
    setInfoString({});
}

void KXConfInfoViewController::userVideoStatusChanged()
{
    if (infoString_.empty() || !KLConfHelper::getConfApi())
        return;
    // From two users on, whatever text is up is cleared; below that the line stays as it is.
    if (KXConfHelper::sharedConfHelper()->getUserCount() >= 2)
        setInfoString({});
}

void KXConfInfoViewController::onConfReady()
{
    // An empty result hides the line, which also removes a "Connecting..." still on show.
    setInfoString(getInfoText());
}

std::string KXConfInfoViewController::getInfoText() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    // Only the original host gets the waiting text; for others, or without a context, the line
    // ends up hidden.
    if (!context || context->IsOriginalHost() == 0)
        return {};
    // A name of nothing but blanks counts as no invited room system.
    const std::string name = infoLineTrimmed(context->GetInvitedRoomSystemName());
    if (name.empty())
        return {};
    // The name is text, not bytes: it is put in as the decoded string.
    return ns::str::formatv(KXBundleHelper::localizedString(kInfoLineWaitForRoomSystemText), name);
}
