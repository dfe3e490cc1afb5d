#pragma once
// KLShareScreenMeettingIdTextField: the input of the share-screen dialog,
// a sharing key or a meeting ID. Its formatter is a KLFormatterFilter,
// installed at creation, whose format and allowed characters the owner
// switches by what has been typed; after every edit the text is put into
// the format and the field sends its action, on every change.

#include "KCommonUI/KLTextField.h"

class KLFormatterFilter;

class KLShareScreenMeettingIdTextField : public KLTextField {
public:
    explicit KLShareScreenMeettingIdTextField(ns::Rect frame = {});

    KLFormatterFilter* formatFilter() const;
    // A new format ("#" one character of the set, anything else a
    // separator); a text that does not conform is reformatted at once.
    void setFormatString(const std::string& format, const std::string& characterSet);
    // Shows text as it is when it is in the format, else its formatted form.
    void setString(const std::string& text);

protected:
    void editorTextDidChange() override;
};
