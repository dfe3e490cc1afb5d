/*
 * Forwards the animation settings to ca::Transaction and keeps a process-wide log of the animated
 * changes that were asked for. The context object holds no settings, so one shared instance serves
 * nested groups: begin and end move the transaction stack, and a getter or setter acts on
 * whichever transaction is innermost at that moment. Recording a change appends it to the log and,
 * when it joins the groups, enlists work that a main run loop timer finishes after the change's
 * duration, which delays the completion handlers.
 */
#include "ns/AnimationContext.h"

#include "ca/Transaction.h"
#include "ns/RunLoop.h"

#include <memory>

namespace ns {

namespace {

constexpr size_t kMaxRecordedAnimatedChanges = 1000;
constexpr const char* kAllowsImplicitAnimationKey = "allowsImplicitAnimation";

std::deque<AnimatedChange>& animatedChangeLog()
{
    static auto* log = new std::deque<AnimatedChange>;
    return *log;
}

} // namespace

AnimationContext& AnimationContext::currentContext()
{
    // Stateless: the settings live in the innermost transaction.
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static AnimationContext& context = *new AnimationContext;
    return context;
}

void AnimationContext::beginGrouping()
{
    ca::Transaction::begin();
}

void AnimationContext::endGrouping()
{
    ca::Transaction::commit();
}

void AnimationContext::runAnimationGroup(const std::function<void(AnimationContext&)>& changes,
                                         std::function<void()> completionHandler)
{
    // The handler is set before changes runs, because a handler waits only for what is animated
    // after it was set. Empty changes still open and close a group, so the handler is installed
    // all the same.
    beginGrouping();
    auto& context = currentContext();
    context.setCompletionHandler(std::move(completionHandler));
    if (changes)
        changes(context);
    endGrouping();
}

double AnimationContext::duration() const
{
    return ca::Transaction::animationDuration();
}

void AnimationContext::setDuration(double seconds)
{
    ca::Transaction::setAnimationDuration(seconds);
}

ca::MediaTimingFunction AnimationContext::timingFunction() const
{
    return ca::Transaction::animationTimingFunction();
}

void AnimationContext::setTimingFunction(ca::MediaTimingFunction function)
{
    ca::Transaction::setAnimationTimingFunction(std::move(function));
}

bool AnimationContext::allowsImplicitAnimation() const
{
    return ca::Transaction::valueForKey(kAllowsImplicitAnimationKey).toBool();
}

void AnimationContext::setAllowsImplicitAnimation(bool allows)
{
    ca::Transaction::setValueForKey(allows, kAllowsImplicitAnimationKey);
}

std::function<void()> AnimationContext::completionHandler() const
{
    return ca::Transaction::completionBlock();
}

void AnimationContext::setCompletionHandler(std::function<void()> handler)
{
    ca::Transaction::setCompletionBlock(std::move(handler));
}

void AnimationContext::recordAnimatedChange(Object* target, std::string property, Value from, Value to)
{
    recordAnimatedChange(target, std::move(property), std::move(from), std::move(to),
                         ca::Transaction::animationDuration(), true);
}

void AnimationContext::recordAnimatedChange(Object* target, std::string property, Value from, Value to,
                                            double duration, bool joinsGroups)
{
    AnimatedChange change;
    change.target = target ? target->weak_from_this() : Weak<Object>();
    change.targetAddress = target;
    change.property = std::move(property);
    change.from = std::move(from);
    change.to = std::move(to);
    // A negative duration is recorded as 0, and the timer below uses the same clamped value.
    change.duration = duration < 0 ? 0 : duration;
    change.timing = ca::Transaction::animationTimingFunction();
    change.beginTime = RunLoop::now();
    auto& log = animatedChangeLog();
    log.push_back(change);
    // Trimming follows the push, so the 1001st change drops the oldest and 1000 remain.
    if (log.size() > kMaxRecordedAnimatedChanges)
        log.pop_front();
    if (!joinsGroups)
        return;
    // The work is enlisted here, while the caller's groups are still open, and the timer's closure
    // holds it until it is finished.
    auto work = ca::TransactionWork::enlist();
    RunLoop::main().after(change.duration, [work] { work->finish(); });
}

const std::deque<AnimatedChange>& AnimationContext::recordedChanges()
{
    return animatedChangeLog();
}

std::vector<AnimatedChange> AnimationContext::recordedChangesOf(const Object* target)
{
    std::vector<AnimatedChange> changes;
    for (const auto& change : animatedChangeLog())
        if (change.targetAddress == target)
            changes.push_back(change);
    return changes;
}

// Searches from the newest entry backwards. The pointer leads into the log itself: appending to a
// deque leaves it valid, but it dangles once its entry is trimmed or the log is cleared, so copy
// what must last.
const AnimatedChange* AnimationContext::lastChange(const Object* target, std::string_view property)
{
    const auto& log = animatedChangeLog();
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->targetAddress == target && it->property == property)
            return &*it;
    return nullptr;
}

void AnimationContext::clearRecordedChanges()
{
    animatedChangeLog().clear();
}

void AnimationContext::resetForTesting()
{
    clearRecordedChanges();
    ca::Transaction::resetForTesting();
}

} // namespace ns
