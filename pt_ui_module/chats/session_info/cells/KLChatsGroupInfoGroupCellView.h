#pragma once
// KLChatsGroupInfoGroupCellView: a section header of the session
// information panel: icon, title and disclosure arrow. A click (on mouse
// up) asks the panel to open or close the section.

#include "chats/session_info/cells/KLChatsGroupInfoBaseCellView.h"

class KLChatsSessionInfoGroupInfo;
class KLChatsSessionInfoViewCtrl;
namespace ns {
class ImageView;
class TextField;
} // namespace ns

class KLChatsGroupInfoGroupCellView : public KLChatsGroupInfoBaseCellView {
public:
    static constexpr double kHeight = 40;
    static constexpr uint32_t kExpandedTitleColor = 0x39394D;
    static constexpr uint32_t kCollapsedTitleColor = 0x6D788F;

    explicit KLChatsGroupInfoGroupCellView(ns::Rect frame = {});
    ~KLChatsGroupInfoGroupCellView() override;

    // Not owned: the panel.
    void setDelegate(KLChatsSessionInfoViewCtrl* delegate);
    KLChatsSessionInfoViewCtrl* delegate() const;

    // --- Content and input ---------------------------------------------------------------
    void updateUI() override;
    void updateUIWhenSelectionChange(bool selected) override;
    void drawRect(ns::Rect dirtyRect) override;
    // Swallowed: the click acts on mouse up.
    void mouseDown(ns::Event& event) override;
    // Tells the delegate clickGroupCellWithInfo with the row.
    void mouseUp(ns::Event& event) override;
    std::string accessibilityLabel() const override;

    // The title a header of that type shows (localised).
    static std::string titleForInfo(const KLChatsSessionInfoGroupInfo& info);
    // The icon name for the header's state.
    static std::string iconNameForInfo(const KLChatsSessionInfoGroupInfo& info);
    // The disclosure image name for the header's state.
    static std::string expandImageNameForInfo(const KLChatsSessionInfoGroupInfo& info);

    ns::ImageView* theImageView() const { return theImageView_.get(); }
    ns::TextField* theTextField() const { return theTextField_.get(); }
    ns::ImageView* expandView() const { return expandView_.get(); }
    std::string className() const override { return "KLChatsGroupInfoGroupCellView"; }

private:
    KLChatsSessionInfoGroupInfo* groupInfo() const;
    void ensureSubviews();

    ns::Ref<ns::ImageView> theImageView_;
    ns::Ref<ns::TextField> theTextField_;
    ns::Ref<ns::ImageView> expandView_;
    ns::Weak<KLChatsSessionInfoViewCtrl> delegate_;
};
