/*
 * Stores message schemas as trees of nodes and keeps the registered ones in a single process-wide
 * list. Callers build a tree, hand over its ownership, and later find it by name; the list is
 * touched only under the service's mutex. A separate generation counter tells callers whether the
 * list has been reset since they last looked.
 */
#include "rnx/ArchiveTree.h"
#include "rnx/MessageTemplate.h"

#include <atomic>

#include <cstring>

namespace Rnx {

void CRnxArchiveVarivant::SetString(const char* value)
{
    m_type = kTypeString;
    // Separates null from "": both leave an empty string, but only "" counts as having a value.
    m_hasValue = value != nullptr;
    m_string = value;
}

void CRnxArchiveVarivant::Clear()
{
    m_type = kTypeEmpty;
    m_hasValue = false;
    m_string.erase();
}

namespace Archive {

bool CRnxArchiveTreeNode::AppendChild(std::unique_ptr<CRnxArchiveTreeNode> child)
{
    if (!child)
        return false;
    m_children.push_back(std::move(child));
    return true;
}

const CRnxArchiveTreeNode* CRnxArchiveTreeNode::GetChild(size_t index) const
{
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

CRnxArchivePackageTree::CRnxArchivePackageTree() : m_root(std::make_unique<CRnxArchiveTreeNode>()) {}

CRnxArchiveServiceImp* CRnxArchiveServiceImp::GetImp()
{
    // Never destroyed, so that late registrations during exit stay safe.
    static CRnxArchiveServiceImp* instance = new CRnxArchiveServiceImp();
    return instance;
}

void CRnxArchiveServiceImp::AddPackageTree(std::unique_ptr<CRnxArchivePackageTree> tree)
{
    if (!tree)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Names are not checked for duplicates, so a tree registered twice is kept and counted twice.
    m_trees.push_back(std::move(tree));
}

size_t CRnxArchiveServiceImp::GetPackageTreeCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_trees.size();
}

size_t CRnxArchiveServiceImp::CountPackageTrees(const char* name) const
{
    if (!name)
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t count = 0;
    for (const auto& tree : m_trees) {
        if (tree->GetName() == name)
            ++count;
    }
    return count;
}

const CRnxArchivePackageTree* CRnxArchiveServiceImp::FindPackageTree(const char* name) const
{
    if (!name)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& tree : m_trees) {
        // The pointer remains usable after the lock is released: growing the vector moves the
        // owning pointers, not the trees.
        if (tree->GetName() == name)
            return tree.get();
    }
    return nullptr;
}

namespace {
// Atomic because it is read without the service's mutex. Registering a tree does not change it.
std::atomic<uint64_t> g_schemaRegistryGeneration{1};
}

uint64_t SchemaRegistryGeneration()
{
    return g_schemaRegistryGeneration.load();
}

void CRnxArchiveServiceImp::ResetForTesting()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Destroys the trees, so pointers obtained from FindPackageTree must not be used after this.
    m_trees.clear();
    ++g_schemaRegistryGeneration;
}

} // namespace Archive
} // namespace Rnx
