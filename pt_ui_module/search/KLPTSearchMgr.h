#pragma once
// KLPTSearchMgr: the advanced search view's controller, made afresh by the
// search manager for every opening and released (after cleanUp) at the
// next. Its view (600 points wide, sized by its host) holds the search
// field and the type switcher; the manager hosts the view in its own
// window or inside the compressed main window and gives the close block,
// which closeAction runs after clearing the data. The switcher offers
// "Contacts" alone while message and file search is off, "Messages",
// files and "Contacts" when contents can be searched, else "Messages" and
// "Contacts". Escape in the field closes the search.
//
// The result panes (messages, contacts) are made on first use, below the
// switcher; a search goes to the pane of the selected kind, which is shown
// while the others are hidden, and the arrow keys of the field go to it.
//
// Least form: the files kind records its key only (the file results pane
// is not built yet).

#include "frame/KLViewMgr.h"

#include "ns/TextField.h"
#include "ns/Value.h"

#include <functional>
#include <optional>
#include <string>

class KLPTAdvancedSearchField;
class KLPTSearchBaseViewCtrl;
class KLPTSearchContactsViewCtrl;
class KLPTSearchMessageViewCtrl;
class KLPTSearchSegmentedControl;

class KLPTSearchMgr : public KLViewMgr, public ns::TextFieldDelegate {
public:
    static constexpr double kViewWidth = 600;

    KLPTSearchMgr();
    ~KLPTSearchMgr() override;
    void cleanUp() override;
    ns::Ref<ns::View> loadView() override;

    // --- Opening and closing ---------------------------------------------------------
    void setCloseAction(std::function<void()> action) { closeAction_ = std::move(action); }
    // Clears the data, then runs the close block.
    void closeAction(ns::Object* sender);
    void cleanData();
    // Puts a non-empty text into the field, selects the segment of the
    // kind (1 messages, 2 files, 3 contacts), takes the chat context and
    // searches.
    void startAdvanceSearchByText(const std::string& text, int64_t searchType,
                                  const std::optional<ns::Dict>& chatInfo);
    void updateSearch();

    // --- Kind and segments -----------------------------------------------------------
    int64_t searchType() const { return searchType_; }
    void updateSegementedControl();
    void updateSegmentedWithTag(int64_t tag);
    void onSegmented(KLPTSearchSegmentedControl* sender);
    bool isShowContentsOption() const;

    // --- Outlets and what the last search asked -------------------------------------------
    KLPTAdvancedSearchField* advancedSearchField() const { return advancedSearchField_.get(); }
    KLPTSearchSegmentedControl* segmentedControl() const { return segmentedControl_.get(); }
    const std::string& lastSearchKey() const { return lastSearchKey_; }
    int searchCount() const { return searchCount_; }
    const std::optional<ns::Dict>& chatInfo() const { return chatInfo_; }

    // --- Result panes (made on first use) ---------------------------------------------------------
    KLPTSearchMessageViewCtrl* messageViewCtrl();
    KLPTSearchContactsViewCtrl* contactsViewCtrl();
    // The pane of the selected kind; null for files.
    KLPTSearchBaseViewCtrl* currentPane() const;
    // The count the pane of a kind reported last (-1 before any).
    int64_t resultCount(int64_t searchType) const;

    // --- The field's delegate --------------------------------------------------------------
    bool controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* textView,
                                            const std::string& selector) override;

private:
    void placePane(KLPTSearchBaseViewCtrl* pane);
    void showPaneOfType(int64_t searchType);

    std::function<void()> closeAction_;
    ns::Ref<KLPTSearchMessageViewCtrl> messageViewCtrl_;
    ns::Ref<KLPTSearchContactsViewCtrl> contactsViewCtrl_;
    int64_t messageCount_ = -1;
    int64_t contactsCount_ = -1;
    ns::Ref<KLPTAdvancedSearchField> advancedSearchField_;
    ns::Ref<KLPTSearchSegmentedControl> segmentedControl_;
    std::optional<ns::Dict> chatInfo_;
    std::string lastSearchKey_;
    int64_t searchType_ = 1;
    int searchCount_ = 0;
};
