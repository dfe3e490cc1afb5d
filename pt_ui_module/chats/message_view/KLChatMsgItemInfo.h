#pragma once
// KLChatMsgItemInfo: the row model of one row of a message list: the
// message it shows, its kind of row, its cached height, its selection and
// a few display flags. Every piece of a row's state that must survive the
// outline reusing row views lives here. Owned by its tree node (or by the
// list that shows it); main thread only.

#include "ns/Date.h"
#include "ns/Object.h"
#include "ns/Range.h"
#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class KLMessageAdapter;

class KLChatMsgItemInfo : public ns::Object {
public:
    // Kinds of row (infoType).
    static constexpr uint64_t kInfoTypeMessage = 0;
    static constexpr uint64_t kInfoTypeLoadMore = 1;
    static constexpr uint64_t kInfoTypeDate = 2;
    static constexpr uint64_t kInfoTypeBlank = 3;
    static constexpr uint64_t kInfoTypeUnreadHint = 4;
    static constexpr uint64_t kInfoTypeErrorGroup = 5;
    // Bits of iInfoFlag.
    static constexpr uint64_t kInfoFlagStarred = 2;
    static constexpr uint64_t kInfoFlagSessionStarred = 4;
    static constexpr uint64_t kInfoFlagSearchMode = 8;
    static constexpr uint64_t kInfoFlagTransferableFile = 16;
    // The session information panel's starred list sets both starred bits.
    static constexpr uint64_t kInfoFlagInfoPanel = kInfoFlagStarred | kInfoFlagSessionStarred;

    // Stored heights a message gives its row before it is measured.
    static constexpr float kHeightDefault = 56;
    static constexpr float kHeightSystem = 40;
    static constexpr float kHeightCall = 75;
    static constexpr float kHeightFile = 103;
    static constexpr float kHeightFileWithState = 133;
    // A row that continues its sender's rows, without avatar and name.
    static constexpr float kHeightHiddenHead = 40;

    // --- Message ------------------------------------------------------------------------
    ns::Ref<KLMessageAdapter> messageInfo() const { return messageInfo_; }
    // The same message again does nothing; another resets infoType and
    // recomputes the stored height from the message.
    void setMessageInfo(ns::Ref<KLMessageAdapter> message);
    // The height a message's row starts with.
    static float storedHeightForMessage(const KLMessageAdapter* message);

    // --- Kind and flags -----------------------------------------------------------------
    uint64_t infoType() const { return infoType_; }
    // Kinds 1 to 4 also set the height (35, 40, 30, 40).
    void setInfoType(uint64_t type);
    uint64_t iInfoFlag() const { return iInfoFlag_; }
    void setIInfoFlag(uint64_t flag) { iInfoFlag_ = flag; }
    bool isStarredMessage() const { return (iInfoFlag_ & kInfoFlagStarred) != 0; }
    bool isSessionStarredMessage() const { return (iInfoFlag_ & kInfoFlagSessionStarred) != 0; }
    bool isSearchMode() const { return (iInfoFlag_ & kInfoFlagSearchMode) != 0; }

    // --- Predicates -----------------------------------------------------------------------
    // File, call and kinds 1 to 4 keep their stored height; an undecoded
    // encrypted message never does.
    bool isFixHeightMessage() const;
    bool isTextTypeMessage() const;

