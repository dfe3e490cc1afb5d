// The breakout room's name for the meeting window's title.
#include "breakout/KLBreakoutSessionMgr.h"

#include "frame/helpers/KXConfHelper.h"

std::optional<std::string> KLBreakoutSessionMgr::getMeetingName() const
{
    // Inside a breakout room the meeting's own context is the room's, so its
    // topic is the room's name.
    std::string topic = KXConfHelper::sharedConfHelper()->getMeetingTopic();
    if (topic.empty())
        return std::nullopt;
    return topic;
}
