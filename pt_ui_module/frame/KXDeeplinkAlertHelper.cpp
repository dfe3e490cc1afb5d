/*
 * Builds the deep-link prompts and shows the failure notice. Both prompt methods go through
 * deeplinkPrompt, which formats a localised sentence around a value, sets that value in bold and
 * fills a pop-up alert that it hands back unshown. The failure notice takes no value from the link
 * and is shown at once as a sheet.
 */
#include "frame/KXDeeplinkAlertHelper.h"

#include "KCommonUI/KLBlockAlert.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/String.h"

namespace {

constexpr double kDeeplinkPromptFontSize = 13;
constexpr int kDeeplinkConfirmButtonStyle = 0;

// Returns null instead of a prompt that fails to name its account or channel, so callers must
// check the result. A null titleKey leaves the title unset.
ns::Ref<KLPopupAlertViewController> deeplinkPrompt(const char* formatKey, const std::string& value,
                                                   const char* titleKey, const char* confirmKey)
{
    const std::string text = ns::str::formatv(KXBundleHelper::localizedString(formatKey), value);
    auto content = ns::AttributedString::create(
        text, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kDeeplinkPromptFontSize))}});
    // Literal: the value is looked for exactly as it was inserted.
    const ns::Range found = ns::str::rangeOf(text, value, ns::str::Literal);
    // Happens, for instance, when a translation lacks the placeholder.
    if (found.location == ns::NotFound)
        return nullptr;
    // Replaces the regular font over the found range only: with "ann" in "Join ann now" that is
    // location 5, length 3.
    content->addAttribute(ns::FontAttributeName, ns::Value(ns::Font::boldSystemFont(kDeeplinkPromptFontSize)), found);

    auto alert = ns::make<KLPopupAlertViewController>();
    if (titleKey)
        alert->setTitleString(KXBundleHelper::localizedString(titleKey));
    alert->setContentAttributedString(content);
    alert->setConfirmTitle(KXBundleHelper::localizedString(confirmKey));
    alert->setConfirmButtonStyle(kDeeplinkConfirmButtonStyle);
    return alert;
}

} // namespace

ns::Ref<KLPopupAlertViewController> KXDeeplinkAlertHelper::createSwitchAccountDialogWithEmail(const std::string& email)
{
    return deeplinkPrompt(kSwitchAccountInfoKey, email, kSwitchAccountTitleKey, kSwitchAccountConfirmKey);
}

ns::Ref<KLPopupAlertViewController> KXDeeplinkAlertHelper::createJoinChannelDialogWithName(const std::string& name)
{
    // The join-channel prompt has no title, hence the null key.
    return deeplinkPrompt(kJoinChannelInfoKey, name, nullptr, kJoinChannelConfirmKey);
}

void KXDeeplinkAlertHelper::showDeepLinkOpenFailedAlertForWindow(ns::Window* window)
{
    ns::Ref<KLBlockAlert> alert = KLBlockAlert::alertWithFirstButton(KXBundleHelper::localizedString("OK"), {}, {});
    alert->setMessageText(KXBundleHelper::localizedString(kOpenFailedTitleKey));
    alert->setInformativeText(KXBundleHelper::localizedString(kOpenFailedInfoKey));
    alert->showSheetModalForWindow(window, nullptr);
}
