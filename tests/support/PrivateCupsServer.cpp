/*
 * Runs a cupsd of its own from a temporary folder and reads back what its one queue printed. The
 * constructor lays out folders, filter, driver and configuration, forks the server and polls its
 * socket until it answers, exits or runs out of time. A job passes through the filter into
 * out/job, while the error log tells when it is finished; waitForJob polls that log before it
 * reads the file. The destructor asks the server to stop and kills it if it takes too long.
 */
#include "tests/support/PrivateCupsServer.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tandrel::test {

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kCupsExec = "/usr/lib/cups/daemon/cups-exec";
// Milliseconds: the limits for starting and stopping, and the pause between two polls. Stopping
// thus polls at most about 250 times before the kill.
constexpr int kStartMs = 20000;
constexpr int kStopMs = 5000;
constexpr int kStepMs = 20;

// A driver description for a PDF printer whose one filter passes the document on unchanged.
const char kPpd[] = "*PPD-Adobe: \"4.3\"\n"
                    "*FormatVersion: \"4.3\"\n"
                    "*FileVersion: \"1.0\"\n"
                    "*LanguageVersion: English\n"
                    "*LanguageEncoding: ISOLatin1\n"
                    "*PCFileName: \"TANDREL.PPD\"\n"
                    "*Manufacturer: \"Tandrel\"\n"
                    "*Product: \"(Test)\"\n"
                    "*ModelName: \"Tandrel test\"\n"
                    "*ShortNickName: \"Tandrel test\"\n"
                    "*NickName: \"Tandrel test\"\n"
                    "*PSVersion: \"(3010.000) 0\"\n"
                    "*LanguageLevel: \"3\"\n"
                    "*ColorDevice: True\n"
                    "*DefaultColorSpace: RGB\n"
                    "*FileSystem: False\n"
                    "*Throughput: \"1\"\n"
                    "*LandscapeOrientation: Plus90\n"
                    "*TTRasterizer: Type42\n"
                    "*cupsFilter: \"application/pdf 0 passthrough\"\n"
                    "*OpenUI *PageSize: PickOne\n"
                    "*DefaultPageSize: A4\n"
                    "*PageSize A4/A4: \"\"\n"
                    "*CloseUI: *PageSize\n"
                    "*DefaultImageableArea: A4\n"
                    "*ImageableArea A4: \"0 0 595 842\"\n"
                    "*DefaultPaperDimension: A4\n"
                    "*PaperDimension A4: \"595 842\"\n";

// The filter: the document (the file argument, else the input) copied to the output.
const char kPassThrough[] = "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; fi\nexec cat\n";

// Tells whether something accepts connections on the socket at path. A socket file that is absent
// or has no listener makes connect fail, so this can be polled while the server is still starting.
bool answers(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and the last byte is left out of the copy, so the path stays
    // null-terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

} // namespace

std::string PrivateCupsServer::missing() {
    if (::access(kCupsd, X_OK) != 0) return std::string(kCupsd) + " is not installed (package cups-daemon)";
    if (::access(kCupsExec, X_OK) != 0) return std::string(kCupsExec) + " is not installed (package cups-daemon)";
    return std::string();
}

