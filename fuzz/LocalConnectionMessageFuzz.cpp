// Feeds arbitrary bytes to the local connection's message parser, as a
// peer would send them after the length: a message that parses has a
// non-empty name, and framing it again reads back the same name.
#include "ns/LocalConnection.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    std::string name;
    ns::Value body;
    if (!ns::LocalConnection::parseMessage(in, name, body))
        return 0;
    if (name.empty())
        std::abort();
    const std::string framed = ns::LocalConnection::frameMessage(name, body);
    if (framed.empty())
        return 0;
    std::string again;
    ns::Value bodyAgain;
    if (!ns::LocalConnection::parseMessage(std::string_view(framed).substr(4), again, bodyAgain) || again != name)
        std::abort();
    return 0;
}
