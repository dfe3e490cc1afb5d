/*
 * Turns a template object into an encoded message and back. The base class drives both directions:
 * Flatten and Parse set up an archive helper, then call the virtual WriteFields or ReadFields,
 * which the one-field template overrides. RegisterSchema separately describes the same message and
 * field names as a package tree for the archive service.
 */
#include "rnx/MessageTemplate.h"

#include "rnx/A2Rnx.h"
#include "rnx/ArchiveObjHelper.h"
#include "rnx/ArchiveTree.h"
#include "rnx/RnxMessage.h"

#include <memory>

namespace Rnx::Archive {

RnxMessageTemplate_0::RnxMessageTemplate_0(const char* name, int32_t id) : m_strName(name), m_nId(id) {}

RnxMessageTemplate_0::~RnxMessageTemplate_0() = default;

IRnxMessage* RnxMessageTemplate_0::Flatten(int32_t id)
{
    if (m_strName.empty())
        return nullptr;
    CRnxArchiveObjHelper helper(m_strName);
    // A virtual call, so a derived template's fields are written here; a zero result abandons the
    // message before it is built.
    if (!WriteFields(helper.GetArchive()))
        return nullptr;
    // With a template id of 7, Flatten(-1) sends 7 and Flatten(9) sends 9; m_nId itself is
    // unchanged.
    return CRnxMessageHelper::FlatternToMsg(helper, id == -1 ? m_nId : id);
}

int RnxMessageTemplate_0::Parse(IRnxMessage* message)
{
    if (!message)
        return 0;
    CRnxArchiveObjHelper helper(message->GetData(), message->GetLength());
    // A message of another class is not this one, even if its fields fit.
    if (!helper.IsValid() || helper.GetMessageName() != m_strName)
        return 0;
    return ReadFields(helper.GetArchive());
}

int RnxMessageTemplate_0::WriteFields(IRnxArchive* archive)
{
    return archive ? 1 : 0;
}

int RnxMessageTemplate_0::ReadFields(IRnxArchive* archive)
{
    return archive ? 1 : 0;
}

RnxMessageTemplate_1<CStringT<char>>::RnxMessageTemplate_1(const char* name, int32_t id, const char* fieldName)
    : RnxMessageTemplate_0(name, id), m_strFieldName(fieldName)
{
}

RnxMessageTemplate_1<CStringT<char>>::~RnxMessageTemplate_1() = default;

int RnxMessageTemplate_1<CStringT<char>>::WriteFields(IRnxArchive* archive)
{
    if (!archive)
        return 0;
    return archive->SerializeString(m_strFieldName, m_value);
}

int RnxMessageTemplate_1<CStringT<char>>::ReadFields(IRnxArchive* archive)
{
    if (!archive)
        return 0;
    // The same call as in WriteFields: here the archive was built from received bytes, so m_value
    // is filled rather than sent.
    return archive->SerializeString(m_strFieldName, m_value);
}

int RnxMessageTemplate_1<CStringT<char>>::RegisterSchema() const
{
    auto tree = std::make_unique<CRnxArchivePackageTree>();
    tree->SetName(A2Rnx<65001, 0>(m_strName.c_str()));
    tree->SetVersion(10000);
    CRnxArchiveTreeNode* root = tree->GetRoot();
    // Returning here lets the unique_ptr destroy the tree before the service has seen it.
    if (!root)
        return 0;
    root->SetName(A2Rnx<65001, 0>(m_strName.c_str()));
    auto field = std::make_unique<CRnxArchiveTreeNode>();
    field->SetName(m_strFieldName);
    field->SetAsContainer(0);
    field->SetAsEssential(1);
    field->SetCountAttr(1);
    field->GetData().SetString(nullptr);
    // Hands over ownership and leaves field null, so every attribute must be set before this step.
    root->AppendChild(std::move(field));
    CRnxArchiveServiceImp::GetImp()->AddPackageTree(std::move(tree));
    return 1;
}

} // namespace Rnx::Archive