PrivateCupsServer::PrivateCupsServer() {
    // Leaves m_pid at -1, so started() is false and the destructor has nothing to end.
    if (!missing().empty()) return;
    const std::string dir = m_dir.path().string();
    // Run as root, cupsd starts filters as its own user: that user must reach the filter and the spool.
    ::chmod(dir.c_str(), 0755);
    for (const char* folder :
         {"spool/temp", "log", "cache", "state", "out", "ppd", "bin/filter", "bin/backend", "bin/daemon"})
        m_dir.makeFolder(folder);
    // The helper that starts filters comes from the installed server; the filter is ours.
    std::filesystem::create_symlink(kCupsExec, m_dir / "bin/daemon/cups-exec");
    const auto filter = m_dir.write("bin/filter/passthrough", kPassThrough);
    ::chmod(filter.c_str(), 0755);
    // cupsd looks for a queue's driver under its ServerRoot as ppd/NAME.ppd, so this file name
    // must match QUEUE.
    m_dir.write("ppd/TandrelTest.ppd", kPpd);
    // The server writes only into a device file that exists (outside /tmp).
    m_dir.write("out/job", "");

    // MaxLogSize 0 turns log rotation off, which keeps each finished job's line in the one
    // error_log that finishedJobs reads.
    m_dir.write("cupsd.conf", "Listen " + socket() +
                                  "\nBrowsing Off\nWebInterface No\nLogLevel debug\nMaxLogSize 0\n"
                                  "<Policy default>\n<Limit All>\nOrder Allow,Deny\nAllow all\n</Limit>\n</Policy>\n"
                                  "<Location />\nOrder Allow,Deny\nAllow all\n</Location>\n");
    // Every path is set to lie below the temporary folder, so the server does not touch the spool,
    // state or logs of an installed one. ServerBin makes it take the filter and cups-exec from the
    // bin folder filled above.
    std::ostringstream files;
    files << "FileDevice Yes\n"
          << "ServerRoot " << dir << "\nServerBin " << dir << "/bin\nStateDir " << dir << "/state\n"
          << "CacheDir " << dir << "/cache\nRequestRoot " << dir << "/spool\nTempDir " << dir << "/spool/temp\n"
          << "Printcap " << dir << "/printcap\nAccessLog " << dir << "/log/access_log\n"
          << "ErrorLog " << dir << "/log/error_log\nPageLog " << dir << "/log/page_log\n";
    // Without root cupsd runs as the user who starts it, and must be told so.
    if (::geteuid() != 0) {
        if (const passwd* user = ::getpwuid(::geteuid())) files << "User " << user->pw_name << "\n";
        if (const group* users = ::getgrgid(::getegid())) files << "Group " << users->gr_name << "\n";
    }
    m_dir.write("cups-files.conf", files.str());
    m_dir.write("printers.conf", std::string("<Printer ") + QUEUE + ">\nInfo Tandrel test queue\nDeviceURI file:" +
                                     dir + "/out/job\nState Idle\nAccepting Yes\nShared No\n</Printer>\n");

    // The paths are built before the fork, so the child need not allocate memory for them between
    // fork and exec.
    const std::string conf = dir + "/cupsd.conf";
    const std::string filesConf = dir + "/cups-files.conf";
    const std::string output = dir + "/log/cupsd.out";
    // The option -f keeps cupsd in the foreground, so m_pid remains the server's own process,
    // which the destructor can signal and reap.
    m_pid = ::fork();
    if (m_pid == 0) {
        // What cupsd prints itself, such as complaints about its configuration, goes to a file
        // that log() puts before the error log.
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::execl(kCupsd, kCupsd, "-f", "-c", conf.c_str(), "-s", filesConf.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (m_pid < 0) return;
    // If the time runs out, m_pid stays set while m_answering is false: started() gives false, but
    // the destructor still ends the process.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (answers(socket())) {
            m_answering = true;
            return;
        }
        int status = 0;
        // The server has exited and is reaped here. Its pid may be reused by the system, so it is
        // forgotten and the destructor cannot signal a stranger.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
}

// The temporary folder is a member and so outlives this body: cupsd still has its files while it
// shuts down.
PrivateCupsServer::~PrivateCupsServer() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopMs);
    int status = 0;
    // A result of 0 means the child is still running; its pid, once reaped, or -1 on an error ends
    // the loop.
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            // The child was already reaped by the blocking wait after the kill, so there is
            // nothing left to poll.
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
}

std::string PrivateCupsServer::log() const {
    return m_dir.read("log/cupsd.out") + m_dir.read("log/error_log");
}

int PrivateCupsServer::finishedJobs() const {
    // The server's log tells each finished job (the page log may be written later).
    const std::string log = m_dir.read("log/error_log");
    const std::string mark = "] Job completed.";
    int jobs = 0;
    // Each search resumes behind the mark just found, so a log with two marks gives 2; an empty
    // log gives 0.
    for (auto at = log.find(mark); at != std::string::npos; at = log.find(mark, at + mark.size())) ++jobs;
    return jobs;
}

std::string PrivateCupsServer::waitForJob(int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The count runs from the server's start, so once a job has finished, later calls return at
    // once with the device file as it then is. The log is checked before the deadline, so even a
    // timeout of 0 finds a job that is already done.
    while (finishedJobs() == 0) {
        if (std::chrono::steady_clock::now() >= deadline) return std::string();
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
    // Read only after a job is reported finished, so that a half-written document is not taken for
    // the result.
    return m_dir.read("out/job");
}

} // namespace tandrel::test
