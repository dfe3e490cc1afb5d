#pragma once
// KLScheduleInterpretationView: the schedule form's list of interpreter
// rows (KLScheduleInterpreterItemView), stacked with the last added at the
// bottom and as high as its rows. It checks the rows (repeated and invalid
// e-mails, missing languages), marks the ones that are wrong, and hands out
// the interpreters that have an e-mail. E-mails are compared without regard
// to letter case: "A@x" and "a@x" name one interpreter.
//
// Made once by the form and kept for its life; it is the delegate of its
// rows, and the form (held weakly) hears every change of its size.
// Main thread only.

#include "schedule/KLScheduleInterpreterItemView.h"

#include "ns/Delegate.h"
#include "ns/View.h"

#include <string>
#include <vector>

class KLScheduleInterpreterItem;

// What the list tells the form.
class KLScheduleInterpretationMgrDelegate {
public:
    virtual ~KLScheduleInterpretationMgrDelegate() = default;
    virtual void interpretationItemDidChange() = 0;
};

class KLScheduleInterpretationView : public ns::View, public KLScheduleInterpreterDelegate {
public:
    explicit KLScheduleInterpretationView(ns::Rect frame = {});
    ~KLScheduleInterpretationView() override;

    // --- Rows ---
    // Removes every row.
    void initialItems();
    // A blank row whose first language follows the user interface.
    void addInterpreterItem();
    // A row showing a copy of the item, below the others (no re-layout).
    void addInterpreterItemWithData(const KLScheduleInterpreterItem* item);
    // The rows replaced by one per item, in order.
    void setInterpreterItemsWithArray(const std::vector<ns::Ref<KLScheduleInterpreterItem>>& items);
    std::vector<KLScheduleInterpreterItemView*> itemViews() const;

    // --- Reading and checking ---
    // Copies of the items of the rows with an e-mail, in row order.
    std::vector<ns::Ref<KLScheduleInterpreterItem>> interpreters() const;
    // Checks and marks every row; true when all passed (also with none).
    bool isLegal();
    // Stacks the rows and fits the list's height; then tells the form.
    void updateUI();
    // The language number of the user interface (−1 for one not offered).
    static int32_t getCurrentLanguageType();
    // Sets the row's error, except that a language error stays while a
    // language is missing and the e-mail is given.
    void setItemView(KLScheduleInterpreterItemView* item, int64_t alertType);
    // Marks the rows other than exceptItem that hold the e-mail: 2 for every
    // one of two or more, 0 for a row left alone with it.
    void checkIfEmailRepeatWithEmailString(const std::string& email, KLScheduleInterpreterItemView* exceptItem);
    // Whether two e-mails name one interpreter.
    static bool isSameEmail(const std::string& a, const std::string& b);

    KLScheduleInterpretationMgrDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLScheduleInterpretationMgrDelegate* delegate) { delegate_.set(delegate); }
    void cleanUp();

    // --- Row delegate ---
    void removeItemView(KLScheduleInterpreterItemView* item) override;
    void removeInterpreterItem(KLScheduleInterpreterItemView* item);
    void emailDidChangeWithOldEmail(const std::string& oldEmail, KLScheduleInterpreterItemView* item) override;
    void targetLanguageDidChangeWithItem(ns::View* item) override;

    std::string className() const override { return "KLScheduleInterpretationView"; }

private:
    ns::WeakDelegate<KLScheduleInterpretationMgrDelegate> delegate_;
};
