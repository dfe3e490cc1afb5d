#pragma once
// KLPTBaseTextAttachmentCell: the base of the attachment cells that message
// text carries (pictures, files, voice clips, calls, link previews, code
// snippets, app cards). Each draws its own selected state (isSelected):
// a message text view shows a selection of exactly such a cell that way
// instead of painting it with the selection colour. Owned by its
// attachment; main thread only.
// Each kind draws itself (KLPTMessageCells.cpp).

#include "ns/AttributedString.h"
#include "ns/Date.h"
#include "ns/FileWrapper.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ns {
class Image;
}

class KLPTBaseTextAttachmentCell : public ns::TextAttachmentCell {
public:
    // The colour a selected cell is framed with (#AFD7FF).
    static constexpr uint32_t kSelectedFrameHex = 0xAFD7FF;

    bool isSelected() const { return selected_; }
    void setIsSelected(bool selected) { selected_ = selected; }

    // Whether a press at the point (cell coordinates) does something; the
    // cell sets *hasUIChange when it must be drawn again.
    // Least form: answers NO; the cells' own buttons join with their renderers.
    virtual bool shouldDoSomeAtPoint(ns::Point point, bool* hasUIChange);
    // Whether the cell changes when the pointer leaves its text, and that change.
    virtual bool shouldUpdateWhenExit() const { return false; }
    virtual void mouseExisted() {}

    // What copying the cell gives: the file it shows (nullopt for a cell
    // that stands for no file) and its picture. Set by its renderer.
    const std::optional<std::string>& filePathForCopy() const { return filePathForCopy_; }
    void setFilePathForCopy(std::optional<std::string> path) { filePathForCopy_ = std::move(path); }
    const ns::Ref<ns::Image>& image() const { return image_; }
    void setImage(ns::Ref<ns::Image> image) { image_ = std::move(image); }

    ns::Size cellSize() const override { return size_; }
    void setCellSize(ns::Size size) { size_ = size; }
    void drawWithFrame(const ns::Rect& frame) const override;

private:
    bool selected_ = false;
    ns::Size size_{100, 60};
    std::optional<std::string> filePathForCopy_;
    ns::Ref<ns::Image> image_;
};

// The kinds of cell a message text view selects as a whole.
// A picture: the image (null until one is on disk) with its message's
// files; fileStatus 8 is a download that failed or timed out.
class KLPTIMImageCell : public KLPTBaseTextAttachmentCell {
public:
    std::string messageID;
    std::string previewPath;
    std::string path;
    bool isDownloaded = false;
    bool isPreviewDownloaded = false;
    bool isMySend = false;
    // 6 downloading, 7 normal, 8 failed or timed out.
    int64_t fileStatus = 0;
    // Takes no click (an animated image's logo).
    bool hasNoMenu = false;
    bool clicked = false;
    // Frame of the progress drawing.
    int64_t animatedCounter = 0;
    int64_t waitNumbers() const { return waitNumbers_; }
    void setWaitNumbers(int64_t count) { waitNumbers_ = count; }
    int64_t persent() const { return persent_; }
    void setPersent(int64_t percent) { persent_ = percent; }
    KLPTIMImageCell() { setCellSize({200, 150}); }
    void drawWithFrame(const ns::Rect& frame) const override;

private:
    int64_t waitNumbers_ = 0;
    int64_t persent_ = 0;
};
// A bot message's card: its app type (0 to 3 by its template), title items,
// body text with its links ({"range", "url"}), actions, title picture.
class KLPTAppIntegrationCell;

// What the text view that shows an app-integration card offers the card:
// where the card lies in its text, the context menu of the card's further
// actions, and running one action ({"string": command, "jid": the card's}).
class KLPTAppIntegrationCellHost {
public:
    virtual ~KLPTAppIntegrationCellHost() = default;
    // The cell's rectangle in the text container; zero when not laid out.
    virtual ns::Rect frameOfAppIntegrationCell(const KLPTAppIntegrationCell* cell) = 0;
    virtual void showAddonMenuInCell(KLPTAppIntegrationCell* cell) = 0;
    virtual void sendAddonActionWithInfo(const ns::Dict& info) = 0;
};

class KLPTAppIntegrationCell : public KLPTBaseTextAttachmentCell {
public:
    // The row of action buttons under the body, when the card has actions.
    static constexpr double kActionRowHeight = 34;

