/*
 * Asks the system for this machine's name and for a name's IPv4 address, each in a blocking call
 * that keeps no state and turns failure into an empty string.
 */
#include "platform/HostNames.h"

#include <netdb.h>
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

std::string HostNames::hostName() {
    char buffer[256] = {};
    // The last byte is held back and stays zero, so a name cut to fit still ends properly.
    if (gethostname(buffer, sizeof buffer - 1) != 0) return std::string();
    return std::string(buffer);
}

std::string HostNames::resolveIPv4(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &result) != 0 || result == nullptr) return std::string();
    std::string text;
    for (addrinfo* entry = result; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET) continue;
        char dotted[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, dotted, sizeof dotted) != nullptr) text = dotted;
        // The first IPv4 entry decides, even if its conversion failed.
        break;
    }
    freeaddrinfo(result);
    return text;
}

} // namespace platform
