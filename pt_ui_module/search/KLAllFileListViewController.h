#pragma once
// KLAllFileListViewController: the Chats tab's files page, shown for the
// "##kKLChatsContent##" entry: My Files (the files I own) and All Files
// (every shared file I can see), newest first, 30 at a time from the local
// store and the server's answer. The Chats tab makes it on first use and
// tells it to reload while shown and to clear otherwise; cleanUp before
// release.
//
// Least form: the My Files / All Files switch, paging, the file search
// field and the rows' actions join with the files feature; both lists sit
// one above the other as plain file rows.

#include "ns/Object.h"

#include <string>
#include <vector>

class KLChatFileItemInfo;
namespace ns {
class View;
}

class KLAllFileListViewController : public ns::Object {
public:
    static constexpr int32_t kPageSize = 30;

    ~KLAllFileListViewController() override;

    // The page's view, made on first use: My Files, then All Files.
    ns::View* view();
    // Both lists from their first page.
    void reloadFiles();
    // Empties both lists.
    void cleanData();
    void cleanUp();

    const std::vector<ns::Ref<KLChatFileItemInfo>>& myFileDatas() const { return myFileDatas_; }
    const std::vector<ns::Ref<KLChatFileItemInfo>>& allFileDatas() const { return allFileDatas_; }
    // The server queries awaited; empty when none.
    const std::string& myFileRequestId() const { return myFileRequestId_; }
    const std::string& allFileRequestId() const { return allFileRequestId_; }

private:
    void loadFiles(bool isMyFile);
    void cancelRequests();
    void layout();

    ns::Ref<ns::View> view_;
    ns::Ref<ns::View> myFileView_;
    ns::Ref<ns::View> allFileView_;
    std::string myFileRequestId_;
    std::string allFileRequestId_;
    std::vector<ns::Ref<KLChatFileItemInfo>> myFileDatas_;
    std::vector<ns::Ref<KLChatFileItemInfo>> allFileDatas_;
};
