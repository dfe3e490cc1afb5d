#pragma once
// KLStickerInfo: one custom emoji (private sticker) record as the core's
// private-sticker manager keeps it: its file id, its status and the path of
// the file it was uploaded from. The built-in image emoji carry one with a
// file id only, which tells their grid items apart. Plain value holder.
//
// Least form: only the file-id constructor; the core's records, their status
// and uploading path join with the custom emoji.

#include "ns/Object.h"

#include <string>

class KLStickerInfo : public ns::Object {
public:
    KLStickerInfo() = default;
    // A record with that file id, status 0 and no uploading path.
    explicit KLStickerInfo(std::string fileId) : fileId_(std::move(fileId)) {}

    const std::string& fileId() const { return fileId_; }

private:
    std::string fileId_;
};
