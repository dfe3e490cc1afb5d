#pragma once
// The two settings stores of the common library, both sectioned key/value
// stores persisted in the data directory (see CSectionedStore):
//
//   - the application context (GetAppContext), with a global area besides
//     its sections;
//   - the application property store (GetKeloAppPropData).
//
// Callers reach them by slot number, so the interfaces declare their
// operations in exactly that order, with reservedN for the slots whose
// meaning is not ours. Reads answer non-zero on success and leave the
// out-value untouched otherwise; writes answer non-zero once the value is on
// disk. Booleans are plain 32-bit integers: the store keeps whatever value is
// written, and callers decide what counts as set.
//
// Either getter may answer null (the host or a test can make a store absent);
// callers must survive that.

#include "rnx/CStringT.h"

#include <cstdint>

namespace Rnx {

class IAppContext {
public:
    virtual int reserved0() { return 0; }  // slot 0
    virtual int reserved1() { return 0; }  // slot 1
    virtual int reserved2() { return 0; }  // slot 2
    // Slot 3.
    virtual int GetString(const CStringT<char>& key, CStringT<char>& value, const CStringT<char>& section) = 0;
    // Slot 4.
    virtual int SetString(const CStringT<char>& key, const CStringT<char>& value, const CStringT<char>& section) = 0;
    // Slots 5, 6.
    virtual int GetInt(const CStringT<char>& key, int32_t& value, const CStringT<char>& section) = 0;
    virtual int GetBool(const CStringT<char>& key, int32_t& value, const CStringT<char>& section) = 0;
    virtual int reserved7() { return 0; }  // slot 7
    // Slots 8, 9.
    virtual int SetInt(const CStringT<char>& key, int32_t value, const CStringT<char>& section) = 0;
    virtual int SetBool(const CStringT<char>& key, int32_t value, const CStringT<char>& section) = 0;
    virtual int reserved10() { return 0; }  // slot 10
    virtual int reserved11() { return 0; }  // slot 11
    virtual int reserved12() { return 0; }  // slot 12
    // Slot 13: a string of the global area.
    virtual int GetGlobalString(const CStringT<char>& key, CStringT<char>& value) = 0;
    virtual int reserved14() { return 0; }  // slot 14
    virtual int reserved15() { return 0; }  // slot 15
    // Slot 16: 1 when the key exists in the section, whatever its type.
    virtual int HasKey(const CStringT<char>& key, const CStringT<char>& section) = 0;

protected:
    ~IAppContext() = default;
};

class IKeloAppPropData {
public:
    virtual int reserved0() { return 0; }  // slot 0
    virtual int reserved1() { return 0; }  // slot 1
    virtual int reserved2() { return 0; }  // slot 2
    virtual int reserved3() { return 0; }  // slot 3
    // Slots 4, 5. The last argument is accepted as callers pass it (0).
    virtual int GetInt(const CStringT<char>& key, int32_t& value, const CStringT<char>& section, int nFlags) = 0;
    virtual int GetBool(const CStringT<char>& key, int32_t& value, const CStringT<char>& section, int nFlags) = 0;
    virtual int reserved6() { return 0; }  // slot 6
    virtual int reserved7() { return 0; }  // slot 7
    // Slots 8, 9.
    virtual int SetInt(const CStringT<char>& key, int32_t value, const CStringT<char>& section, int nFlags) = 0;
    virtual int SetBool(const CStringT<char>& key, int32_t value, const CStringT<char>& section, int nFlags) = 0;
    virtual int reserved10() { return 0; }  // slot 10
    virtual int reserved11() { return 0; }  // slot 11
    // Slot 12.
    virtual int GetString(const CStringT<char>& key, CStringT<char>& value, const CStringT<char>& section,
                          int nFlags) = 0;

protected:
    ~IKeloAppPropData() = default;
};

// The stores, or null when absent.
IAppContext* GetAppContext();
IKeloAppPropData* GetKeloAppPropData();

// For the host and tests: make a store present or absent (both present by
// default), and forget the memory copies so the next use reads the files
// of the data directory then in force (both become present again).
void SetAppContextAvailable(bool available);
void SetKeloAppPropDataAvailable(bool available);
void ResetStoresForTesting();

class CSectionedStore;

// The application context behind GetAppContext, reachable even while it is
// made absent, with the writes that only the host and tests make.
class CAppContextImp final : public IAppContext {
public:
    static CAppContextImp* GetImp();

    int GetString(const CStringT<char>& key, CStringT<char>& value, const CStringT<char>& section) override;
    int GetInt(const CStringT<char>& key, int32_t& value, const CStringT<char>& section) override;
    int GetBool(const CStringT<char>& key, int32_t& value, const CStringT<char>& section) override;
    int SetInt(const CStringT<char>& key, int32_t value, const CStringT<char>& section) override;
    int SetBool(const CStringT<char>& key, int32_t value, const CStringT<char>& section) override;
    int GetGlobalString(const CStringT<char>& key, CStringT<char>& value) override;
    int HasKey(const CStringT<char>& key, const CStringT<char>& section) override;

    int SetString(const CStringT<char>& key, const CStringT<char>& value, const CStringT<char>& section) override;
    int SetGlobalString(const CStringT<char>& key, const CStringT<char>& value);
    int RemoveKey(const CStringT<char>& key, const CStringT<char>& section);
    CSectionedStore& Store();

private:
    CAppContextImp();
    ~CAppContextImp() = default;
};

// The property store behind GetKeloAppPropData.
class CKeloAppPropDataImp final : public IKeloAppPropData {
public:
    static CKeloAppPropDataImp* GetImp();

    int GetInt(const CStringT<char>& key, int32_t& value, const CStringT<char>& section, int nFlags) override;
    int GetBool(const CStringT<char>& key, int32_t& value, const CStringT<char>& section, int nFlags) override;
    int SetInt(const CStringT<char>& key, int32_t value, const CStringT<char>& section, int nFlags) override;
    int SetBool(const CStringT<char>& key, int32_t value, const CStringT<char>& section, int nFlags) override;
    int GetString(const CStringT<char>& key, CStringT<char>& value, const CStringT<char>& section,
                  int nFlags) override;

    int SetString(const CStringT<char>& key, const CStringT<char>& value, const CStringT<char>& section);
    int RemoveKey(const CStringT<char>& key, const CStringT<char>& section);
    CSectionedStore& Store();

private:
    CKeloAppPropDataImp();
    ~CKeloAppPropDataImp() = default;
};

} // namespace Rnx
