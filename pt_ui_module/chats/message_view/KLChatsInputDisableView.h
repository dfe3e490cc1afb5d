#pragma once
// KLChatsInputDisableView: stands in for a chat's composer when the user
// cannot write there: one centred explanation chosen by a status (7 a
// blocked contact, 9 a deactivated account, ...), naming the other party.
// The owner sets the name first, then the status; the text is rebuilt only
// when the status changes. Owned by the session container's tab view; main
// thread only.
//
// Least form: the "Settings" link of a blocked contact is neither blue nor opens
// the settings yet.

#include "ns/View.h"

#include <cstdint>
#include <string>

namespace ns {
class TextField;
}

class KLChatsInputDisableView : public ns::View {
public:
    static constexpr uint64_t kStatusBlocked = 7;
    static constexpr uint64_t kStatusDeactivated = 9;
    // A longer name is cut to its first 17 characters and "...".
    static constexpr size_t kMaxNameLength = 20;
    static constexpr size_t kShortNameLength = 17;
    static constexpr double kSideMargin = 30;

    explicit KLChatsInputDisableView(ns::Rect frame = {});
    // Puts the (hidden) text in; once, before the first status at the latest.
    void setupSubviews();

    uint64_t status() const { return status_; }
    void setStatus(uint64_t status);
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // The explanation shown; empty while there is none.
    std::string text() const;
    ns::TextField* textField() const { return textField_.get(); }

    void setFrame(ns::Rect frame) override;
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLChatsInputDisableView"; }

private:
    // The name, shortened in place when too long.
    const std::string& shortenedName();
    void updateTextViewFrame();

    uint64_t status_ = 0;
    std::string name_;
    ns::Ref<ns::TextField> textField_;
};
