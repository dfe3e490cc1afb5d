#pragma once
// KLScheduleInterpreterItem: one language interpreter of a scheduled
// meeting (e-mail and the two languages interpreted between, −1 for none);
// a value object made with ns::make. A new item has e-mail "", first
// language 0 (English) and no second language.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class KLScheduleInterpreterItem : public ns::Object {
public:
    static constexpr int32_t kNoLanguage = -1;

    void initWithEmail(std::string email, int32_t firstLanguage, int32_t secondLanguage)
    {
        email_ = std::move(email);
        firstLanguage_ = firstLanguage;
        secondLanguage_ = secondLanguage;
    }
    // A new item with the same three values.
    ns::Ref<KLScheduleInterpreterItem> copy() const
    {
        auto item = ns::make<KLScheduleInterpreterItem>();
        item->initWithEmail(email_, firstLanguage_, secondLanguage_);
        return item;
    }

    const std::string& email() const { return email_; }
    void setEmail(std::string email) { email_ = std::move(email); }
    int32_t firstLanguage() const { return firstLanguage_; }
    void setFirstLanguage(int32_t language) { firstLanguage_ = language; }
    int32_t secondLanguage() const { return secondLanguage_; }
    void setSecondLanguage(int32_t language) { secondLanguage_ = language; }

private:
    std::string email_;
    int32_t firstLanguage_ = 0;
    int32_t secondLanguage_ = kNoLanguage;
};