    int64_t appType = 3;
    // Dictionaries with "title" and "action" (the command text).
    ns::Array actionArray;
    ns::Ref<ns::AttributedString> body;
    ns::Array bodyURLsInfo;
    ns::Array titleArray;
    std::string imageURL;
    std::string jid;
    KLPTAppIntegrationCell() { setCellSize({320, 80}); }
    // The card's title items joined, then its body.
    std::string stringValue() const override;
    // Taller by the action row when the card has a titled action.
    ns::Size cellSize() const override;
    // The card takes its own clicks (point in the text container, controlView
    // the text view that shows it): its first action's button runs that
    // action; "More" (with two actions or more) opens the menu of the others.
    void onMouseClickOnPoint(ns::Point point, ns::View* controlView);
    void drawWithFrame(const ns::Rect& frame) const override;
    // The first action's button, named by its title, and "More".
    std::vector<ActionArea> actionAreas() const override;
    // The first action's title; empty when the card has no titled action.
    std::string firstActionTitle() const;
    // In the cell's own coordinates; zero when there is no such button.
    ns::Rect firstActionRect() const;
    ns::Rect moreActionsRect() const;
};
// A file of a message; fileShareType is not 0 for a file shared from an
// integrated storage service; status is the transfer status (1 to 10);
// ratio the percent transferred.
class KLPTFileCell : public KLPTBaseTextAttachmentCell {
public:
    std::string messageID;
    std::string sessionID;
    std::string fileName;
    std::string filePath;
    int32_t fileShareType = 0;
    int64_t status = 0;
    int64_t ratio = 0;
    uint64_t realSize = 0;
    bool isFileTransferResumeEnabled = false;
    bool isEnableShare = false;
    bool isHovered = false;
    // Spinner frame, 0 to 11.
    int64_t animatedCounter = 0;
    int64_t speed() const { return speed_; }
    void setSpeed(int64_t bytesPerSecond) { speed_ = bytesPerSecond; }
    int64_t receivedSize() const { return receivedSize_; }
    void setReceivedSize(int64_t bytes) { receivedSize_ = bytes; }
    int64_t fileErrorID() const { return fileErrorID_; }
    void setFileErrorID(int64_t code) { fileErrorID_ = code; }
    KLPTFileCell() { setCellSize({260, 56}); }
    std::string stringValue() const override { return fileName; }
    void drawWithFrame(const ns::Rect& frame) const override;
    // The areas a click acts on, in the cell's own coordinates (zero where
    // the status shows none): cancelling a transfer while it runs or is
    // paused, deleting and retrying a send that failed, and the name.
    ns::Rect cancelDownloadActionRect() const;
    ns::Rect cancelSendActionRect() const;
    ns::Rect retryActionRect() const;
    ns::Rect fileNameRect() const;
    std::vector<ActionArea> actionAreas() const override;

private:
    int64_t speed_ = 0;
    int64_t receivedSize_ = 0;
    int64_t fileErrorID_ = 0;
};
// A call record: its icon, text, time and the meeting's join address.
class KLPTMissCallCell : public KLPTBaseTextAttachmentCell {
public:
    bool isDeclined = false;
    std::string message;
    std::optional<ns::Date> time;
    std::string url;
    // The icon's resource name.
    std::string iconName;
    KLPTMissCallCell() { setCellSize({240, 40}); }
    std::string stringValue() const override { return message; }
    void drawWithFrame(const ns::Rect& frame) const override;
};
// A voice clip (type is always 2); length in seconds. While it plays
// (isAnimating) its wave shows frame counter of three; still, the whole wave.
class KLPTIMVoiceCell : public KLPTBaseTextAttachmentCell {
public:
    // The frame of the still wave.
    static constexpr int64_t kStillCounter = 2;
    bool isDownloaded = false;
    int64_t type = 2;
    bool isMe = false;
    std::string messageID;
    uint64_t length = 0;
    std::string path;
    // The wave's frame: 1 when playing starts, advanced while it plays.
    int64_t counter = kStillCounter;
    bool isAnimating() const { return animating_; }
    void setIsAnimating(bool animating) { animating_ = animating; }
    // How many of the wave's three arcs show.
    int64_t shownWaveArcs() const { return animating_ ? (counter % 3 + 3) % 3 + 1 : 3; }
    KLPTIMVoiceCell() { setCellSize({160, 36}); }
    void drawWithFrame(const ns::Rect& frame) const override;

private:
    bool animating_ = false;
};
// Link previews under a message: each preview's favicon and site name, its
// title and text, and its picture at the right. A favicon or picture shows
// only once its info says it is downloaded and the file there is a picture.
// As wide as the line, as tall as its previews.
class KLPTURLPreviewCell : public KLPTBaseTextAttachmentCell {
public:
    const ns::Array& previewInfos() const { return previewInfos_; }
    // Reads the infos ("siteName", "title", "desc", "faviconPath" with
    // "isFaviconDownloaded", "imagePath" with "isImageDownloaded") and loads
    // their pictures once.
    void setPreviewInfos(ns::Array infos);
    // Site, title and text of each preview, one per line.
    std::string stringValue() const override;
    ns::Rect cellFrameForTextContainer(const ns::TextContainer* container, ns::Rect proposedLineFragment,
                                       ns::Point glyphPosition, size_t characterIndex) const override;
    void drawWithFrame(const ns::Rect& frame) const override;
    // The height of the previews at a width.
    double heightForWidth(double width) const;
    static constexpr double kDefaultWidth = 320;
    static constexpr double kPictureSide = 64;

