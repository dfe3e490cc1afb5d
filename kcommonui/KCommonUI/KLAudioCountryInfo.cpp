#include "KCommonUI/KLAudioCountryInfo.h"

#include "ns/Image.h"

KLAudioCountryInfo::KLAudioCountryInfo() = default;

KLAudioCountryInfo::~KLAudioCountryInfo() = default;

void KLAudioCountryInfo::setCountryFlag(ns::Ref<ns::Image> countryFlag)
{
    m_countryFlag = std::move(countryFlag);
}
