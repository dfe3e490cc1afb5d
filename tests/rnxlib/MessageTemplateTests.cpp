// Host messages through the message templates: flatten, parse, hostile bytes
// and schema registration.
#include "RnxTestSupport.h"

#include "rnx/ArchiveObjHelper.h"
#include "rnx/ArchiveTree.h"
#include "rnx/MessageTemplate.h"
#include "rnx/RnxMessage.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

using StringMessage = Rnx::Archive::RnxMessageTemplate_1<Rnx::CStringT<char>>;
using MessagePtr = std::unique_ptr<Rnx::IRnxMessage>;

// The four host messages, as the modules declare them.
class CCVMBMessage_NotifyClientRegistry : public StringMessage {
public:
    // The base takes the message name, the numeric id and the name of its one string field.
    // hostMessageRows repeats all three for each class, so a change to either place needs the same
    // change in the other.
    CCVMBMessage_NotifyClientRegistry()
        : StringMessage("com.Kelo.app.mainboard.notifyClientRegistry", 20003, "ClientID") {}
};
class CCVMBMessage_NotifyClientUnRegistry : public StringMessage {
public:
    CCVMBMessage_NotifyClientUnRegistry()
        : StringMessage("com.Kelo.app.mainboard.notifyClientUnregistry", 20004, "ClientID") {}
};
class CCVMBMessage_NotifyAfterInit : public StringMessage {
public:
    CCVMBMessage_NotifyAfterInit() : StringMessage("com.Kelo.app.mainboard.notifyAfterInit", 20005, "AppName") {}
};
class CCVMBMessage_NotifyBeforeTerm : public StringMessage {
public:
    CCVMBMessage_NotifyBeforeTerm() : StringMessage("com.Kelo.app.mainboard.notifyBeforeTerm", 20006, "AppName") {}
};

