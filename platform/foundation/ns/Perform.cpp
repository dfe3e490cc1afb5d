/*
 * Keeps each delayed perform in two places: the main run loop, which runs it when due, and a
 * registry by target and name, which cancelling and counting search. A job leaves the registry
 * when it fires, is dropped or is cancelled, and its registered flag makes a second departure a
 * no-op. What a job held is let go only after the registry is up to date, since destroying a
 * target may lead back into these functions.
 */
#include "ns/Perform.h"

#include "ns/HeldObjects.h"
#include "ns/Thread.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ns {

namespace perform_detail {

class PerformJob;

// Pending performs of one target, by name, each name's in request order,
// so that cancelling touches only the performs it may cancel. Fired ones
// are dropped lazily.
struct PerformsOfName {
    std::vector<std::shared_ptr<PerformJob>> jobs;
    // Fired or dropped jobs still sitting in jobs; compactPerforms sets it back to zero.
    size_t gone = 0;
};

struct PerformsOfTarget {
    std::unordered_map<std::string, PerformsOfName> byName;
    // Registered jobs over all names. It is lowered when a job is deregistered, not when it is
    // erased, so counts stay right while fired jobs linger in the vectors.
    size_t live = 0;
};

std::unordered_map<const Object*, PerformsOfTarget>& pendingPerforms()
{
    // Never deleted, so destructors that run at process exit can still reach the map.
    static auto* performs = new std::unordered_map<const Object*, PerformsOfTarget>;
    return *performs;
}

class PerformJob : public runloop_detail::Job {
public:
    PerformJob(const Object* target, std::string name, Value argument, std::function<void(const Value&)> fn)
        : target_(target),
          targetRef_(refOf(target)),
          name_(std::move(name)),
          argument_(std::move(argument)),
          fn_(std::move(fn))
    {
    }

    const std::string& name() const { return name_; }
    const Value& argument() const { return argument_; }
    Ref<const Object> target() const { return targetRef_; }
    const std::function<void(const Value&)>& block() const { return fn_; }
    // Cleared by forget() or by cancelPerformsWhere; whichever clears it also lowers the target's
    // live count.
    bool registered = true;

    void fire() override
    {
        // Deregistered before the block runs, so a block that counts or cancels its target's
        // performs does not find this one.
        forget();
        // The perform's hold on its target and argument ends with the call.
        auto protect = ns::protect(target_);
        // Moved into a local, so the argument and the block are destroyed when fire returns, not
        // whenever the last reference to the job goes.
        auto held = release();
        held.fn(held.argument);
    }

    void dropped() override
    {
        forget();
        release();
    }

    struct Held {
        Ref<const Object> target;
        Value argument;
        std::function<void(const Value&)> fn;
    };
    // Lets go of the target, the argument and the block. The caller destroys
    // the result once it is done with the job: the target's destructor may
    // cancel or request performs.
    Held release() { return {std::move(targetRef_), std::exchange(argument_, Value()), std::move(fn_)}; }

private:
    // Leaves the target's list. The loop holds this job meanwhile.
    void forget();

    const Object* target_;
    Ref<const Object> targetRef_;  // empty for a target not owned by a Ref
    std::string name_;
    Value argument_;
    std::function<void(const Value&)> fn_;
};

} // namespace perform_detail

void perform_detail::visitPendingPerforms(const std::function<void(const void*, const std::string&)>& visitor)
{
    for (const auto& [target, performs] : pendingPerforms()) {
        for (const auto& [name, list] : performs.byName) {
            for (const auto& job : list.jobs) {
                // Jobs that have fired may still be listed until the next compaction.
                if (!job->registered)
                    continue;
                const std::string what = "delayed perform \"" + job->name() + "\"";
                if (auto owner = job->target())
                    visitor(HeldObjects::anchorOf(owner.get()), what + " (its target)");
                visitor(HeldObjects::anchorOfClosure(job->block()), what + " (its block)");
            }
        }
    }
}

