#pragma once
// KLFileListViewController: the file panel of one conversation, shown by the
// file manager as a window's alert view. It lists the conversation's images
// (a grid) and other files (a table) newest first in two tabs, with a
// search field that narrows the shown tab by a key. With no key a tab shows
// the conversation's recent files, the locally known ones at once and the
// server's pages as they come (30 a page, more on pull-up); with a key it
// shows the server's search answer. Answers for a tab or a key no longer
// shown are dropped. The file manager owns one controller for the module's
// life and reuses it for every conversation: sessionId and defaultShowImage
// are set, then viewWillAppear reloads. Rows are hovered by the pointer;
// a row's delete removes the file from both tabs. Main thread only.

#include "search/KLChatFileRowList.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLIMTrackingScrollView.h"
#include "ns/TableView.h"
#include "ns/TextField.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class KLChatFileItemInfo;
class KLCSearchTextField;
class KLPTSearchImageCollectionView;
class KLSearchFilter;
class KLSearchResultItem;
class KLSegmentedControl;
namespace ns {
class Button;
class Event;
class ProgressIndicator;
class TabView;
struct Error;
} // namespace ns

// Texts and names of the panel.
inline constexpr const char* kFileListTitleSharedKey = "LN_File_AllFile_Shared_NewIM";
inline constexpr const char* kFileListTitleShareInKey = "LN_File_AllFile_ShareIn_NewIM";
inline constexpr const char* kFileListSearchPlaceholderKey = "LN_File_Search_Files_NewIM";
inline constexpr const char* kFileListTypingToSearchKey = "LN_Typing_To_Search";
inline constexpr const char* kFileListNoMatchKey = "LN_Error_NO_File_Matching_NewIM";
inline constexpr const char* kFileListImagesTitle = "Images";
inline constexpr const char* kFileListFilesTitle = "Files";
inline constexpr const char* kFileListCloseImage = "NewUI_Search_Close";
inline constexpr const char* kFileListImagesTab = "images";
inline constexpr const char* kFileListFilesTab = "files";
inline constexpr const char* kFileListColumnIdentifier = "KLColumnIdentifier";
inline constexpr const char* kFileListCellIdentifier = "FileCellIdentifier";
inline constexpr const char* kFileListRowViewIdentifier = "FileRowViewIdentifier";

