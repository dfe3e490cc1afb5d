#include "KCommonUI/KLClockWatcherField.h"

KLClockWatcherField::KLClockWatcherField(ns::Rect frame) : ns::TextField(frame)
{
    setEditable(false);
    setSelectable(false);
    setBezeled(false);
    setDrawsBackground(false);
}

// The clock holds its watchers weakly: a field that goes leaves it.
KLClockWatcherField::~KLClockWatcherField() = default;

void KLClockWatcherField::setHandler(Handler handler)
{
    auto protect = ns::protect(this);
    handler_ = std::move(handler);
    auto self = std::static_pointer_cast<KLClockWatcherField>(shared_from_this());
    if (!handler_) {
        if (watching_)
            KLClock::sharedClock()->removeWatcher(self);
        watching_ = false;
        return;
    }
    if (!watching_)
        KLClock::sharedClock()->addWatcher(self);
    watching_ = true;
    minuteChanged();
}

void KLClockWatcherField::minuteChanged()
{
    if (!handler_)
        return;
    auto protect = ns::protect(this);
    // A copy: the handler may replace itself.
    const Handler handler = handler_;
    handler(this, ns::Date::now());
}
