#include "frame/KXConfWindowFollower.h"

#include "frame/PTModuleTrace.h"

#include "ns/NotificationCenter.h"
#include "ns/Window.h"

KXConfWindowFollower::KXConfWindowFollower()
{
    pttrace::record("new KXConfWindowFollower");
}

KXConfWindowFollower::~KXConfWindowFollower()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    pttrace::record("delete KXConfWindowFollower");
}

void KXConfWindowFollower::init()
{
    ns::NotificationCenter::defaultCenter().addObserver(
        this, kNoti_ConfWindowHandleChanged, nullptr, [this](const ns::Notification& notification) {
            // Anything but a window (the meeting module sends a null marker
            // when its window goes) forgets the window.
            confWindow_ = notification[kParam_ConfWindowHandleChanged].objectAs<ns::Window>();
        });
}

void KXConfWindowFollower::cleanup()
{
    pttrace::record("KXConfWindowFollower.cleanup");
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    confWindow_.reset();
}

ns::Window* KXConfWindowFollower::confWindow() const
{
    // The meeting module owns the window; a plain reference that it outlives
    // is never dereferenced.
    return confWindow_.lock().get();
}
