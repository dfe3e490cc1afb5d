#include "search/KLPTSearchBaseViewCtrl.h"

#include "ns/Color.h"

void KLPTSearchBaseViewCtrl::dismiss()
{
    auto protect = ns::protect(this);
    if (closeSearch) {
        auto close = closeSearch;
        close();
    }
}

void KLPTSearchBaseViewCtrl::cleanUp()
{
    auto protect = ns::protect(this);
    updatResultCount = nullptr;
    closeSearch = nullptr;
    searchKey_.clear();
    currentSeassionJid_.clear();
    currentSeassionName_.clear();
    cleanData();
    KLBaseViewController::cleanUp();
}

ns::Ref<ns::View> KLPTSearchBaseViewCtrl::loadView()
{
    ns::Ref<ns::View> root = makeView();
    setView(root);
    searchKey_.clear();
    viewDidLoad();
    return root;
}

ns::Ref<ns::View> KLPTSearchBaseViewCtrl::makeView()
{
    return ns::make<KLBaseView>();
}