class KLFileListViewController : public KLBaseViewController,
                                 public ns::TableViewDataSource,
                                 public ns::TableViewDelegate,
                                 public ns::TextFieldDelegate,
                                 public KLIMTrackingScrollViewDelegate {
public:
    static constexpr int32_t kPageSize = 30;
    static constexpr double kViewWidth = 560;
    static constexpr double kViewHeight = 583;
    static constexpr double kRowHeight = 64;
    // The tracking type of both lists' scroll views.
    static constexpr uint64_t kTrackingType = 4;

    ~KLFileListViewController() override;

    // --- What is shown ---------------------------------------------------------------------
    const std::string& sessionId() const { return sessionId_; }
    void setSessionId(const std::string& sessionId) { sessionId_ = sessionId; }
    bool defaultShowImage() const { return defaultShowImage_; }
    void setDefaultShowImage(bool showImage) { defaultShowImage_ = showImage; }

    // --- Lifecycle (the file manager calls these around showing the view) ----------------
    void viewWillAppear();
    // The search field takes the keyboard.
    void viewDidAppear();
    // Title, tab and first page; nothing for an empty session id.
    void showSessionInfo();
    // Ends the controller: targets, scroll views and fields let go.
    void cleanUp() override;

    // --- Loading ---------------------------------------------------------------------------
    // Loads the shown tab for the key ("" : recent files).
    void startSearchWithKey(const std::string& key);
    void loadRecentFiles(bool image, const std::string& sessionId, int64_t timeStamp);
    void searchFilesWithKey(const std::string& key, bool imageOnly, const std::string& sessionId);
    // The shown tab's next page of recent files (the lists' pull-up).
    void loadMoreRecentFiles();
    void cancelLoadFile();

    // --- Rows ------------------------------------------------------------------------------
    using Items = std::vector<ns::Ref<KLSearchResultItem>>;
    void showNewFileDatas(const Items& items, bool imageOnly);
    // Adds the files the shown tab lacks, keeping the place in the list.
    void mergeFileDatas(const Items& items);
    void appendFileDatas(const std::vector<ns::Ref<KLChatFileItemInfo>>& rows, bool imageOnly);
    // Newest first; rows with equal time stamps keep their order.
    static void sortFileDatas(std::vector<ns::Ref<KLChatFileItemInfo>>& rows);
    void loadFinishedWithNomore(bool noMore, bool isWebLoad);
    void loadFinishedWithError(const ns::Error* error);
    void reloadData();
    void reloadImagesData();
    void reloadFilesData();
    void cleanData();
    void cleanImageData();
    void cleanFileData();

    // --- States ----------------------------------------------------------------------------
    void showLoading(bool loading);
    // An empty text hides the error state.
    void showError(const std::string& text);

    // --- Actions ---------------------------------------------------------------------------
    void dismiss();
    void closeButtonClick(ns::Object* sender);
    void onSegmented(ns::Object* sender);
    void unselectAll();
    void stopForMenuPopup(bool stop);
    void chatToSession(const std::string& sessionId);
    // Deletes the file everywhere when the core agrees, then takes its rows away.
    void deleteFileByID(const std::string& webFileId);
    void deleteFromUIByFileID(const std::string& webFileId);

    // --- Queries ---------------------------------------------------------------------------
    bool showImage() const;
    const KLChatFileRowList& getCurrentFileDatasWith(bool image) const { return image ? imageDatas_ : fileDatas_; }
    const KLChatFileRowList& imageDatas() const { return imageDatas_; }
    const KLChatFileRowList& fileDatas() const { return fileDatas_; }
    KLIMTrackingScrollView* currentShowScrollView();
    const std::string& lastSearchRequestId() const { return lastSearchRequestId_; }
    const std::string& currentSearchKey() const { return currentSearchKey_; }
    const std::string& searchImageKey() const { return searchImageKey_; }
    const std::string& searchFileKey() const { return searchFileKey_; }
    int64_t recentImageTimeStamp() const { return recentImageTimeStamp_; }
    int64_t recentFileTimeStamp() const { return recentFileTimeStamp_; }
    long lastSelectedImageIndex() const { return lastSelectedImageIndex_; }

    // --- Views (made on first read) ----------------------------------------------------------
    KLSegmentedControl* segmentView();
    ns::Button* closeButton();
    ns::TextField* titleTextFiled();
    KLCSearchTextField* searchTextField();
    ns::TableView* fileTableView();
    KLPTSearchImageCollectionView* imageCollectionView();
    ns::TabView* tabView();
    ns::ProgressIndicator* activityIndicator();
    ns::TextField* errorTextField();
    KLIMTrackingScrollView* imageScrollView();
    KLIMTrackingScrollView* fileScrollView();

    // --- Table -------------------------------------------------------------------------------
    long numberOfRowsInTableView(ns::TableView*) override;
    ns::Ref<ns::View> viewForTableColumn(ns::TableView* table, ns::TableColumn* column, long row) override;
    double heightOfRow(ns::TableView*, long) override { return kRowHeight; }
    ns::Ref<ns::TableRowView> rowViewForRow(ns::TableView* table, long row) override;

    // --- Search field ------------------------------------------------------------------------
    void controlTextDidChange(const ns::Notification& notification) override;

    // --- Pointer (from the lists' scroll views) ----------------------------------------------
    void updateWhenMouseMove(ns::Event* event) override;
    void updateWhenMouseExited(ns::Event* event) override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void viewDidLoad();
    void setupSubViews();
    void layoutPanel();
    KLChatFileRowList& datasFor(bool image) { return image ? imageDatas_ : fileDatas_; }
    ns::Ref<KLChatFileItemInfo> rowModelFor(const ns::Ref<KLSearchResultItem>& item) const;
    void recentFilesAnswered(bool image, const Items& items, const ns::Ref<KLSearchFilter>& filter,
                             const ns::Error* error);
    void searchAnswered(bool image, const std::string& key, const std::optional<Items>& items,
                        const ns::Error* error);
    ns::Ref<KLIMTrackingScrollView> makeListScrollView(ns::Ref<ns::View> document, const char* identifier);

    std::string sessionId_;
    bool defaultShowImage_ = false;
    std::string lastSearchRequestId_;
    std::string currentSearchKey_;
    std::string searchImageKey_;
    std::string searchFileKey_;
    int64_t recentImageTimeStamp_ = 0;
    int64_t recentFileTimeStamp_ = 0;
    KLChatFileRowList imageDatas_;
    KLChatFileRowList fileDatas_;
    long lastSelectedImageIndex_ = -1;

    ns::Ref<KLSegmentedControl> segmentView_;
    ns::Ref<ns::Button> closeButton_;
    ns::Ref<ns::TextField> titleTextFiled_;
    ns::Ref<KLCSearchTextField> searchTextField_;
    ns::Ref<ns::TableView> fileTableView_;
    ns::Ref<KLPTSearchImageCollectionView> imageCollectionView_;
    ns::Ref<KLIMTrackingScrollView> imageScrollView_;
    ns::Ref<KLIMTrackingScrollView> fileScrollView_;
    ns::Ref<ns::TabView> tabView_;
    ns::Ref<ns::ProgressIndicator> activityIndicator_;
    ns::Ref<ns::TextField> errorTextField_;
};
