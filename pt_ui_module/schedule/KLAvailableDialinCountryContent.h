#pragma once
// KLAvailableDialinCountryContent: the dial-in countries of an account or a
// meeting, as the scheduling pages show them: the selection's hash, the
// toll-free choices, the selected country codes and every country offered
// (KLCountryListItemInfo). A value object; both lists exist from
// construction and start empty.

#include "ns/Object.h"

#include <string>
#include <vector>

// One country offered for dial-in.
class KLCountryListItemInfo : public ns::Object {
public:
    const std::string& countryCode() const { return countryCode_; }
    void setCountryCode(std::string value) { countryCode_ = std::move(value); }
    const std::string& countryName() const { return countryName_; }
    void setCountryName(std::string value) { countryName_ = std::move(value); }
    bool selected() const { return selected_; }
    void setSelected(bool value) { selected_ = value; }
    // The country's row is the highlighted, keyboard-current row of its list.
    bool isEntered() const { return isEntered_; }
    void setIsEntered(bool value) { isEntered_ = value; }

private:
    std::string countryCode_;
    std::string countryName_;
    bool selected_ = false;
    bool isEntered_ = false;
};

class KLAvailableDialinCountryContent : public ns::Object {
public:
    // The selection's hash (ns::Object::hash is the object's own).
    const std::string& hashText() const { return hash_; }
    void setHash(std::string value) { hash_ = std::move(value); }
    bool includeTollfree() const { return includeTollfree_; }
    void setIncludeTollfree(bool value) { includeTollfree_ = value; }
    bool enableShowIncludeTollfree() const { return enableShowIncludeTollfree_; }
    void setEnableShowIncludeTollfree(bool value) { enableShowIncludeTollfree_ = value; }

    // Country codes, in the order chosen.
    std::vector<std::string>& selectedCountries() { return selectedCountries_; }
    const std::vector<std::string>& selectedCountries() const { return selectedCountries_; }
    // Every country offered, in the core's order.
    std::vector<ns::Ref<KLCountryListItemInfo>>& allCountries() { return allCountries_; }
    const std::vector<ns::Ref<KLCountryListItemInfo>>& allCountries() const { return allCountries_; }

    // Back to the empty value: no hash, both flags off, both lists empty.
    void clear()
    {
        hash_.clear();
        includeTollfree_ = false;
        enableShowIncludeTollfree_ = false;
        selectedCountries_.clear();
        selectedCountries_.shrink_to_fit();
        allCountries_.clear();
        allCountries_.shrink_to_fit();
    }

private:
    std::string hash_;
    bool includeTollfree_ = false;
    bool enableShowIncludeTollfree_ = false;
    std::vector<std::string> selectedCountries_;
    std::vector<ns::Ref<KLCountryListItemInfo>> allCountries_;
};
