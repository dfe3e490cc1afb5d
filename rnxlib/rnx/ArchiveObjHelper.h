#pragma once
// Message encoding. A CRnxArchiveObjHelper made from a message name writes
// fields into a new message; one made from received bytes reads them. Either
// way its archive's slot 5 moves one string field, so one field routine
// serves both directions. CRnxMessageHelper::FlatternToMsg turns a writing
// helper into a message.
//
// The encoding (little-endian): "RNXM", format version (1), flags (0), the
// total length (u32), the message id (i32), the message name (u16 length +
// bytes), the field count (u16), then per field its name (u16 length +
// bytes), a type byte (1 = string) and its value (u32 length + bytes).
// Reading checks every length against the bytes present before touching
// them; anything malformed, truncated, oversized, duplicated or trailing
// makes the whole message invalid, and every read from it then fails.

#include "rnx/CStringT.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Rnx {

class IRnxMessage;

class IRnxArchive {
public:
    virtual int reserved0() { return 0; }  // slot 0
    virtual int reserved1() { return 0; }  // slot 1
    virtual int reserved2() { return 0; }  // slot 2
    virtual int reserved3() { return 0; }  // slot 3
    virtual int reserved4() { return 0; }  // slot 4
    // Slot 5: writes the field, or reads it into value; non-zero on success.
    virtual int SerializeString(const CStringT<char>& fieldName, CStringT<char>& value) = 0;

protected:
    ~IRnxArchive() = default;
};

class CRnxArchiveObjHelper {
public:
    // Limits that keep a hostile message from costing much.
    static constexpr size_t kMaxMessageBytes = 16u << 20;
    static constexpr size_t kMaxFields = 256;

    // Writing: a new message of that name.
    explicit CRnxArchiveObjHelper(const CStringT<char>& messageName);
    // Reading: the bytes are decoded at once and not kept.
    CRnxArchiveObjHelper(const void* data, size_t length);
    CRnxArchiveObjHelper(const CRnxArchiveObjHelper&) = delete;
    CRnxArchiveObjHelper& operator=(const CRnxArchiveObjHelper&) = delete;

    IRnxArchive* GetArchive() { return &m_archive; }

    bool IsWriting() const { return m_writing; }
    // False for a writing helper without a name or a reading helper over bad bytes.
    bool IsValid() const { return m_valid; }
    const CStringT<char>& GetMessageName() const { return m_name; }
    // The id read from the message (0 for a writing helper).
    int32_t GetMessageId() const { return m_id; }
    const std::vector<std::pair<std::string, std::string>>& GetFields() const { return m_fields; }

    // The encoded bytes of a writing helper with that id; empty when invalid.
    std::vector<uint8_t> Encode(int32_t id) const;

private:
    class FieldArchive final : public IRnxArchive {
    public:
        explicit FieldArchive(CRnxArchiveObjHelper& owner) : m_owner(owner) {}
        int SerializeString(const CStringT<char>& fieldName, CStringT<char>& value) override;

    private:
        CRnxArchiveObjHelper& m_owner;
    };

    bool decode(const uint8_t* data, size_t length);

    bool m_writing;
    bool m_valid = false;
    CStringT<char> m_name;
    int32_t m_id = 0;
    std::vector<std::pair<std::string, std::string>> m_fields;
    FieldArchive m_archive{*this};
};

class CRnxMessageHelper {
public:
    // A new message (the caller deletes it) from a valid writing helper,
    // with that id; null otherwise.
    static IRnxMessage* FlatternToMsg(const CRnxArchiveObjHelper& helper, int32_t id);
};

} // namespace Rnx
