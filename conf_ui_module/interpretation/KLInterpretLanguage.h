#pragma once
// KLInterpretLanguage: one interpretation language, a value object: its id
// (kRnxInterpretLanguageNone for none) with the localised name and the flag
// image of the nine named languages; other ids have neither.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ns {
class Image;
}

class KLInterpretLanguage : public ns::Object {
public:
    // A language object for the id.
    static ns::Ref<KLInterpretLanguage> interpretLanguage(uint32_t language);

    KLInterpretLanguage();
    ~KLInterpretLanguage() override;

    // Declared signed as the core's records are; compared as unsigned.
    int32_t language() const { return int32_t(language_); }
    uint32_t languageId() const { return language_; }
    // Stores the id and takes its name and flag (none for other ids).
    void setLanguage(uint32_t language);
    // The localised name; none for an id without a name.
    const std::optional<std::string>& name() const { return name_; }
    ns::Image* icon() const { return icon_.get(); }

private:
    uint32_t language_;
    std::optional<std::string> name_;
    ns::Ref<ns::Image> icon_;
};
