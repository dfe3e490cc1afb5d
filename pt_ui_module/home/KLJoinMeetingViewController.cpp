#include "home/KLJoinMeetingViewController.h"

#include "frame/PTModuleTrace.h"

KLJoinMeetingViewController::KLJoinMeetingViewController()
{
    pttrace::record("new KLJoinMeetingViewController");
}

KLJoinMeetingViewController::~KLJoinMeetingViewController()
{
    pttrace::record("delete KLJoinMeetingViewController");
}
