#pragma once
// KLInviteView: the invite window's picker of contacts (type 1) or
// conference rooms (type 0): a token field of the chosen candidates, which
// also takes the filter text, above a grid of candidate cards. A click on a
// card chooses or un-chooses it; typing filters through the delegate, which
// may also run a slower search whose results are merged into the grid. A
// spinner replaces both while the owner loads the candidates. Presence is
// subscribed only for the cards in view, once scrolling has rested.
//
// Candidates are KLInviteModelObject objects compared by identifier, never
// by identity. Owned by its tab's view; the delegate (the invite window
// manager) is not retained. Main thread only.

#include "home/KLInviteContentCollectionViewItem.h"
#include "main_window/widgets/KLTokenView.h"

#include "ns/Delegate.h"
#include "ns/View.h"

#include <functional>
#include <string>
#include <vector>

namespace ns {
class ProgressIndicator;
class ScrollView;
} // namespace ns
class KLInviteContentCollectionView;
class KLInviteView;
class KLTokenScrollView;

class KLInviteViewDelegate {
public:
    virtual ~KLInviteViewDelegate() = default;
    // The chosen set changed or was reset.
    virtual void iniviteViewSelectionDidChanged(KLInviteView*) {}
};

class KLInviteViewAdvanceFilter {
public:
    using Candidates = std::vector<ns::Ref<ns::Object>>;
    // The slower search's results and the text they belong to.
    using CompleteHandler = std::function<void(const Candidates& results, const std::string& key)>;

    virtual ~KLInviteViewAdvanceFilter() = default;
    virtual bool inviteViewShouldAdvanceFilterWithKey(KLInviteView* view, const std::string& key) = 0;
    virtual Candidates inviteViewFilteredResultWithKey(KLInviteView* view, const std::string& key) = 0;
    virtual void inviteViewAdvanceFilterWithKey(KLInviteView* view, const std::string& key,
                                                CompleteHandler handler) = 0;
    virtual void inviteViewCanclePreviousAdvanceFiltering(KLInviteView* view) = 0;
};

class KLInviteView : public ns::View,
                     public KLInviteContentCollectionViewItemDelegate,
                     public KLTokenViewDelegate {
public:
    using Candidates = KLInviteViewAdvanceFilter::Candidates;
    // Presence of the cards in view is asked this long after scrolling.
    static constexpr double kScrollUpdateDelay = 0.5;
    static constexpr const char* kUpdateState = "updateState";

    // The picker of that kind (1 contacts, 0 rooms), laid out in the frame.
    KLInviteView(ns::Rect frame, unsigned long type);
    ~KLInviteView() override;
    // Builds the parts (call right after make).
    void initWithFrame();

    // --- Delegate -----------------------------------------------------------------
    // The owner: both protocols, not retained.
    template <class Owner>
    void setDelegate(Owner* owner)
    {
        delegate_.set(owner);
        filter_.set(owner);
    }
    void clearDelegate()
    {
        delegate_.set(nullptr);
        filter_.set(nullptr);
    }
    KLInviteViewDelegate* delegate() const { return delegate_.get(); }

    // --- Content -------------------------------------------------------------------
    // The full candidate list; null (never set) until the owner loads it.
    const Candidates* content() const { return hasContent_ ? &content_ : nullptr; }
    // The same list again does nothing; otherwise shows it (none: an empty
    // grid), clears the text and the chosen set, and tells the delegate.
    void setContent(const Candidates* content);
    double contentItemWidth() const { return contentItemWidth_; }
    void setContentItemWidth(double width);
    void adjustCollectionViewItemWidth();
    bool processing() const { return processing_; }
    void setProcessing(bool processing);
    bool inFilterMode() const { return inFilterMode_; }
    bool inAdvanceFilterMode() const { return inAdvanceFilterMode_; }
    // The chosen candidates in the order chosen.
    const Candidates& selectedObjects() const;
    unsigned long type() const { return type_; }

    // --- Parts ---------------------------------------------------------------------
    KLTokenView* tokenView() const { return tokenView_.get(); }
    KLTokenScrollView* tokenScrollView() const { return tokenScrollView_.get(); }
    KLInviteContentCollectionView* collectionView() const { return collectionView_.get(); }
    ns::ScrollView* collectionScrollview() const { return collectionScrollView_.get(); }
    // The spinner, made on first use.
    ns::ProgressIndicator* indicator();

    // --- Actions -------------------------------------------------------------------
    void selectInputTextField();
    // Subscribes to the presence of the candidates whose cards are in view.
    void updateState();
    // Cancels a pending updateState and schedules one after the delay.
    void scheduleUpdateState(double delay);
    // Refreshes the badge of the first card in view with that identifier.
    void updateTheItem(const std::string& jid);

    void drawRect(ns::Rect dirtyRect) override;

    // --- Token view ------------------------------------------------------------------
    void tokenViewFilterWithString(KLTokenView* view, const std::string& text) override;
    void tokenViewRemoveItemWithRepresentedObject(KLTokenView* view, ns::Object* object) override;
    void tokenViewRowsDidChanged(KLTokenView* view) override;

    // --- Cards -----------------------------------------------------------------------
    void collectionViewItemSelectionDidChanged(KLInviteContentCollectionViewItem* item) override;
    bool collectionViewItemIsSelectedWhenCreated(KLInviteContentCollectionViewItem* item) override;

private:
    void showEntries(Candidates entries);
    void notifySelectionChanged();
    void clipViewBoundsDidChange();

    unsigned long type_;
    ns::WeakDelegate<KLInviteViewDelegate> delegate_;
    ns::WeakDelegate<KLInviteViewAdvanceFilter> filter_;
    Candidates content_;
    bool hasContent_ = false;
    double contentItemWidth_ = 0;
    bool processing_ = false;
    bool inFilterMode_ = false;
    bool inAdvanceFilterMode_ = false;
    ns::Ref<KLTokenView> tokenView_;
    ns::Ref<KLTokenScrollView> tokenScrollView_;
    ns::Ref<KLInviteContentCollectionView> collectionView_;
    ns::Ref<ns::ScrollView> collectionScrollView_;
    ns::Ref<ns::ProgressIndicator> indicator_;
};
