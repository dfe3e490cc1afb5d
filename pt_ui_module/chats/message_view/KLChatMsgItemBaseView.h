#pragma once
// KLChatMsgItemBaseView: what the message list asks of every row view: set
// its row model, update, select, copy, and hear of its height changes. The
// date and system row (KLChatMsgItemDateView) replaces most of it; the
// operations the row answers nothing for keep these empty bodies. Owned by
// its outline; main thread only.

#include "ns/TableCellView.h"

#include <functional>
#include <optional>
#include <string>

class KLChatMsgItemInfo;
namespace ns {
class Event;
class Pasteboard;
}

class KLChatMsgItemBaseView : public ns::TableCellView {
public:
    // Called with the row model and YES when the row found its height
    // changed in its own layout pass, NO when the height was set directly.
    using ViewHeightDidChange = std::function<void(KLChatMsgItemInfo*, bool)>;

    explicit KLChatMsgItemBaseView(ns::Rect frame = {});
    ~KLChatMsgItemBaseView() override;

    KLChatMsgItemInfo* item() const { return item_.get(); }
    // A different model is kept and marked as changed for the display.
    void setItem(ns::Ref<KLChatMsgItemInfo> item);
    ns::Object* delegate() const { return delegate_.lock().get(); }
    void setDelegate(ns::Object* delegate);
    const ViewHeightDidChange& viewHeightDidChange() const { return viewHeightDidChange_; }
    void setViewHeightDidChange(ViewHeightDidChange block) { viewHeightDidChange_ = std::move(block); }

    virtual bool isViewSizeChanged() const { return false; }
    // The row model's height (0 without one).
    float finalHeight() const;
    // The row model's index (-1 without one).
    int64_t index() const;

    virtual void updateUI() {}
    virtual void updateAvatarViewAndName() {}
    virtual void updateContentFrame() {}
    virtual void stopAnimation() {}
    virtual void startAnimation() {}
    virtual void selectFromPoint(ns::Point /*from*/, ns::Point /*to*/) {}
    virtual void doubleClickViewAtPoint(ns::Point /*point*/, ns::Event* /*event*/) {}
    virtual void onMouseUpAtPoint(ns::Point /*point*/, ns::Event* /*event*/) {}
    virtual void selectAll() {}
    virtual void selectContent() {}
    virtual void unselect() {}
    virtual void updateContent() {}
    virtual void cleanup() {}
    virtual void setHighlighted(bool /*highlighted*/) {}
    virtual bool isClickedOnSelectedRange(ns::Point /*point*/) { return false; }
    // The selected text, also written to the pasteboard when one is given;
    // nullopt (nil) for nothing.
    virtual std::optional<std::string> writeSelectedNameStringToPB(ns::Pasteboard* /*pasteboard*/)
    {
        return std::nullopt;
    }
    virtual std::optional<std::string> writeSelectedContentStringToPB(ns::Pasteboard* /*pasteboard*/)
    {
        return std::nullopt;
    }

    std::string className() const override { return "KLChatMsgItemBaseView"; }

protected:
    // Tells the owner of a height change, keeping the row alive meanwhile.
    void reportHeightChange(bool inLayoutPass);

private:
    ns::Ref<KLChatMsgItemInfo> item_;
    ns::Weak<ns::Object> delegate_;
    ViewHeightDidChange viewHeightDidChange_;
};
