#pragma once
// KLUserProfileInfo: one person's profile as the core answers a profile
// request: JID, name, phone with its country code, e-mail, the personal
// meeting number as text and the personal link. A plain value object made
// with ns::make and filled by whoever reads the core's answer; empty fields
// mean the core gave nothing for them.

#include "ns/Object.h"

#include <string>

class KLUserProfileInfo : public ns::Object {
public:
    ~KLUserProfileInfo() override { cleanUp(); }

    // Whether other is a profile with the same JID, name, phone, country
    // code, e-mail and personal link; the personal meeting number does not
    // count.
    bool isCompareTo(const ns::Object* other) const
    {
        const auto* profile = dynamic_cast<const KLUserProfileInfo*>(other);
        return profile && peerJid == profile->peerJid && name == profile->name && phone == profile->phone &&
               countryCode == profile->countryCode && email == profile->email && purl == profile->purl;
    }
    void cleanUp()
    {
        peerJid.clear();
        name.clear();
        countryCode.clear();
        phone.clear();
        email.clear();
        pmn.clear();
        purl.clear();
    }

    void setPeerJid(std::string value) { peerJid = std::move(value); }
    void setName(std::string value) { name = std::move(value); }
    void setCountryCode(std::string value) { countryCode = std::move(value); }
    void setPhone(std::string value) { phone = std::move(value); }
    void setEmail(std::string value) { email = std::move(value); }
    // The personal meeting number as decimal text.
    void setPmn(std::string value) { pmn = std::move(value); }
    // The personal link.
    void setPurl(std::string value) { purl = std::move(value); }

    std::string peerJid;
    std::string name;
    std::string countryCode;
    std::string phone;
    std::string email;
    std::string pmn;
    std::string purl;
};
