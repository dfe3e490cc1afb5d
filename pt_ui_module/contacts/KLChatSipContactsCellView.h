#pragma once
// KLChatSipContactsCellView: the single action row of the cloud-contacts
// group: a link-style button that runs its KLContactActionItem (the
// connect-contact-book prompt). The keyboard hover of the outline puts the
// focus on the link. Flipped; owned by its row view or the outline's reuse
// pool; main thread only.

#include "main_window/widgets/KLBaseTableCellView.h"

class KLButton;
class KLContactActionItem;

class KLChatSipContactsCellView : public KLBaseTableCellView {
public:
    explicit KLChatSipContactsCellView(ns::Rect frame = {});
    ~KLChatSipContactsCellView() override;

    bool isFlipped() const override { return true; }
    // Makes the link button; run once, right after ns::make.
    void init();

    KLContactActionItem* actionItem() const { return actionItem_.get(); }
    // Keeps the item; a non-empty title becomes the link's.
    void setToActionItem(ns::Ref<KLContactActionItem> item);
    // Runs the item's action on its target.
    void jumpTo(ns::Object* sender);
    // Focus follows the item's hover.
    void updateUI() override;

    KLButton* creatBtn() const { return creatBtn_.get(); }
    std::string className() const override { return "KLChatSipContactsCellView"; }

private:
    ns::Ref<KLButton> creatBtn_;
    ns::Ref<KLContactActionItem> actionItem_;
};
