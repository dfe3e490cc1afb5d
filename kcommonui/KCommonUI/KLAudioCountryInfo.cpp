/*
 * Stores a country's flag and call-in numbers; toll-free numbers go into both lists, so the second
 * is a subset of the first.
 */
#include "KCommonUI/KLAudioCountryInfo.h"

#include "ns/Image.h"

#include <algorithm>

KLAudioCountryInfo::KLAudioCountryInfo() = default;

KLAudioCountryInfo::~KLAudioCountryInfo() = default;

void KLAudioCountryInfo::setCountryFlag(ns::Ref<ns::Image> countryFlag)
{
    m_countryFlag = std::move(countryFlag);
}

void KLAudioCountryInfo::addCountryNumber(const std::string& number, bool isFree)
{
    if (number.empty())
        return;
    m_numberArray.push_back(number);
    if (isFree)
        m_tollFreeNumberArray.push_back(number);
}

bool KLAudioCountryInfo::isTollFreeNumber(const std::string& number) const
{
    // Compares whole strings, so the number must be spelled exactly as it was added.
    return std::find(m_tollFreeNumberArray.begin(), m_tollFreeNumberArray.end(), number) != m_tollFreeNumberArray.end();
}
