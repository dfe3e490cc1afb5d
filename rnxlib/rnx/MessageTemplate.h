#pragma once
// Message templates: a message class is a template object built from its
// name, id and (for RnxMessageTemplate_1) one string field. The host
// flattens one into a message; a module parses a received message into one.
// Slots, in order: 0, 1 destructor; 2 flatten; 3 parse; 4 write fields;
// 5 read fields. Reading and writing both go through the archive's slot 5,
// which knows its direction.
//
// Schema registration (RegisterSchemaOnce) records the class's package tree
// with the archive service the first time a message of that class is
// handled; the per-class flag is set before the attempt, so a failed
// registration is never repeated.

#include "rnx/CStringT.h"

#include <atomic>
#include <cstdint>

namespace Rnx {

class IRnxArchive;
class IRnxMessage;

namespace Archive {

class RnxMessageTemplate_0 {
public:
    // A null name is taken as empty.
    RnxMessageTemplate_0(const char* name, int32_t id);
    RnxMessageTemplate_0(const RnxMessageTemplate_0&) = delete;
    RnxMessageTemplate_0& operator=(const RnxMessageTemplate_0&) = delete;
    virtual ~RnxMessageTemplate_0();  // slots 0, 1

    // Slot 2: a new message (the caller deletes it) with that id, -1 meaning
    // the template's own; null when the name is empty or writing fails.
    virtual IRnxMessage* Flatten(int32_t id);
    // Slot 3: non-zero when the message is present, decodes, carries this
    // template's name and every field of the template reads.
    virtual int Parse(IRnxMessage* message);
    // Slots 4 and 5: this template has no fields; non-zero for an archive.
    virtual int WriteFields(IRnxArchive* archive);
    virtual int ReadFields(IRnxArchive* archive);

    const CStringT<char>& GetName() const { return m_strName; }
    int32_t GetId() const { return m_nId; }

protected:
    CStringT<char> m_strName;
    int32_t m_nId;
};

template <class T>
class RnxMessageTemplate_1;

template <>
class RnxMessageTemplate_1<CStringT<char>> : public RnxMessageTemplate_0 {
public:
    // Null name or field name are taken as empty; the value starts empty.
    RnxMessageTemplate_1(const char* name, int32_t id, const char* fieldName);
    ~RnxMessageTemplate_1() override;

    // Both move the one field through the archive's slot 5.
    int WriteFields(IRnxArchive* archive) override;
    int ReadFields(IRnxArchive* archive) override;

    const CStringT<char>& GetFieldName() const { return m_strFieldName; }
    const CStringT<char>& GetValue() const { return m_value; }
    void SetValue(const char* value) { m_value = value; }

    // Appends this class's package tree (version 10000, root named after the
    // message, one essential string field) to the archive service. Answers 0
    // when the tree has no root (it is then discarded), else 1.
    int RegisterSchema() const;

protected:
    CStringT<char> m_strFieldName;
    CStringT<char> m_value;
};

// Registers the schema of MessageClass the first time it is called for that
// class in this module; answers true when this call made the attempt.
// The archive service's current registry: it changes only when the service
// is emptied for a test, after which every class registers again.
uint64_t SchemaRegistryGeneration();

template <class MessageClass>
bool RegisterSchemaOnce(const MessageClass& message)
{
    static std::atomic<uint64_t> registeredIn{0};
    const uint64_t generation = SchemaRegistryGeneration();
    if (registeredIn.exchange(generation) == generation)
        return false;
    message.RegisterSchema();
    return true;
}

} // namespace Archive
} // namespace Rnx