namespace perform_detail {

// Drops the jobs of one name that left the list; the caller releases
// `removed` once done.
void compactPerforms(const Object* target, const std::string& name, std::vector<std::shared_ptr<PerformJob>>& removed)
{
    auto& all = pendingPerforms();
    auto it = all.find(target);
    if (it == all.end())
        return;
    auto& byName = it->second.byName;
    auto named = byName.find(name);
    if (named == byName.end())
        return;
    auto& jobs = named->second.jobs;
    // The partition is stable, so the jobs that stay keep their request order. The others move to
    // the caller's vector instead of being destroyed while the map is being edited.
    auto keep = std::stable_partition(jobs.begin(), jobs.end(), [](const auto& j) { return j->registered; });
    std::move(keep, jobs.end(), std::back_inserter(removed));
    jobs.erase(keep, jobs.end());
    named->second.gone = 0;
    if (jobs.empty())
        byName.erase(named);
    // Erasing the last name erases the target's entry as well, so an iterator the caller holds to
    // it must not be used after this call.
    if (byName.empty())
        all.erase(it);
}

void PerformJob::forget()
{
    if (!registered)
        return;
    registered = false;
    auto& all = pendingPerforms();
    auto it = all.find(target_);
    if (it == all.end())
        return;
    --it->second.live;
    auto named = it->second.byName.find(name_);
    if (named == it->second.byName.end())
        return;
    auto& list = named->second;
    ++list.gone;
    // Compacts only once at least half of the vector is gone, so a long list is not rewritten for
    // every job that fires. Of 5 jobs, the first two to fire stay listed (2 and 4 are below 5) and
    // the third clears all three (6 is not). A sole job goes at once.
    if (list.gone * 2 < list.jobs.size())
        return;
    std::vector<std::shared_ptr<PerformJob>> removed;
    compactPerforms(target_, name_, removed);
}

// Cancels the matching jobs among those of the names given (every name when
// `name` is null).
template <class Match>
void cancelPerformsWhere(const Object* target, const std::string* name, Match match)
{
    NS_ASSERT_MAIN_THREAD("ns::cancelPerforms");
    auto& all = pendingPerforms();
    auto it = all.find(target);
    if (it == all.end())
        return;
    // Names are copied first because compactPerforms erases entries from byName, and possibly the
    // whole target, as it goes.
    std::vector<std::string> names;
    if (name) {
        // Checked here so that operator[] below does not create an entry for an unknown name.
        if (it->second.byName.count(*name))
            names.push_back(*name);
    } else {
        for (const auto& [n, list] : it->second.byName)
            names.push_back(n);
    }
    // Flags are cleared first, then the lists compacted, then the jobs unscheduled. Should
    // unscheduling end in dropped(), forget() sees the cleared flag and does not lower live a
    // second time.
    std::vector<std::shared_ptr<PerformJob>> removed;
    for (const auto& n : names) {
        for (auto& job : it->second.byName[n].jobs) {
            if (job->registered && match(*job)) {
                job->registered = false;
                --it->second.live;
            }
        }
    }
    for (const auto& n : names)
        compactPerforms(target, n, removed);
    // Collects what the jobs held, so that targets are destroyed only after the loop, when every
    // removed job is out of both the registry and the run loop. A destructor that requests or
    // cancels performs then cannot disturb the iteration.
    std::vector<PerformJob::Held> released;
    // These may include jobs that fired earlier and were awaiting compaction, not just the ones
    // matched above.
    for (auto& job : removed) {
        RunLoop::main().unschedule(*job);
        released.push_back(job->release());
    }
}

} // namespace perform_detail

void perform(const Object* target, std::string name, double delay, std::function<void()> fn, Value argument,
             RunLoopMode modes)
{
    // Tested before wrapping: the lambda below makes a non-empty function, so the other overload
    // could not notice a missing block.
    if (!fn)
        return;
    perform(target, std::move(name), delay, [fn = std::move(fn)](const Value&) { fn(); }, std::move(argument), modes);
}

void perform(const Object* target, std::string name, double delay, std::function<void(const Value&)> fn,
             Value argument, RunLoopMode modes)
{
    NS_ASSERT_MAIN_THREAD("ns::perform");
    if (!target || !fn)
        return;
    auto& loop = RunLoop::main();
    auto job = std::make_shared<perform_detail::PerformJob>(target, std::move(name), std::move(argument), std::move(fn));
    auto& performs = perform_detail::pendingPerforms()[target];
    performs.byName[job->name()].jobs.push_back(job);
    ++performs.live;
    // A negative delay counts as zero: -2 gives a due time of now, not one in the past.
    loop.schedule(job, RunLoop::now() + std::max(0.0, delay), modes, true);
}

void cancelPerforms(const Object* target)
{
    perform_detail::cancelPerformsWhere(target, nullptr, [](const perform_detail::PerformJob&) { return true; });
}

void cancelPerforms(const Object* target, std::string_view name, const Value& argument)
{
    const std::string key(name);
    perform_detail::cancelPerformsWhere(target, &key,
                                        [&](const perform_detail::PerformJob& job) { return job.argument() == argument; });
}

size_t pendingPerformCount(const Object* target)
{
    // Uses find rather than operator[], so asking about a target does not add it to the map.
    auto& all = perform_detail::pendingPerforms();
    auto it = all.find(target);
    return it == all.end() ? 0 : it->second.live;
}

size_t pendingPerformCount()
{
    size_t count = 0;
    for (const auto& [target, list] : perform_detail::pendingPerforms())
        count += list.live;
    return count;
}

} // namespace ns
