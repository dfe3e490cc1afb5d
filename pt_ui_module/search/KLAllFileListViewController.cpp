#include "search/KLAllFileListViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "search/KLChatFileItem.h"
#include "search/KLFileListViewController.h"
#include "search/KLSearchModule.h"

#include "ns/View.h"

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
    KLFileListViewController::layoutFileRows(myFileView_.get(), myFileDatas_);
    KLFileListViewController::layoutFileRows(allFileView_.get(), allFileDatas_);
}

void KLAllFileListViewController::cancelRequests()
{
    if (KLSearchModule* search = KLSearchModule::shareInstance()) {
        for (const std::string* request : {&myFileRequestId_, &allFileRequestId_})
            if (!request->empty())
                search->cancelSearchByRequestId(*request);
    }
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
            pending.clear();
            if (error)
                return;
            KLFileListViewController::mergeFileRows(isMyFile ? self->myFileDatas_ : self->allFileDatas_, items, "");
            self->layout();
        });
    KLFileListViewController::mergeFileRows(isMyFile ? myFileDatas_ : allFileDatas_, local, "");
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
