#pragma once
// KLStickerInfo: one custom emoji (private sticker) record as the core's
// private-sticker manager keeps it: its file id, its status and the path of
// the file it was uploaded from. The built-in image emoji carry one with a
// file id only, which tells their grid items apart. Plain value holder.

#include "ns/Object.h"

#include "core/StickerInfo.h"

#include <string>

class KLStickerInfo : public ns::Object {
public:
    // Status 1: the picture is still the local file being uploaded.
    static constexpr int32_t kStatusUploading = 1;

    KLStickerInfo() = default;
    // A record with that file id, status 0 and no uploading path.
    explicit KLStickerInfo(std::string fileId) { info_._file_id = Rnx::CStringT<char>(std::move(fileId)); }
    explicit KLStickerInfo(const kStickerInfo& info) : info_(info) {}

    const std::string& fileId() const { return info_._file_id; }
    int32_t status() const { return info_._status; }
    const std::string& uploadingPath() const { return info_._uploading_path; }
    const kStickerInfo& stickerInfo() const { return info_; }
    void setStickerInfo(const kStickerInfo& info) { info_ = info; }

private:
    kStickerInfo info_;
};