    // --- Display state --------------------------------------------------------------------
    bool isHeightReady() const { return isHeightReady_; }
    void setIsHeightReady(bool ready) { isHeightReady_ = ready; }
    // The text width a text row's height was measured at; nullopt for a
    // height that does not follow the list's width. A row measured at
    // another width than the list's now is measured again when asked.
    const std::optional<double>& measuredWidth() const { return measuredWidth_; }
    void setMeasuredWidth(std::optional<double> width) { measuredWidth_ = width; }
    bool isHeightReadyForWidth(double width) const
    {
        return isHeightReady_ && (!measuredWidth_ || *measuredWidth_ == width);
    }
    bool isDownloading() const { return isDownloading_; }
    void setIsDownloading(bool downloading) { isDownloading_ = downloading; }
    bool isDecoding() const { return isDecoding_; }
    void setIsDecoding(bool decoding) { isDecoding_ = decoding; }
    bool isHideHead() const { return isHideHead_; }
    // A row that shows or hides its header is measured again.
    void setIsHideHead(bool hide)
    {
        if (hide != isHideHead_)
            isHeightReady_ = false;
        isHideHead_ = hide;
    }
    bool isExpanded() const { return isExpanded_; }
    void setIsExpanded(bool expanded) { isExpanded_ = expanded; }
    bool isEditing() const { return isEditing_; }
    void setIsEditing(bool editing) { isEditing_ = editing; }
    bool isCollapsed() const { return isCollapsed_; }
    void setIsCollapsed(bool collapsed) { isCollapsed_ = collapsed; }
    bool isDataSourceModify() const { return isDataSourceModify_; }
    void setIsDataSourceModify(bool modified) { isDataSourceModify_ = modified; }
    bool isUIModify() const { return isUIModify_; }
    void setIsUIModify(bool modified) { isUIModify_ = modified; }
    float height() const { return height_; }
    void setHeight(float height) { height_ = height; }
    uint64_t selectedType() const { return selectedType_; }
    void setSelectedType(uint64_t type) { selectedType_ = type; }
    uint64_t nameSelectedType() const { return nameSelectedType_; }
    void setNameSelectedType(uint64_t type) { nameSelectedType_ = type; }
    ns::Range selectedRange() const { return selectedRange_; }
    void setSelectedRange(ns::Range range) { selectedRange_ = range; }
    ns::Range nameSelectedRange() const { return nameSelectedRange_; }
    // A text view's selection kept for the row: the range, and selection
    // type 2 (part) when it holds something, else 0.
    void takeSelectedRange(ns::Range selected)
    {
        selectedRange_ = selected;
        selectedType_ = selected.length > 0 ? 2 : 0;
    }
    void setNameSelectedRange(ns::Range range) { nameSelectedRange_ = range; }

    // --- Sort key and other data ------------------------------------------------------------
    int64_t index() const { return index_; }
    void setIndex(int64_t index) { index_ = index; }
    const std::string& requestID() const { return requestID_; }
    void setRequestID(std::string id) { requestID_ = std::move(id); }
    const ns::Array& links() const { return links_; }
    void setLinks(ns::Array links) { links_ = std::move(links); }
    // The day of a date-level row; nullopt for a message row.
    const std::optional<ns::Date>& date() const { return date_; }
    void setDate(std::optional<ns::Date> date) { date_ = date; }
    // The search hits in the message's text (UTF-16 units); a range at
    // ns::NotFound or past the text is not shown.
    const std::vector<ns::Range>& searchedRangeArray() const { return searchedRangeArray_; }
    void setSearchedRangeArray(std::vector<ns::Range> ranges) { searchedRangeArray_ = std::move(ranges); }
    // The app card's model of the message; nil for a message without one.
    const ns::Value& commonAppData() const { return commonAppData_; }
    void setCommonAppData(ns::Value data) { commonAppData_ = std::move(data); }

private:
    bool isHeightReady_ = false;
    bool isDownloading_ = false;
    bool isDecoding_ = false;
    bool isHideHead_ = false;
    bool isExpanded_ = true;
    bool isEditing_ = false;
    bool isCollapsed_ = false;
    bool isDataSourceModify_ = true;
    bool isUIModify_ = true;
    float height_ = kHeightDefault;
    std::optional<double> measuredWidth_;
    uint64_t selectedType_ = 0;
    int64_t index_ = 0;
    ns::Ref<KLMessageAdapter> messageInfo_;
    uint64_t nameSelectedType_ = 0;
    uint64_t infoType_ = 0;
    uint64_t iInfoFlag_ = 0;
    std::string requestID_;
    ns::Array links_;
    std::optional<ns::Date> date_;
    std::vector<ns::Range> searchedRangeArray_;
    ns::Value commonAppData_;
    ns::Range selectedRange_{0, 0};
    ns::Range nameSelectedRange_{0, 0};
};
