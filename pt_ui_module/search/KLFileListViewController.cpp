#include "search/KLFileListViewController.h"

#include "search/KLChatFileItem.h"
#include "search/KLPTSearchFilesItemView.h"
#include "search/KLPTSearchImageCollectionView.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "ns/View.h"

#include <algorithm>

KLFileListViewController::~KLFileListViewController()
{
    cleanUp();
}

void KLFileListViewController::setSessionId(const std::string& sessionId)
{
    sessionId_ = sessionId;
    reloadFiles();
}

void KLFileListViewController::setDefaultShowImage(bool showImage)
{
    defaultShowImage_ = showImage;
    reloadFiles();
}

ns::View* KLFileListViewController::view()
{
    if (!view_) {
        view_ = ns::make<ns::View>(ns::Rect{0, 0, 560, 480});
        view_->setIdentifier("fileListView");
        // Rows run from the top, newest first.
        view_->setFlipped(true);
        imageView_ = ns::make<KLPTSearchImageCollectionView>(ns::Rect{0, 0, 560, 480});
        imageView_->setFlipped(true);
        refreshView();
    }
    return view_.get();
}

void KLFileListViewController::refreshView()
{
    if (!view_)
        return;
    // Pictures go in the grid, other files in rows.
    layoutFileRows(view_.get(), defaultShowImage_ ? std::vector<ns::Ref<KLChatFileItemInfo>>{} : fileDatas_);
    imageView_->reloadWithItems(defaultShowImage_ ? fileDatas_ : std::vector<ns::Ref<KLChatFileItemInfo>>{});
    if (defaultShowImage_)
        view_->addSubview(imageView_);
}

void KLFileListViewController::mergeFileRows(std::vector<ns::Ref<KLChatFileItemInfo>>& rows,
                                             const std::vector<ns::Ref<KLSearchResultItem>>& items,
                                             const std::string& sessionId)
{
    for (const auto& item : items) {
        ns::Ref<KLChatFileItem> file = item ? item->resultData().objectAs<KLChatFileItem>() : nullptr;
        if (!file)
            continue;
        auto row = ns::make<KLChatFileItemInfo>();
        row->fileItem = file;
        row->currentSession = sessionId;
        file->updateTimestampWithSessionID(sessionId);
        if (std::none_of(rows.begin(), rows.end(), [&](const auto& kept) { return kept->isEqual(row.get()); }))
            rows.push_back(row);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a->fileItem->timestamp > b->fileItem->timestamp;
    });
}

void KLFileListViewController::layoutFileRows(ns::View* view, const std::vector<ns::Ref<KLChatFileItemInfo>>& rows)
{
    if (!view)
        return;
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
        y += kRowHeight;
    }
}

void KLFileListViewController::reloadFiles()
{
    KLSearchModule* search = KLSearchModule::shareInstance();
    if (search && !requestId_.empty())
        search->cancelSearchByRequestId(requestId_);
    requestId_.clear();
    fileDatas_.clear();
    if (search && !sessionId_.empty()) {
        ns::Weak<KLFileListViewController> weak = ns::refOf(this);
        const std::string session = sessionId_;
        const auto local = search->queryRecentFilesBySessionId(
            sessionId_, {}, kPageSize, defaultShowImage_, 0, &requestId_,
            [weak, session](const std::string& key, const KLSearchModule::Items& items,
                            const ns::Ref<KLSearchFilter>&, const ns::Error* error) {
                auto self = weak.lock();
                if (!self || key != self->requestId_ || session != self->sessionId_)
                    return;
                self->requestId_.clear();
                if (error)
                    return;
                mergeFileRows(self->fileDatas_, items, session);
                self->refreshView();
            });
        mergeFileRows(fileDatas_, local, sessionId_);
    }
    refreshView();
}

void KLFileListViewController::cleanUp()
{
    if (KLSearchModule* search = requestId_.empty() ? nullptr : KLSearchModule::shareInstance())
        search->cancelSearchByRequestId(requestId_);
    requestId_.clear();
    fileDatas_.clear();
    refreshView();
}
