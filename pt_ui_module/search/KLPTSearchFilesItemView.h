#pragma once
// KLPTSearchFilesItemView: the base of every file row (file lists, the
// session panel's file rows). It shows the row model's file (its name, and
// a share indicator for a file shared more than once unless the subclass
// turns that off), offers Delete when the subclass asks for it, and reports
// through its handlers. The owner keeps the row; main thread only.
//
// Least form: the thumbnail, the transfer buttons' states, the size and time
// lines and the menu's other actions join with the file row of the files
// feature; the layout hooks are read but only the width is applied.

#include "ns/Geometry.h"
#include "ns/View.h"

#include <functional>
#include <string>
#include <vector>

class KLChatFileItemInfo;
namespace ns {
class Button;
class Color;
class TextField;
} // namespace ns

class KLPTSearchFilesItemView : public ns::View {
public:
    KLPTSearchFilesItemView();

    // --- The row model ---------------------------------------------------------------
    ns::Ref<KLChatFileItemInfo> itemInfo;
    // Shows the row from itemInfo.
    virtual void updateUIFromFileItem();

    // --- Hooks of the subclass (layout values in points) ----------------------------------
    virtual double cellWidth() const { return 560; }
    virtual double contentLeadingConstant() const { return 16; }
    virtual double contentTrialingConstant() const { return 16; }
    virtual double contentTopConstant() const { return 10; }
    virtual double fileImageCenterYConstant() const { return 0; }
    virtual double fileImageSize() const { return 32; }
    virtual double name2ImageSpace() const { return 10; }
    virtual double toolButtonSize() const { return 24; }
    // YES: no share indicator for a file with at most one share.
    virtual bool ignoreShowSignleShareAction() const { return false; }
    virtual bool needShowOpenButton() const { return true; }
    // The menu offers Delete.
    virtual bool needDeleteFileAction() const { return false; }
    // Delete removes the file everywhere; NO: from the current session only.
    virtual bool needDeleteAllAction() const { return false; }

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
    // "Add to Emoji": the picture becomes one of the user's stickers.
    // Least form: the custom-emoji manager's sticker making is not built;
    // the request is counted.
    virtual void addEmoji(ns::Object* sender);
    int addEmojiCount() const { return addEmojiCount_; }
    // A share indicator's click opens that session.
    void openShareSession(const std::string& sessionId);

    bool isShareIndicatorShown() const { return shareIndicatorShown_; }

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

private:
    bool shareIndicatorShown_ = false;
    bool selected_ = false;
    bool hoverSelected_ = false;
    int addEmojiCount_ = 0;
    int openFileCount_ = 0;
};
