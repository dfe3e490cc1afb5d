#pragma once
// SimFileContentMgr: the simulated core's web-file manager (app interface
// slot 21) and its model of the user's web files. A web file has an owner,
// a name, a kind, a size, a time and the conversations it is shared in
// (with the message that carries it in each). Queries answer from the
// model, newest first, and say the server was asked too while
// queryRequestSent is set; uploads, downloads, shares, unshares, renames
// and deletions change the model as a real core's answers would and fill
// request ids ("sim-file-N"). Every slot call is recorded, and an entry in
// the core's answer table for a slot wins over the model's answer. A file
// handed out by slots 12 and 13 counts as outstanding until slot 14 gives
// it back; deleted files live on unlisted, so a pointer handed out stays
// valid for the core's life. Files are hashed by id: a look-up costs the
// same with 10 or 100,000 files. Main thread only.

#include "core/FileContentMgr.h"
#include "core/IKeloMessage.h"
#include "ns/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace simcore {

class SimCore;

// What a web file's slots answer, and where it is shared.
struct SimWebFileData {
    Rnx::CStringT<char> owner, name;
    int32_t type = 0, transferState = 0;
    // A picture: the image queries (slots 5, 11) find it.
    bool image = false;
    int64_t size = 0;
    // Its local copy and downloaded preview (empty: none), whether each is
    // downloaded, and whether a download of it is under way.
    Rnx::CStringT<char> localPath, previewPath;
    bool downloaded = false, previewDownloaded = false, downloading = false;
    // Milliseconds since 1970; queries find files at or before their time stamp.
    int64_t time = 0;
    bool screenShot = false;
    // Its deletion is asked for and not confirmed yet.
    bool deletePending = false;
    // The conversations it is shared in, each with the message carrying it,
    // in the order shared.
    std::vector<std::pair<std::string, std::string>> shares;
    // When each share was made (ms); a share without one is as old as the file.
    std::map<std::string, int64_t> shareTimes;
};

// One share of a web file as slot 27's list hands it out.
class SimShareAction final : public IKeloShareAction {
public:
    SimShareAction(std::string sharee, std::string webFileId, int64_t time)
        : sharee_(std::move(sharee)), webFileId_(std::move(webFileId)), time_(time)
    {
    }
    int64_t GetShareTime() override { return time_; }
    const Rnx::CStringT<char>& GetSharee() override { return sharee_; }
    const Rnx::CStringT<char>& GetWebFileID() override { return webFileId_; }

private:
    Rnx::CStringT<char> sharee_, webFileId_;
    int64_t time_ = 0;
};

// A web file's shares, rebuilt from the model each time slot 27 is asked.
class SimShareActionList final : public IKeloShareActionList {
public:
    int32_t GetCount() override { return static_cast<int32_t>(actions_.size()); }
    std::vector<IKeloShareAction*> GetShareActions() override;
    void reset(const SimWebFileData& data, const std::string& webFileId);

private:
    std::vector<std::unique_ptr<SimShareAction>> actions_;
};

class SimWebFile final : public IKeloFileInterface {
public:
    static constexpr const char* kInterface = "IKeloFileInterface";

    SimWebFile(SimCore& core, std::string webFileId);

    Rnx::CStringT<char> id;
    SimWebFileData data;

    // The message carrying the file in that conversation; empty when none.
    std::string messageIn(const std::string& sessionId) const;

    // --- IKeloFileInterface (recorded) ----------------------------------------------
    const Rnx::CStringT<char>& GetOwner() override;
    int32_t GetFileType() override;
    int32_t GetFileTransferState() override;
    const Rnx::CStringT<char>& GetFileName() override;
    int64_t GetFileTime() override;
    uint64_t GetTransferredSize() override;
    const Rnx::CStringT<char>& GetWebFileID() override;
    uint32_t GetFileSize() override;
    Rnx::CStringT<char> GetFileLocalPath() override;
    Rnx::CStringT<char> GetFilePreviewPath() override;
    // Every web file has a local record.
    bool GetLocalFileState(bool& downloading, bool& downloaded, bool& previewDownloaded) override;
    // Null while the file is shared nowhere.
    IKeloShareActionList* GetShareActionList() override;
    FileIntegrationInfo_s GetFileIntegrationInfo() override;
    bool IsScreenShot() override;
    bool IsDeletePending() override;

private:
    SimCore& core_;
    SimShareActionList shareList_;
};

class SimFileContentMgr final : public FileContentMgr {
public:
    static constexpr const char* kInterface = "FileContentMgr";
    explicit SimFileContentMgr(SimCore& core);
    ~SimFileContentMgr();

