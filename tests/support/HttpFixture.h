#pragma once
#include <string>
#include <vector>

namespace tandrel::test {

// The download tests' HTTP(S) server (tests/net/http_server.py) in a child
// process on 127.0.0.1: started with its port read from its first line,
// ended by its pid. The proxy variables are cleared while one runs, so
// requests go straight to it.
class HttpFixture {
public:
    /// Starts the server serving files below root ("" = the current folder); with cert and key, HTTPS.
    explicit HttpFixture(const std::string& root = "", const std::string& cert = "", const std::string& key = "");
    /// Ends the server (SIGTERM to its pid) and waits for it.
    ~HttpFixture();
    HttpFixture(const HttpFixture&) = delete;
    HttpFixture& operator=(const HttpFixture&) = delete;

    /// Whether the server runs and told its port.
    bool ok() const { return m_port > 0; }
    /// The port.
    int port() const { return m_port; }
    /// "http://127.0.0.1:PORT/" (https for an HTTPS server).
    std::string base() const;

    /// Makes a CA and a certificate for 127.0.0.1 signed by it in the folder with openssl; false on failure.
    /// The files are folder + "/ca.pem", "/cert.pem", "/key.pem".
    static bool makeCertificates(const std::string& folder);
    /// Removes the proxy variables from the environment.
    static void clearProxies();

private:
    int m_pid = -1;
    int m_port = 0;
    bool m_tls = false;
};

} // namespace tandrel::test
