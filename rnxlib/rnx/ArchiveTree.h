#pragma once
// Message schemas of the archive service. A package tree describes one
// message class: a named, versioned tree whose root is named after the
// message and whose children describe its fields. The process-wide archive
// service (CRnxArchiveServiceImp::GetImp) keeps the registered trees and owns
// them; appending takes its mutex, so registration is safe from any thread.

#include "rnx/CStringT.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Rnx {

// The value of a schema node: nothing, or a string that may have no value yet.
class CRnxArchiveVarivant {
public:
    enum Type : int { kTypeEmpty = 0, kTypeString = 1 };

    // A string; null gives a string with no value.
    void SetString(const char* value);
    void Clear();

    Type GetType() const { return m_type; }
    bool HasValue() const { return m_hasValue; }
    const CStringT<char>& GetString() const { return m_string; }

private:
    Type m_type = kTypeEmpty;
    bool m_hasValue = false;
    CStringT<char> m_string;
};

namespace Archive {

class CRnxArchiveTreeNode {
public:
    CRnxArchiveTreeNode() = default;
    CRnxArchiveTreeNode(const CRnxArchiveTreeNode&) = delete;
    CRnxArchiveTreeNode& operator=(const CRnxArchiveTreeNode&) = delete;

    void SetName(const CStringT<char>& name) { m_name = name; }
    void SetAsContainer(int bContainer) { m_container = bContainer != 0; }
    void SetAsEssential(int bEssential) { m_essential = bEssential != 0; }
    void SetCountAttr(int nCount) { m_count = nCount; }
    CRnxArchiveVarivant& GetData() { return m_data; }
    // Takes the child; a null child is refused (false).
    bool AppendChild(std::unique_ptr<CRnxArchiveTreeNode> child);

    const CStringT<char>& GetName() const { return m_name; }
    bool IsContainer() const { return m_container; }
    bool IsEssential() const { return m_essential; }
    int GetCountAttr() const { return m_count; }
    const CRnxArchiveVarivant& GetData() const { return m_data; }
    size_t GetChildCount() const { return m_children.size(); }
    // Null past the end.
    const CRnxArchiveTreeNode* GetChild(size_t index) const;

private:
    CStringT<char> m_name;
    bool m_container = false;
    bool m_essential = false;
    int m_count = 0;
    CRnxArchiveVarivant m_data;
    std::vector<std::unique_ptr<CRnxArchiveTreeNode>> m_children;
};

class CRnxArchivePackageTree {
public:
    CRnxArchivePackageTree();
    CRnxArchivePackageTree(const CRnxArchivePackageTree&) = delete;
    CRnxArchivePackageTree& operator=(const CRnxArchivePackageTree&) = delete;

    void SetName(const CStringT<char>& name) { m_name = name; }
    void SetVersion(int32_t version) { m_version = version; }
    const CStringT<char>& GetName() const { return m_name; }
    int32_t GetVersion() const { return m_version; }
    // The root node, owned by the tree.
    CRnxArchiveTreeNode* GetRoot() { return m_root.get(); }
    const CRnxArchiveTreeNode* GetRoot() const { return m_root.get(); }

private:
    CStringT<char> m_name;
    int32_t m_version = 0;
    std::unique_ptr<CRnxArchiveTreeNode> m_root;
};

class CRnxArchiveServiceImp {
public:
    static CRnxArchiveServiceImp* GetImp();

    // Appends the tree under the mutex and keeps it; null is ignored.
    void AddPackageTree(std::unique_ptr<CRnxArchivePackageTree> tree);

    size_t GetPackageTreeCount() const;
    // How many registered trees carry that name.
    size_t CountPackageTrees(const char* name) const;
    // The first tree of that name, or null. Trees stay valid until
    // ResetForTesting.
    const CRnxArchivePackageTree* FindPackageTree(const char* name) const;

    void ResetForTesting();

private:
    CRnxArchiveServiceImp() = default;

    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<CRnxArchivePackageTree>> m_trees;
};

} // namespace Archive
} // namespace Rnx
