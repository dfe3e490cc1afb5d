// The messenger adapter's places for add-on pictures: per account, named by
// digests, so that an address from someone else's message never picks the
// file the core writes and a cached picture never serves another account.
#include "adapters/KLMessengerAdapter.h"

#include "ns/FileManager.h"
#include "ns/SHA256.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kAddonImageExtension = ".img";
constexpr size_t kDigestDigits = 64;

bool isLowerHexDigest(std::string_view text)
{
    return text.size() == kDigestDigits &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The account's folder as a 0700 plain folder (a link or a file in its
// place is refused, a folder left more open is closed).
bool makePrivateFolder(const std::string& folder)
{
    ns::FileManager& fm = ns::FileManager::defaultManager();
    if (const std::optional<ns::FileAttributes> found = fm.attributesOfItem(folder)) {
        if (found->type != ns::FileType::Directory)
            return false;
        if (found->posixPermissions == 0700)
            return true;
        ns::FileAttributeChanges changes;
        changes.posixPermissions = 0700;
        return fm.setAttributes(changes, folder);
    }
    return fm.createDirectory(folder, true, 0700);
}

} // namespace

std::string KLMessengerAdapter::addonImageCacheRoot()
{
    return ns::FileManager::dataDirectory() + "/Caches/BRONTEL/addons";
}

std::optional<std::string> KLMessengerAdapter::addonImageCachePath(const std::string& accountId,
                                                                   const std::string& url)
{
    if (accountId.empty() || url.empty())
        return std::nullopt;
    const std::string account = ns::SHA256::hexDigest(accountId);
    // The account id and the address are joined with a NUL, which neither
    // holds, so that no two pairs hash the same text.
    ns::SHA256 name;
    name.update(accountId);
    name.update(std::string_view("\0", 1));
    name.update(url);
    const std::string file = name.finishHex();
    if (!isLowerHexDigest(account) || !isLowerHexDigest(file))
        return std::nullopt;
    const std::string folder = addonImageCacheRoot() + "/" + account;
    if (!makePrivateFolder(folder))
        return std::nullopt;
    return folder + "/" + file + std::string(kAddonImageExtension);
}

bool KLMessengerAdapter::isAddonImageCachePath(const std::string& path)
{
    const std::string root = addonImageCacheRoot() + "/";
    if (path.size() != root.size() + kDigestDigits + 1 + kDigestDigits + kAddonImageExtension.size() ||
        path.compare(0, root.size(), root) != 0)
        return false;
    const std::string_view rest = std::string_view(path).substr(root.size());
    return isLowerHexDigest(rest.substr(0, kDigestDigits)) && rest[kDigestDigits] == '/' &&
           isLowerHexDigest(rest.substr(kDigestDigits + 1, kDigestDigits)) &&
           rest.substr(2 * kDigestDigits + 1) == kAddonImageExtension;
}
