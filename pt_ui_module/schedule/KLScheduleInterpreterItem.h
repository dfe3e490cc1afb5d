#pragma once
// KLScheduleInterpreterItem: one language interpreter of a scheduled
// meeting (e-mail and the two languages interpreted between); a value
// object made with ns::make.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class KLScheduleInterpreterItem : public ns::Object {
public:
    void initWithEmail(std::string email, int32_t firstLanguage, int32_t secondLanguage)
    {
        email_ = std::move(email);
        firstLanguage_ = firstLanguage;
        secondLanguage_ = secondLanguage;
    }

    const std::string& email() const { return email_; }
    int32_t firstLanguage() const { return firstLanguage_; }
    int32_t secondLanguage() const { return secondLanguage_; }

private:
    std::string email_;
    int32_t firstLanguage_ = 0;
    int32_t secondLanguage_ = 0;
};
