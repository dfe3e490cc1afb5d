/*
 * Defines the record's out-of-line members; the constructor gives each record its own two status
 * objects, so videoStatus() and audioStatus() are not null.
 */
#include "KCommonUI/KXUserListVideoUserInfo.h"

#include "ns/Image.h"

#include <utility>

KXUserListVideoStatus::~KXUserListVideoStatus() = default;
KXUserListAudioStatus::~KXUserListAudioStatus() = default;

KXUserListVideoUserInfo::KXUserListVideoUserInfo()
    : videoStatus_(ns::make<KXUserListVideoStatus>()), audioStatus_(ns::make<KXUserListAudioStatus>())
{
}

KXUserListVideoUserInfo::~KXUserListVideoUserInfo() = default;

void KXUserListVideoUserInfo::setAvatar(ns::Ref<ns::Image> avatar)
{
    avatar_ = std::move(avatar);
}
