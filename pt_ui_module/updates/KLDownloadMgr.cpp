#include "updates/KLDownloadMgr.h"

void KLDownloadMgr::checkUpdateReturn(const OptionalText&, const OptionalText&, const OptionalText&,
                                      const OptionalText& requestId, int32_t)
{
    if (!requestId || requestId->empty() || issuedRequests_.count(*requestId) == 0)
        return;
    issuedRequests_.erase(*requestId);
}
