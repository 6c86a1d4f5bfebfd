/*
 * Sends documents to a real CUPS server started just for the test and checks what comes out at its
 * device. The fixture starts the server or skips the test when something it needs is missing. The
 * tests then reach it through its socket, list its queues and print files. A job number above zero
 * means success; zero goes with a text in error().
 */
#include "platform/PrintSystem.h"

#include "tests/support/PrivateCupsServer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using platform::PrintQueue;
using platform::PrintSystem;
using tandrel::test::PrivateCupsServer;

namespace {

class PrintSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = PrivateCupsServer::missing();
        // A skip in SetUp also keeps the test body from running, so the null server pointer is
        // never used.
        if (!missing.empty()) GTEST_SKIP() << missing;
        m_server = std::make_unique<PrivateCupsServer>();
        ASSERT_TRUE(m_server->started()) << m_server->log();
    }
    std::unique_ptr<PrivateCupsServer> m_server;
};

} // namespace

// The private server's queue is listed, and a file printed on it reaches its device unchanged.
TEST_F(PrintSystemTest, QueueIsListedAndReceivesThePrintedFile) {
    PrintSystem system(m_server->socket());
    const auto queues = system.queues();
    ASSERT_EQ(queues.size(), 1u);
    EXPECT_EQ(queues[0].name, PrivateCupsServer::QUEUE);
    EXPECT_EQ(queues[0].instance, "");
    tandrel::test::TempDir dir;
    // The bytes only need to arrive unchanged, so a tiny text with a PDF header is enough.
    const std::string document = "%PDF-1.4\n% a test document\n%%EOF\n";
    const auto path = dir.write("doc.pdf", document);
    EXPECT_GT(system.printFile(queues[0], path.string(), "DocPrint"), 0) << system.error();
    EXPECT_EQ(system.error(), "");
    EXPECT_EQ(m_server->waitForJob(30000), document) << m_server->log();
}

// A queue the server does not have, a file that is not there and a server that is not there print nothing.
TEST_F(PrintSystemTest, UnknownQueueMissingFileOrServerPrintNothing) {
    tandrel::test::TempDir dir;
    const auto path = dir.write("doc.pdf", "%PDF-1.4\n%%EOF\n");
    PrintSystem system(m_server->socket());
    EXPECT_EQ(system.printFile(PrintQueue{"NoSuchQueue", "", false}, path.string(), "DocPrint"), 0);
    EXPECT_NE(system.error(), "");
    EXPECT_EQ(system.printFile(PrintQueue{PrivateCupsServer::QUEUE, "", false}, (dir / "none.pdf").string(),
                               "DocPrint"),
              0);
    EXPECT_NE(system.error(), "");
    // No socket exists at this path. The queue list is then empty, and printing fails just as it
    // does for an unknown queue.
    PrintSystem nowhere((dir / "no.sock").string());
    EXPECT_TRUE(nowhere.queues().empty());
    EXPECT_EQ(nowhere.printFile(PrintQueue{PrivateCupsServer::QUEUE, "", false}, path.string(), "DocPrint"), 0);
    EXPECT_NE(nowhere.error(), "");
    // The server's own count confirms that none of the failed calls led to a finished job.
    EXPECT_EQ(m_server->finishedJobs(), 0);
}
