#pragma once
// KLAudioTelInfoTextView: the Dial In page's numbers table. Copy puts the
// selected cells on the general pasteboard one per line, as plain text and
// as RTFD in 14-point type. The phone password stays on screen but is left
// out of a copy that holds more than the password, so that copying the
// numbers to share them does not hand the password on with them. Owned by
// its scroll view; main thread only.

#include "ns/Range.h"
#include "ns/TextView.h"

#include <string>
#include <vector>

class KLAudioTelInfoTextView : public ns::TextView {
public:
    static constexpr double kCopyFontSize = 14;

    using ns::TextView::TextView;

    // Where the password's text lies in the table (UTF-16); empty for none.
    void setSecretRange(ns::Range range) { secretRange_ = range; }
    ns::Range secretRange() const { return secretRange_; }

    void copy() override;
    // What copy puts on the pasteboard for these ranges of the text.
    std::string copiedText(const std::vector<ns::Range>& ranges) const;
    std::string className() const override { return "KLAudioTelInfoTextView"; }

private:
    ns::Range secretRange_{0, 0};
};
