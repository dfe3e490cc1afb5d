#pragma once
// KLPTUserOutlineView: the module's user list outline (the message and
// contact lists). As KLPTUserTableView for focus, activation keys and
// context menus; keys that do not activate go to interceptKeyDownBlock
// (true takes them) before the outline's own handling; no disclosure
// triangles are drawn. Owned by its superview; main thread only.

#include "KCommonUI/KLInnerFocusRingOutlineView.h"

#include <functional>

class KLPTUserOutlineView : public KLInnerFocusRingOutlineView {
public:
    using InterceptKeyDownBlock = std::function<bool(ns::Event& event)>;

    explicit KLPTUserOutlineView(ns::Rect frame = {});

    // Null clears it.
    void setInterceptKeyDownBlock(InterceptKeyDownBlock block) { interceptKeyDownBlock_ = std::move(block); }

    bool needsPanelToBecomeKey() const override { return false; }
    bool acceptsFirstResponder() const override { return true; }
    ns::Ref<ns::Menu> menuForEvent(ns::Event& event) override;
    void keyDown(ns::Event& event) override;
    ns::Rect frameOfOutlineCellAtRow(long) const override { return {}; }

    // Message lists: keyboard stepping shows the top date row and the
    // bottom blank row too (KLPTMessagesOutlineView reads them).
    void setEscapeTopTimeItemWhenUsingKeyboard(bool on) { escapeTopTimeItem_ = on; }
    bool escapeTopTimeItemWhenUsingKeyboard() const { return escapeTopTimeItem_; }
    void setEscapeBottomBlankItemWhenUsingKeyboard(bool on) { escapeBottomBlankItem_ = on; }
    bool escapeBottomBlankItemWhenUsingKeyboard() const { return escapeBottomBlankItem_; }
    // Whether the list is scrolled to its end (within a point; a message
    // list allows more).
    virtual bool shouldAutoScroll() const;

private:
    InterceptKeyDownBlock interceptKeyDownBlock_;
    bool escapeTopTimeItem_ = false;
    bool escapeBottomBlankItem_ = false;
};
