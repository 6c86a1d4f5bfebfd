/*
 * Runs a Python HTTP server as a child process for the life of an object and makes certificates
 * for its TLS mode. The constructor spawns the script with its standard output on a pipe and
 * blocks until the first line, the port, has arrived; base() builds the address from it. A failure
 * before that leaves the port at 0, and the destructor signals and reaps a child only if one was
 * spawned.
 */
#include "tests/support/HttpFixture.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef TANDREL_SOURCE_DIR
#define TANDREL_SOURCE_DIR "."
#endif

extern char** environ;

namespace tandrel::test {

void HttpFixture::clearProxies() {
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"})
        unsetenv(name);
}

HttpFixture::HttpFixture(const std::string& root, const std::string& cert, const std::string& key)
    : m_tls(!cert.empty()) {
    clearProxies();
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    const std::string script = std::string(TANDREL_SOURCE_DIR) + "/tests/net/http_server.py";
    std::vector<std::string> args = {"python3", script, "--root", root.empty() ? "." : root};
    if (m_tls) {
        args.push_back("--tls");
        args.push_back(cert);
        args.push_back(key);
    }
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must stay unchanged until the spawn
    // has returned.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its copy of the write end; otherwise the read below would never see the
    // end of the stream if the child exits without printing a line.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return;
    }
    m_pid = pid;
    std::string line;
    char c;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') line += c;
    close(pipeFds[0]);
    // An empty or non-numeric line gives 0, which ok() reports as not running.
    m_port = std::atoi(line.c_str());
}

HttpFixture::~HttpFixture() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}

std::string HttpFixture::base() const {
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + "/";
}

bool HttpFixture::makeCertificates(const std::string& folder) {
    const std::string f = folder;
    const std::string commands =
        "cd '" + f + "' && "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=TandrelTestCA "
        ">/dev/null 2>&1 && "
        "openssl req -newkey rsa:2048 -nodes -keyout key.pem -out cert.csr -subj /CN=127.0.0.1 >/dev/null 2>&1 && "
        "printf 'subjectAltName=IP:127.0.0.1\\nbasicConstraints=CA:FALSE\\n' > ext.cnf && "
        "openssl x509 -req -in cert.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out cert.pem -days 2 "
        "-extfile ext.cnf >/dev/null 2>&1";
    return std::system(commands.c_str()) == 0;
}

} // namespace tandrel::test
