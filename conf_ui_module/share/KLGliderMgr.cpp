#include "share/KLGliderMgr.h"

int KLGliderMgr::checkUpdateReceivedWithLatestVersion(const std::optional<std::string>&,
                                                      const std::optional<std::string>&)
{
    return 0;
}