// A factory is stored instead of an object because the round trip needs two of each class: one
// that sends and an empty one that receives.
struct HostMessageRow {
    std::function<std::unique_ptr<StringMessage>()> make;
    const char* name;
    int32_t id;
    const char* field;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<HostMessageRow>& hostMessageRows()
{
    static const std::vector<HostMessageRow> rows = {
        {[] { return std::make_unique<CCVMBMessage_NotifyClientRegistry>(); },
         "com.Kelo.app.mainboard.notifyClientRegistry", 20003, "ClientID"},
        {[] { return std::make_unique<CCVMBMessage_NotifyClientUnRegistry>(); },
         "com.Kelo.app.mainboard.notifyClientUnregistry", 20004, "ClientID"},
        {[] { return std::make_unique<CCVMBMessage_NotifyAfterInit>(); },
         "com.Kelo.app.mainboard.notifyAfterInit", 20005, "AppName"},
        {[] { return std::make_unique<CCVMBMessage_NotifyBeforeTerm>(); },
         "com.Kelo.app.mainboard.notifyBeforeTerm", 20006, "AppName"},
    };
    return rows;
}

// Copies the payload, so that a test can shorten or damage it without touching the message.
std::vector<uint8_t> bytesOf(const Rnx::IRnxMessage& message)
{
    return std::vector<uint8_t>(message.GetData(), message.GetData() + message.GetLength());
}

TEST(MessageTemplate, SlotsAreInTheirTableOrder)
{
    using Rnx::Archive::RnxMessageTemplate_0;
    EXPECT_EQ(rnxtest::VtableSlot(&RnxMessageTemplate_0::Flatten), 2u);
    EXPECT_EQ(rnxtest::VtableSlot(&RnxMessageTemplate_0::Parse), 3u);
    EXPECT_EQ(rnxtest::VtableSlot(&RnxMessageTemplate_0::WriteFields), 4u);
    EXPECT_EQ(rnxtest::VtableSlot(&RnxMessageTemplate_0::ReadFields), 5u);
    // The same slot as in RnxMessageTemplate_0 shows that ReadFields overrides the base's
    // function. A changed signature would add a new slot, and the base's Parse would no longer
    // reach it.
    EXPECT_EQ(rnxtest::VtableSlot(&StringMessage::ReadFields), 5u);
    EXPECT_EQ(rnxtest::VtableSlot(&Rnx::IRnxMessage::GetLength), 2u);
    EXPECT_EQ(rnxtest::VtableSlot(&Rnx::IRnxMessage::GetData), 3u);
    EXPECT_EQ(rnxtest::VtableSlot(&Rnx::IRnxArchive::SerializeString), 5u);
}

TEST(MessageTemplate, EachHostMessageRoundTripsWithItsNameIdAndField)
{
    for (const auto& row : hostMessageRows()) {
        auto sent = row.make();
        EXPECT_EQ(sent->GetName(), row.name);
        EXPECT_EQ(sent->GetId(), row.id);
        EXPECT_EQ(sent->GetFieldName(), row.field);
        EXPECT_EQ(sent->GetValue(), "");
        sent->SetValue("com.Corvane.module.PTUI");

        // An id of -1 stands for the message's own id, as the check on GetMessageId below shows.
        // Flatten hands over a raw pointer that the caller owns, so it goes straight into a
        // unique_ptr.
        MessagePtr message(sent->Flatten(-1));
        ASSERT_NE(message, nullptr) << row.name;
        // The reader decodes name and id from the bytes alone, so a mistake made alike in Flatten
        // and Parse would still show here.
        Rnx::CRnxArchiveObjHelper reader(message->GetData(), message->GetLength());
        ASSERT_TRUE(reader.IsValid());
        EXPECT_EQ(reader.GetMessageName(), row.name);
        EXPECT_EQ(reader.GetMessageId(), row.id);

        auto received = row.make();
        // Parse gives a non-zero number for success and 0 for failure.
        EXPECT_NE(received->Parse(message.get()), 0) << row.name;
        EXPECT_EQ(received->GetValue(), "com.Corvane.module.PTUI");
    }
}

TEST(MessageTemplate, FlattenUsesAnExplicitIdAndKeepsEmptyValues)
{
    CCVMBMessage_NotifyAfterInit sent;
    MessagePtr message(sent.Flatten(77));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(Rnx::CRnxArchiveObjHelper(message->GetData(), message->GetLength()).GetMessageId(), 77);
    CCVMBMessage_NotifyAfterInit received;
    // The old value proves that an empty one is really sent: the field is written with length zero
    // and overwrites "stale". A field left out would make Parse fail instead.
    received.SetValue("stale");
    EXPECT_NE(received.Parse(message.get()), 0);
    EXPECT_EQ(received.GetValue(), "");
}

TEST(MessageTemplate, FlattenFailsWithoutANameOrFieldName)
{
    // A null name or field name is held as empty text, and Flatten then returns null instead of
    // building a message that no receiver could match.
    StringMessage noName(nullptr, 1, "Field");
    EXPECT_EQ(noName.GetName(), "");
    EXPECT_EQ(noName.Flatten(-1), nullptr);
    StringMessage noField("com.example.message", 1, nullptr);
    EXPECT_EQ(noField.GetFieldName(), "");
    EXPECT_EQ(noField.Flatten(-1), nullptr);
    // Without a field there is no field name to check, so a name alone is enough for a message
    // that can be flattened and parsed.
    Rnx::Archive::RnxMessageTemplate_0 bare("com.example.bare", 5);
    MessagePtr message(bare.Flatten(-1));
    ASSERT_NE(message, nullptr);
    EXPECT_NE(bare.Parse(message.get()), 0);
}

TEST(MessageTemplate, ParseFailsForNullOtherClassesAndMissingFields)
{
    CCVMBMessage_NotifyAfterInit afterInit;
    EXPECT_EQ(afterInit.Parse(nullptr), 0);

    CCVMBMessage_NotifyBeforeTerm beforeTerm;
    beforeTerm.SetValue("app");
    MessagePtr other(beforeTerm.Flatten(-1));
    afterInit.SetValue("untouched");
    // The bytes are well formed but carry another message name. Parse refuses them and must leave
    // the value that was set before.
    EXPECT_EQ(afterInit.Parse(other.get()), 0);
    EXPECT_EQ(afterInit.GetValue(), "untouched");

    // Same message name, but written without the field.
    Rnx::Archive::RnxMessageTemplate_0 nameOnly("com.Kelo.app.mainboard.notifyAfterInit", 20005);
    MessagePtr bare(nameOnly.Flatten(-1));
    EXPECT_EQ(afterInit.Parse(bare.get()), 0);
    EXPECT_EQ(afterInit.GetValue(), "untouched");

    Rnx::CRnxMessage empty(nullptr, 0);
    EXPECT_EQ(afterInit.Parse(&empty), 0);
}

TEST(MessageBytes, EveryTruncationOfAValidMessageIsRejected)
{
    CCVMBMessage_NotifyClientRegistry sent;
    sent.SetValue("client");
    MessagePtr message(sent.Flatten(-1));
    const std::vector<uint8_t> bytes = bytesOf(*message);
    // By the layout given in the next test this message has 82 bytes: 16 up to the name, 43 of
    // name, 2 for the field count, and 21 for the field (2 + 8 + 1 + 4 + 6). The loop tries
    // lengths 0 to 81 and leaves out the full one, which is valid.
    for (size_t length = 0; length < bytes.size(); ++length) {
        // An exact-size copy, so that any over-read shows under the sanitiser.
        Rnx::CRnxMessage cut(bytes.data(), length);
        CCVMBMessage_NotifyClientRegistry received;
        EXPECT_EQ(received.Parse(&cut), 0) << "length " << length;
    }
}

// The function edits the bytes in place and may also make them longer. A row that does so has to
// correct the length in the header itself.
struct HostileBytesCase {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
};

// Writes the lowest byte first, so 27 becomes 1B 00 00 00. The four bytes from the given offset
// must already exist, since nothing is added.
void putLittleEndian32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

TEST(MessageBytes, MalformedHeadersAndFieldsAreRejected)
{
    // Layout of the message below: magic 0-3, version 4, flags 5, length 6-9,
    // id 10-13, name length 14-15, name "m" 16, field count 17-18, field name
    // length 19-20, "F" 21, type 22, value length 23-26, "v" 27.
    StringMessage one("m", 1, "F");
    one.SetValue("v");
    MessagePtr message(one.Flatten(-1));
    const std::vector<uint8_t> valid = bytesOf(*message);
    // The damage below uses fixed offsets, so the test stops if the layout has changed. Otherwise
    // the rows would alter the wrong bytes and could pass for the wrong reason.
    ASSERT_EQ(valid.size(), 28u);

    // Each row breaks one rule. Lengths are little-endian, so 0xFF in byte 14 makes the name 255
    // long, and a value length of 2 asks for one byte more than is there. Adding 0x7FFFFFFF to an
    // offset would overflow a signed 32-bit number, so that row also tests how the bounds are
    // computed.
    const HostileBytesCase cases[] = {
        {"bad magic", [](auto& b) { b[0] = 'X'; }},
        {"newer format", [](auto& b) { b[4] = 2; }},
        {"flags set", [](auto& b) { b[5] = 1; }},
        {"length too small", [](auto& b) { putLittleEndian32(b, 6, 27); }},
        {"length too large", [](auto& b) { putLittleEndian32(b, 6, 0xFFFFFFFF); }},
        {"name past the end", [](auto& b) { b[14] = 0xFF; }},
        {"empty name", [](auto& b) { b[14] = 0; }},
        {"more fields than present", [](auto& b) { b[17] = 2; }},
        {"field count over the limit", [](auto& b) { b[17] = 0xFF; b[18] = 0xFF; }},
        {"field name past the end", [](auto& b) { b[19] = 0xFF; }},
        {"unknown field type", [](auto& b) { b[22] = 9; }},
        {"value past the end", [](auto& b) { putLittleEndian32(b, 23, 2); }},
        {"huge value length", [](auto& b) { putLittleEndian32(b, 23, 0x7FFFFFFF); }},
        {"trailing byte",
         [](auto& b) {
             b.push_back(0);
             // The header length is raised to 29 to match, so that the message is refused for the
             // unused last byte and not for a wrong length.
             putLittleEndian32(b, 6, uint32_t(b.size()));
         }},
        {"duplicate field",
         [](auto& b) {
             b[17] = 2;
             // Bytes 19 to 27 are the whole field. They are copied out first, because a vector
             // cannot insert a range of its own elements. With the count at 2 and the length at
             // 37, the repeated name is all that is wrong.
             const std::vector<uint8_t> field(b.begin() + 19, b.begin() + 28);
             b.insert(b.end(), field.begin(), field.end());
             putLittleEndian32(b, 6, uint32_t(b.size()));
         }},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = valid;
        c.damage(bytes);
        Rnx::CRnxMessage hostile(bytes.data(), bytes.size());
        StringMessage received("m", 1, "F");
        EXPECT_EQ(received.Parse(&hostile), 0) << c.what;
        // A failed Parse must not leave a half-read result. In the rows with a second or trailing
        // part, the first field is itself valid, yet its "v" must not show up here.
        EXPECT_EQ(received.GetValue(), "") << c.what;
    }
    // The undamaged bytes take the same path and succeed, which shows that the refusals above come
    // from the damage.
    Rnx::CRnxMessage intact(valid.data(), valid.size());
    StringMessage received("m", 1, "F");
    EXPECT_NE(received.Parse(&intact), 0);
    EXPECT_EQ(received.GetValue(), "v");
}

// Classes of their own, so no other test has registered them before.
class SchemaProbeMessageA : public StringMessage {
public:
    SchemaProbeMessageA() : StringMessage("com.example.schemaProbeA", 1, "ClientID") {}
};
class SchemaProbeMessageB : public StringMessage {
public:
    SchemaProbeMessageB() : StringMessage("com.example.schemaProbeB", 2, "AppName") {}
};

TEST(MessageSchema, IsRegisteredOncePerClassWithItsTree)
{
    auto* service = Rnx::Archive::CRnxArchiveServiceImp::GetImp();
    // Other tests in this process may already have added trees, so the counts are checked as
    // differences from this number.
    const size_t before = service->GetPackageTreeCount();

    EXPECT_TRUE(Rnx::Archive::RegisterSchemaOnce(SchemaProbeMessageA()));
    // Each call gets a new object, so the answer depends on the class and not on the instance.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Rnx::Archive::RegisterSchemaOnce(SchemaProbeMessageA()));
    EXPECT_TRUE(Rnx::Archive::RegisterSchemaOnce(SchemaProbeMessageB()));
    EXPECT_EQ(service->GetPackageTreeCount(), before + 2);
    EXPECT_EQ(service->CountPackageTrees("com.example.schemaProbeA"), 1u);

    const auto* tree = service->FindPackageTree("com.example.schemaProbeA");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetVersion(), 10000);
    const auto* root = tree->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "com.example.schemaProbeA");
    ASSERT_EQ(root->GetChildCount(), 1u);
    const auto* field = root->GetChild(0);
    EXPECT_EQ(field->GetName(), "ClientID");
    EXPECT_FALSE(field->IsContainer());
    EXPECT_TRUE(field->IsEssential());
    EXPECT_EQ(field->GetCountAttr(), 1);
    EXPECT_EQ(field->GetData().GetType(), Rnx::CRnxArchiveVarivant::kTypeString);
    // The schema gives the field's type but no value, even though it is made from a message
    // object.
    EXPECT_FALSE(field->GetData().HasValue());
    // The only child has index 0. An index past the end gives null.
    EXPECT_EQ(root->GetChild(1), nullptr);

    // An emptied service (a test's reset) gets every class's tree again.
    service->ResetForTesting();
    // Registration succeeds again after the reset, so "once" refers to the service's present
    // contents. A plain flag per class would wrongly answer false here.
    EXPECT_TRUE(Rnx::Archive::RegisterSchemaOnce(SchemaProbeMessageA()));
    EXPECT_FALSE(Rnx::Archive::RegisterSchemaOnce(SchemaProbeMessageA()));
    EXPECT_EQ(service->CountPackageTrees("com.example.schemaProbeA"), 1u);
}

TEST(MessageSchema, ServiceOwnsAppendedTreesAndIgnoresNull)
{
    auto* service = Rnx::Archive::CRnxArchiveServiceImp::GetImp();
    const size_t before = service->GetPackageTreeCount();
    // This call must not change the count. The later check for exactly one more tree would
    // otherwise fail.
    service->AddPackageTree(nullptr);
    auto tree = std::make_unique<Rnx::Archive::CRnxArchivePackageTree>();
    tree->SetName("com.example.owned");
    EXPECT_FALSE(tree->GetRoot()->AppendChild(nullptr));
    // The service takes ownership here and the local pointer becomes null, so the tree must not be
    // used through it afterwards.
    service->AddPackageTree(std::move(tree));
    EXPECT_EQ(service->GetPackageTreeCount(), before + 1);
    EXPECT_EQ(service->CountPackageTrees(nullptr), 0u);
    EXPECT_EQ(service->FindPackageTree("com.example.missing"), nullptr);
}

} // namespace
