#pragma once
// Rnx::RnxGUID: a new random (version 4) GUID, made at construction.

#include "rnx/CStringT.h"

#include <array>
#include <cstdint>

namespace Rnx {

class RnxGUID {
public:
    RnxGUID();
    // "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX" in upper-case hex.
    CStringT<char> GetStr() const;

private:
    std::array<uint8_t, 16> m_bytes{};
};

} // namespace Rnx
