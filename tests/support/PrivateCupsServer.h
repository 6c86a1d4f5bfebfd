#pragma once
#include "tests/support/TempDir.h"

#include <string>
#include <sys/types.h>

namespace tandrel::test {

// A print server of the test's own: cupsd started with a configuration in a
// temporary folder, listening on a local socket only, with one queue
// ("TandrelTest") whose device is a file in that folder (FileDevice Yes).
// The queue's driver hands a PDF document through unchanged, so the file
// receives exactly what was printed. The server is ended with the object.
class PrivateCupsServer {
public:
    /// The queue's name.
    static constexpr const char* QUEUE = "TandrelTest";

    /// Why no server can be run on this machine ("" when cupsd and its helper are installed).
    static std::string missing();

    /// Writes the configuration and starts cupsd, waiting until its socket answers; see started().
    PrivateCupsServer();
    /// Ends cupsd and waits for it.
    ~PrivateCupsServer();
    PrivateCupsServer(const PrivateCupsServer&) = delete;
    PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

    /// Whether the server runs and answers on its socket.
    bool started() const { return m_pid > 0 && m_answering; }
    /// The server's log, for a failure message.
    std::string log() const;
    /// The address of the server: its socket's path.
    std::string socket() const { return (m_dir / "cups.sock").string(); }
    /// Waits up to timeoutMs for the queue to finish its first job; what its device received ("" when no job
    /// finished in time).
    std::string waitForJob(int timeoutMs) const;
    /// The number of jobs the queue finished so far.
    int finishedJobs() const;

private:
    TempDir m_dir;
    pid_t m_pid = -1;
    bool m_answering = false;
};

} // namespace tandrel::test
