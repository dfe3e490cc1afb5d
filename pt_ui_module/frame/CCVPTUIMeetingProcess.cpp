// The app sink's answers to the meeting process's requests.
#include "frame/CCVPTUI.h"

void CCVPTUI::SendDefaultMeetingTopicToConf() {}

void CCVPTUI::SendUserProfileToConf() {}
