/*
 * Implements both settings interfaces as thin layers over two process-wide sectioned stores, one
 * per file. A call on either implementation object passes its section name on to the matching
 * store, or null for the global area, and turns the store's yes or no into 1 or 0. Reads share two
 * helpers that touch the caller's variable only on success. Two flags decide whether the public
 * getters hand out an object or null; they leave the objects, the stores and their contents alone.
 */
#include "rnx/AppContext.h"

#include "rnx/SectionedStore.h"

#include <atomic>

namespace Rnx {

namespace {

// File names of the two stores in the data directory.
constexpr const char* kAppContextFile = "AppContext.json";
constexpr const char* kKeloAppPropDataFile = "KeloAppPropData.json";

// Read by the getters on each call and atomic, so one thread may switch a store off while another
// asks for it. A pointer handed out before the switch keeps working.
std::atomic<bool> g_rnxAppContextAvailable{true};
std::atomic<bool> g_rnxPropDataAvailable{true};

// Created on first use and never deleted, so code running during program exit can still reach it.
CSectionedStore& rnxAppContextStore()
{
    static CSectionedStore* store = new CSectionedStore(kAppContextFile);
    return *store;
}

CSectionedStore& rnxPropDataStore()
{
    static CSectionedStore* store = new CSectionedStore(kKeloAppPropDataFile);
    return *store;
}

// Reads into a local string first, so a failed lookup leaves the caller's value as it was. A null
// section selects the global area.
int rnxReadString(CSectionedStore& store, const char* section, const CStringT<char>& key, CStringT<char>& value)
{
    std::string text;
    if (!store.GetString(section, key, text))
        return 0;
    value = std::move(text);
    return 1;
}

// Works like rnxReadString, for integers. A caller can preset a default: with value at 5 and the
// read failing, the result is 0 and value is still 5.
int rnxReadInt(CSectionedStore& store, const char* section, const CStringT<char>& key, int32_t& value)
{
    int32_t read = 0;
    if (!store.GetInt(section, key, read))
        return 0;
    value = read;
    return 1;
}

} // namespace

IAppContext* GetAppContext()
{
    return g_rnxAppContextAvailable.load() ? CAppContextImp::GetImp() : nullptr;
}

IKeloAppPropData* GetKeloAppPropData()
{
    return g_rnxPropDataAvailable.load() ? CKeloAppPropDataImp::GetImp() : nullptr;
}

void SetAppContextAvailable(bool available)
{
    g_rnxAppContextAvailable.store(available);
}

void SetKeloAppPropDataAvailable(bool available)
{
    g_rnxPropDataAvailable.store(available);
}

// Reloading goes through the accessors, so a store not yet used is created here. Implementation
// objects hold no settings of their own, and pointers to them stay valid across the reset.
void ResetStoresForTesting()
{
    g_rnxAppContextAvailable.store(true);
    g_rnxPropDataAvailable.store(true);
    rnxAppContextStore().Reload();
    rnxPropDataStore().Reload();
}

// The application context.

CAppContextImp::CAppContextImp() = default;

// Ignores the availability flag, which is what lets the host prepare settings while GetAppContext
// answers null.
CAppContextImp* CAppContextImp::GetImp()
{
    static CAppContextImp* instance = new CAppContextImp();
    return instance;
}

CSectionedStore& CAppContextImp::Store()
{
    return rnxAppContextStore();
}

int CAppContextImp::GetString(const CStringT<char>& key, CStringT<char>& value, const CStringT<char>& section)
{
    return rnxReadString(Store(), section.c_str(), key, value);
}

int CAppContextImp::GetInt(const CStringT<char>& key, int32_t& value, const CStringT<char>& section)
{
    return rnxReadInt(Store(), section.c_str(), key, value);
}

// Takes the same path as GetInt, without reducing the number to 0 or 1: a stored 2 comes back as
// 2. Test for non-zero, not for equality with 1.
int CAppContextImp::GetBool(const CStringT<char>& key, int32_t& value, const CStringT<char>& section)
{
    return rnxReadInt(Store(), section.c_str(), key, value);
}

int CAppContextImp::SetInt(const CStringT<char>& key, int32_t value, const CStringT<char>& section)
{
    return Store().SetInt(section.c_str(), key, value) ? 1 : 0;
}

// Stores an integer under the key, so SetInt and SetBool on the same key and section overwrite
// each other.
int CAppContextImp::SetBool(const CStringT<char>& key, int32_t value, const CStringT<char>& section)
{
    return Store().SetInt(section.c_str(), key, value) ? 1 : 0;
}

// Passes null in place of a section name, which the methods taking a section never do through
// c_str().
int CAppContextImp::GetGlobalString(const CStringT<char>& key, CStringT<char>& value)
{
    return rnxReadString(Store(), nullptr, key, value);
}

int CAppContextImp::HasKey(const CStringT<char>& key, const CStringT<char>& section)
{
    return Store().Has(section.c_str(), key) ? 1 : 0;
}

int CAppContextImp::SetString(const CStringT<char>& key, const CStringT<char>& value, const CStringT<char>& section)
{
    return Store().SetString(section.c_str(), key, value) ? 1 : 0;
}

int CAppContextImp::SetGlobalString(const CStringT<char>& key, const CStringT<char>& value)
{
    return Store().SetString(nullptr, key, value) ? 1 : 0;
}

// Works on sections only; this class offers no removal for the global area.
int CAppContextImp::RemoveKey(const CStringT<char>& key, const CStringT<char>& section)
{
    return Store().Remove(section.c_str(), key) ? 1 : 0;
}

// The property store.

CKeloAppPropDataImp::CKeloAppPropDataImp() = default;

// One object for the whole process, never deleted, and returned whatever the availability flag
// says.
CKeloAppPropDataImp* CKeloAppPropDataImp::GetImp()
{
    static CKeloAppPropDataImp* instance = new CKeloAppPropDataImp();
    return instance;
}

CSectionedStore& CKeloAppPropDataImp::Store()
{
    return rnxPropDataStore();
}

// The last parameter is unnamed because it is ignored here and in the other methods that take it;
// any number gives the same result.
int CKeloAppPropDataImp::GetInt(const CStringT<char>& key, int32_t& value, const CStringT<char>& section, int)
{
    return rnxReadInt(Store(), section.c_str(), key, value);
}

int CKeloAppPropDataImp::GetBool(const CStringT<char>& key, int32_t& value, const CStringT<char>& section, int)
{
    return rnxReadInt(Store(), section.c_str(), key, value);
}

int CKeloAppPropDataImp::SetInt(const CStringT<char>& key, int32_t value, const CStringT<char>& section, int)
{
    return Store().SetInt(section.c_str(), key, value) ? 1 : 0;
}

int CKeloAppPropDataImp::SetBool(const CStringT<char>& key, int32_t value, const CStringT<char>& section, int)
{
    return Store().SetInt(section.c_str(), key, value) ? 1 : 0;
}

int CKeloAppPropDataImp::GetString(const CStringT<char>& key, CStringT<char>& value, const CStringT<char>& section,
                                   int)
{
    return rnxReadString(Store(), section.c_str(), key, value);
}

// Not part of the interface, so it is reachable only through GetImp and not through the pointer
// from GetKeloAppPropData.
int CKeloAppPropDataImp::SetString(const CStringT<char>& key, const CStringT<char>& value,
                                   const CStringT<char>& section)
{
    return Store().SetString(section.c_str(), key, value) ? 1 : 0;
}

int CKeloAppPropDataImp::RemoveKey(const CStringT<char>& key, const CStringT<char>& section)
{
    return Store().Remove(section.c_str(), key) ? 1 : 0;
}

} // namespace Rnx
