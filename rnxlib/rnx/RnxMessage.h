#pragma once
// A message as the host sends it to a module: a block of encoded bytes. The
// module reads its length (slot 2) and data (slot 3); whoever made the
// message deletes it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Rnx {

class IRnxMessage {
public:
    virtual ~IRnxMessage() = default;           // slots 0, 1
    virtual uint32_t GetLength() const = 0;      // slot 2
    virtual const uint8_t* GetData() const = 0;  // slot 3
};

// A message owning a copy of its bytes.
class CRnxMessage final : public IRnxMessage {
public:
    CRnxMessage(const void* data, size_t length);
    explicit CRnxMessage(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    uint32_t GetLength() const override { return uint32_t(m_bytes.size()); }
    // Null for an empty message.
    const uint8_t* GetData() const override { return m_bytes.empty() ? nullptr : m_bytes.data(); }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace Rnx
