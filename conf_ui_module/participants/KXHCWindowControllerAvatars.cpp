#include "participants/KXHCWindowController.h"

#include "chat/KXConfChatMgr.h"
#include "frame/entry/KXAvatarImageHelper.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"

#include "KCommonUI/KLButtons.h"
#include "core/IKeloQAAttendee.h"
#include "core/IRnxUser.h"
#include "ns/Image.h"

namespace {

constexpr double kPlistAvatarDefaultSide = 26;
constexpr const char* kPlistAvatarH323 = "hostcontrol_avatar_h323";
constexpr const char* kPlistAvatarPhone = "hostcontrol_avatar_phone";

} // namespace

ns::Ref<ns::Image> KXHCWindowController::getDisplayAvatarByUserId(uint32_t userId, ns::Size size)
{
    if (!avatarCache_)
        avatarCache_.emplace();
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    if (!user)
        return {};
    if (!(size.width > 0) || !(size.height > 0))
        size = ns::Size(kPlistAvatarDefaultSide, kPlistAvatarDefaultSide);
    auto& cache = *avatarCache_;
    auto cachedOr = [&cache](const std::string& key, const auto& make) -> ns::Ref<ns::Image> {
        if (auto found = cache.find(key); found != cache.end())
            return found->second;
        ns::Ref<ns::Image> image = make();
        if (image)
            cache[key] = image;
        return image;
    };
    const char* mark = user->IsH323User() ? kPlistAvatarH323 : user->IsPureCallInUser() ? kPlistAvatarPhone : nullptr;
    if (mark)
        return cachedOr(mark, [mark, size] {
            return KLPTRoundImageView::generateImageWithIcon(KXConfImageHelper::getConfImage(mark), std::string(), size);
        });
    const std::string path = user->GetAvatarPath();
    if (!path.empty()) {
        const bool downloaded = user->IsAvatarDownloaded() != 0;
        if (ns::Ref<ns::Image> picture =
                cachedOr(path, [&path, downloaded] { return KXAvatarImageHelper::getAvatarByPath(path, downloaded); }))
            return picture;
    }
    const std::string name = KLUserHelper::getUserNameByRnxUser(user);
    if (name.empty())
        return {};
    return cachedOr(name, [&name, size] { return KLPTRoundImageView::generateFixedSizeImageWithName(name, std::string(), size); });
}

ns::Ref<ns::Image> KXHCWindowController::getDisplayAvatarByJid(const std::string& jid, ns::Size size)
{
    if (!avatarCache_)
        avatarCache_.emplace();
    IKeloQAAttendee* attendee = KLUserHelper::getWebinarUserByJid(jid);
    if (!attendee)
        return {};
    if (!(size.width > 0) || !(size.height > 0))
        size = ns::Size(kPlistAvatarDefaultSide, kPlistAvatarDefaultSide);
    if (attendee->IsTelephoneUser())
        return KLPTRoundImageView::generateImageWithIcon(KXConfImageHelper::getConfImage(kPlistAvatarPhone),
                                                         std::string(), size);
    if (ns::Ref<ns::Image> avatar = getDisplayAvatarByUserId(attendee->GetUserID(), size))
        return avatar;
    const std::string name(attendee->GetName());
    if (name.empty())
        return {};
    auto& cache = *avatarCache_;
    if (auto found = cache.find(name); found != cache.end())
        return found->second;
    ns::Ref<ns::Image> image = KLPTRoundImageView::generateFixedSizeImageWithName(name, std::string(), size);
    if (image)
        cache[name] = image;
    return image;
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
