/*
 * Checks the byte layout of network messages, their reading back, and the cutting of a byte stream
 * into messages. Expected bytes are built by hand with put32, text and frame, then compared with
 * what the message classes write; the reading constructors take the written message as their
 * source. Malformed input goes through both checkFrame and CMessageStack, which must agree on it.
 * No test needs a connection, and the last one checks how address texts are recognised.
 */
#include "core/CXArray.h"
#include "net/CMessageStack.h"
#include "net/CNetFileMessages.h"
#include "net/CNetGameMessages.h"
#include "net/CNetLimits.h"
#include "net/CXSocket.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"
#include "script/CMC_VariableFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first whatever the host's byte order: 258 becomes 2, 1, 0, 0.
void put32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A message by hand: header (kind, length of everything) then the payload.
Bytes frame(uint32_t kind, const Bytes& payload) {
    // The length includes the 8 header bytes, so "hi" with its zero gives 8 + 3 = 11 and an empty
    // payload gives 8.
    Bytes out;
    put32(out, kind);
    put32(out, static_cast<uint32_t>(8 + payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Every text ends in a zero, so an empty one still takes a byte and keeps its place in the
// sequence.
Bytes text(std::initializer_list<std::string> texts) {
    Bytes out;
    for (const std::string& t : texts) {
        out.insert(out.end(), t.begin(), t.end());
        out.push_back(0);
    }
    return out;
}

Bytes bytesOf(CNetMessage& message) {
    const auto* p = reinterpret_cast<const uint8_t*>(message.getBuffer());
    return Bytes(p, p + message.getBufferLen());
}

// The constructor receives no size, so it can only learn the length from the header. The bytes
// must therefore begin with a full header whose length matches them.
std::unique_ptr<CNetMessage> raw(const Bytes& bytes) {
    return std::make_unique<CNetMessage>(nullptr, reinterpret_cast<const char*>(bytes.data()));
}

// The destructor shuts the factory down even when a failed ASSERT leaves the test early.
struct Pools {
    Pools() { CMC_VariableFactory::initialize(); }
    ~Pools() { CMC_VariableFactory::done(); }
};

} // namespace

TEST(NetMessageTest, CommandBytesAndReadBack) {
    CXArray params;
    CXString three("3"), empty(""), left("left");
    params.add(&three);
    params.add(&empty);
    params.add(&left);
    CNetCmdMessage written(nullptr, CXString("JUMP"), &params);
    // The empty parameter is written as a lone zero. Without it "left" would move from index 2 to
    // index 1 when read back.
    EXPECT_EQ(bytesOf(written), frame(1, text({"JUMP", "3", "", "left"})));
    CNetCmdMessage read(CXString("NORTH"), &written);
    EXPECT_STREQ(read.getCommand().c_str(), "JUMP");
    ASSERT_NE(read.getParams(), nullptr);
    ASSERT_EQ(read.getParams()->getSize(), 3);
    EXPECT_STREQ(static_cast<CXString*>(read.getParams()->at(1))->c_str(), "");
    EXPECT_STREQ(static_cast<CXString*>(read.getParams()->at(2))->c_str(), "left");
    EXPECT_STREQ(read.getSenderName().c_str(), "NORTH");

    CNetCmdMessage bare(nullptr, CXString("GO"), nullptr);
    // 8 header bytes, the closing zero and the two letters of "GO".
    EXPECT_EQ(bare.getBufferLen(), 9 + 2);
    CNetCmdMessage bareRead(CXString(), &bare);
    // No bytes after the name means a null parameter list rather than an empty array, so code that
    // reads commands has to check for null.
    EXPECT_EQ(bareRead.getParams(), nullptr);
}

TEST(NetMessageTest, TextKindsBytes) {
    struct Case {
        int kind;
        std::unique_ptr<CNetMessage> message;
        std::string text;
    };
    std::vector<Case> cases;
    cases.push_back({5, std::make_unique<CNetTextMessage>(nullptr, CXString("hi")), "hi"});
    cases.push_back({5, std::make_unique<CNetTextMessage>(nullptr, CXString("")), ""});
    cases.push_back({3, std::make_unique<CNetBehaviourMessage>(nullptr, CXString("{A^SET(1);}")), "A^SET(1);}"});
    cases.push_back({7, std::make_unique<CNetHelloMessage>(nullptr, CXString("")), ""});
    cases.push_back({7, std::make_unique<CNetHelloMessage>(nullptr, CXString("NORTH")), "NORTH"});
    for (auto& c : cases) {
        EXPECT_EQ(c.message->getType(), c.kind);
        Bytes got = bytesOf(*c.message);
        // Cuts off the 8-byte header and the last byte; the 11 bytes of "hi" leave "hi". Framing
        // that again must give the same bytes, which pins the kind, the length and the single
        // closing zero.
        std::string payload(got.begin() + 8, got.end() - 1);
        EXPECT_EQ(got.size(), 9 + payload.size());
        EXPECT_EQ(got, frame(c.kind, text({payload})));
    }
    CNetTextMessage hi(nullptr, CXString("hi"));
    CNetTextMessage read(CXString("S"), &hi);
    EXPECT_STREQ(read.getText(), "hi");
}

TEST(NetMessageTest, PingLeavingAndFileKinds) {
    CNetPingMessage ping(nullptr, 1234);
    Bytes expected;
    put32(expected, 1234);
    put32(expected, 0);
    // After the time and the response flag, zeros fill the payload to 1016 bytes, so a ping is
    // 1024 bytes with its header.
    expected.resize(1016, 0);
    EXPECT_EQ(bytesOf(ping), frame(6, expected));
    // The third argument turns the copy into a response while keeping the time, so the sender gets
    // back the value it sent. Left out, as below, the copy is a request.
    CNetPingMessage response(CXString(), &ping, true);
    EXPECT_TRUE(response.isResponse());
    EXPECT_EQ(response.getTime(), 1234);
    EXPECT_EQ(response.getBufferLen(), 1024);
    CNetPingMessage request(CXString(), &ping);
    EXPECT_FALSE(request.isResponse());

    CNetMessage leaving(nullptr, 4);
    EXPECT_EQ(bytesOf(leaving), frame(4, {}));

    CNetFileRequestMessage request8(nullptr, 7, CXString(""), CXString(""), CXString("a.txt"));
    Bytes payload;
    put32(payload, 7);
    // All bits set; the same word reads back as -1 through getReserved.
    put32(payload, 0xFFFFFFFFu);
    Bytes names = text({"", "", "a.txt"});
    payload.insert(payload.end(), names.begin(), names.end());
    EXPECT_EQ(bytesOf(request8), frame(8, payload));
    CNetFileRequestMessage read8(CXString(), &request8);
    EXPECT_EQ(read8.getId(), 7);
    EXPECT_EQ(read8.getReserved(), -1);
    EXPECT_STREQ(read8.getFileName().c_str(), "a.txt");

    CNetFileResponseMessage response9(nullptr, 1, 2, 25000, 25000);
    Bytes p9;
    for (uint32_t v : {1u, 2u, 25000u, 25000u}) put32(p9, v);
    EXPECT_EQ(bytesOf(response9), frame(9, p9));

    std::vector<char> block(10240, 'x');
    CNetFileDataMessage data(nullptr, 1, 2, 0, 10240, 10240, block.data());
    // 8 header bytes, five 4-byte numbers and the block: 28 + 10240 = 10268.
    EXPECT_EQ(data.getBufferLen(), 10268);
    CNetFileDataMessage readData(CXString(), &data);
    EXPECT_EQ(readData.getBlockLength(), 10240);
    EXPECT_EQ(readData.getFourth(), 10240);
    ASSERT_NE(readData.getData(), nullptr);
    // The last byte of the block shows that the copy is neither short nor shifted.
    EXPECT_EQ(readData.getData()[10239], 'x');
}

TEST(NetMessageTest, VariableBytesAndRestore) {
    // Declared first so that the factory is ready before the variable is made and is shut down
    // only after the variable and the messages are destroyed.
    Pools pools;
    CMC_Integer value(CXString("A"), 0);
    value.setValue(-2);
    CNetVariableMessage written(nullptr, &value);
    Bytes payload = text({"A"});
    // The type number, 1 for an integer, comes before the value. With "A" and its zero the total
    // is 8 + 2 + 4 + 4 = 18, and -2 is stored as FE FF FF FF.
    put32(payload, 1);
    put32(payload, static_cast<uint32_t>(-2));
    EXPECT_EQ(bytesOf(written), frame(2, payload));
    EXPECT_EQ(written.getBufferLen(), 18);
    CNetVariableMessage read(CXString(), &written);
    EXPECT_STREQ(read.getVariableName(), "A");
    EXPECT_EQ(read.getVariableType(), 1u);
    CMC_Variable* restored = read.getVariable();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(static_cast<CMC_Integer*>(restored)->getValue(), -2);
    // The restored variable goes back through flush, not delete, and this must happen before the
    // factory is shut down at the end of the test.
    CMC_Object::flush(restored, false);

    // An empty value part ends after the name and reads as nothing.
    Bytes emptyValue = frame(2, text({"E"}));
    auto rawEmpty = raw(emptyValue);
    CNetVariableMessage readEmpty(CXString(), rawEmpty.get());
    EXPECT_EQ(readEmpty.getVariableType(), 0u);
    EXPECT_EQ(readEmpty.getVariable(), nullptr);
}

TEST(NetMessageTest, MalformedFramesAreBroken) {
    // Three bytes after the name are too few even for the 4-byte type number.
    Bytes value3 = text({"A"});
    value3.insert(value3.end(), {1, 0, 0});
    Bytes pingShort(1000, 0);
    // 12 + 8 = 20 bytes, while a file response needs four numbers and so 24.
    Bytes response20(12, 0);
    Bytes dataBad;
    // The last number declares a block of 5 bytes but only 3 follow: the total is 31, and 31 - 28
    // = 3.
    for (uint32_t v : {1u, 2u, 0u, 0u, 5u}) put32(dataBad, v);
    dataBad.insert(dataBad.end(), {1, 2, 3});
    Bytes request;
    put32(request, 1);
    put32(request, 0);
    Bytes two = text({"a", "b"});
    request.insert(request.end(), two.begin(), two.end());
    struct Case {
        const char* what;
        Bytes bytes;
        bool good;
    };
    // An unknown kind passes because only known kinds have a payload layout to check, so a new
    // kind is not rejected at this level.
    std::vector<Case> cases = {
        {"text without zero", frame(5, {'h', 'i'}), false},
        {"text with zero", frame(5, text({"hi"})), true},
        {"hello without zero", frame(7, {'x'}), false},
        {"behaviour without zero", frame(3, {'x'}), false},
        {"command name without zero", frame(1, {'J'}), false},
        {"parameter past the end", frame(1, {'J', 0, 'a'}), false},
        {"command with parameters", frame(1, text({"J", "a"})), true},
        {"value part of 3 bytes", frame(2, value3), false},
        {"empty value part", frame(2, text({"A"})), true},
        {"variable name without zero", frame(2, {'A'}), false},
        {"ping of 1008 bytes", frame(6, pingShort), false},
        {"response of 20 bytes", frame(9, response20), false},
        {"block length not total - 28", frame(10, dataBad), false},
        {"request missing its file name", frame(8, request), false},
        {"leaving notice", frame(4, {}), true},
        {"unknown kind", frame(99, {1, 2, 3}), true},
    };
    for (const Case& c : cases) {
        auto frameResult = CNetMessage::checkFrame(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(frameResult == CNetMessage::Frame::Good, c.good) << c.what;
        CMessageStack stack(nullptr);
        stack.push(reinterpret_cast<const char*>(c.bytes.data()), static_cast<int>(c.bytes.size()));
        // The stack hands over a heap message that the caller must delete, hence the unique_ptr.
        std::unique_ptr<CNetMessage> got(stack.get());
        EXPECT_EQ(got != nullptr, c.good) << c.what;
        // A null result can also mean that more bytes are needed. The broken flag tells the two
        // apart, so it is checked as well.
        EXPECT_EQ(stack.isBroken(), !c.good) << c.what;
    }
}

TEST(NetMessageTest, ReadersStayInsideBrokenMessages) {
    // A reader given a block without zeros reads empty texts and no parameters.
    Bytes bytes = frame(1, {'J', 'U'});
    // Building the message directly bypasses checkFrame, so the readers meet a payload that the
    // stack would have refused.
    auto message = raw(bytes);
    CNetCmdMessage command(CXString(), message.get());
    EXPECT_STREQ(command.getCommand().c_str(), "");
    EXPECT_EQ(command.getParams(), nullptr);
    // Reads the command's bytes as file data. Two payload bytes cannot hold the five leading
    // numbers, so there is no block to point to.
    CNetFileDataMessage data(CXString(), message.get());
    EXPECT_EQ(data.getData(), nullptr);
}

TEST(NetMessageTest, WritersSendNothingAboveTheLimit) {
    CXString big;
    // With the header and the closing zero this makes 1,048,585 bytes, 9 above the limit of 1 <<
    // 20. The writer then leaves a null buffer and length 0, which senders must expect.
    big.FillWith('a', (1 << 20));
    CNetTextMessage tooLong(nullptr, big);
    EXPECT_EQ(tooLong.getBufferLen(), 0);
    EXPECT_EQ(tooLong.getBuffer(), nullptr);
    CXSocket socket(nullptr);
    EXPECT_FALSE(socket.send(new CNetTextMessage(nullptr, big)));
}

TEST(MessageStackTest, Reassembly) {
    Bytes a = frame(5, text({"one"}));
    Bytes b = frame(5, text({"two"}));
    Bytes both = a;
    both.insert(both.end(), b.begin(), b.end());
    CMessageStack stack(nullptr);
    stack.push(reinterpret_cast<const char*>(both.data()), static_cast<int>(both.size()));
    // Variables in one declaration are initialised from left to right, so the three get() calls
    // run in the order first, second, none.
    std::unique_ptr<CNetMessage> first(stack.get()), second(stack.get()), none(stack.get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(none, nullptr);
    EXPECT_STREQ(first->getBuffer() + 8, "one");
    EXPECT_STREQ(second->getBuffer() + 8, "two");

    // One 2148-byte message over reads of 1024, 1024 and 100 bytes.
    Bytes big = frame(5, text({std::string(2139, 'z')}));
    // 8 + 2139 + 1 for the closing zero.
    ASSERT_EQ(big.size(), 2148u);
    CMessageStack split(nullptr);
    split.push(reinterpret_cast<const char*>(big.data()), 1024);
    // The header is complete but the message is not, so get() returns null and the 1024 bytes stay
    // for the next push.
    EXPECT_EQ(split.get(), nullptr);
    split.push(reinterpret_cast<const char*>(big.data()) + 1024, 1024);
    EXPECT_EQ(split.get(), nullptr);
    split.push(reinterpret_cast<const char*>(big.data()) + 2048, 100);
    std::unique_ptr<CNetMessage> whole(split.get());
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getBufferLen(), 2148);

    // A complete message and the first 5 bytes of the next: the 5 stay.
    Bytes tail = a;
    tail.insert(tail.end(), b.begin(), b.begin() + 5);
    CMessageStack partial(nullptr);
    partial.push(reinterpret_cast<const char*>(tail.data()), static_cast<int>(tail.size()));
    std::unique_ptr<CNetMessage> got(partial.get());
    EXPECT_NE(got, nullptr);
    EXPECT_EQ(partial.get(), nullptr);
    // The 17 bytes lose the 12 of the first message. The 5 left are less than a header, so not
    // even the next length can be read yet.
    EXPECT_EQ(partial.getCount(), 5);

    // A leaving notice alone.
    Bytes leaving = frame(4, {});
    CMessageStack notice(nullptr);
    // A message without payload is complete as soon as its 8 header bytes are in.
    notice.push(reinterpret_cast<const char*>(leaving.data()), 8);
    std::unique_ptr<CNetMessage> n(notice.get());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getType(), 4);
}

TEST(MessageStackTest, BadLengthsBreakAtTheHeader) {
    // Values on both sides of the valid range: 7 is one below the header size, and (1 << 20) + 1
    // is one above the largest message.
    for (uint32_t length : {0u, 3u, 7u, (1u << 20) + 1, 0xFFFFFFFFu}) {
        Bytes header;
        put32(header, 5);
        put32(header, length);
        CMessageStack stack(nullptr);
        // Only the header is pushed, so the stack must break on the length alone instead of
        // waiting for a payload that may never come.
        stack.push(reinterpret_cast<const char*>(header.data()), 8);
        EXPECT_EQ(stack.get(), nullptr);
        EXPECT_TRUE(stack.isBroken()) << length;
    }
}

TEST(XSocketTest, IsIpAddr) {
    struct Case {
        const char* text;
        bool expected;
    };
    for (const Case& c : {Case{"192.168.0.1", true}, Case{"999.1.1.1", true}, Case{"127.0.0.1", true},
                          Case{"0.0.0.0", false}, Case{"1.2.3", false}, Case{"1.2.3.4.5", false},
                          Case{"localhost", false}, Case{"99999999999999.0.0.0", true}}) {
        EXPECT_EQ(CXSocket::is_ipaddr(CXString(c.text)), c.expected) << c.text;
    }
}
