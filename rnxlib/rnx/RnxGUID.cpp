/*
 * Fills 16 bytes from a per-thread random engine, then stamps the version and variant bits that
 * GetStr shows as text.
 */
#include "rnx/RnxGUID.h"

#include <cstdio>
#include <random>

namespace Rnx {

RnxGUID::RnxGUID()
{
    thread_local std::mt19937_64 engine{std::random_device{}()};
    for (size_t i = 0; i < m_bytes.size(); i += 8) {
        const uint64_t bits = engine();
        for (size_t k = 0; k < 8; ++k)
            m_bytes[i + k] = uint8_t(bits >> (8 * k));
    }
    // Only the high nibble changes: 0xAB becomes 0x4B. Below, the top two bits are forced to 10,
    // so 0xFF becomes 0xBF.
    m_bytes[6] = uint8_t((m_bytes[6] & 0x0F) | 0x40);  // version 4
    m_bytes[8] = uint8_t((m_bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
}

CStringT<char> RnxGUID::GetStr() const
{
    // 32 hex digits, 4 hyphens and the terminating null.
    char text[37];
    const auto& b = m_bytes;
    std::snprintf(text, sizeof(text),
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return CStringT<char>(text);
}

} // namespace Rnx
