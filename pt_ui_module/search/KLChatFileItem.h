#pragma once
// KLChatFileItem: the user-interface copy of one chat file, read once from
// the core's file object (which is only read during the call) and then
// handed around freely. Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class IKeloFileInterface;

class KLChatFileItem : public ns::Object {
public:
    // A file kind the messaging facade refuses.
    static constexpr int32_t kFileTypeRefused = 6;
    // A shared cloud file (an integration), left out of image lists.
    static constexpr int32_t kFileTypeIntegration = 7;
    // Transfer states that count as a failed transfer.
    static constexpr int32_t kTransferFailed = 2;
    static constexpr int32_t kTransferFailedResumable = 18;

    // A new model filled from the core file; empty for null.
    static ns::Ref<KLChatFileItem> initWithFileInfo(IKeloFileInterface* file);
    void updateWithFileInfo(IKeloFileInterface* file);

    std::string owner;
    std::string fileName;
    int32_t fileType = 0;
    int32_t fileTransferState = 0;
};
