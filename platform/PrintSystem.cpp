/*
 * Lists print queues and submits files as jobs through the CUPS library, which is looked up at run
 * time. queues and printFile each open a connection with connect, fetch the server's destinations,
 * use them, then free the list and disconnect; nothing is kept between calls but the server's
 * address and the last error text. printDocument puts its bytes in a temporary file, passes that
 * to printFile and removes it afterwards.
 */
#include "platform/PrintSystem.h"

#include "platform/CupsLibrary.h"
#include "platform/TemporaryFile.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kDefaultPort = 631;
constexpr int kConnectMs = 30000;
constexpr char kNoCups[] = "the print system cannot be loaded";

// A connection to the server at the address (a local socket's path, or "host[:port]"); null for the
// user's set-up, or when the server cannot be reached (then reached says so).
http_t* connect(const CupsLibrary* cups, const std::string& server, bool& reached) {
    // CUPS_HTTP_DEFAULT is itself a null pointer, so the result alone cannot tell the default
    // connection from a failed one; this flag does.
    reached = true;
    if (server.empty()) return CUPS_HTTP_DEFAULT;
    std::string host = server;
    int port = kDefaultPort;
    // A socket's path holds no port; "host:port" does (an IPv6 address in brackets keeps its colons).
    const auto colon = server.rfind(':');
    // "name:8631" is split into "name" and 8631. A bracketed address without a port has its ']'
    // after the last colon, so it stays whole and keeps the default port.
    if (server[0] != '/' && colon != std::string::npos && server.find(']', colon) == std::string::npos) {
        host = server.substr(0, colon);
        port = std::atoi(server.c_str() + colon + 1);
    }
    http_t* http = cups->httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                                      kConnectMs, nullptr);
    reached = http != nullptr;
    return http;
}

void disconnect(const CupsLibrary* cups, http_t* http) {
    // The default connection belongs to CUPS and is shared by its calls, so only one opened by
    // connect is closed.
    if (http != CUPS_HTTP_DEFAULT) cups->httpClose(http);
}

} // namespace

std::vector<PrintQueue> PrintSystem::queues() const {
    std::vector<PrintQueue> found;
    // Without CUPS there are no queues.
    const CupsLibrary* cups = CupsLibrary::get();
    if (cups == nullptr) return found;
    bool reached = false;
    http_t* http = connect(cups, m_server, reached);
    if (!reached) return found;
    cups_dest_t* dests = nullptr;
    const int count = cups->cupsGetDests2(http, &dests);
    for (int i = 0; i < count; ++i) {
        PrintQueue queue;
        // CUPS gives a null instance for the queue itself, and a std::string must not be built
        // from null.
        queue.name = dests[i].name != nullptr ? dests[i].name : "";
        queue.instance = dests[i].instance != nullptr ? dests[i].instance : "";
        queue.isDefault = dests[i].is_default != 0;
        if (!queue.name.empty()) found.push_back(std::move(queue));
    }
    cups->cupsFreeDests(count, dests);
    disconnect(cups, http);
    return found;
}

int PrintSystem::printFile(const PrintQueue& queue, const std::string& path, const std::string& title) {
    m_error.clear();
    const CupsLibrary* cups = CupsLibrary::get();
    if (cups == nullptr) {
        m_error = kNoCups;
        return 0;
    }
    bool reached = false;
    http_t* http = connect(cups, m_server, reached);
    if (!reached) {
        m_error = "the print server cannot be reached";
        return 0;
    }
    cups_dest_t* dests = nullptr;
    const int count = cups->cupsGetDests2(http, &dests);
    // The result points into the dests list, as do its name and options, so the list is freed only
    // after the job has been submitted.
    cups_dest_t* dest = cups->cupsGetDest(queue.name.c_str(),
                                          queue.instance.empty() ? nullptr : queue.instance.c_str(), count, dests);
    int job = 0;
    if (dest == nullptr) {
        m_error = "no such print queue";
    } else {
        job = cups->cupsPrintFile2(http, dest->name, path.c_str(), title.c_str(), dest->num_options, dest->options);
        // The error text is fetched and copied before the clean-up calls below, which could
        // replace it.
        const char* refusal = job == 0 ? cups->cupsLastErrorString() : nullptr;
        if (job == 0) m_error = refusal != nullptr ? refusal : "the job was refused";
    }
    cups->cupsFreeDests(count, dests);
    disconnect(cups, http);
    return job;
}

} // namespace platform

namespace platform {

int PrintSystem::printDocument(const PrintQueue& queue, std::string_view document, const std::string& title) {
    // Checked here as well as in printFile, so no temporary file is made when nothing could print
    // it.
    if (CupsLibrary::get() == nullptr) {
        m_error = kNoCups;
        return 0;
    }
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr && folder[0] == '/' ? folder : "/tmp") + "/tandrel-print-XXXXXX";
    // mkostemp replaces the six X's in the string itself, so path holds the real name from here
    // on. The descriptor is not inherited by programs the process starts.
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
        m_error = "no temporary file for the document";
        return 0;
    }
    const bool written = TemporaryFile::writeAll(fd, document);
    int job = 0;
    // close stands first so that the descriptor is released even after a failed write; it can also
    // report a write error that only shows up then.
    if (close(fd) == 0 && written) {
        job = printFile(queue, path, title);
    } else {
        m_error = "the document could not be written";
    }
    // The server has read the whole file once the job is created.
    unlink(path.c_str());
    return job;
}

} // namespace platform
