#include "interpretation/KLClosedCaptionMgr.h"

void KLClosedCaptionMgr::ccMessageReceivedWithString(const std::string&, const std::optional<std::string>&) {}

void KLClosedCaptionMgr::ccRealtimeMessageReceived(const std::string&) {}

void KLClosedCaptionMgr::messageReceived(const std::string&, int) {}
