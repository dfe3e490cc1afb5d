#include "KCommonUI/KLClock.h"

#include "ns/Calendar.h"
#include "ns/Date.h"
#include "ns/NotificationCenter.h"
#include "ns/SystemState.h"
#include "ns/Timer.h"

#include <algorithm>
#include <cmath>

KLClock* KLClock::sharedClock()
{
    // Its watchers leave before the process ends, and with the last one the
    // timer and the observations: its end touches nothing else.
    static const ns::Ref<KLClock> shared = ns::make<KLClock>();
    return shared.get();
}

KLClock::KLClock() = default;

KLClock::~KLClock()
{
    stop();
}

void KLClock::addWatcher(const ns::Ref<KLClockWatcher>& watcher)
{
    if (!watcher)
        return;
    watchers_.erase(std::remove_if(watchers_.begin(), watchers_.end(), [](const auto& weak) { return weak.expired(); }),
                    watchers_.end());
    for (const auto& present : watchers_) {
        if (present.lock() == watcher)
            return;
    }
    watchers_.push_back(watcher);
    startIfNeeded();
}

void KLClock::removeWatcher(const ns::Ref<KLClockWatcher>& watcher)
{
    watchers_.erase(std::remove_if(watchers_.begin(), watchers_.end(),
                                   [&watcher](const auto& weak) { return weak.expired() || weak.lock() == watcher; }),
                    watchers_.end());
    if (watchers_.empty())
        stop();
}

size_t KLClock::watcherCount() const
{
    return size_t(std::count_if(watchers_.begin(), watchers_.end(), [](const auto& weak) { return !weak.expired(); }));
}

long long KLClock::currentDay()
{
    const ns::Calendar calendar = ns::Calendar::current();
    const ns::Date midnight = calendar.startOfDayForDate(ns::Date::now());
    // Noon of the day, so that a day of 23 or 25 hours counts once.
    return static_cast<long long>(std::floor((midnight.timeIntervalSince1970() + 43200.0) / 86400.0));
}

void KLClock::startIfNeeded()
{
    if (timer_)
        return;
    lastDay_ = currentDay();
    if (!observing_) {
        observing_ = true;
        auto& center = ns::NotificationCenter::defaultCenter();
        for (const char* name : {ns::NSSystemClockDidChangeNotification, ns::NSSystemTimeZoneDidChangeNotification}) {
            center.addObserver(this, name, nullptr, [this](const ns::Notification&) {
                if (timer_) {
                    // The minute boundary moved with the clock.
                    timer_->invalidate();
                    timer_.reset();
                    scheduleNextMinute();
                    tick(false);
                }
            });
        }
    }
    scheduleNextMinute();
}

void KLClock::stop()
{
    if (timer_)
        timer_->invalidate();
    timer_.reset();
    lastDay_.reset();
    if (observing_) {
        observing_ = false;
        ns::NotificationCenter::defaultCenter().removeObserver(this);
    }
}

void KLClock::scheduleNextMinute()
{
    const double now = ns::Date::now().timeIntervalSince1970();
    double interval = 60.0 - std::fmod(now, 60.0);
    if (interval <= 0.0 || interval > 60.0)
        interval = 60.0;
    // A repeating timer, first due at the next whole minute: it never keeps
    // the run loop from being idle.
    timer_ = ns::Timer::scheduledTimer(60.0, true, this, [this](ns::Timer&) { tick(true); });
    timer_->setFireDate(timer_->fireDate() - 60.0 + interval);
}

void KLClock::tick(bool minute)
{
    auto protect = ns::protect(this);
    const long long day = currentDay();
    const bool newDay = lastDay_ && *lastDay_ != day;
    lastDay_ = day;
    // A copy: a watcher may add or remove watchers while told.
    std::vector<ns::Ref<KLClockWatcher>> told;
    for (const auto& weak : watchers_) {
        if (auto watcher = weak.lock())
            told.push_back(std::move(watcher));
    }
    for (const auto& watcher : told) {
        if (minute)
            watcher->minuteChanged();
    }
    if (!newDay)
        return;
    for (const auto& watcher : told)
        watcher->dayChanged();
}
