#pragma once
// KLPTSearchBaseViewCtrl: the base of the advanced search window's result
// panes. The window's controller owns the panes, gives each its blocks
// (closeSearch closes the window; updatResultCount hears the number of
// results after every change) and hands it every new search; the panes
// answer the arrow keys. loadView builds the pane (makeView), sets the key
// to "" and calls viewDidLoad. cleanUp releases the blocks and the chat
// context and calls cleanData; the base's own steps do nothing else. Main
// thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ns {
class TableView;
}

class KLPTSearchBaseViewCtrl : public KLBaseViewController {
public:
    using ResultCount = std::function<void(int64_t count)>;

    KLPTSearchBaseViewCtrl() = default;

    // --- Search state ------------------------------------------------------------------------------
    const std::string& searchKey() const { return searchKey_; }
    void setSearchKey(std::string key) { searchKey_ = std::move(key); }
    const std::string& currentSeassionJid() const { return currentSeassionJid_; }
    void setCurrentSeassionJid(std::string jid) { currentSeassionJid_ = std::move(jid); }
    const std::string& currentSeassionName() const { return currentSeassionName_; }
    void setCurrentSeassionName(std::string name) { currentSeassionName_ = std::move(name); }
    bool isHide() const { return isHide_; }
    void setIsHide(bool hide) { isHide_ = hide; }
    // 1 while a key is set, else 0.
    int64_t advanceSearchType() const { return searchKey_.empty() ? 0 : 1; }

    // --- Blocks the window gives ------------------------------------------------------------------
    ResultCount updatResultCount;
    std::function<void()> closeSearch;
    // Runs closeSearch when set.
    void dismiss();

    // --- What the panes answer ------------------------------------------------------------------------
    virtual void cleanData() {}
    virtual void startSearchWithSearchInfo(const ns::Dict&) {}
    virtual void moveUp(ns::Object*) {}
    virtual void moveDown(ns::Object*) {}
    virtual void starProgressIndicatortAnimation() {}
    virtual void stopProgressIndicatorAnimation() {}

    // Releases the blocks and the context, then cleanData; then the view.
    void cleanUp() override;

protected:
    ns::Ref<ns::View> loadView() final;
    // The pane's root view with its parts.
    virtual ns::Ref<ns::View> makeView();
    // After the view is set and the key emptied.
    virtual void viewDidLoad() {}
    // Selects the row alone and scrolls it into view.
    static void selectRowAlone(ns::TableView* table, long row);
    // The arrow keys' step: the row above or below the selected one,
    // wrapping at either end.
    static void selectAdjacentRow(ns::TableView* table, bool down);

private:
    std::string searchKey_;
    std::string currentSeassionJid_;
    std::string currentSeassionName_;
    bool isHide_ = false;
};
