#pragma once
// KLPTSearchFilesItemView: the base of every file row (global search's
// file results, a conversation's file list, all files, the session panel,
// the share panel's file). It shows the row model's file: its thumbnail
// (the preview or the file itself for a picture, else the icon of its
// extension), its name, the owner and time line and the size line with
// the shared-in button; while selected the tool buttons (share, download
// or open, more). It offers Delete when the subclass asks for it, and
// reports through its handlers. The owner keeps the row; main thread only.
//
// Least form: downloads, the transfer progress and the more and shared-in
// menus' other actions join with the files feature's row actions.

#include "ns/Geometry.h"
#include "ns/View.h"

#include <functional>
#include <string>
#include <vector>

class KLChatFileItemInfo;
class KLFileImageView;
namespace ns {
class Button;
class Color;
class ProgressIndicator;
class TextField;
} // namespace ns

class KLPTSearchFilesItemView : public ns::View {
public:
    KLPTSearchFilesItemView();

    // --- The row model ---------------------------------------------------------------
    ns::Ref<KLChatFileItemInfo> itemInfo;
    // Shows the row from itemInfo (back to the idle look); nothing without a file.
    virtual void updateUIFromFileItem();
    // The owner-and-time line and the size line again, for a new width.
    void relayoutUI();
    // The chats of the shared-in list may offer to unshare the file there.
    bool needUnshare = true;
    // The shared-in button shows while the row is selected.
    bool hasShareAction = false;

    // --- Hooks of the subclass (layout values in points) ----------------------------------
    // The row's own width once laid out wider than 100, else 600.
    virtual double cellWidth() const;
    virtual double contentLeadingConstant() const { return 40; }
    virtual double contentTrialingConstant() const { return 53; }
    virtual double contentTopConstant() const { return 4; }
    virtual double fileImageCenterYConstant() const { return 0; }
    virtual double fileImageSize() const { return 42; }
    virtual double name2ImageSpace() const { return 16; }
    virtual double toolButtonSize() const { return 32; }
    // YES: no share indicator for a file with at most one share.
    virtual bool ignoreShowSignleShareAction() const { return false; }
    virtual bool needShowOpenButton() const { return true; }
    // The menu offers Delete: by default in a conversation's list.
    virtual bool needDeleteFileAction() const;
    // Delete removes the file everywhere; NO: from the current session only.
    virtual bool needDeleteAllAction() const { return true; }
    // The messenger's policy; NO without a messenger.
    virtual bool isFileTransferDisabled() const;
    // The row lists a conversation's files.
    bool isSessionContent() const;

    // --- What the row shows ------------------------------------------------------------
    // The thumbnail: for a picture its downloaded preview, else the file on
    // disk; any other file (or a picture with neither) the icon of its
    // name's extension.
    void updateImage();
    // "OWNER, TIME": "You" for my file, else the owner's name or e-mail;
    // "Today hh:mm a" for today, else "MM/dd/yyyy hh:mm a". An owner too
    // wide for the row is clipped, its full name the line's tool tip.
    void updateDateInfo();
    // The size line ("2 KB"; a cloud file's service after it) and whether
    // the shared-in button is offered.
    void updateShareAction();
    // The widths of the size line and the shared-in button, then the
    // parts placed; during a fill, once at its end.
    void updateLayout();
    // Tool buttons shown (hide NO) or hidden; the name and time lines end
    // before the leftmost visible one.
    void updateButtonsStateToHide(bool hide);
    // A cloud file's download button opens it in its service.
    void updateDownloadButton();
    // The transfer look of the item info's fileStyle.
    void updateUIWhenStyleChanged();
    // Selection changed: tools while selected, else none (hovering alone
    // never counts).
    virtual void updateUI();
    // A cloud file's service name ("browser" when unknown); empty for others.
    std::string getIntegrationTypeString() const;
    // The share button: the share panel for the file's web id, on the row's window.
    void share(ns::Object* sender);

