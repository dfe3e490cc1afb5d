#pragma once
// KLFileListViewController: the file list of one conversation, shown over a
// window by the file manager; one controller is reused for every
// conversation. It lists the conversation's files, or its pictures when
// set to open on them, newest first, from the local store at once and from
// the server's answer when one comes (30 at a time).
//
// Least form: the files and images pages' switch, paging and the row
// actions join with the files feature; files show as plain file rows
// (KLPTSearchFilesItemView), pictures in a plain grid.

#include "ns/Object.h"

#include <string>
#include <vector>

class KLChatFileItem;
class KLChatFileItemInfo;
class KLPTSearchImageCollectionView;
class KLSearchResultItem;
namespace ns {
class View;
}

class KLFileListViewController : public ns::Object {
public:
    static constexpr int32_t kPageSize = 30;

    ~KLFileListViewController() override;

    // Setting either reloads the list.
    void setSessionId(const std::string& sessionId);
    const std::string& sessionId() const { return sessionId_; }
    void setDefaultShowImage(bool showImage);
    bool defaultShowImage() const { return defaultShowImage_; }

    // The list's view, made on first use; one row view per file.
    ns::View* view();
    // The grid of pictures shown when set to open on them.
    KLPTSearchImageCollectionView* imageView() const { return imageView_.get(); }
    const std::vector<ns::Ref<KLChatFileItemInfo>>& fileDatas() const { return fileDatas_; }
    void reloadFiles();
    void cleanUp();

    // Adds the files among items as rows of a list for that conversation
    // (empty: all), each once, newest first.
    static void mergeFileRows(std::vector<ns::Ref<KLChatFileItemInfo>>& rows,
                              const std::vector<ns::Ref<KLSearchResultItem>>& items, const std::string& sessionId);
    // One file row view per row model, stacked from the top of the view.
    static void layoutFileRows(ns::View* view, const std::vector<ns::Ref<KLChatFileItemInfo>>& rows);

private:
    void refreshView();


    std::string sessionId_;
    bool defaultShowImage_ = false;
    std::string requestId_;
    ns::Ref<ns::View> view_;
    ns::Ref<KLPTSearchImageCollectionView> imageView_;
    std::vector<ns::Ref<KLChatFileItemInfo>> fileDatas_;
};
