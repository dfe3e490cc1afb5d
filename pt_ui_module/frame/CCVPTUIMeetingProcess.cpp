// The app sink's answers to the meeting process's requests for a default
// meeting topic and for the signed-in user's profile. Both answers are
// built with the meeting-process messages; until then a request is logged
// and dropped, and the meeting process goes on with its own defaults.
#include "frame/CCVPTUI.h"

#include "rnx/Logging.h"

void CCVPTUI::SendDefaultMeetingTopicToConf()
{
    logging::LogMessage("CVPTUI", __LINE__, logging::LOG_INFO)
        << "The meeting process asked for a default topic; not answered.";
}

void CCVPTUI::SendUserProfileToConf()
{
    logging::LogMessage("CVPTUI", __LINE__, logging::LOG_INFO)
        << "The meeting process asked for the user profile; not answered.";
}
