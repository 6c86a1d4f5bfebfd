#pragma once
#include <string>

namespace platform {

// This machine's host name and IPv4 name lookup.
class HostNames {
public:
    HostNames() = delete;
    /// This machine's host name ("" when it cannot be read).
    static std::string hostName();
    /// The first IPv4 address of the name as dotted text, or "" when it does not resolve.
    static std::string resolveIPv4(const std::string& name);
};

} // namespace platform
