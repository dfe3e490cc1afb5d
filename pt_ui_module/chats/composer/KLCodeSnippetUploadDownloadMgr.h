#pragma once
// KLCodeSnippetUploadDownloadMgr: the one manager of code-snippet packages
// on the receiving side. A snippet travels as a file message of type 13
// whose file is a zip archive of the code, its RTF and HTML renderings and
// a property file. When the messenger reports the archive downloaded, the
// chats controller asks checkCodeSnippetMsgFiles, and the outcome reaches
// the user interface only as "kIM_NotifyCodeSnippetDownloadCompletionResult"
// (0: the files are ready, 1: they are not). Sending an edited snippet is
// handed to the chats controller as "kIM_CodeSnippet_Send". Made on first
// use, released at module shutdown; main thread only.
//
// A snippet counts as ready only when its property file parses, so that a
// damaged package is reported not ready instead of drawn again and again;
// once its download has failed it stays failed (the message view shows the
// failed placeholder) until a new download of it starts.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ns {
class Notification;
}
class KLChatFileItem;

class KLCodeSnippetUploadDownloadMgr : public ns::Object {
public:
    // Result codes of the completion notification.
    static constexpr int64_t kFilesReady = 0;
    static constexpr int64_t kFilesNotReady = 1;
    // What the package's files end in besides the code file.
    static constexpr const char* kRtfSuffix = "._rtf";
    static constexpr const char* kHtmlSuffix = "._html";
    static constexpr const char* kPropertiesSuffix = "._properties";

    static KLCodeSnippetUploadDownloadMgr* sharedInstance();
    static void releaseSharedInstance();
    ~KLCodeSnippetUploadDownloadMgr() override;

    // Posts "kIM_CodeSnippet_Send" {"SessionId", "CodeFilePath"}; nothing
    // when either is empty.
    void sendCodeSnippetMsg(const std::string& sessionId, const std::string& filePath);

    // --- The package on disk ------------------------------------------------------------
    // The message's local file when it names an existing file; nil
    // otherwise (also for an empty id).
    std::optional<std::string> getCodeSnippetZipPathInSession(const std::string& sessionId,
                                                              const std::string& messageId) const;
    // The message's file name without its last extension; empty when the
    // message is unknown.
    std::string getMainCodeFileName(const std::string& sessionId, const std::string& messageId) const;
    // Types 0 (code file) to 3 (property file): the path when the file
    // exists; nil otherwise and above 3.
    std::optional<std::string> getAttachmentFilePathInSession(const std::string& sessionId,
                                                              const std::string& messageId, int type) const;
    // The archive and the code, RTF and property files exist (the HTML
    // rendering is not needed), and the property file parses.
    bool isCodeSnippetFilesReady(const std::string& sessionId, const std::string& messageId) const;

    // --- The snippet's cell ---------------------------------------------------------------
    // Keys of the file dictionary.
    static constexpr const char* kRTFFilePathKey = "RTFFilePath";
    static constexpr const char* kCodeFileNameKey = "CodeFileName";
    static constexpr const char* kCodeTypeKey = "CodeType";
    static constexpr const char* kTotalLineKey = "TotalLine";
    static constexpr const char* kCodeFilePathKey = "CodeFilePath";
    // What the property file says. Not a JSON object: NO, the out values
    // untouched. Otherwise YES with the language ("type", when a non-empty
    // text) and the line count ("total_lines" as an unsigned 32-bit number;
    // 0 when missing or not a whole number in range).
    static bool parseCodeSnippetProperty(std::string_view data, std::string* codeType, uint32_t* totalLine);
    // A file of a package, whole, when it holds at most maxBytes; nil
    // otherwise and when it cannot be read.
    static std::optional<std::string> readPackageFile(const std::string& path, size_t maxBytes);
    // The same read from the message's property file (at most 1 MB).
    bool getCodeSnippetProperty(const std::string& sessionId, const std::string& messageId, std::string* codeType,
                                uint32_t* totalLine) const;
    // The downloaded snippet's "RTFFilePath", "CodeFileName", "CodeType"
    // (when the property file names one), "TotalLine" and "CodeFilePath";
    // nil without an archive. When a file is missing or the property file
    // does not parse, the package is checked (checkCodeSnippetMsgFiles) and
    // nil answered.
    std::optional<ns::Dict> getCodeSnippetFileDict(const std::string& sessionId, const std::string& messageId);
    // Starts downloading the snippet's archive beside the message's local
    // file, else into its own folder; YES when the session took it. A
    // request answers its readiness after 30 seconds unless finished first.
    bool downloadCodeSnippetZipFile(const std::string& sessionId, const std::string& messageId);
    // The last download of the snippet ended with its files not ready.
    bool isCodeSnippetDownloadFailed(const std::string& sessionId, const std::string& messageId) const;
    // The folder of a snippet of the session: the data folder, the user's
    // JID, the session and subDir (a new GUID when empty), each level made;
    // nil when a level is not a plain name.
    static std::optional<std::string> codeSnippetFileDir(const std::string& sessionId, const std::string& subDir);

