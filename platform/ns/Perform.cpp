/*
 * Runs a function for a target after a delay and lets it be cancelled by target, or by target,
 * name and argument. perform() files a job in a registry keyed by target address and schedules it
 * on the main run loop; the job leaves the registry when it fires, is dropped or is cancelled. The
 * registry has no lock of its own.
 */
#include "ns/Perform.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ns {

namespace perform_detail {

class PerformJob;

// Pending performs by target, in request order, so cancelling touches only
// the target's own.
using PerformsOfTarget = std::map<uint64_t, std::shared_ptr<PerformJob>>;

std::unordered_map<const Object*, PerformsOfTarget>& pendingPerforms()
{
    // Allocated once and never destroyed, so a job released during exit can still look itself up.
    static auto* performs = new std::unordered_map<const Object*, PerformsOfTarget>;
    return *performs;
}

class PerformJob : public runloop_detail::Job {
public:
    PerformJob(const Object* target, std::string name, Value argument, std::function<void(const Value&)> fn)
        : target_(target),
          targetRef_(weakRef(target)),
          targetOwned_(!targetRef_.expired()),
          name_(std::move(name)),
          argument_(std::move(argument)),
          fn_(std::move(fn))
    {
    }

    const std::string& name() const { return name_; }
    const Value& argument() const { return argument_; }

    void fire() override
    {
        // Leaves the registry before the function runs, so the function can request or cancel
        // performs for the same target without meeting this job.
        forget();
        // A counted target that has died cancels its perform silently; for an uncounted one the
        // caller must cancel in time.
        if (targetOwned_ && targetRef_.expired())
            return;
        auto keepTarget = targetRef_.lock();
        auto fn = std::move(fn_);
        fn(argument_);
    }

    void dropped() override { forget(); }

    // Leaves the registry; the caller may hold the last reference.
    void forget()
    {
        auto& all = pendingPerforms();
        auto it = all.find(target_);
        if (it == all.end())
            return;
        auto own = it->second.find(key_);
        // A cancelled job is already out of the map, so a later call ends at one of these checks.
        if (own == it->second.end() || own->second.get() != this)
            return;
        // Keeps the job alive until both maps are updated. Destroying it releases the argument and
        // function, whose destructors may come back to the registry.
        auto self = std::move(own->second);
        it->second.erase(own);
        if (it->second.empty())
            all.erase(it);
    }

    // Set by perform() before the job is filed, as forget() finds the job by it.
    uint64_t key_ = 0;

private:
    const Object* target_;
    Weak<const Object> targetRef_;
    bool targetOwned_;
    std::string name_;
    Value argument_;
    std::function<void(const Value&)> fn_;
};

template <class Match>
void cancelPerformsWhere(const Object* target, Match match)
{
    auto& all = pendingPerforms();
    auto it = all.find(target);
    if (it == all.end())
        return;
    std::vector<std::shared_ptr<PerformJob>> cancelled;
    for (auto own = it->second.begin(); own != it->second.end();) {
        if (!match(*own->second)) {
            ++own;
            continue;
        }
        cancelled.push_back(std::move(own->second));
        own = it->second.erase(own);
    }
    if (it->second.empty())
        all.erase(it);
    // The registry is already consistent here, and the vector keeps each job alive through its
    // unschedule call.
    for (auto& job : cancelled)
        RunLoop::main().unschedule(*job);
}

} // namespace perform_detail

void perform(const Object* target, std::string name, double delay, std::function<void()> fn, Value argument,
             RunLoopMode modes)
{
    // Checked before wrapping, because the lambda below would count as a non-empty function even
    // around an empty one.
    if (!fn)
        return;
    perform(target, std::move(name), delay, [fn = std::move(fn)](const Value&) { fn(); }, std::move(argument), modes);
}

void perform(const Object* target, std::string name, double delay, std::function<void(const Value&)> fn,
             Value argument, RunLoopMode modes)
{
    if (!target || !fn)
        return;
    auto& loop = RunLoop::main();
    auto job = std::make_shared<perform_detail::PerformJob>(target, std::move(name), std::move(argument), std::move(fn));
    job->key_ = loop.nextSequence();
    perform_detail::pendingPerforms()[target].emplace(job->key_, job);
    // A negative delay counts as zero, so -2 is due now. The registry key is also passed as the
    // sequence number, tying both to one request order.
    loop.schedule(job, RunLoop::now() + std::max(0.0, delay), modes, true, {}, job->key_);
}

void cancelPerforms(const Object* target)
{
    perform_detail::cancelPerformsWhere(target, [](const perform_detail::PerformJob&) { return true; });
}

// Both must match: a perform with the same name but another argument stays pending.
void cancelPerforms(const Object* target, std::string_view name, const Value& argument)
{
    perform_detail::cancelPerformsWhere(target, [&](const perform_detail::PerformJob& job) {
        return job.name() == name && job.argument() == argument;
    });
}

// Running performs are not counted, since they left the registry before their function was called.
size_t pendingPerformCount(const Object* target)
{
    auto& all = perform_detail::pendingPerforms();
    auto it = all.find(target);
    return it == all.end() ? 0 : it->second.size();
}

} // namespace ns
