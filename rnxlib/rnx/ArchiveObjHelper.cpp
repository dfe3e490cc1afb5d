/*
 * Converts between named string fields and the bytes of a message. Both directions meet in
 * m_fields: when writing, SerializeString appends to it and Encode lays it out; when reading, the
 * constructor decodes everything into it and SerializeString looks names up. Encode and decode
 * must therefore change together, since each mirrors the other's order and limits. An invalid
 * helper refuses field access and encoding.
 */
#include "rnx/ArchiveObjHelper.h"

#include "rnx/RnxMessage.h"

#include <cstring>
#include <set>
#include <string_view>

namespace Rnx {

namespace {

constexpr uint8_t kRnxMsgMagic[4] = {'R', 'N', 'X', 'M'};
constexpr uint8_t kRnxMsgFormatVersion = 1;
constexpr uint8_t kRnxMsgFieldString = 1;
// Covers magic, version, flags, total length and id, 14 bytes. The name and field count come after
// it and are checked as they are read.
constexpr size_t kRnxMsgHeaderBytes = 4 + 1 + 1 + 4 + 4;
constexpr size_t kRnxMsgMaxNameBytes = 0xFFFF;

// Bounds-checked little-endian reader: every take fails once the bytes run
// out, and a failed reader stays failed.
class RnxMsgReader {
public:
    RnxMsgReader(const uint8_t* data, size_t length) : m_data(data), m_length(length) {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_length; }

