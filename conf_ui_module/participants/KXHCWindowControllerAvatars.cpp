#include "participants/KXHCWindowController.h"

#include "chat/KXConfChatMgr.h"
#include "frame/entry/KXAvatarImageHelper.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLLinkedInMgr.h"
#include "participants/KLUserHelper.h"

#include "KCommonUI/KLButtons.h"
#include "core/IKeloQAAttendee.h"
#include "core/IRnxUser.h"
#include "ns/Image.h"

namespace {

constexpr double kPlistAvatarDefaultSide = 26;
constexpr const char* kPlistAvatarH323 = "hostcontrol_avatar_h323";
constexpr const char* kPlistAvatarPhone = "hostcontrol_avatar_phone";

// The cache key: the kind (mark, picture path or name), the key and the
// size, so that each size gets an image of its own.
std::string plistAvatarKey(char kind, const std::string& key, ns::Size size)
{
    return std::string(1, kind) + std::to_string(int64_t(size.width)) + "x" + std::to_string(int64_t(size.height)) +
           "|" + key;
}

ns::Size plistAvatarSize(ns::Size size)
{
    if (!(size.width > 0) || !(size.height > 0))
        return ns::Size(kPlistAvatarDefaultSide, kPlistAvatarDefaultSide);
    return size;
}

} // namespace

void KXHCWindowController::removeAvatarsOfUser(uint32_t userId)
{
    auto found = avatarKeysByUser_.find(userId);
    if (found == avatarKeysByUser_.end())
        return;
    if (avatarCache_) {
        for (const std::string& key : found->second)
            avatarCache_->erase(key);
    }
    avatarKeysByUser_.erase(found);
}

ns::Ref<ns::Image> KXHCWindowController::getDisplayAvatarByUserId(uint32_t userId, ns::Size size)
{
    if (!avatarCache_)
        avatarCache_.emplace();
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    if (!user)
        return {};
    size = plistAvatarSize(size);
    auto& cache = *avatarCache_;
    // Marks are shared by every room system or phone caller; pictures and
    // names are the user's and leave with him.
    auto cachedOr = [this, &cache, userId](const std::string& key, bool own, const auto& make) -> ns::Ref<ns::Image> {
        if (auto found = cache.find(key); found != cache.end())
            return found->second;
        ns::Ref<ns::Image> image = make();
        if (!image)
            return image;
        cache[key] = image;
        if (own)
            avatarKeysByUser_[userId].push_back(key);
        return image;
    };
    const char* mark = user->IsH323User() ? kPlistAvatarH323 : user->IsPureCallInUser() ? kPlistAvatarPhone : nullptr;
    if (mark)
        return cachedOr(plistAvatarKey('m', mark, size), false, [mark, size] {
            return KLPTRoundImageView::generateImageWithIcon(KXConfImageHelper::getConfImage(mark), std::string(), size);
        });
    const std::string path = user->GetAvatarPath();
    if (!path.empty()) {
        const bool downloaded = user->IsAvatarDownloaded() != 0;
        // The default avatar stands in while the picture is missing or not
        // downloaded yet; it is never cached, so the picture shows once it is.
        if (ns::Ref<ns::Image> picture = cachedOr(plistAvatarKey('p', path, size), true, [&path, downloaded] {
                return KXAvatarImageHelper::getRealAvatarByPath(path, downloaded);
            }))
            return picture;
        if (ns::Ref<ns::Image> fallback = KXAvatarImageHelper::defaultAvatar())
            return fallback;
    }
    const std::string name = KLUserHelper::getUserNameByRnxUser(user);
    if (name.empty())
        return {};
    return cachedOr(plistAvatarKey('n', name, size), true, [&name, size] {
        return KLPTRoundImageView::generateFixedSizeImageWithName(name, std::string(), size);
    });
}

ns::Ref<ns::Image> KXHCWindowController::getDisplayAvatarByJid(const std::string& jid, ns::Size size)
{
    if (!avatarCache_)
        avatarCache_.emplace();
    IKeloQAAttendee* attendee = KLUserHelper::getWebinarUserByJid(jid);
    if (!attendee)
        return {};
    size = plistAvatarSize(size);
    auto& cache = *avatarCache_;
    if (attendee->IsTelephoneUser()) {
        const std::string key = plistAvatarKey('m', kPlistAvatarPhone, size);
        if (auto found = cache.find(key); found != cache.end())
            return found->second;
        ns::Ref<ns::Image> image = KLPTRoundImageView::generateImageWithIcon(
            KXConfImageHelper::getConfImage(kPlistAvatarPhone), std::string(), size);
        if (image)
            cache[key] = image;
        return image;
    }
    const uint32_t userId = attendee->GetUserID();
    if (ns::Ref<ns::Image> avatar = getDisplayAvatarByUserId(userId, size))
        return avatar;
    const std::string name(attendee->GetName());
    if (name.empty())
        return {};
    const std::string key = plistAvatarKey('n', name, size);
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    ns::Ref<ns::Image> image = KLPTRoundImageView::generateFixedSizeImageWithName(name, std::string(), size);
    if (image) {
        cache[key] = image;
        avatarKeysByUser_[userId].push_back(key);
    }
    return image;
}

KLLinkedInMgr* KXHCWindowController::linkedInMgr()
{
    if (!linkedInMgr_)
        linkedInMgr_ = ns::make<KLLinkedInMgr>();
    return linkedInMgr_.get();
}

void KXHCWindowController::onChatById(uint32_t userId)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main)
        ns::protect(main)->openChatWithChatId(userId);
}

void KXHCWindowController::onChatByJid(const std::string& jid)
{
    IKeloQAAttendee* attendee = KLUserHelper::getWebinarUserByJid(jid);
    if (!attendee)
        return;
    const uint32_t userId = attendee->GetUserID();
    auto protect = ns::protect(this);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto chat = ns::protect(registry ? registry->chatMgr() : nullptr))
        chat->setCanChat2WebinarAttendee(jid);
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->openChatWithChatId(userId);
}
