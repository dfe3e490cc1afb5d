#pragma once
// KLAlternateHostController: runs one alternative-host field (a
// KLAlternateHostTextView) for its owner, the schedule form or the personal
// meeting ID page: fills, places and closes the search list, turns an
// entry into a host token, and reads the field's addresses back. The owner
// (a KLAlternateHostOwner) makes it, keeps it as long as the field, and
// calls cleanup before letting it go; neither the owner nor the field is
// retained. The search list controller is made by the first search and
// kept until cleanup. Main thread only.

#include "ns/Object.h"
#include "ns/Range.h"
#include "ns/Value.h"

#include <string>
#include <vector>

class KLAlternateHostOwner;
class KLAlternateHostSearchListWindowController;
class KLScheduleMainView;

namespace ns {
class TextView;
}

class KLAlternateHostController : public ns::Object {
public:
    // --- Life cycle ---------------------------------------------------------------
    // For the schedule form's field, or the personal meeting ID page's (the
    // page passes itself as its owner interface); no search list yet.
    static ns::Ref<KLAlternateHostController> initWithScheduleMainView(KLScheduleMainView* scheduleMainView,
                                                                       ns::TextView* textView);
    static ns::Ref<KLAlternateHostController> initWithEditPMIMgr(KLAlternateHostOwner* editPMIMgr,
                                                                 ns::TextView* textView);
    ~KLAlternateHostController() override;
    // Drops the search list (cleaning it up), cancels a pending token and
    // forgets the owner and the field.
    void cleanup();

    // The owner the field belongs to, whichever kind it is; null after cleanup.
    KLAlternateHostOwner* owner() const;
    ns::TextView* textView() const { return textView_.lock().get(); }
    // Null before the first search and after cleanup.
    KLAlternateHostSearchListWindowController* alternateHostSearchListWindow() const { return searchList_.get(); }

    // --- Search list --------------------------------------------------------------
    // The messenger's contacts that match the key (no robots or rooms, with
    // name, JID and address, not yet in the field), then the remembered
    // addresses that are neither in the field nor contacts; shown under
    // the range, or closed when there are none. Nothing without a messenger.
    void initAlternatehostSearchListWithString(const std::string& key, ns::Range range);
    // Hangs the list 15 points under the range's text and shows it as a
    // child of the owner's window.
    void showAlternateHostSearchListWindowWithTextView(ns::Range range);
    void closeAlternateHostSearchListWindow();
    bool isAlternateHostSearchListVisible() const;

    // --- Tokens -------------------------------------------------------------------
    // Replaces the range by a token for the entry when the range still fits
    // the text and the field lets it change; closes the list in any case.
    void selectUserInAlternateHostSearchList(const ns::Dict& entry, ns::Range range);
    // The addresses of the tokens and the valid addresses typed between
    // them, each once, in the field's order.
    std::vector<std::string> getInvitedUserInfoFromView() const;
    // Asks for a token 0.1 s from now, replacing an equal pending request;
    // it replaces the owner's typed range as it is then.
    void requestTokenForEntry(const ns::Dict& entry);

    std::string className() const override { return "KLAlternateHostController"; }

private:
    KLAlternateHostOwner* scheduleMainView_ = nullptr;
    KLAlternateHostOwner* editPMIMgr_ = nullptr;
    ns::Weak<ns::TextView> textView_;
    ns::Ref<KLAlternateHostSearchListWindowController> searchList_;
};
