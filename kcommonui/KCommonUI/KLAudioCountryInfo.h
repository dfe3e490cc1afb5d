#pragma once
// KLAudioCountryInfo: one telephone country of a meeting, as the invitation,
// the call-out views and the join-audio window list it: identifier, name,
// dialling code as a number, flag picture, the number shown to the user,
// the call type (1 toll-free) and, for a call-in country, its call-in
// numbers in order with the toll-free ones marked. A plain value object;
// whoever builds the list owns its entries.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    int32_t callType() const { return m_callType; }
    void setCallType(int32_t callType) { m_callType = callType; }

    // The call-in numbers in the order they were added, and the toll-free
    // ones among them. Empty numbers are not added.
    const std::vector<std::string>& numberArray() const { return m_numberArray; }
    const std::vector<std::string>& tollFreeNumberArray() const { return m_tollFreeNumberArray; }
    void addCountryNumber(const std::string& number, bool isFree);
    bool isTollFreeNumber(const std::string& number) const;

private:
    std::optional<std::string> m_countryId;
    int64_t m_countryCode = 0;
    std::optional<std::string> m_countryName;
    ns::Ref<ns::Image> m_countryFlag;
    std::optional<std::string> m_countryNumber;
    int32_t m_callType = 0;
    std::vector<std::string> m_numberArray;
    std::vector<std::string> m_tollFreeNumberArray;
};
