#include "share/KLShareFileStorageMgr.h"

#include <algorithm>

std::vector<int64_t> KLShareFileStorageMgr::suppportStorageFiles()
{
    return {11, 12, 13, 14};
}

bool KLShareFileStorageMgr::containShareType(int64_t type)
{
    const auto types = suppportStorageFiles();
    return std::find(types.begin(), types.end(), type) != types.end();
}
