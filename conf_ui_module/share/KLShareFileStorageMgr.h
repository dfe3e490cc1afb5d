#pragma once
// KLShareFileStorageMgr: the cloud storage services whose files a meeting
// may share, one model per known service in the order of the supported
// kinds. The selection window makes it on first use and keeps it.

#include "ns/Object.h"

#include <cstdint>
#include <string>
#include <vector>

// One cloud storage service.
class KLShareFileStorageModel : public ns::Object {
public:
    virtual std::string name() const = 0;
    virtual std::string imageName() const = 0;
    virtual int64_t sharingType() const = 0;
    virtual std::string vendor() const = 0;
    virtual bool canShared() const = 0;
    virtual std::string getUrlString() const = 0;
};

class KLShareFileStorageMgr : public ns::Object {
public:
    // The cloud-file kinds of share, in order: 11 to 14.
    static std::vector<int64_t> suppportStorageFiles();
    static bool containShareType(int64_t type);

    // The services the meeting allows, in order. Least form: the services'
    // models are not built yet, so none is listed.
    std::vector<ns::Ref<KLShareFileStorageModel>> filterSharedFiles() const { return {}; }
    // Least form: NO until the services' models are built.
    bool hasAtLeastOneType() const { return false; }
};