    // --- Time-outs ------------------------------------------------------------------------
    static constexpr double kDownloadTimeout = 30.0;
    void schedule2DownloadTimeout(const std::string& sessionId, const std::string& messageId);
    void cancelPreviousDownloadTimeout(const std::string& sessionId, const std::string& messageId);
    // key: the session and message joined by "[#####]".
    void downloadTimeout(const std::string& key);

    // --- Completion ---------------------------------------------------------------------
    // A download finished: NO for an unknown session. With a local file, a
    // ready package is reported 0 at once (YES); otherwise the archive is
    // unpacked and the result reported on a later pass of the main loop
    // (NO). Without a local file, 1 is reported (NO).
    bool checkCodeSnippetMsgFiles(const std::string& sessionId, const std::string& messageId);
    // Posts the completion notification; nothing for an empty id.
    void onDownloadCodeSnippetCompletionResult(const std::string& sessionId, const std::string& messageId,
                                               const ns::Value& result);
    // The package's file names for its code file N+E: N+E, N._rtf, N._html,
    // N._properties; none when the name is not a plain file name.
    static std::vector<std::string> packageFileNames(const std::string& codeFileName);
    // Each file of a package holds at most this many bytes.
    static constexpr uint64_t kMaxPackageFile = uint64_t(4) << 20;
    // Unpacks the package of the code file codeFileName beside its archive
    // (an extension other than "zip", any letter case, refuses it). The
    // archive may hold only the package's files, each a plain entry of at
    // most 4 MB; they are unpacked into a fresh private folder and moved into
    // place only when all are, into a folder of this user that no one else
    // may write. NO, with nothing written beside the archive, otherwise.
    // Any thread.
    static bool unzipPackage(const std::string& archivePath, const std::string& codeFileName);
    bool unzip(const std::string& archivePath, const std::string& codeFileName) const;

    // --- Edits ---------------------------------------------------------------------------
    // A new archive for the snippet message: its file's web id, the new name
    // and the archive's path go to the messenger as an edit of kind 3. The
    // request id, nil when an argument is empty, the message has no named
    // file or the messenger refuses. The archive's folder goes once the edit
    // is answered when it is an edit folder of ours.
    std::optional<std::string> editCodeSnippetMsgContentWithSessionId(const std::string& sessionId,
                                                                      const std::string& messageId,
                                                                      const std::string& editFilePath,
                                                                      const std::string& editFileName);
    // A new name only (kind 1), with the file's local copy as the core
    // knows it.
    std::optional<std::string> editCodeSnippetMsgTitleWithSessionId(const std::string& sessionId,
                                                                    const std::string& messageId,
                                                                    const std::string& editFileName);
    // "kIM_NotifyCodeSnippetEditNeedDownload": fetches the edited file
    // ("webFileID", "fileSize") as W.zip into a new edit folder, unless the
    // core has it downloaded already.
    void onCodeSnippetEdited(const ns::Notification& notification);
    // "kIM_NotifyCodeSnippetEditUpdated": the edit of "editReqId" was
    // answered; its folder goes.
    void onCodeSnippetEditUpdated(const ns::Notification& notification);
    // A new private edit folder: the data folder, the user's JID,
    // "CodeSnippet", the web file id (hex, when not empty) and a new GUID; nil
    // without a file.
    static std::optional<std::string> editCodeSnippetWebFileIdDir(const std::string& sessionId,
                                                                  const std::string& messageId);
    static std::optional<std::string> editCodeSnippetWebFileIdDir(const std::string& webFileId);
    static std::optional<std::string> editCodeSnippetWebFileIdDirWithFileItem(const KLChatFileItem* file);
    // The folder all edit folders lie in; nil when the data folder is unknown.
    static std::optional<std::string> editCodeSnippetRootDir();

private:
    // Folders of edits waiting for their answer, by request id.
    std::map<std::string, std::string> editFolders_;
    // Snippets whose last download ended not ready, by session and message.
    std::set<std::pair<std::string, std::string>> failedDownloads_;
    // Snippets whose archive would not unpack, until a new download starts.
    std::set<std::pair<std::string, std::string>> unpackFailed_;
};
