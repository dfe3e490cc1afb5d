// Web pages, versions and feature switches.
#include "adapters/KXPTAppHelperAdapter.h"

#include "core/ICVPTAppAPI.h"
#include "core/ICVPTDomainObject.h"
#include "ns/Locale.h"
#include "ns/String.h"

void KXPTAppHelperAdapter::setLanguageID(const std::string& languageId)
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app || languageId.empty())
        return;
    app->SetLanguageID(toCoreString(languageId));
}

void KXPTAppHelperAdapter::initCurrentLocale()
{
    ICVPTAppAPI* app = getptAppHelper();
    ICVPTDomainObject* domain = app ? app->GetDomainObject() : nullptr;
    if (!domain)
        return;
    const std::string country = ns::str::uppercase(ns::Locale::current().countryCode());
    domain->SetChinaLocale(country == "CN" ? 1 : 0);
}

bool KXPTAppHelperAdapter::isLaunchDirectShareByURL(const std::string& url)
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app || url.empty())
        return false;
    return app->IsLaunchDirectShareByURL(toCoreString(url));
}
