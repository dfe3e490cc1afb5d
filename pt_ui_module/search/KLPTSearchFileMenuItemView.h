#pragma once
// KLPTSearchFileMenuItemView: one item of the menu that lists where a found
// file is shared: the conversation's name, which opens that conversation,
// and, when unsharing is allowed, a delete button that asks to unshare the
// file from it. The name turns white while the pointer is over the item.
// Owned by its menu item; main thread only.

#include "KCommonUI/KLTrackingView.h"

#include "ns/Value.h"

#include <functional>
#include <string>

class KLButton;

class KLPTSearchFileMenuItemView : public KLTrackingView {
public:
    static constexpr double kWidth = 207;
    static constexpr double kHeight = 32;

    KLPTSearchFileMenuItemView();
    // Right after make: the item for the conversation's name and id;
    // enableUnshare offers the unshare button.
    void initWithTitle(const std::string& title, const std::string& sessionID, bool enableUnshare);

    void setFileID(const std::string& fileID) { fileID_ = fileID; }
    const std::string& fileID() const { return fileID_; }
    const std::string& groupName() const { return groupName_; }
    const std::string& sessionID() const { return sessionID_; }
    bool canDelete() const { return canDelete_; }

    // Run with the session id when the name is clicked.
    void setSelectedBlock(std::function<void(const std::string& sessionID)> block) { selectedBlock_ = std::move(block); }
    // Run with {"fileID", "sessionID", "groupName"} when delete is clicked.
    void setDeleteBlock(std::function<void(const ns::Dict& info)> block) { deleteBlock_ = std::move(block); }

    void selecteAction();
    void deleteAction();
    // The name's colour for the hover state.
    void updateUI();
    void setHovered(bool hovered) override;

    KLButton* textButton() const { return textButton_.get(); }
    KLButton* deleteButton() const { return deleteButton_.get(); }

private:
    void setup();

    bool canDelete_ = false;
    std::string fileID_;
    std::string groupName_;
    std::string sessionID_;
    std::function<void(const std::string&)> selectedBlock_;
    std::function<void(const ns::Dict&)> deleteBlock_;
    ns::Ref<KLButton> textButton_;
    ns::Ref<KLButton> deleteButton_;
};
