#pragma once
// KLAudioCountryInfo: one country a meeting can call out to, as the
// invitation and call-out views list it: identifier, name, dialling code as
// a number, flag picture and the number shown to the user. A plain value
// object; whoever builds the list owns its entries.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ns {
class Image;
}

class KLAudioCountryInfo : public ns::Object {
public:
    KLAudioCountryInfo();
    ~KLAudioCountryInfo() override;

    const std::optional<std::string>& countryId() const { return m_countryId; }
    void setCountryId(std::optional<std::string> countryId) { m_countryId = std::move(countryId); }
    int64_t countryCode() const { return m_countryCode; }
    void setCountryCode(int64_t countryCode) { m_countryCode = countryCode; }
    const std::optional<std::string>& countryName() const { return m_countryName; }
    void setCountryName(std::optional<std::string> countryName) { m_countryName = std::move(countryName); }
    // Null when the country has no flag picture.
    const ns::Ref<ns::Image>& countryFlag() const { return m_countryFlag; }
    void setCountryFlag(ns::Ref<ns::Image> countryFlag);
    const std::optional<std::string>& countryNumber() const { return m_countryNumber; }
    void setCountryNumber(std::optional<std::string> countryNumber) { m_countryNumber = std::move(countryNumber); }

private:
    std::optional<std::string> m_countryId;
    int64_t m_countryCode = 0;
    std::optional<std::string> m_countryName;
    ns::Ref<ns::Image> m_countryFlag;
    std::optional<std::string> m_countryNumber;
};
