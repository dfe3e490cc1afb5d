/*
 * Keeps the typed text in the format of its KLFormatterFilter: a new format, a text set in code
 * and each edit all pass through the filter, and an edit then sends the action.
 */
#include "home/KLShareScreenMeettingIdTextField.h"

#include "KCommonUI/KLFormatterFilter.h"

KLShareScreenMeettingIdTextField::KLShareScreenMeettingIdTextField(ns::Rect frame) : KLTextField(frame)
{
    setFormatter(ns::make<KLFormatterFilter>());
}

KLFormatterFilter* KLShareScreenMeettingIdTextField::formatFilter() const
{
    // Null when another formatter was installed; the methods below then leave the text
    // unformatted.
    return dynamic_cast<KLFormatterFilter*>(formatter());
}

void KLShareScreenMeettingIdTextField::setFormatString(const std::string& format, const std::string& characterSet)
{
    KLFormatterFilter* filter = formatFilter();
    if (!filter)
        return;
    filter->setFormatString(format, characterSet);
    const std::string text = stringValue();
    // Conforming text is not set again.
    if (!filter->isConfirmedToFormat(text))
        setStringValue(filter->formattedStringFromString(text));
}

void KLShareScreenMeettingIdTextField::setString(const std::string& text)
{
    KLFormatterFilter* filter = formatFilter();
    if (!filter || filter->setString(text)) {
        setStringValue(text);
        return;
    }
    setStringValue(filter->formattedStringFromString(text));
}

void KLShareScreenMeettingIdTextField::editorTextDidChange()
{
    auto protect = ns::protect(this);
    if (KLFormatterFilter* filter = formatFilter()) {
        const std::string text = stringValue();
        // The text is corrected before the action goes out, so the handler reads the formatted
        // value.
        if (!filter->isValidString(text))
            setStringValue(filter->formattedStringFromString(text));
    }
    sendAction();
}
