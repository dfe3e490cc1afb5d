#pragma once
// kStickerInfo: one private sticker as the core's private-sticker manager
// keeps it (IPrivateStickerMgr.h), a plain value. kStickerSentInfo: where a
// sent sticker went (its session and its message's guid).

#include "rnx/CStringT.h"

#include <cstdint>

struct kStickerInfo {
    // 1: the picture is still the local file at _uploading_path (its upload
    // has not finished); other values are the core's.
    int32_t _status = 0;
    // The web file id; empty while not known yet.
    Rnx::CStringT<char> _file_id;
    Rnx::CStringT<char> _uploading_path;
};

struct kStickerSentInfo {
    Rnx::CStringT<char> _session_id;
    Rnx::CStringT<char> _msg_guid;
};
