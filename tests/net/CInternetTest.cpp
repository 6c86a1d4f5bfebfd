// CInternet against the loopback test server: bodies, statuses, broken and
// stalled transfers, redirects, HTTPS, the temp-name rule, stop and teardown.

#include "net/CDownloadListener.h"
#include "net/CInternet.h"
#include "platform/HttpGet.h"
#include "tests/support/HttpFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace tandrel::test {
namespace {

namespace fs = std::filesystem;

// Records the listener calls with the thread they came on.
class Recorder : public CDownloadListener {
public:
    void onDownloadFinish() override {
        // The calls come on the transfer's thread while the test may be taking a snapshot, so both
        // sides hold the lock.
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back("finish");
        threads.push_back(std::this_thread::get_id());
    }
    void onError(CXString message) override {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back("error:" + message.str());
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy made under the lock, so the caller can compare it while a transfer is still
    // adding events.
    std::vector<std::string> snapshot() {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
};

// The bytes the server's file routes are expected to send. The period of 251 doesn't divide the
// usual power-of-two block sizes: byte 256 is 5, not 0, so a lost or repeated 256-byte block shows
// up.
std::string pattern(std::size_t n) {
    std::string out(n, '\0');
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(i % 251);
    return out;
}

// A missing file also reads as "", so an empty result doesn't prove that the file exists. The
// tests that need this look at the folder's entries as well.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every entry under the folder (hidden part files included), recursively.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code error;
    // A missing folder counts as empty. The error_code form keeps the check from throwing, since
    // some tests expect that "temp" was never made.
    if (!fs::exists(folder, error)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) out.push_back(fs::relative(entry.path(), folder).string());
    return out;
}

// Fetches a path of the server and throws the body away (to release a paused response).
void poke(const std::string& url) {
    class Drop : public platform::HttpGet::Sink {
        // Both callbacks return true so that the fetch runs through to its end.
        bool onStart(int64_t) override { return true; }
        bool onData(const char*, std::size_t) override { return true; }
    } drop;
    std::atomic<bool> go{true};
    platform::HttpGet get;
    get.run(url, "test", drop, go);
}

// Polls every 2 ms and returns as soon as the condition holds. The half minute is only a guard
// against hanging, so callers have to check the result where the rest depends on it.
bool waitFor(const std::function<bool()>& done, int ms = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

class CInternetTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running without a server.
    void SetUp() override { ASSERT_TRUE(server.ok()); }
    // The limit is a static setting, so a value left from one test would also rule the transfers
    // of the next.
    void TearDown() override { platform::HttpGet::setLowSpeedSecondsForTesting(0); }

    TempDir dir;
    // Declared after the folder and so destroyed before it: the process leaves the folder before
    // it is removed. "temp" is looked for below the current folder, which is why each test gets
    // one of its own.
    CurrentFolderGuard inside{dir.path()};
    HttpFixture server;
};

TEST_F(CInternetTest, TransfersEndAsTheirResponsesDo) {
    // Lets the stalled route end after about two seconds without data, so that its case comes to
    // READ_ERROR quickly.
    platform::HttpGet::setLowSpeedSecondsForTesting(2);
    struct Case {
        const char* route;
        bool stored;
        // The size the response announced. It stays 0 for a chunked body, which carries no length,
        // and for responses that end in the not-found text, while a transfer broken off midway
        // keeps the announced 50000.
        int total;
        const char* event;  // "finish", or the error text ("*" = the not-found text)
    };
    // Five redirects in a row are followed and the sixth is refused, with the same text as a
    // missing file.
    const Case cases[] = {
        {"file/100000", true, 100000, "finish"},
        {"file/0", true, 0, "finish"},
        {"chunked/70000", true, 0, "finish"},
        {"redirect/5/file/3000", true, 3000, "finish"},
        {"redirect/6/file/3000", false, 0, "*"},
        {"status/404", false, 0, "*"},
        {"status/500", false, 0, "*"},
        {"truncated/50000", false, 50000, CInternet::READ_ERROR},
        {"stall/50000", false, 50000, CInternet::READ_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        // Each case starts without the folder, so the entries found afterwards come from this
        // transfer alone.
        fs::remove_all(dir / "temp");
        CInternet internet(CXString(server.base().c_str()));
        ASSERT_TRUE(internet.isConnected());
        Recorder recorder;
        internet.registerListener(&recorder);
        // The last part of the route is both file name and size. "redirect/5/file/3000" gives the
        // name "3000" and the address ".../redirect/5/file/", which GET puts together again.
        const std::string name = std::string(c.route).substr(std::string(c.route).rfind('/') + 1);
        // The server's route is the address, the last part the file name.
        const std::string address = server.base() + std::string(c.route).substr(0, std::string(c.route).rfind('/') + 1);
        internet.GET(CXString(address.c_str()), CXString(name.c_str()));
        internet.join();
        const std::string expected = std::string(c.event) == "*"
                                         ? "error:" + CInternet::notFoundMessage(CXString(name.c_str())).str()
                                         : std::string(c.event) == "finish" ? "finish" : "error:" + std::string(c.event);
        // Exactly one event for each transfer, whether it ends well or not.
        EXPECT_EQ(recorder.snapshot(), std::vector<std::string>{expected});
        EXPECT_EQ(internet.isSuccess(), c.stored);
        EXPECT_EQ(internet.getTotalSize(), c.total);
        if (c.stored) {
            const int size = std::stoi(name);
            EXPECT_EQ(internet.getDataBytes(), size);
            EXPECT_EQ(readFile(dir / "temp" / name), pattern(static_cast<std::size_t>(size)));
            // Comparing the whole listing also shows that no part file stays behind next to the
            // finished one.
            EXPECT_EQ(entries(dir / "temp"), std::vector<std::string>{name});
        } else {
            EXPECT_TRUE(entries(dir / "temp").empty());
        }
        // Listeners are told on the transfer's own thread, so a listener has to guard whatever it
        // shares with the caller. Reading the threads without the lock is fine here because join()
        // has returned.
        EXPECT_NE(recorder.threads.at(0), std::this_thread::get_id());
    }
}

TEST_F(CInternetTest, AFailedTransferLeavesAnOldFileAlone) {
    // The name "404" serves twice: below "status/" it asks for an error response, below "file/"
    // for a file of 404 bytes. The same target can so be tried first with a failure and then with
    // a success.
    dir.write("temp/404", "old");
    CInternet internet(CXString(server.base().c_str()));
    internet.GET(CXString((server.base() + "status/").c_str()), CXString("404"));
    internet.join();
    EXPECT_EQ(dir.read("temp/404"), "old");
    internet.GET(CXString((server.base() + "file/").c_str()), CXString("404"));
    internet.join();
    // A finished transfer does replace the old file.
    EXPECT_EQ(readFile(dir / "temp" / "404"), pattern(404));
}

TEST_F(CInternetTest, NamesOutsideTempFetchNothing) {
    dir.makeFolder("outside");
    fs::create_directories(dir / "temp");
    // Through this link a name without any ".." would still end up outside "temp".
    fs::create_directory_symlink(dir / "outside", dir / "temp" / "link");
    // Both separators count, as do a drive letter, a name with no file part and one that climbs
    // only in total: "a\..\..\x" goes down one folder and up two.
    const char* names[] = {"..\\x", "../x", "\\x", "/x", "a\\..\\..\\x", "c:x", "sub\\", "sub/.", "link\\x", "link/x"};
    CInternet internet(CXString(server.base().c_str()));
    Recorder recorder;
    internet.registerListener(&recorder);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The rule is also checked by itself, with null for the place where the target would be
        // stored.
        EXPECT_FALSE(CInternet::tempTarget(CXString(name), nullptr));
        // The "?" turns the name into a query, so the server would answer each of these with the
        // same 10 bytes. What stops the fetch is then the name rule and not a broken address.
        internet.GET(CXString((server.base() + "file/10?").c_str()), CXString(name));
        internet.join();
    }
    // A refused name is dropped silently: the listener gets no error either.
    EXPECT_TRUE(recorder.snapshot().empty());
    EXPECT_TRUE(entries(dir / "outside").empty());
    EXPECT_FALSE(fs::exists(dir / "x"));

    // Folders on the way are made; '/' and '\' both separate.
    internet.GET(CXString((server.base() + "file/10?").c_str()), CXString("a\\b/c.bin"));
    internet.join();
    EXPECT_EQ(readFile(dir / "temp" / "a" / "b" / "c.bin"), pattern(10));
}

TEST_F(CInternetTest, AFileThatCannotBeCreatedIsReportedTwice) {
    // A folder already stands where the file should go, so creating the file fails.
    dir.makeFolder("temp/taken");
    CInternet internet(CXString(server.base().c_str()));
    Recorder recorder;
    internet.registerListener(&recorder);
    internet.GET(CXString((server.base() + "file/10?").c_str()), CXString("taken"));
    internet.join();
    // The failed create is told first, and the transfer that it ends then reports a read error of
    // its own. The parentheses around the vector are needed because the macro would split its
    // arguments at the comma inside the braces.
    EXPECT_EQ(recorder.snapshot(), (std::vector<std::string>{std::string("error:") + CInternet::CANNOT_CREATE,
                                                             std::string("error:") + CInternet::READ_ERROR}));
}

TEST_F(CInternetTest, AnEmptyPathStoresNothingAndTellsNoOne) {
    CInternet internet(CXString(server.base().c_str()));
    Recorder recorder;
    internet.registerListener(&recorder);
    // The address is complete without a name. The body is fetched and counted, but with no file to
    // put it in the transfer doesn't count as a success.
    internet.GET(CXString((server.base() + "file/1000").c_str()), CXString());
    internet.join();
    EXPECT_TRUE(recorder.snapshot().empty());
    EXPECT_EQ(internet.getDataBytes(), 1000);
    EXPECT_FALSE(internet.isSuccess());
    EXPECT_TRUE(entries(dir / "temp").empty());
}

TEST_F(CInternetTest, WithoutAServerNothingStarts) {
    // Nothing listens on port 1, and the other addresses are empty or not http(s).
    for (const char* address : {"", "http://127.0.0.1:1/", "ftp://127.0.0.1/", "file:///etc/"}) {
        SCOPED_TRACE(address);
        // The braces matter: with round ones this line would declare a function that takes a
        // CXString called address.
        CInternet internet{CXString(address)};
        EXPECT_FALSE(internet.isConnected());
        Recorder recorder;
        internet.registerListener(&recorder);
        // This address would work, so only the failed connection made in the constructor can keep
        // the transfer from starting.
        internet.GET(CXString((server.base() + "file/").c_str()), CXString("10"));
        internet.join();
        EXPECT_TRUE(recorder.snapshot().empty());
        EXPECT_FALSE(fs::exists(dir / "temp"));
    }
}

TEST_F(CInternetTest, ListenersAreToldInOrderAndCountersStartAfreshEachTransfer) {
    CInternet internet(CXString(server.base().c_str()));
    Recorder first, second;
    internet.registerListener(&first);
    internet.registerListener(&second);
    // Registering twice keeps two places and a removal takes away just one, so the first listener
    // is still told, once. If duplicates were ignored, the removal would leave it with no event.
    internet.registerListener(&first);
    internet.removeListener(&first);
    internet.GET(CXString((server.base() + "file/").c_str()), CXString("3000"));
    internet.join();
    EXPECT_EQ(first.snapshot(), std::vector<std::string>{"finish"});
    EXPECT_EQ(second.snapshot(), std::vector<std::string>{"finish"});
    internet.GET(CXString((server.base() + "file/").c_str()), CXString("1000"));
    internet.join();
    // 1000 and not 4000: the bytes of the transfer before are not added.
    EXPECT_EQ(internet.getDataBytes(), 1000);
    EXPECT_EQ(internet.getTotalSize(), 1000);
    EXPECT_EQ(internet.getFilename().str(), "1000");
}

TEST_F(CInternetTest, GetsDuringATransferWaitTheirTurn) {
    CInternet internet(CXString(server.base().c_str()));
    Recorder recorder;
    internet.registerListener(&recorder);
    // The route sends 1000 of its 2000 bytes and then holds until "release/queue" is fetched,
    // which keeps the first transfer running while the others line up.
    internet.GET(CXString((server.base() + "pause/2000/1000/queue/").c_str()), CXString("a"));
    for (int i = 0; i < 20; ++i) internet.GET(CXString((server.base() + "file/").c_str()), CXString(std::to_string(i + 1).c_str()));
    ASSERT_TRUE(waitFor([&] { return internet.getDataBytes() == 1000; }));
    poke(server.base() + "release/queue");
    internet.join();
    // The running transfer and MAX_QUEUED waiting ones finish, and join() waits for them all. With
    // files up to "16" present and "17" missing, the last four of the twenty requests were dropped
    // without an event.
    EXPECT_EQ(recorder.snapshot().size(), 1u + CInternet::MAX_QUEUED);
    EXPECT_TRUE(fs::exists(dir / "temp" / "16"));
    EXPECT_FALSE(fs::exists(dir / "temp" / "17"));
    EXPECT_EQ(readFile(dir / "temp" / "a"), pattern(2000));
}

TEST_F(CInternetTest, AStopEndsTheTransferWithoutAFile) {
    CInternet internet(CXString(server.base().c_str()));
    Recorder recorder;
    internet.registerListener(&recorder);
    internet.GET(CXString((server.base() + "pause/30000000/15000000/stop/").c_str()), CXString("big"));
    // The server holds at half, so the count stays at this value and the stop is sure to fall in
    // the middle of the transfer.
    ASSERT_TRUE(waitFor([&] { return internet.getDataBytes() == 15000000; }));
    EXPECT_EQ(internet.getTotalSize(), 30000000);
    // Widened before the multiplication because the full 30000000 times 100 wouldn't fit an int.
    // Here it is 1500000000 / 30000000 = 50.
    EXPECT_EQ(static_cast<long long>(internet.getDataBytes()) * 100 / internet.getTotalSize(), 50);
    internet.stopDownload();
    EXPECT_FALSE(internet.doDownload());
    // join() comes before the release on purpose: the stop has to end the transfer while the
    // server is still holding back data. The release afterwards only lets the server finish its
    // response.
    internet.join();
    poke(server.base() + "release/stop");
    EXPECT_EQ(recorder.snapshot(), std::vector<std::string>{std::string("error:") + CInternet::INTERRUPTED});
    EXPECT_FALSE(internet.isSuccess());
    EXPECT_TRUE(entries(dir / "temp").empty());
    // The next transfer starts with the stop flag clear.
    internet.GET(CXString((server.base() + "file/").c_str()), CXString("10"));
    internet.join();
    EXPECT_TRUE(internet.isSuccess());
}

TEST_F(CInternetTest, DestroyingMidTransferJoinsTheThread) {
    // Many rounds, because the moment at which the destructor meets the thread differs each time.
    for (int round = 0; round < 100; ++round) {
        auto internet = std::make_unique<CInternet>(CXString(server.base().c_str()));
        Recorder recorder;
        internet->registerListener(&recorder);
        internet->GET(CXString((server.base() + "stall/").c_str()), CXString("200000"));
        // Even rounds wait until data flows. Odd ones destroy at once, perhaps before the transfer
        // has got as far as its request.
        if (round % 2 == 0) waitFor([&] { return internet->getDataBytes() > 0; });
        // Has to happen inside the round: the recorder is declared later and would be destroyed
        // first, leaving the thread with a listener that is gone.
        internet.reset();
        // The transfer may end with one report or with none, depending on how far it got.
        EXPECT_LE(recorder.snapshot().size(), 1u);
    }
    EXPECT_TRUE(entries(dir / "temp").empty());
}

class CInternetTlsTest : public ::testing::Test {
protected:
    // The authority is a static setting too and must not reach the other tests.
    void TearDown() override { platform::HttpGet::setCaFileForTesting(""); }
    TempDir dir;
    CurrentFolderGuard inside{dir.path()};
};

TEST_F(CInternetTlsTest, HttpsPassesWithTheTestAuthorityOnly) {
    // The certificate files have to exist before the server that is given them is built.
    ASSERT_TRUE(HttpFixture::makeCertificates(dir.path().string()));
    HttpFixture secure("", (dir / "cert.pem").string(), (dir / "key.pem").string());
    HttpFixture plain;
    ASSERT_TRUE(secure.ok());
    {
        // No authority is set yet, so the server's certificate can't be verified and the
        // connection test in the constructor fails.
        CInternet untrusted(CXString(secure.base().c_str()));
        EXPECT_FALSE(untrusted.isConnected());
    }
    platform::HttpGet::setCaFileForTesting((dir / "ca.pem").string());
    CInternet internet(CXString(secure.base().c_str()));
    ASSERT_TRUE(internet.isConnected());
    Recorder recorder;
    internet.registerListener(&recorder);
    internet.GET(CXString((secure.base() + "file/").c_str()), CXString("5000"));
    internet.join();
    EXPECT_TRUE(internet.isSuccess());
    EXPECT_EQ(readFile(dir / "temp" / "5000"), pattern(5000));
    // No way back from https to http.
    internet.GET(CXString((secure.base() + "to/" + plain.base() + "file/").c_str()), CXString("77"));
    // The address asks the secure server to redirect to the plain one, whose "file/77" would be
    // served if the redirect were followed.
    internet.join();
    EXPECT_FALSE(internet.isSuccess());
    EXPECT_FALSE(fs::exists(dir / "temp" / "77"));
    // Without the authority the transfer fails too.
    platform::HttpGet::setCaFileForTesting("");
    // The object still counts as connected from its constructor, so this transfer does start. It
    // then fails on the certificate and is reported with the not-found text.
    internet.GET(CXString((secure.base() + "file/").c_str()), CXString("88"));
    internet.join();
    EXPECT_FALSE(internet.isSuccess());
    EXPECT_EQ(recorder.snapshot().back(), "error:" + CInternet::notFoundMessage(CXString("88")).str());
}

} // namespace
} // namespace tandrel::test
