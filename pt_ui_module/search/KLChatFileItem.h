#pragma once
// KLChatFileItem: the user-interface copy of one chat file, read once from
// the core's file object (which is only read during the call) and then
// handed around freely. Its web file id is its identity: two items with
// the same web id are equal, an item without one equals only itself.
// Main thread only.
//
// KLChatFileShareAction is one share of a file into a conversation, and
// KLChatFileItemInfo one row of a file list over an item.

#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IKeloFileInterface;

// One share of a file: where it went (a conversation id or a JID) and when,
// in whole seconds since 1970.
class KLChatFileShareAction : public ns::Object {
public:
    std::string webFileID;
    std::string sharee;
    int64_t date = 0;
};

class KLChatFileItem : public ns::Object {
public:
    // A file kind the messaging facade refuses.
    static constexpr int32_t kFileTypeRefused = 6;
    // A shared cloud file (an integration), left out of image lists.
    static constexpr int32_t kFileTypeIntegration = 7;
    // Transfer states that count as a failed transfer.
    static constexpr int32_t kTransferFailed = 2;
    static constexpr int32_t kTransferFailedResumable = 18;

    // A new model filled from the core file; empty for null.
    static ns::Ref<KLChatFileItem> initWithFileInfo(IKeloFileInterface* file);
    // Refreshes the copy; texts the core gives empty keep their old value.
    void updateWithFileInfo(IKeloFileInterface* file);

    // Kinds 1, 4 and 5 are pictures; 7 is a shared cloud file.
    bool isImage() const { return fileType == 1 || fileType == 4 || fileType == 5; }
    bool isFileIntegrationType() const { return fileType == kFileTypeIntegration; }
    // The preview address of a file shared from an integrated cloud
    // storage; empty for any other file.
    const std::string& getFileIntegrationSharePreviewURL() const { return sharePreviewURL; }
    // The same object, or both with the same non-empty web id.
    bool isEqual(const ns::Object* other) const;

    // The time (milliseconds) to sort and show the file by in that
    // conversation: its latest share there, else its latest share to me,
    // else its latest share anywhere, else its own time; for an empty id
    // the latest share anywhere, else its own time.
    int64_t compareEarliestTimeStampWithSession(const std::string& sessionId) const;
    void updateTimestampWithSessionID(const std::string& sessionId)
    {
        timestamp = compareEarliestTimeStampWithSession(sessionId);
    }
    // Removes the first share to that sharee; false for an empty one or
    // when none matches.
    bool removeAction(const std::string& sharee);

    // --- Asked of the core at each call (by the web id; NO or empty without
    // one, without a messenger or when the core has no such file) ------------------
    // Where the local copy is.
    std::string filePath() const;
    bool isFileDownloaded() const;
    bool isFileDownloading() const;
    // The core is deleting the file; what shows it waits for that to end.
    bool isDeletePending() const;
    // Downloaded, with a copy on disk where the core says.
    bool isFileExisted() const;
    // The preview the snapshot names is downloaded and on disk.
    bool isPreviewFileExisted() const;
    // Refreshes the snapshot from the core's file of the web id.
    void update();

    std::string owner;
    std::string fileName;
    std::string webID;
    std::string sharePreviewURL;
    // A cloud file's service (its record's kind); 0 while the record is not valid.
    int32_t fileIntegrationType = 0;
    // Where the downloaded preview picture is.
    std::string previewPath;
    bool isPreviewDownloaded = false;
    // Bytes.
    double fileSize = 0;
    int32_t fileType = 0;
    int32_t fileTransferState = 0;
    // Bytes transferred so far.
    uint64_t fileTransferdSize = 0;
    bool isMyFile = false;
    bool isScreenShot = false;
    // The file's time, whole seconds since 1970.
    int64_t date = 0;
    // The latest share time (milliseconds); 0 without shares.
    int64_t earliestTimeStmap = 0;
    // Set only by updateTimestampWithSessionID.
    int64_t timestamp = 0;
    // The core's shares of the file, in its order.
    std::vector<ns::Ref<KLChatFileShareAction>> shareActions;
};

// One row of a file list: the file and what the row keeps for it.
class KLChatFileItemInfo : public ns::Object {
public:
    // Transfer looks of a row (fileStyle).
    static constexpr uint64_t kFileStyleUploading = 1;
    static constexpr uint64_t kFileStyleDownloading = 2;
    static constexpr uint64_t kFileStyleIdle = 3;
    static constexpr uint64_t kFileStyleDownloadFailed = 6;

    ns::Ref<KLChatFileItem> fileItem;
    int64_t timeStamp = 0;
    uint64_t downloadType = 0;
    uint64_t fileStyle = kFileStyleIdle;
    // Where the list sits (the session's panel is location 1).
    uint64_t locationType = 0;
    // The conversation whose list shows the row; empty for all files.
    std::string currentSession;

    // Rows are equal when their files are.
    bool isEqual(const ns::Object* other) const;
    // Takes the file's first share to currentSession away; true when no
    // share there is left (the row leaves its list).
    bool removeFromCurrentSession();

    // A confirmed delete of a row, in a list or in the picture grid: the
    // file everywhere (deleteFile with its web id), or out of the current
    // session only (deleteFromUI once no share there is left).
    using WebIdAction = std::function<void(const std::string& webId)>;
    void deleteConfirmed(bool everywhere, const WebIdAction& deleteFile, const WebIdAction& deleteFromUI);
};
