#pragma once
// Helpers shared by the common-library tests: the vtable slot of a virtual
// member function, a capture of the platform log sink, and a fixture with a
// fresh data directory and fresh stores.

#include "rnx/AppContext.h"
#include "rnx/Logging.h"

#include "ns/Log.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace rnxtest {

// The slot a virtual member function occupies in its class's table. Under
// the Itanium C++ ABI a pointer to a virtual member holds 1 plus the byte
// offset of its entry in the table.
template <class MemberFunction>
size_t VtableSlot(MemberFunction function)
{
    struct Representation {
        uintptr_t pointer;
        ptrdiff_t adjustment;
    } rep{};
    static_assert(sizeof(function) == sizeof(rep));
    std::memcpy(&rep, &function, sizeof(rep));
    EXPECT_EQ(rep.pointer & 1u, 1u) << "not a virtual function";
    return (rep.pointer - 1) / sizeof(void*);
}

// One operation's slot as declared and as expected.
struct SlotCase {
    const char* name;
    size_t actual;
    size_t expected;
};

inline void expectSlots(std::initializer_list<SlotCase> cases)
{
    for (const SlotCase& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

#define RNX_EXPECTED_SLOT(Interface, Operation, slot) \
    rnxtest::SlotCase { #Interface "::" #Operation, rnxtest::VtableSlot(&Interface::Operation), slot }

// Collects every log line while alive.
class LogCapture {
public:
    LogCapture()
    {
        m_previous = ns::Log::setSink([this](const ns::LogLine& line) { m_lines.push_back(line); });
    }
    ~LogCapture() { ns::Log::setSink(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<ns::LogLine>& lines() const { return m_lines; }
    bool contains(const std::string& text) const
    {
        for (const auto& line : m_lines) {
            if (line.message.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    ns::Log::Sink m_previous;
    std::vector<ns::LogLine> m_lines;
};

// Each test gets its own data directory under the run's one, and stores that
// read it afresh.
class DataDirTest : public testsupport::ProcessStateTest {
protected:
    void SetUp() override
    {
        ProcessStateTest::SetUp();
        const char* parent = std::getenv("CORVANE_DATA_DIR");
        m_saved = parent ? parent : "";
        std::string pattern =
            (std::filesystem::path(parent ? parent : std::filesystem::temp_directory_path().string()) / "t-XXXXXX")
                .string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        ::setenv("CORVANE_DATA_DIR", m_dir.c_str(), 1);
        Rnx::ResetStoresForTesting();
    }
    void TearDown() override
    {
        if (m_saved.empty())
            ::unsetenv("CORVANE_DATA_DIR");
        else
            ::setenv("CORVANE_DATA_DIR", m_saved.c_str(), 1);
        Rnx::ResetStoresForTesting();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        ProcessStateTest::TearDown();
    }
    const std::string& dataDir() const { return m_dir; }

private:
    std::string m_saved;
    std::string m_dir;
};

} // namespace rnxtest
