#pragma once
// KLTipViewMgr: makes and holds the one tip view of a message list, by the
// type fixed at creation: 1 the My Notes welcome, 2 the starred welcome, 3
// say hi; any other type has no view. The list shows or hides the view
// and calls cleanUp before it lets go. Main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class View;
}
class KLMyNoteWelcomeView;
class KLSayHiChatView;
class KLStarWelcomeView;

class KLTipViewMgr : public ns::Object {
public:
    static constexpr uint64_t kTipTypeMyNotes = 1;
    static constexpr uint64_t kTipTypeStarred = 2;
    static constexpr uint64_t kTipTypeSayHi = 3;

    KLTipViewMgr(ns::Rect frame, uint64_t tipType, const std::string& sessionId, const std::string& userName);
    ~KLTipViewMgr() override;

    uint64_t tipType() const { return tipType_; }
    // The view of the type; null for a type without one.
    ns::View* tipView() const;
    // YES exactly when there is a view and type is the manager's.
    bool showType(uint64_t type) const;
    // The say-hi view decides its button again.
    void updateUI();
    void cleanUp();

    KLSayHiChatView* sayHiView() const { return sayHiView_.get(); }

private:
    uint64_t tipType_ = 0;
    ns::Ref<KLSayHiChatView> sayHiView_;
    ns::Ref<KLMyNoteWelcomeView> myNoteView_;
    ns::Ref<KLStarWelcomeView> starView_;
};
