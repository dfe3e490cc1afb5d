#pragma once
// KXAppAdapterBase: base of the adapters through which the module's
// user-interface classes reach the core. An adapter keeps no pointer into
// the core: every call asks for the core object anew, so an adapter stays
// valid across sign-in, sign-out and the core coming and going, and answers
// its core-absent value while the core is not bound.
//
// The conventions every adapter method follows: a platform string crosses
// as UTF-8 (an empty string stays empty); a core string comes back through
// fromCoreString, the one conversion of core text for the whole bridge, as
// an empty std::string when empty (the design's nil); records are filled
// field by field, unnamed fields left empty or zero; numbers keep their
// width.

#include "ns/Object.h"

#include "rnx/CStringT.h"

#include <string>

class ICVPTAppAPI;

class KXAppAdapterBase : public ns::Object {
public:
    // The core app interface held by the module's app-sink object; null when
    // either is missing (the sink accessor logs the missing object).
    static ICVPTAppAPI* getptAppAPI();

    // String crossings. The whole length crosses, bytes after a NUL
    // included, so that an id read from the core finds its record again.
    static Rnx::CStringT<char> toCoreString(const std::string& text) { return Rnx::CStringT<char>(text); }
    // Core text as well-formed UTF-8: each malformed byte becomes U+FFFD, so
    // a damaged name still shows (and never turns into no text at all). The
    // whole length counts, bytes after a NUL included.
    static std::string fromCoreString(const Rnx::CStringT<char>& text);
};
