#pragma once
// KLPTFileIntegrationCell: the attachment cell of a cloud file shared into
// the meeting chat: the service's name, the file's name and size in a
// framed box. The transcript highlights the one under the pointer
// (isHovered); at most one is highlighted at a time. Owned by its
// attachment; main thread only.

#include "ns/AttributedString.h"

#include <string>

class KLPTFileIntegrationCell : public ns::TextAttachmentCell {
public:
    static constexpr double kWidth = 240;
    static constexpr double kHeight = 48;

    bool isHovered() const { return hovered_; }
    void setIsHovered(bool hovered) { hovered_ = hovered; }

    // The service as the core names it ("1" to "4", or "dropbox",
    // "onedrive", "googledrive", "box").
    const std::string& fileShareType() const { return fileShareType_; }
    void setFileShareType(std::string type) { fileShareType_ = std::move(type); }
    const std::string& fileName() const { return fileName_; }
    void setFileName(std::string name) { fileName_ = std::move(name); }
    // The size as people read it ("2 KB").
    const std::string& fileSize() const { return fileSize_; }
    void setFileSize(std::string size) { fileSize_ = std::move(size); }
    const std::string& fileShareUrl() const { return fileShareUrl_; }
    void setFileShareUrl(std::string url) { fileShareUrl_ = std::move(url); }
    const std::string& messageID() const { return messageID_; }
    void setMessageID(std::string messageId) { messageID_ = std::move(messageId); }
    int status() const { return status_; }
    void setStatus(int status) { status_ = status; }
    bool isMySend() const { return isMySend_; }
    void setIsMySend(bool mine) { isMySend_ = mine; }

    // The service's name as shown ("Dropbox"); empty for an unknown type.
    std::string serviceName() const;

    ns::Size cellSize() const override { return {kWidth, kHeight}; }
    void drawWithFrame(const ns::Rect& frame) const override;
    std::string stringValue() const override { return fileName_; }
    bool wantsToTrackMouse() const override { return false; }

private:
    std::string fileName_;
    std::string fileShareUrl_;
    std::string messageID_;
    std::string fileSize_;
    std::string fileShareType_;
    int status_ = 0;
    bool isMySend_ = false;
    bool hovered_ = false;
};
