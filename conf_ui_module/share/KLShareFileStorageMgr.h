#pragma once
// KLShareFileStorageMgr: the cloud storage services whose files a meeting
// may share, one model per known service in the order of the supported
// kinds. The selection window makes it on first use and keeps it; the
// models live as long as it does. Whether the meeting allows a service and
// the address of its page are asked of the core every time, never kept.

#include "ns/Object.h"

#include <cstdint>
#include <string>
#include <vector>

// One cloud storage service: its tile and its kind of share.
class KLShareFileStorageModel : public ns::Object {
public:
    // Shown as it is (a service's own name is not translated).
    virtual std::string name() const = 0;
    virtual std::string imageName() const = 0;
    virtual int64_t sharingType() const = 0;
    // The key web links name the service by.
    virtual std::string vendor() const = 0;
    // NO without the conference context.
    virtual bool canShared() const = 0;
    // The page's address; empty without the conference context or when the
    // core has none.
    virtual std::string getUrlString() const = 0;
};

class KLShareFileStorageModelDropbox : public KLShareFileStorageModel {
public:
    std::string name() const override { return "Dropbox"; }
    std::string imageName() const override { return "share_dropbox"; }
    int64_t sharingType() const override { return 11; }
    std::string vendor() const override { return "dropbox"; }
    bool canShared() const override;
    std::string getUrlString() const override;
};

class KLShareFileStorageModelOneDrive : public KLShareFileStorageModel {
public:
    std::string name() const override { return "Microsoft OneDrive"; }
    std::string imageName() const override { return "share_onedrive"; }
    int64_t sharingType() const override { return 12; }
    std::string vendor() const override { return "onedrive"; }
    bool canShared() const override;
    std::string getUrlString() const override;
};

class KLShareFileStorageModelGoogleDrive : public KLShareFileStorageModel {
public:
    std::string name() const override { return "Google Drive"; }
    std::string imageName() const override { return "share_googledrive"; }
    int64_t sharingType() const override { return 13; }
    std::string vendor() const override { return "gdrive"; }
    bool canShared() const override;
    std::string getUrlString() const override;
};

class KLShareFileStorageModelBox : public KLShareFileStorageModel {
public:
    std::string name() const override { return "Box"; }
    std::string imageName() const override { return "share_box"; }
    int64_t sharingType() const override { return 14; }
    std::string vendor() const override { return "box"; }
    bool canShared() const override;
    std::string getUrlString() const override;
};

class KLShareFileStorageMgr : public ns::Object {
public:
    // Builds one model per supported kind, in order.
    KLShareFileStorageMgr();
    ~KLShareFileStorageMgr() override;

    // The cloud-file kinds of share, in order: 11 to 14.
    static std::vector<int64_t> suppportStorageFiles();
    static bool containShareType(int64_t type);
    // A new model of the kind's class; null for a kind that is no cloud file.
    static ns::Ref<KLShareFileStorageModel> buildModelWithType(int64_t type);
    // Whether a page address from the core may be opened: an https address
    // and nothing else.
    static bool isOpenableStorageURL(const std::string& url);

    const std::vector<ns::Ref<KLShareFileStorageModel>>& fileStorageModels() const { return fileStorageModels_; }
    // The services the meeting allows, in order (a new list each call).
    std::vector<ns::Ref<KLShareFileStorageModel>> filterSharedFiles() const;
    bool hasAtLeastOneType() const;
    // The page of the service of that name; empty when no service has it.
    std::string getUrlStringWithFileStorageName(const std::string& name) const;
    // The kind of the service a web link names, compared without case; 0
    // (no service) for an empty or unknown vendor.
    int64_t switchToShareTypeWithVendor(const std::string& vendor) const;

private:
    std::vector<ns::Ref<KLShareFileStorageModel>> fileStorageModels_;
};
