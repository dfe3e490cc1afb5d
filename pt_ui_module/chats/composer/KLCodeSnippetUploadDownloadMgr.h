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
// Least form: the archive is not unpacked yet (unzip answers NO), so a
// package whose files are not already beside the archive is reported not
// ready; downloads, their time-outs and the edit requests join with the
// snippet editor.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>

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
    // rendering is not needed).
    bool isCodeSnippetFilesReady(const std::string& sessionId, const std::string& messageId) const;

    // --- Completion ---------------------------------------------------------------------
    // A download finished: NO for an unknown session. With a local file, a
    // ready package is reported 0 at once (YES); otherwise the archive is
    // unpacked and the result reported on a later pass of the main loop
    // (NO). Without a local file, 1 is reported (NO).
    bool checkCodeSnippetMsgFiles(const std::string& sessionId, const std::string& messageId);
    // Posts the completion notification; nothing for an empty id.
    void onDownloadCodeSnippetCompletionResult(const std::string& sessionId, const std::string& messageId,
                                               const ns::Value& result);
    // Unpacks the archive beside itself.
    // Least form: answers NO; unpacking joins with the snippet package.
    bool unzip(const std::string& archivePath) const;
};