    struct Preview {
        std::string siteName;
        std::string title;
        std::string desc;
        ns::Ref<ns::Image> favicon;
        ns::Ref<ns::Image> picture;
    };
    const std::vector<Preview>& previews() const { return previews_; }

private:
    ns::Array previewInfos_;
    std::vector<Preview> previews_;
};
// A picture sent as a file: the attachment's file wrapper, with the path it
// stands for (a plain attachment, no cell).
class KLPTFileWrapper : public ns::FileWrapper {
public:
    std::string filePath;
    std::string messageID;
    bool isMySend = false;
};
class KLPTGiphyHeaderCell;
// What one animated-image message shows, shared by its cells.
// downloadStatus: 1 downloading, 2 downloaded, 3 failed.
class KLPTGiphyData : public ns::Object {
public:
    std::string guid;
    std::string giphyID;
    std::string msgSessionID;
    std::string imageLocalPath;
    int64_t downloadStatus = 0;
    ns::Weak<KLPTGiphyHeaderCell> headerCell;
    const std::string& giphyUrl() const { return giphyUrl_; }
    void setGiphyUrl(std::string url) { giphyUrl_ = std::move(url); }
    int64_t size() const { return size_; }
    void setSize(int64_t bytes) { size_ = bytes; }
    const std::string& giphyString() const { return giphyString_; }
    void setGiphyString(std::string title) { giphyString_ = std::move(title); }
    const ns::Ref<ns::TextAttachment>& imgCell() const { return imgCell_; }
    void setImgCell(ns::Ref<ns::TextAttachment> attachment) { imgCell_ = std::move(attachment); }

private:
    std::string giphyUrl_;
    int64_t size_ = 0;
    std::string giphyString_;
    ns::Ref<ns::TextAttachment> imgCell_;
};
// The view an animated image's header collapses and expands in.
class KLPTGiphyCollapseTarget {
public:
    virtual ~KLPTGiphyCollapseTarget() = default;
    virtual void expandOrCollapseGiphyImg(KLPTGiphyHeaderCell* header) = 0;
};
// An animated image's header: its title and the collapse control.
class KLPTGiphyHeaderCell : public KLPTBaseTextAttachmentCell {
public:
    ns::Ref<KLPTGiphyData> giphyData;
    bool isCollapsed = false;
    KLPTGiphyHeaderCell() { setCellSize({240, 22}); }
    const std::string& title() const { return title_; }
    // The title becomes the data's.
    void updateTitle();
    // A click at point (the cell's own coordinates): on the collapse
    // control it asks the control view, when it is a collapse target.
    void onMouseClickOnPoint(ns::Point point, ns::View* controlView);
    ns::Rect collapseControlRect() const;
    std::string stringValue() const override { return title_; }
    std::vector<ActionArea> actionAreas() const override;
    void drawWithFrame(const ns::Rect& frame) const override;

private:
    std::string title_;
};
// The placeholder of an animated image not downloaded; animatedCounter
// moves it while it downloads.
class KLPTGiphyImageCell : public KLPTBaseTextAttachmentCell {
public:
    std::string messageID;
    ns::Ref<KLPTGiphyData> giphyData;
    int64_t animatedCounter = 0;
    KLPTGiphyImageCell() { setCellSize({200, 150}); }
    void initImageCell(ns::Ref<ns::Image> image) { setImage(std::move(image)); }
    void drawWithFrame(const ns::Rect& frame) const override;
};
// A downloaded animated image: the attachment's file wrapper is the file.
class KLPTGiphyImgAttachment : public ns::TextAttachment {
public:
    explicit KLPTGiphyImgAttachment(const ns::Ref<KLPTGiphyData>& data) : giphyData(ns::weakRef(data.get())) {}
    // Weak: the data keeps its attachment.
    ns::Weak<KLPTGiphyData> giphyData;
    // Loads the data's local image as the attachment's file.
    void updateImage();
};
// A code snippet not shown yet: fileStatus 6 while it loads (animatedCounter
// moves its bar), 8 when its download failed (a click retries).
class KLPTCodeSnippetPlaceholderCell : public KLPTBaseTextAttachmentCell {
public:
    static constexpr int64_t kStatusLoading = 6;
    static constexpr int64_t kStatusFailed = 8;
    std::string messageID;
    int64_t fileStatus = 0;
    int64_t animatedCounter = 0;
    bool isMySend() const { return isMySend_; }
    void setIsMySend(bool mine) { isMySend_ = mine; }
    int64_t buttonType() const { return buttonType_; }
    void setButtonType(int64_t type) { buttonType_ = type; }
    KLPTCodeSnippetPlaceholderCell() { setCellSize({360, 60}); }
    // What it says: loading, or the failure with its retry.
    std::string stringValue() const override;
    std::vector<ActionArea> actionAreas() const override;
    void drawWithFrame(const ns::Rect& frame) const override;

private:
    bool isMySend_ = false;
    int64_t buttonType_ = 0;
};
// A code snippet: a title bar (file name, language, the collapse control),
// the first lines of its rich-text preview, a view-more bar when lines are
// hidden (linesNumber of them) and, when the editor add-on is missing, a
// download area. Hit tests take points in the cell's own coordinates
// (origin top-left, y down). Copying it gives the snippet's text.
class KLPTCodeSnippetCell : public KLPTBaseTextAttachmentCell {
public:
    // The lines the preview shows.
    static constexpr int64_t kPreviewLines = 5;
    static constexpr double kWidth = 360;
    static constexpr double kTitleHeight = 28;
    static constexpr double kLineHeight = 16;
    static constexpr double kViewMoreHeight = 24;
    static constexpr double kDownloadHeight = 28;