    bool take(size_t count, const uint8_t*& out)
    {
        // Compares with what is left instead of adding to m_pos, so a huge count cannot overflow.
        // At position 8 of 10, a count of 4 exceeds the remaining 2 and fails.
        if (!m_ok || count > m_length - m_pos) {
            m_ok = false;
            return false;
        }
        out = m_data + m_pos;
        m_pos += count;
        return true;
    }
    uint32_t u8()
    {
        const uint8_t* p = nullptr;
        // A failed read also gives 0, so a caller that accepts 0 as a value has to consult ok().
        return take(1, p) ? p[0] : 0;
    }
    uint32_t u16()
    {
        const uint8_t* p = nullptr;
        return take(2, p) ? uint32_t(p[0]) | uint32_t(p[1]) << 8 : 0;
    }
    uint32_t u32()
    {
        const uint8_t* p = nullptr;
        if (!take(4, p))
            return 0;
        // Each byte is widened first, because shifting a promoted int left by 24 could reach the
        // sign bit.
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    bool bytes(size_t count, std::string& out)
    {
        const uint8_t* p = nullptr;
        if (!take(count, p))
            return false;
        out.assign(reinterpret_cast<const char*>(p), count);
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_length;
    size_t m_pos = 0;
    bool m_ok = true;
};

void rnxPutU16(std::vector<uint8_t>& out, uint32_t v)
{
    // Keeps only the low 16 bits, so callers must bound the value beforehand; name lengths and the
    // field count are limited when they are stored.
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void rnxPutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void rnxPutBytes(std::vector<uint8_t>& out, std::string_view s)
{
    out.insert(out.end(), s.begin(), s.end());
}

} // namespace

CRnxMessage::CRnxMessage(const void* data, size_t length)
{
    if (data && length)
        m_bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
}

CRnxArchiveObjHelper::CRnxArchiveObjHelper(const CStringT<char>& messageName)
    : m_writing(true), m_valid(!messageName.empty() && messageName.size() <= kRnxMsgMaxNameBytes),
      m_name(messageName)
{
}

CRnxArchiveObjHelper::CRnxArchiveObjHelper(const void* data, size_t length) : m_writing(false)
{
    m_valid = data && decode(static_cast<const uint8_t*>(data), length);
    // decode fills the members as it goes, so a failure halfway would otherwise leave a partial
    // message visible.
    if (!m_valid) {
        m_name.erase();
        m_id = 0;
        m_fields.clear();
    }
}

bool CRnxArchiveObjHelper::decode(const uint8_t* data, size_t length)
{
    // Has to come before the magic comparison, which reads four bytes without asking the reader.
    if (length < kRnxMsgHeaderBytes || length > kMaxMessageBytes)
        return false;
    if (std::memcmp(data, kRnxMsgMagic, sizeof(kRnxMsgMagic)) != 0)
        return false;
    RnxMsgReader in(data + sizeof(kRnxMsgMagic), length - sizeof(kRnxMsgMagic));
    if (in.u8() != kRnxMsgFormatVersion || in.u8() != 0)
        return false;
    // The stored total counts the magic too, so it is compared with the full length and not with
    // what the reader was given.
    if (in.u32() != length)
        return false;
    // Undoes the cast in Encode, so negative ids survive: -1 travels as four FF bytes.
    m_id = int32_t(in.u32());
    std::string name;
    // If the length itself cannot be read it comes back as 0, but the reader stays failed and
    // bytes() then refuses as well.
    if (!in.bytes(in.u16(), name) || name.empty())
        return false;
    m_name = std::move(name);
    const uint32_t count = in.u16();
    if (!in.ok() || count > kMaxFields)
        return false;
    std::set<std::string, std::less<>> seen;
    for (uint32_t i = 0; i < count; ++i) {
        std::string fieldName;
        std::string value;
        if (!in.bytes(in.u16(), fieldName) || fieldName.empty())
            return false;
        if (in.u8() != kRnxMsgFieldString)
            return false;
        if (!in.bytes(in.u32(), value))
            return false;
        // insert copies the name, which leaves fieldName intact for the move below.
        if (!seen.insert(fieldName).second)
            return false;
        m_fields.emplace_back(std::move(fieldName), std::move(value));
    }
    return in.ok() && in.atEnd();
}

int CRnxArchiveObjHelper::FieldArchive::SerializeString(const CStringT<char>& fieldName, CStringT<char>& value)
{
    CRnxArchiveObjHelper& h = m_owner;
    if (!h.m_valid || fieldName.empty() || fieldName.size() > kRnxMsgMaxNameBytes)
        return 0;
    if (h.m_writing) {
        if (h.m_fields.size() >= kMaxFields || value.size() > kMaxMessageBytes)
            return 0;
        // A repeated name is refused here because decode would reject the whole message for it.
        for (const auto& field : h.m_fields) {
            if (field.first == fieldName)
                return 0;
        }
        h.m_fields.emplace_back(fieldName, value);
        return 1;
    }
    // Lookup is by name, so fields may be read in a different order from the one they were written
    // in. A missing field leaves value untouched.
    for (const auto& field : h.m_fields) {
        if (field.first == fieldName) {
            value = field.second;
            return 1;
        }
    }
    return 0;
}

std::vector<uint8_t> CRnxArchiveObjHelper::Encode(int32_t id) const
{
    if (!m_writing || !m_valid)
        return {};
    std::vector<uint8_t> out(kRnxMsgMagic, kRnxMsgMagic + sizeof(kRnxMsgMagic));
    out.push_back(kRnxMsgFormatVersion);
    out.push_back(0);
    rnxPutU32(out, 0);  // total length, filled in below
    rnxPutU32(out, uint32_t(id));
    rnxPutU16(out, uint32_t(m_name.size()));
    rnxPutBytes(out, m_name);
    rnxPutU16(out, uint32_t(m_fields.size()));
    for (const auto& [name, value] : m_fields) {
        rnxPutU16(out, uint32_t(name.size()));
        rnxPutBytes(out, name);
        out.push_back(kRnxMsgFieldString);
        rnxPutU32(out, uint32_t(value.size()));
        rnxPutBytes(out, value);
    }
    // Single values were limited when added, but their sum is known only now; decode applies the
    // same limit.
    if (out.size() > kMaxMessageBytes)
        return {};
    const uint32_t total = uint32_t(out.size());
    // The length sits at offset 6, after four magic bytes, version and flags. A message named "A"
    // without fields takes 14 + 2 + 1 + 2 = 19 bytes, stored as 13 00 00 00.
    for (int i = 0; i < 4; ++i)
        out[6 + size_t(i)] = uint8_t(total >> (8 * i));
    return out;
}

IRnxMessage* CRnxMessageHelper::FlatternToMsg(const CRnxArchiveObjHelper& helper, int32_t id)
{
    std::vector<uint8_t> bytes = helper.Encode(id);
    // A successful encoding has at least its header, so empty can only mean failure.
    if (bytes.empty())
        return nullptr;
    return new CRnxMessage(std::move(bytes));
}

} // namespace Rnx
