#include "toolbar/KLMeetingInfoWindow.h"

#include "frame/helpers/KXConfHelper.h"

#include "ns/Font.h"
#include "ns/TextField.h"
#include "ns/View.h"

KLMeetingInfoWindow::KLMeetingInfoWindow(ns::Rect frame) : ns::Panel(frame, ns::WindowStyleMask::Borderless) {}

void KLMeetingInfoWindow::build()
{
    ns::View* content = contentView();
    if (!content)
        return;
    const ns::Rect bounds = content->bounds();
    topic_ = ns::TextField::labelWithString("");
    topic_->setFont(ns::Font::boldSystemFont(16));
    topic_->setFrame(ns::Rect(20, bounds.size.height - 44, bounds.size.width - 40, 24));
    content->addSubview(topic_);
    meetingId_ = ns::TextField::labelWithString("");
    meetingId_->setFrame(ns::Rect(20, bounds.size.height - 80, bounds.size.width - 40, 20));
    content->addSubview(meetingId_);
}

void KLMeetingInfoWindow::resetMeetingInfo()
{
    if (!topic_)
        build();
    resetTopic();
    if (meetingId_)
        meetingId_->setStringValue(KXConfHelper::sharedConfHelper()->getMeetingNumber());
}

void KLMeetingInfoWindow::resetTopic()
{
    if (topic_)
        topic_->setStringValue(KXConfHelper::sharedConfHelper()->getMeetingTopic());
}

std::string KLMeetingInfoWindow::topicText() const
{
    return topic_ ? topic_->stringValue() : std::string();
}

std::string KLMeetingInfoWindow::meetingIdText() const
{
    return meetingId_ ? meetingId_->stringValue() : std::string();
}

void KLMeetingInfoWindow::cleanUp()
{
    orderOut();
}