    std::string fileName;
    // The rich-text preview's file, and the code file.
    std::string filePath;
    std::string codeFilePath;
    std::string messageID;
    // Lines beyond the preview's.
    int64_t linesNumber = 0;
    bool isCollapsed = false;
    const std::string& languageName() const { return languageName_; }
    void setLanguageName(std::string name) { languageName_ = std::move(name); }
    bool needShowDownloadUI() const { return needShowDownloadUI_; }
    void setNeedShowDownloadUI(bool show) { needShowDownloadUI_ = show; }
    // The preview's rich text.
    void initContent(ns::Ref<ns::AttributedString> content);
    const ns::Ref<ns::AttributedString>& content() const { return content_; }
    const std::string& copyCodeSnippetContent() const { return snippetText_; }
    void setCopyCodeSnippetContent(std::string text) { snippetText_ = std::move(text); }

    // A point on the title's collapse control: the cell collapses or
    // expands, and YES.
    bool isPointOnTitle(ns::Point point);
    bool isPointOnDownload(ns::Point point) const;
    bool isPointOnViewMore(ns::Point point) const;
    // Where each part is (zero when it does not show).
    ns::Rect titleRect() const;
    ns::Rect previewRect() const;
    ns::Rect viewMoreRect() const;
    ns::Rect downloadRect() const;

    ns::Size cellSize() const override;
    std::string stringValue() const override;
    std::vector<ActionArea> actionAreas() const override;
    void drawWithFrame(const ns::Rect& frame) const override;

private:
    std::string languageName_;
    bool needShowDownloadUI_ = false;
    ns::Ref<ns::AttributedString> content_;
    std::string snippetText_;
};

#include "KCommonUI/KLPTSendFileCell.h"