    // --- The model (not recorded) ---------------------------------------------------
    // The file of that id, made (empty, listed last) when new.
    SimWebFile& file(const std::string& webFileId, bool* created = nullptr);
    SimWebFile* findFile(const std::string& webFileId);
    // Takes the file out of the lists (it lives on); false when unknown.
    bool removeFile(const std::string& webFileId);
    size_t fileCount() const { return order_.size(); }
    // Files handed out by slots 12 and 13 and not given back with slot 14.
    int64_t outstanding() const { return outstanding_; }
    // Queries also asked the server (their request-sent flag and id).
    bool queryRequestSent = false;

    // --- FileContentMgr (recorded) -------------------------------------------------
    int32_t GetShowContentsOption() override;
    bool QuerySessionFiles(std::vector<WebFileQueryItem_s>& files, int32_t& requestSent,
                           Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& sessionId, int64_t timeStamp,
                           int32_t count) override;
    bool QuerySessionImages(std::vector<WebFileQueryItem_s>& files, int32_t& requestSent,
                            Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& sessionId, int64_t timeStamp,
                            int32_t count) override;
    bool QueryOwnerFiles(std::vector<WebFileQueryItem_s>& files, int32_t& requestSent, Rnx::CStringT<char>& requestId,
                         const Rnx::CStringT<char>& ownerJid, int64_t timeStamp, int32_t count) override;
    bool QueryAllFiles(std::vector<WebFileQueryItem_s>& files, int32_t& requestSent, Rnx::CStringT<char>& requestId,
                       int64_t timeStamp, int32_t count) override;
    bool QueryAllImages(std::vector<WebFileQueryItem_s>& files, int32_t& requestSent, Rnx::CStringT<char>& requestId,
                        int64_t timeStamp, int32_t count) override;
    IKeloFileInterface* GetFileByMessage(const Rnx::CStringT<char>& sessionId,
                                         const Rnx::CStringT<char>& messageId) override;
    IKeloFileInterface* GetFileByWebFileID(const Rnx::CStringT<char>& webFileId) override;
    void ReleaseFile(IKeloFileInterface* file) override;
    // A non-empty path is taken; the new file comes with slot 100's answer.
    bool UploadFile(const Rnx::CStringT<char>& localPath, Rnx::CStringT<char>& requestId) override;
    bool CancelFileRequest(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& webFileId) override;
    // Downloads, deletions, shares, unshares and renames are refused for a
    // file the model does not know; a share also for a conversation the
    // messenger does not know. Deleting or unsharing is refused unless the
    // file is mine or (for an unshare, every conversation it leaves; for a
    // deletion, one it is shared in) is a group I own or administer.
    bool DownloadFile(const Rnx::CStringT<char>& webFileId, const Rnx::CStringT<char>& localPath,
                      Rnx::CStringT<char>& requestId) override;
    bool DownloadPreview(const Rnx::CStringT<char>& webFileId, Rnx::CStringT<char>& requestId) override;
    bool DeleteFile(const Rnx::CStringT<char>& webFileId, Rnx::CStringT<char>& requestId) override;
    // Refused unless the conversation holds the message.
    bool ForwardFileMessage(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId,
                            const Rnx::CStringT<char>& targetSessionId, Rnx::CStringT<char>& requestId) override;
    // The file is shared in the conversation, carried by a new message
    // ("sim-share-N") unless it is there already.
    bool ShareFile(const Rnx::CStringT<char>& webFileId, const Rnx::CStringT<char>& targetSessionId,
                   Rnx::CStringT<char>& requestId) override;
    bool UnshareFile(const Rnx::CStringT<char>& webFileId, const std::set<Rnx::CStringT<char>>& targetSessionIds,
                     Rnx::CStringT<char>& requestId) override;
    bool RenameFile(const Rnx::CStringT<char>& webFileId, const Rnx::CStringT<char>& newName,
                    Rnx::CStringT<char>& requestId) override;

private:
    template <class Keep>
    bool query(int slot, const char* name, ns::Array arguments, std::vector<WebFileQueryItem_s>& files,
               int32_t& requestSent, Rnx::CStringT<char>& requestId, int64_t timeStamp, int32_t count, Keep keep);
    bool answer(int slot, bool fallback);
    std::string newRequest();
    // Whether that conversation is a group I own or administer.
    bool administers(const std::string& sessionId);
    // Whether the file is mine or shared in one of those groups I administer.
    bool mayChange(const SimWebFile& file, const std::vector<std::string>& sessions);

    SimCore& core_;
    std::unordered_map<std::string, std::unique_ptr<SimWebFile>> files_;
    // The listed files, oldest first, and each one's position in it.
    std::vector<SimWebFile*> order_;
    std::unordered_map<const SimWebFile*, size_t> positions_;
    std::vector<std::unique_ptr<SimWebFile>> deleted_;
    int64_t outstanding_ = 0;
    uint64_t requests_ = 0, shares_ = 0;
};

} // namespace simcore
