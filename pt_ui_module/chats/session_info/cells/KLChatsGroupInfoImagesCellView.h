#pragma once
// KLChatsGroupInfoImagesCellView: the images row of the session information
// panel: a grid of the section's pictures, newest first. While the row is
// selected the panel forwards pointer moves, and the thumbnail under the
// pointer is highlighted (selectedIndex, -1 for none).

#include "chats/session_info/cells/KLChatsGroupInfoBaseCellView.h"

#include <functional>
#include <string>

class KLChatsImagesCollectionView;
class KLChatsSessionInfoImagesInfo;

class KLChatsGroupInfoImagesCellView : public KLChatsGroupInfoBaseCellView {
public:
    static constexpr double kSideMargin = 12;
    static constexpr double kBottomMargin = 10;

    explicit KLChatsGroupInfoImagesCellView(ns::Rect frame = {});
    ~KLChatsGroupInfoImagesCellView() override;

    // Handed to the grid on the first updateUI.
    std::function<void(bool shown)> willShowMenu;
    std::function<void(const std::string& webId)> deleteFile;
    std::function<void(const std::string& sessionId)> chatToSession;
    std::function<void(const std::string& webId)> deleteFromUI;

    // --- Panel cell ----------------------------------------------------------------------------
    void updateUI() override;
    // Losing the selection drops the thumbnail highlight.
    void updateUIWhenSelectionChange(bool selected) override;

    // --- Hover -------------------------------------------------------------------------------------
    using KLChatsGroupInfoBaseCellView::mouseMoved;
    // The pointer moved: the thumbnail under it is highlighted.
    void mouseMoved();
    // Drops the thumbnail highlight.
    void unselectAll();
    long selectedIndex() const { return selectedIndex_; }

    KLChatsImagesCollectionView* collectionView() const { return collectionView_.get(); }
    std::string className() const override { return "KLChatsGroupInfoImagesCellView"; }

private:
    KLChatsSessionInfoImagesInfo* imagesInfo() const;
    // The grid, made once, handed the cell's handlers and pinned in the cell.
    void makeCollectionView();

    ns::Ref<KLChatsImagesCollectionView> collectionView_;
    long selectedIndex_ = -1;
};
