#pragma once
// The Room System page's pairing-code fields: five one-character fields in
// a row, walked with the arrow keys, Delete in an empty field going back to
// the one before. The cell lets the invite window place the frame that
// assistive technology reports for it (txDelegate). Owned by their
// superviews; main thread only.

#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLTextFieldCell.h"

#include "ns/Delegate.h"

#include <string>

class KLInvitePairingCodeTextFieldCell : public KLTextFieldCell {
public:
    // Weak.
    KLAccessibilityTextFieldCellDelegate* txDelegate() const { return txDelegate_.get(); }
    void setTxDelegate(KLAccessibilityTextFieldCellDelegate* delegate) { txDelegate_.set(delegate); }
    // The txDelegate's answer for this cell when it gives one, else the
    // framework cell's frame.
    ns::Rect accessibilityFrame() const override;

private:
    ns::WeakDelegate<KLAccessibilityTextFieldCellDelegate> txDelegate_;
};

class KLInvitePairingCodeTextField : public KLTextField {
public:
    explicit KLInvitePairingCodeTextField(ns::Rect frame = {});

    KLInvitePairingCodeTextFieldCell* pairingCell() const;
    bool becomeFirstResponder() override;
    // Delete in a field that was already empty and the left arrow go to the
    // previous key view, the right arrow to the next one, each only when it
    // is a pairing-code field; then the usual handling.
    void keyUp(ns::Event& event) override;

private:
    // The text before the key now going up: a Delete that empties the field
    // stays in it, only the next one goes back.
    std::string textBeforeKey_;
};
