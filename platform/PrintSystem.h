#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// One print queue of the print system.
struct PrintQueue {
    std::string name;         // the queue's name
    std::string instance;     // the instance of the queue ("" for the queue itself)
    bool isDefault = false;   // whether it is the user's default destination
};

// The system's print queues (CUPS): what queues there are, and handing a
// document file to one of them as a job. A print system is a connection
// to one server: the one the user's set-up names, or one given by address
// (a local socket's path, or "host[:port]"). Main thread only.
class PrintSystem {
public:
    /// The server of the user's set-up.
    PrintSystem() = default;
    /// The server at that address; an empty address is the user's set-up.
    explicit PrintSystem(std::string server) : m_server(std::move(server)) {}

    /// The queues (and their instances) the server offers, in the server's order; empty when it cannot be
    /// reached or has none.
    std::vector<PrintQueue> queues() const;
    /// Hands the file at a Linux path to the queue (with the instance's saved options) as a job titled
    /// title (UTF-8): the job's number, 0 when the queue is not known or the server refused it (see error()).
    int printFile(const PrintQueue& queue, const std::string& path, const std::string& title);
    /// printFile of the document's bytes, kept in a temporary file until the server has taken them.
    int printDocument(const PrintQueue& queue, std::string_view document, const std::string& title);
    /// The print system's text for the last failure of printFile ("" after a success).
    const std::string& error() const { return m_error; }

private:
    std::string m_server;
    std::string m_error;
};

} // namespace platform
