#pragma once
// KLPTSendFileCell and KLPTSendedFileCell: the attachment cells of a file
// in a chat. KLPTSendFileCell is a transfer: a file being sent or
// received, failed, cancelled or on disk, by its status, with its progress
// and up to three clickable areas (the first and next actions beside the
// name, the more button at the corner); the owner decides what a click in
// each does. KLPTSendedFileCell is a file of mine whose upload finished.
// Owned by their attachments; main thread only.

#include "KCommonUI/KLPTBaseTextAttachmentCell.h"

#include <cstdint>
#include <string>
#include <vector>

class KLPTSendFileCell : public KLPTBaseTextAttachmentCell {
public:
    static constexpr double kWidth = 260;
    static constexpr double kHeight = 56;
    // The error of a received file that is no longer where it was saved.
    static constexpr int kFileMissingError = 100;

    KLPTSendFileCell() { setCellSize({kWidth, kHeight}); }

    const std::string& messageID() const { return messageID_; }
    void setMessageID(std::string messageId) { messageID_ = std::move(messageId); }
    const std::string& fileName() const { return fileName_; }
    void setFileName(std::string name) { fileName_ = std::move(name); }
    // Bytes.
    uint64_t realSize() const { return realSize_; }
    void setRealSize(uint64_t size) { realSize_ = size; }
    // Empty when the file has no place on this disk.
    const std::string& filePath() const { return filePath_; }
    void setFilePath(std::string path) { filePath_ = std::move(path); }
    bool isInMeeting() const { return isInMeeting_; }
    void setIsInMeeting(bool inMeeting) { isInMeeting_ = inMeeting; }
    // 1 sending, 3 sending failed, 6 receiving, 7 received, 8 receiving
    // failed, 9 receiving (progress only), 10 not received, 11 not sent.
    int status() const { return status_; }
    void setStatus(int status) { status_ = status; }
    bool isMySend() const { return isMySend_; }
    void setIsMySend(bool mine) { isMySend_ = mine; }
    int fileErrorID() const { return fileErrorID_; }
    void setFileErrorID(int error) { fileErrorID_ = error; }
    uint64_t receivedSize() const { return receivedSize_; }
    void setReceivedSize(uint64_t size) { receivedSize_ = size; }
    // Bits per second.
    uint64_t speed() const { return speed_; }
    void setSpeed(uint64_t speed) { speed_ = speed; }
    // Percent done.
    int ratio() const { return ratio_; }
    void setRatio(int ratio) { ratio_ = ratio; }
    bool isShowMoreButton() const { return isShowMoreButton_; }
    void setIsShowMoreButton(bool show) { isShowMoreButton_ = show; }

    // The areas, in the cell's own coordinates (origin at its top-left).
    // Wide enough for the longest title ("Show in Finder"), one above the other.
    ns::Rect firstActionRect() const { return {kWidth - 100, 8, 78, 18}; }
    ns::Rect nextActionRect() const { return {kWidth - 100, 30, 78, 18}; }
    ns::Rect moreActionRect() const { return {kWidth - 20, 20, 16, 16}; }

    // What the first and next areas read for the status ("" for none).
    std::string firstActionTitle() const;
    std::string nextActionTitle() const;
    // The line under the name: size, progress, or what went wrong.
    std::string statusText() const;
    // "2 KB", "1.5 MB".
    static std::string sizeText(uint64_t bytes);

    void drawWithFrame(const ns::Rect& frame) const override;
    std::string stringValue() const override { return fileName_; }
    // The titled areas the status shows, and the more button ("More") when shown.
    std::vector<ActionArea> actionAreas() const override;

private:
    std::string messageID_;
    std::string fileName_;
    std::string filePath_;
    uint64_t realSize_ = 0;
    uint64_t receivedSize_ = 0;
    uint64_t speed_ = 0;
    int ratio_ = 0;
    int status_ = 0;
    int fileErrorID_ = 0;
    bool isInMeeting_ = false;
    bool isMySend_ = false;
    bool isShowMoreButton_ = false;
};

class KLPTSendedFileCell : public KLPTBaseTextAttachmentCell {
public:
    KLPTSendedFileCell() { setCellSize({KLPTSendFileCell::kWidth, KLPTSendFileCell::kHeight}); }

    const std::string& messageID() const { return messageID_; }
    void setMessageID(std::string messageId) { messageID_ = std::move(messageId); }
    const std::string& fileName() const { return fileName_; }
    void setFileName(std::string name) { fileName_ = std::move(name); }
    const std::string& filePath() const { return filePath_; }
    void setFilePath(std::string path) { filePath_ = std::move(path); }
    uint64_t realSize() const { return realSize_; }
    void setRealSize(uint64_t size) { realSize_ = size; }

    void drawWithFrame(const ns::Rect& frame) const override;
    std::string stringValue() const override { return fileName_; }

private:
    std::string messageID_;
    std::string fileName_;
    std::string filePath_;
    uint64_t realSize_ = 0;
};