    void setFrame(ns::Rect frame) override;
    bool isFlipped() const override { return true; }

    // --- Handlers ------------------------------------------------------------------------
    std::function<void(bool shown)> willShowMenu;
    std::function<void(const std::string& sessionId)> chatToSession;
    std::function<void(const std::string& webId)> deleteFile;
    std::function<void(const std::string& webId)> deleteFromUI;

    // --- Menu ----------------------------------------------------------------------------
    // The titles the row's menu shows; opening and closing it are reported.
    std::vector<std::string> menuTitles() const;
    void menuWillOpen();
    void menuDidClose();
    // Delete, after the user confirmed it: everywhere (deleteFile with the
    // web id), or out of the current session (deleteFromUI with the web id
    // when the file is no longer shared there).
    virtual void deleteConfirmed();
    // "Add to Emoji": the picture becomes one of the user's emoji; the tip
    // shows at the row's conversation's composer over this row's window.
    virtual void addEmoji(ns::Object* sender);
    // A share indicator's click opens that session.
    void openShareSession(const std::string& sessionId);

    bool isShareIndicatorShown() const { return hasShareAction; }

    // --- Opening -------------------------------------------------------------------------
    // The row's click: opens the file.
    // Least form: downloading and opening the file join with the file row
    // of the files feature; the request is counted.
    virtual void openFile();
    int openFileCount() const { return openFileCount_; }

    // --- Selection look (the owner or the list's row sets the state; the row draws it) ------
    // While selected or hover-selected the row fills a rounded rectangle
    // inset by selectedEdgeInset with the matching colour; otherwise nothing.
    // A row inside a list's selected row counts as selected.
    bool isSelected() const;
    void setSelected(bool selected);
    bool isHoverSelected() const { return hoverSelected_; }
    void setHoverSelected(bool hoverSelected);
    double selectedRadius = 0;
    ns::EdgeInsets selectedEdgeInset;
    ns::Ref<ns::Color> selectedBackgroundColor;
    ns::Ref<ns::Color> hoverSelectedBackgroundColor;
    void drawRect(ns::Rect dirtyRect) override;

    ns::Ref<ns::Button> moreButton;
    ns::Ref<ns::Button> shareButton;
    ns::Ref<ns::Button> downloadButton;
    ns::Ref<ns::Button> openButton;
    ns::Ref<ns::Button> cancelButton;
    ns::Ref<ns::TextField> fileName;
    ns::Ref<ns::TextField> dateInfo;
    ns::Ref<ns::TextField> otherInfo;
    // The size line.
    ns::Ref<ns::TextField> myTextView;
    ns::Ref<ns::Button> shareActionButton;
    ns::Ref<ns::ProgressIndicator> progress;
    ns::Ref<KLFileImageView> humbnailView;

private:
    void applySelectionLook();
    // Places the parts for the row's width; held while a fill is under way
    // (it ends with one placing of the whole row).
    void placeViews();
    // Everything but the tool buttons (placeViews is both).
    void placeLines();
    // The tool buttons alone (their frames follow the row's size only).
    void placeTools();
    // The size line's and the shared-in button's widths (the shared-in
    // button fitted to its title).
    void measureSizeLine();
    // Where the leftmost visible tool starts, from the tools' frames and
    // whether sharing was offered at the last tools update.
    void updateToolsLeft();
    double textWidth(const ns::TextField& field) const;
    double sizeLineWidth_ = 100;
    double sharedInWidth_ = 60;
    // Where the leftmost visible tool starts; 0 before the first layout.
    double toolsLeft_ = 0;
    bool filling_ = false;
    // A step of the fill asked for the size line's widths.
    bool sizeLinePending_ = false;
    bool toolsTransferAllowed_ = true;
    bool selected_ = false;
    bool hoverSelected_ = false;
    int openFileCount_ = 0;
};
