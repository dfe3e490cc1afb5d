/*
 * Loads recent files into two lists, the user's own and all, and draws each as stacked rows.
 * loadFiles merges the local answer at once and leaves a request id in a member; the server's
 * answer arrives in the callback, is taken only while its key matches that id, and is then merged
 * and laid out. Clearing the id is what makes a late answer be ignored, so cancelRequests runs
 * before the lists are emptied. The lists may fill before the view exists, as view() lays them out
 * when it is made.
 */
#include "search/KLAllFileListViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "search/KLChatFileItem.h"
#include "search/KLPTSearchFilesItemView.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "ns/View.h"

#include <algorithm>

namespace allFileList {

// Adds the files among items as rows of a list for that conversation
// (empty: all), each once, newest first.
void mergeFileRows(std::vector<ns::Ref<KLChatFileItemInfo>>& rows,
                   const std::vector<ns::Ref<KLSearchResultItem>>& items, const std::string& sessionId)
{
    for (const auto& item : items) {
        ns::Ref<KLChatFileItem> file = item ? item->resultData().objectAs<KLChatFileItem>() : nullptr;
        if (!file)
            continue;
        auto row = ns::make<KLChatFileItemInfo>();
        row->fileItem = file;
        row->currentSession = sessionId;
        // The sort below reads the file's timestamp, so it is brought up to date for this
        // conversation first.
        file->updateTimestampWithSessionID(sessionId);
        // Rows are equal by their file's web id, so a file in both the local and the server answer
        // stays once, as the row merged first.
        if (std::none_of(rows.begin(), rows.end(), [&](const auto& kept) { return kept->isEqual(row.get()); }))
            rows.push_back(row);
    }
    // Stable, so that files with the same time keep the order in which they were merged.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a->fileItem->timestamp > b->fileItem->timestamp;
    });
}

// One file row view per row model, stacked from the top of the view.
void layoutFileRows(ns::View* view, const std::vector<ns::Ref<KLChatFileItemInfo>>& rows)
{
    if (!view)
        return;
    // Walks a copy, because removing a view changes the list of subviews.
    for (const auto& old : std::vector<ns::Ref<ns::View>>(view->subviews()))
        old->removeFromSuperview();
    constexpr double kRowHeight = 56;
    double y = 0;
    for (const auto& row : rows) {
        auto cell = ns::make<KLPTSearchFilesItemView>();
        cell->itemInfo = row;
        cell->setFrame({0, y, view->frame().size.width, kRowHeight});
        cell->updateUIFromFileItem();
        view->addSubview(cell);
        // Rows start at 0, 56, 112 and so on, running downwards because both list views are
        // flipped.
        y += kRowHeight;
    }
}

} // namespace allFileList

KLAllFileListViewController::~KLAllFileListViewController()
{
    cancelRequests();
}

ns::View* KLAllFileListViewController::view()
{
    if (!view_) {
        view_ = ns::make<ns::View>(ns::Rect{0, 0, 560, 960});
        view_->setFlipped(true);
        myFileView_ = ns::make<ns::View>(ns::Rect{0, 0, 560, 480});
        allFileView_ = ns::make<ns::View>(ns::Rect{0, 480, 560, 480});
        myFileView_->setFlipped(true);
        allFileView_->setFlipped(true);
        view_->addSubview(myFileView_);
        view_->addSubview(allFileView_);
        layout();
    }
    return view_.get();
}

void KLAllFileListViewController::layout()
{
    allFileList::layoutFileRows(myFileView_.get(), myFileDatas_);
    allFileList::layoutFileRows(allFileView_.get(), allFileDatas_);
}

void KLAllFileListViewController::cancelRequests()
{
    if (KLSearchModule* search = KLSearchModule::shareInstance()) {
        for (const std::string* request : {&myFileRequestId_, &allFileRequestId_})
            if (!request->empty())
                search->cancelSearchByRequestId(*request);
    }
    // Cleared even without a search module, so that an answer still under way no longer matches.
    myFileRequestId_.clear();
    allFileRequestId_.clear();
}

void KLAllFileListViewController::loadFiles(bool isMyFile)
{
    KLSearchModule* search = KLSearchModule::shareInstance();
    if (!search)
        return;
    // My files are asked for by the messenger's own name for them; all
    // files by no conversation.
    const std::string session = isMyFile ? KLMessengerAdapter::kMyFilesSessionID : "";
    std::string& request = isMyFile ? myFileRequestId_ : allFileRequestId_;
    // The page may be gone when the answer comes, so the callback holds it weakly.
    ns::Weak<KLAllFileListViewController> weak = ns::refOf(this);
    const auto local = search->queryRecentFilesBySessionId(
        session, {}, kPageSize, false, 0, &request,
        [weak, isMyFile](const std::string& key, const KLSearchModule::Items& items, const ns::Ref<KLSearchFilter>&,
                         const ns::Error* error) {
            auto self = weak.lock();
            if (!self)
                return;
            std::string& pending = isMyFile ? self->myFileRequestId_ : self->allFileRequestId_;
            if (key != pending)
                return;
            // Cleared before the error test, so that a failed query is no longer awaited either;
            // the local rows then stay as they are.
            pending.clear();
            if (error)
                return;
            allFileList::mergeFileRows(isMyFile ? self->myFileDatas_ : self->allFileDatas_, items, "");
            self->layout();
        });
    // Not laid out here: reloadFiles does that once, after both lists are loaded.
    allFileList::mergeFileRows(isMyFile ? myFileDatas_ : allFileDatas_, local, "");
}

void KLAllFileListViewController::reloadFiles()
{
    cancelRequests();
    myFileDatas_.clear();
    allFileDatas_.clear();
    loadFiles(true);
    loadFiles(false);
    layout();
}

void KLAllFileListViewController::cleanData()
{
    cancelRequests();
    myFileDatas_.clear();
    allFileDatas_.clear();
    layout();
}

void KLAllFileListViewController::cleanUp()
{
    cleanData();
}
