/*
 * Runs a DdeExchange against a scripted poster, so that sends, posts, atoms and memory blocks can
 * be followed without a real desktop. Each Window attaches itself and writes what it receives into
 * a log shared by the test. A send or broadcast shows there before the call returns, a post only
 * once poster.runAll() has run the waiting tasks. Where the log is checked, it is compared as a
 * whole, so a message too many fails as surely as a missing one.
 */
#include "platform/dde.h"
#include "tests/install/scripted_platform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quor::platform {
namespace {

using install::testing::ScriptedPoster;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A window that records what it receives and may answer at once.
class Window final : public DdeParticipant {
public:
    // Attaching comes last, when the members that receive() uses are in place. The destructor does
    // not detach, so a test that drops a window while messages still wait detaches it first.
    Window(DdeExchange& exchange, std::vector<std::string>& log, std::string name)
        : exchange_(exchange), log_(log), name_(std::move(name)) {
        id = exchange_.attach(*this);
    }
    void receive(const DdeMessage& message) override {
        log_.push_back(name_ + " " + std::to_string(message.message) + " from " +
                       std::to_string(message.sender));
        if (onReceive) {
            onReceive(message);
        }
    }

    DdeWindowId id = 0;
    std::function<void(const DdeMessage&)> onReceive;

private:
    DdeExchange& exchange_;
    std::vector<std::string>& log_;
    std::string name_;
};

class Exchange : public ::testing::Test {
protected:
    ScriptedPoster poster;
    DdeExchange exchange{poster};
    std::vector<std::string> log;
};

TEST_F(Exchange, ABroadcastReachesEveryOtherWindowAndTheirAnswersComeDuringIt) {
    Window client(exchange, log, "client");
    Window first(exchange, log, "first");
    Window second(exchange, log, "second");
    first.onReceive = [&](const DdeMessage& message) {
        exchange.send(message.sender, {WM_DDE_ACK, first.id, 0, 0});
    };

    exchange.broadcast({WM_DDE_INITIATE, client.id, 0, 0});
    log.push_back("broadcast done");

    // Ids follow the order of attaching: client is 1 and first is 2. 992 is the initiate and 996
    // the acknowledgement, which arrives before second has heard the broadcast. The client gets no
    // copy of its own broadcast.
    EXPECT_THAT(log, ElementsAre("first 992 from 1", "client 996 from 2", "second 992 from 1",
                                 "broadcast done"));
}

TEST_F(Exchange, PostedMessagesWaitForTheLoopAndArriveInOrder) {
    Window a(exchange, log, "a");
    Window b(exchange, log, "b");
    ASSERT_TRUE(exchange.post(b.id, {WM_DDE_EXECUTE, a.id, 0, 1}));
    ASSERT_TRUE(exchange.post(b.id, {WM_DDE_TERMINATE, a.id, 0, 0}));
    EXPECT_THAT(log, IsEmpty());

    poster.runAll();
    EXPECT_THAT(log, ElementsAre("b 1000 from 1", "b 993 from 1"));
}

TEST_F(Exchange, AWindowGoneBeforeDeliveryGetsNothingAndCannotBePostedTo) {
    Window a(exchange, log, "a");
    auto b = std::make_unique<Window>(exchange, log, "b");
    const DdeWindowId gone = b->id;
    // The post succeeds because b is still attached; the id has to be looked up again on delivery,
    // when it no longer names a window.
    ASSERT_TRUE(exchange.post(gone, {WM_DDE_TERMINATE, a.id, 0, 0}));
    exchange.detach(gone);
    b.reset();

    poster.runAll();
    EXPECT_THAT(log, IsEmpty());
    EXPECT_FALSE(exchange.isWindow(gone));
    EXPECT_FALSE(exchange.post(gone, {WM_DDE_TERMINATE, a.id, 0, 0}));
    EXPECT_FALSE(exchange.send(gone, {WM_DDE_TERMINATE, a.id, 0, 0}));
    EXPECT_FALSE(exchange.isWindow(0));
}

TEST_F(Exchange, APostTheLoopRefusesFails) {
    Window a(exchange, log, "a");
    poster.refuse = true;
    EXPECT_FALSE(exchange.post(a.id, {WM_DDE_TERMINATE, a.id, 0, 0}));
}

TEST(ExchangeLifetime, TasksLeftBehindByAnExchangeThatIsGoneDoNothing) {
    ScriptedPoster poster;
    std::vector<std::string> log;
    {
        // The poster outlives the exchange and still holds its task, which must find out that the
        // exchange is gone without touching it.
        DdeExchange exchange(poster);
        Window a(exchange, log, "a");
        ASSERT_TRUE(exchange.post(a.id, {WM_DDE_TERMINATE, a.id, 0, 0}));
        exchange.detach(a.id);
    }
    poster.runAll();
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(Exchange, AtomsAreSharedByNameIgnoringCaseAndCountedPerAdd) {
    const DdeAtom first = exchange.addAtom("PROGMAN");
    const DdeAtom second = exchange.addAtom("progman");
    const DdeAtom other = exchange.addAtom("Quor");
    EXPECT_NE(first, 0);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    // The spelling of the first add is kept. Two adds of the name need two deletes, so the atom
    // still answers after the first.
    EXPECT_EQ(exchange.atomName(first), "PROGMAN");
    EXPECT_EQ(exchange.atomCount(), 2U);

    EXPECT_TRUE(exchange.deleteAtom(first));
    EXPECT_EQ(exchange.atomName(second), "PROGMAN");
    EXPECT_TRUE(exchange.deleteAtom(second));
    EXPECT_FALSE(exchange.atomName(first).has_value());
    EXPECT_FALSE(exchange.deleteAtom(first));
    EXPECT_EQ(exchange.addAtom(""), 0);
    EXPECT_EQ(exchange.atomCount(), 1U);
}

TEST_F(Exchange, MemoryBlocksHoldTheirBytesUntilFreedWithinTheLimit) {
    const DdeMemory block = exchange.allocate(std::string("[CreateGroup(Quor)]\0", 20));
    ASSERT_NE(block, 0U);
    EXPECT_EQ(exchange.read(block), std::string_view("[CreateGroup(Quor)]\0", 20));
    EXPECT_EQ(exchange.blockCount(), 1U);

    // 20 of the 30 bytes are in use, so 11 more are refused and 10 fit exactly. Freeing the first
    // block leaves 10 in use, and another 20 fit again.
    exchange.setMemoryLimit(30);
    EXPECT_EQ(exchange.allocate(std::string(11, 'x')), 0U);
    const DdeMemory fits = exchange.allocate(std::string(10, 'x'));
    EXPECT_NE(fits, 0U);
    EXPECT_NE(fits, block);

    EXPECT_TRUE(exchange.free(block));
    EXPECT_FALSE(exchange.free(block));
    EXPECT_FALSE(exchange.read(block).has_value());
    EXPECT_NE(exchange.allocate(std::string(20, 'y')), 0U);
}

} // namespace
} // namespace quor::platform
