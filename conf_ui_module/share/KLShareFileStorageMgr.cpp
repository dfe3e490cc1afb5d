/*
 * Tells which cloud file services can be shared in the meeting and which page each one opens.
 * Every service has a small model that puts its two questions, permission and page, to the meeting
 * context through shared helpers, and the manager builds one model for each supported type when it
 * is constructed. Answers are not stored, so each query reflects what the context says at that
 * moment. The manager then finds a model by permission, name or vendor, in the order of the type
 * list.
 */
#include "share/KLShareFileStorageMgr.h"

#include "frame/helpers/KLConfHelper.h"

#include "core/IRnxConfContext.h"

#include "ns/Workspace.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace share_file_storage {

using Permission = int (IRnxConfContext::*)(int32_t);
using Page = void (IRnxConfContext::*)(Rnx::CStringT<char>&, Rnx::CStringT<char>&);

// Takes the context's method as a pointer, so the models differ only in the method they name.
// Without a context the answer is no.
bool askPermission(Permission question)
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && (context->*question)(0) != 0;
}

std::string askPage(Page question)
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    if (!context)
        return {};
    Rnx::CStringT<char> url;
    // The context fills two strings; only the first is used.
    Rnx::CStringT<char> extra;
    (context->*question)(url, extra);
    // Copied out because url dies with this call; a null text becomes an empty string.
    return url.c_str() ? std::string(url.c_str()) : std::string();
}

std::string lowercased(std::string text)
{
    // The step through unsigned char matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace share_file_storage

bool KLShareFileStorageModelDropbox::canShared() const
{
    return share_file_storage::askPermission(&IRnxConfContext::CanShareDropbox);
}

std::string KLShareFileStorageModelDropbox::getUrlString() const
{
    return share_file_storage::askPage(&IRnxConfContext::GetDropboxUrl);
}

bool KLShareFileStorageModelOneDrive::canShared() const
{
    return share_file_storage::askPermission(&IRnxConfContext::CanShareOneDrive);
}

std::string KLShareFileStorageModelOneDrive::getUrlString() const
{
    return share_file_storage::askPage(&IRnxConfContext::GetOneDriveUrl);
}

bool KLShareFileStorageModelGoogleDrive::canShared() const
{
    return share_file_storage::askPermission(&IRnxConfContext::CanShareGoogleDrive);
}

std::string KLShareFileStorageModelGoogleDrive::getUrlString() const
{
    return share_file_storage::askPage(&IRnxConfContext::GetGoogleDriveUrl);
}

bool KLShareFileStorageModelBox::canShared() const
{
    return share_file_storage::askPermission(&IRnxConfContext::CanShareBox);
}

std::string KLShareFileStorageModelBox::getUrlString() const
{
    return share_file_storage::askPage(&IRnxConfContext::GetBoxUrl);
}

KLShareFileStorageMgr::KLShareFileStorageMgr()
{
    // A type without a model is skipped, so the stored list holds no null and the loops below need
    // no test.
    for (int64_t type : suppportStorageFiles())
        if (auto model = buildModelWithType(type))
            fileStorageModels_.push_back(std::move(model));
}

KLShareFileStorageMgr::~KLShareFileStorageMgr()
{
    fileStorageModels_.clear();
}

std::vector<int64_t> KLShareFileStorageMgr::suppportStorageFiles()
{
    // Has to agree with the switch in buildModelWithType: a type added only here would pass
    // containShareType yet get no model.
    return {11, 12, 13, 14};
}

bool KLShareFileStorageMgr::containShareType(int64_t type)
{
    // Says that the type is a known one, not that the meeting allows it; canShared answers that.
    const auto types = suppportStorageFiles();
    return std::find(types.begin(), types.end(), type) != types.end();
}

ns::Ref<KLShareFileStorageModel> KLShareFileStorageMgr::buildModelWithType(int64_t type)
{
    switch (type) {
    case 11:
        return ns::make<KLShareFileStorageModelDropbox>();
    case 12:
        return ns::make<KLShareFileStorageModelOneDrive>();
    case 13:
        return ns::make<KLShareFileStorageModelGoogleDrive>();
    case 14:
        return ns::make<KLShareFileStorageModelBox>();
    default:
        return nullptr;
    }
}

bool KLShareFileStorageMgr::isOpenableStorageURL(const std::string& url)
{
    static constexpr std::string_view kScheme = "https://";
    if (url.size() <= kScheme.size() || share_file_storage::lowercased(url.substr(0, kScheme.size())) != kScheme)
        return false;
    // A host must follow the scheme; spaces and control characters make no
    // address.
    if (url[kScheme.size()] == '/')
        return false;
    // Bytes are compared unsigned: 0xC3 is 195 and passes on to isValidURL, while as a signed char
    // it would be -61 and count as a control character.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; }) &&
           ns::Workspace::isValidURL(url);
}

std::vector<ns::Ref<KLShareFileStorageModel>> KLShareFileStorageMgr::filterSharedFiles() const
{
    std::vector<ns::Ref<KLShareFileStorageModel>> allowed;
    for (const auto& model : fileStorageModels_)
        if (model->canShared())
            allowed.push_back(model);
    return allowed;
}

bool KLShareFileStorageMgr::hasAtLeastOneType() const
{
    // Stops at the first permitted service, so it may ask the context less than filterSharedFiles
    // does.
    return std::any_of(fileStorageModels_.begin(), fileStorageModels_.end(),
                       [](const auto& model) { return model->canShared(); });
}

std::string KLShareFileStorageMgr::getUrlStringWithFileStorageName(const std::string& name) const
{
    // The name must match exactly, case included. Permission is not checked, so callers that need
    // it must ask canShared themselves.
    for (const auto& model : fileStorageModels_)
        if (model->name() == name)
            return model->getUrlString();
    return {};
}

int64_t KLShareFileStorageMgr::switchToShareTypeWithVendor(const std::string& vendor) const
{
    // Zero means that no service matched, here and at the end.
    if (vendor.empty())
        return 0;
    const std::string wanted = share_file_storage::lowercased(vendor);
    // Only the wanted text is lowered; a model's own vendor must already be in lower case to
    // match.
    for (const auto& model : fileStorageModels_)
        if (model->vendor() == wanted)
            return model->sharingType();
    return 0;
}
