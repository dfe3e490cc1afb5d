/*
 * Links the core's Q&A component with the Q&A window, the toolbars and the participants panel. The
 * getters fetch the component anew at each call and keep no copy, so their answers follow the core
 * and fall back to a fixed value without it. Events come the other way, through the sink, which
 * holds a plain pointer to this manager. That pointer must be set after registration and cleared
 * before the manager goes away.
 */
#include "qa_poll/KLQAUIMgr.h"

#include "participants/KXHCWindowController.h"
#include "qa_poll/KLQAUISink.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfToolbarController.h"

#include "core/IKeloQAComponent.h"
#include "core/IRnxConfContext.h"
#include "ns/Window.h"

namespace {
constexpr double kQAWindowWidth = 480;
constexpr double kQAWindowHeight = 560;
}

KLQAUIMgr::KLQAUIMgr() : sink_(std::make_unique<KLQAUISink>())
{
    // The sink forwards nothing while it is being registered.
    if (IKeloQAComponent* qa = KLConfHelper::getQAComponent())
        qa->SetSink(sink_.get());
    sink_->setManager(this);
}

// The order matters. The sink loses its manager before it is unregistered, so a late event cannot
// reach an object being destroyed. The component lets go of the sink before sink_ is freed at the
// end of destruction.
KLQAUIMgr::~KLQAUIMgr()
{
    KLQAUIMgr::cleanUp();
    sink_->setManager(nullptr);
    if (IKeloQAComponent* qa = KLConfHelper::getQAComponent())
        qa->SetSink(nullptr);
}

// The event is dropped when there is no main UI or no participants panel. The panel is held for
// the length of the call.
void KLQAUIMgr::webinarAttendeeRaisedHandWithUserId(uint32_t userId)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto plist = ns::protect(main ? main->plistMgr() : nullptr))
        plist->webinarAttendeeRaisedHandWithUserId(userId);
}

void KLQAUIMgr::webinarAttendeeLoweredHandWithUserId(uint32_t userId)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto plist = ns::protect(main ? main->plistMgr() : nullptr))
        plist->webinarAttendeeLoweredHandWithUserId(userId);
}

// The window is moved out of the member before it is ordered out, so anything that runs meanwhile
// finds no Q&A window. A second call does nothing.
void KLQAUIMgr::cleanUp()
{
    if (auto window = std::move(qaWindow_))
        window->orderOut();
}

// Only hides the window. Unlike cleanUp it keeps the object, so showQAWindow brings the same one
// back.
void KLQAUIMgr::closeQAWindow()
{
    if (qaWindow_)
        qaWindow_->orderOut();
}

int KLQAUIMgr::getOpenQuestionCount() const
{
    IKeloQAComponent* qa = KLConfHelper::getQAComponent();
    return qa ? qa->GetOpenQuestionCount() : 0;
}

int KLQAUIMgr::getUnreadCount() const
{
    IKeloQAComponent* qa = KLConfHelper::getQAComponent();
    return qa ? qa->GetUnreadCount() : 0;
}

bool KLQAUIMgr::isQAOff() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && context->IsQAOff() != 0;
}

// A missing component counts as a conflict, so callers treat Q&A as blocked rather than ready.
bool KLQAUIMgr::isStreamConflict() const
{
    IKeloQAComponent* qa = KLConfHelper::getQAComponent();
    return !qa || qa->IsStreamConflict() != 0;
}

// An empty version string from the component marks the webinar as old.
bool KLQAUIMgr::isOldWebinar() const
{
    IKeloQAComponent* qa = KLConfHelper::getQAComponent();
    return !qa || qa->GetWebinarQAVersion().empty();
}

bool KLQAUIMgr::isWebinarAttendee() const
{
    IKeloQAComponent* qa = KLConfHelper::getQAComponent();
    return !qa || qa->IsWebinarAttendee() != 0;
}

void KLQAUIMgr::showQAWindow()
{
    auto protect = ns::protect(this);
    if (!qaWindow_) {
        qaWindow_ = ns::make<ns::Window>(ns::Rect(0, 0, kQAWindowWidth, kQAWindowHeight),
                                         ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable |
                                             ns::WindowStyleMask::Resizable);
        // The member owns the window, so closing it must not release it; the next showing reuses
        // it.
        qaWindow_->setReleasedWhenClosed(false);
        // Centred only on creation, so a later showing keeps the place the user gave it.
        qaWindow_->center();
    }
    qaWindow_->setLevel(ns::WindowLevel::Floating);
    qaWindow_->makeKeyAndOrderFront();
    // Marked as read before the two toolbars are refreshed, so that they no longer count these
    // questions as unread.
    if (IKeloQAComponent* qa = KLConfHelper::getQAComponent())
        qa->MarkAllQARead();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
        toolbar->updateQAButton(true);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    if (auto fit = ns::protect(share ? share->getFitMgr() : nullptr))
        fit->updateQA();
}

bool KLQAUIMgr::isQAWindowVisible() const
{
    return qaWindow_ && qaWindow_->isVisible();
}

// An empty JID and a missing component both become nullopt, so a caller holding a value knows that
// it is not empty.
std::optional<std::string> KLQAUIMgr::getJIDByUserId(uint32_t userId)
{
    IKeloQAComponent* qa = KLConfHelper::getQAComponent();
    if (!qa)
        return std::nullopt;
    const std::string jid = qa->GetJIDByUserId(userId);
    if (jid.empty())
        return std::nullopt;
    return jid;
}
