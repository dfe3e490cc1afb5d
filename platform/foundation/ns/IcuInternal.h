#pragma once
// ICU glue shared by the locale and date sources of the platform library.
// Internal: include it from .cpp files only, never from a public header, so
// ICU stays a private dependency.

#include "ns/Locale.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <string_view>

namespace ns {

// What an ns::TimeZone holds: an immutable ICU zone shared by its copies.
// ICU zones are safe to read from several threads.
struct TimeZoneImpl {
    std::unique_ptr<const icu::TimeZone> zone;
    std::string name;
};

namespace icu_detail {

inline icu::UnicodeString toUnicode(std::string_view utf8)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
}

inline std::string toUtf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

inline icu::Locale toIcu(const ns::Locale& locale)
{
    return icu::Locale(locale.identifier().c_str());
}

// Seconds since the Unix epoch <-> ICU's milliseconds.
inline double toUDate(double seconds) { return seconds * 1000.0; }
inline double fromUDate(double udate) { return udate / 1000.0; }

} // namespace icu_detail
} // namespace ns
