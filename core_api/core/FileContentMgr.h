#pragma once
// FileContentMgr: the messaging core's manager of the user's web files
// (uploads, downloads, previews, sharing), handed out by operation 21 of the
// app interface's first base (null when the core has none). Owned by the
// core. File objects it hands out (slots 12, 13) are the caller's until
// given back with slot 14. Requests that complete later fill an out request
// id at once; their answers arrive on the messenger's callback object. One
// slot per line.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>
#include <set>
#include <vector>

class IKeloFileInterface;

// One entry of a file query (slots 4 to 6, 10, 11), in the core's field
// order; only the web file id is read by the modules.
struct WebFileQueryItem_s {
    Rnx::CStringT<char> strFirst;
    Rnx::CStringT<char> strSecond;
    int64_t nThird = 0;
    Rnx::CStringT<char> strFourth;
    int64_t nFifth = 0;
    Rnx::CStringT<char> strSixth;
    Rnx::CStringT<char> strWebFileID;
};

class FileContentMgr {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    // Slot 2: the account's show-contents option; 1 when the user's files
    // (the "all files" lists) may be shown.
    virtual int32_t GetShowContentsOption() = 0;
    CV_RESERVED_SLOT(3)
    // Slots 4 to 6: the files, the images only, of one conversation, and the
    // files an owner (a JID) shared, from a time stamp (ms) back, at most
    // count. The list is what the core has at hand; when it also asked the
    // server it sets requestSent and fills the request id, and the server's
    // answer arrives later.
    virtual bool QuerySessionFiles(std::vector<WebFileQueryItem_s>& files, int32_t& requestSent,
                                   Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& sessionId,
                                   int64_t timeStamp, int32_t count) = 0;
    virtual bool QuerySessionImages(std::vector<WebFileQueryItem_s>& files, int32_t& requestSent,
                                    Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& sessionId,
                                    int64_t timeStamp, int32_t count) = 0;
    virtual bool QueryOwnerFiles(std::vector<WebFileQueryItem_s>& files, int32_t& requestSent,
                                 Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& ownerJid,
                                 int64_t timeStamp, int32_t count) = 0;
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
    CV_RESERVED_SLOT(9)
    // Slots 10 and 11: all files, all images, as slots 4 and 5 without a
    // conversation.
    virtual bool QueryAllFiles(std::vector<WebFileQueryItem_s>& files, int32_t& requestSent,
                               Rnx::CStringT<char>& requestId, int64_t timeStamp, int32_t count) = 0;
    virtual bool QueryAllImages(std::vector<WebFileQueryItem_s>& files, int32_t& requestSent,
                                Rnx::CStringT<char>& requestId, int64_t timeStamp, int32_t count) = 0;
    // Slot 12: the file of a message; slot 13: a file by its web file id.
    // Null when none; a file given out goes back through slot 14.
    virtual IKeloFileInterface* GetFileByMessage(const Rnx::CStringT<char>& sessionId,
                                                 const Rnx::CStringT<char>& messageId) = 0;
    virtual IKeloFileInterface* GetFileByWebFileID(const Rnx::CStringT<char>& webFileId) = 0;
    // Slot 14: gives back a file of slot 12 or 13 (null is allowed).
    virtual void ReleaseFile(IKeloFileInterface* file) = 0;
    // Slot 15: uploads a local file.
    virtual bool UploadFile(const Rnx::CStringT<char>& localPath, Rnx::CStringT<char>& requestId) = 0;
    // Slot 16: cancels an upload (empty web file id) or a download.
    virtual bool CancelFileRequest(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& webFileId) = 0;
    // Slot 17: downloads a web file to a local path; slot 18: its preview.
    virtual bool DownloadFile(const Rnx::CStringT<char>& webFileId, const Rnx::CStringT<char>& localPath,
                              Rnx::CStringT<char>& requestId) = 0;
    virtual bool DownloadPreview(const Rnx::CStringT<char>& webFileId, Rnx::CStringT<char>& requestId) = 0;
    // Slot 19: deletes a web file.
    virtual bool DeleteFile(const Rnx::CStringT<char>& webFileId, Rnx::CStringT<char>& requestId) = 0;
    // Slot 20: forwards a file message into another conversation.
    virtual bool ForwardFileMessage(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId,
                                    const Rnx::CStringT<char>& targetSessionId, Rnx::CStringT<char>& requestId) = 0;
    // Slot 21: shares a web file into one conversation; slot 22: takes it
    // back from a set of them.
    virtual bool ShareFile(const Rnx::CStringT<char>& webFileId, const Rnx::CStringT<char>& targetSessionId,
                           Rnx::CStringT<char>& requestId) = 0;
    virtual bool UnshareFile(const Rnx::CStringT<char>& webFileId,
                             const std::set<Rnx::CStringT<char>>& targetSessionIds, Rnx::CStringT<char>& requestId) = 0;
    // Slot 23: renames a web file.
    virtual bool RenameFile(const Rnx::CStringT<char>& webFileId, const Rnx::CStringT<char>& newName,
                            Rnx::CStringT<char>& requestId) = 0;

protected:
    ~FileContentMgr() = default;
};
