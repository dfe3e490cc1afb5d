#include "home/KLMeetingListHelper.h"

#include "frame/PTModuleTrace.h"

namespace {

ns::Ref<KLMeetingListHelper>& sharedMeetingListHelperRef()
{
    static ns::Ref<KLMeetingListHelper> shared;
    return shared;
}

} // namespace

KLMeetingListHelper* KLMeetingListHelper::sharedHelper()
{
    auto& shared = sharedMeetingListHelperRef();
    if (!shared)
        shared = ns::make<KLMeetingListHelper>();
    return shared.get();
}

void KLMeetingListHelper::resetForTesting()
{
    sharedMeetingListHelperRef().reset();
}

KLMeetingListHelper::KLMeetingListHelper() = default;

KLMeetingListHelper::~KLMeetingListHelper() = default;

void KLMeetingListHelper::validate()
{
    pttrace::record("KLMeetingListHelper.validate");
    valid_ = true;
}

void KLMeetingListHelper::invalidate()
{
    pttrace::record("KLMeetingListHelper.invalidate");
    valid_ = false;
}
