#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor::platform {

// The dynamic data exchange of the old desktop, kept inside one process: participants are
// windows of the exchange, messages carry the sender and two words, atoms and shared memory
// blocks are held by the exchange. Posted messages travel through the event loop.

// Message numbers as the old window system numbered them.
inline constexpr std::uint16_t WM_DDE_INITIATE = 0x03E0;
inline constexpr std::uint16_t WM_DDE_TERMINATE = 0x03E1;
inline constexpr std::uint16_t WM_DDE_ACK = 0x03E4;
inline constexpr std::uint16_t WM_DDE_EXECUTE = 0x03E8;

// Status bit of a positive acknowledgement (low word of an execute's answer).
inline constexpr std::uint32_t kDdeAckPositive = 0x8000;

using DdeWindowId = std::uint32_t; // 0 is no window
using DdeAtom = std::uint16_t;     // 0 is no atom
using DdeMemory = std::uint32_t;   // 0 is no block

struct DdeMessage {
    std::uint16_t message = 0;
    DdeWindowId sender = 0; // the sender's window, as wParam carried it
    std::uint32_t low = 0;  // the two words of lParam
    std::uint32_t high = 0;
};

// One window of the exchange.
class DdeParticipant {
public:
    virtual ~DdeParticipant() = default;
    virtual void receive(const DdeMessage& message) = 0;
};

// Runs a task later from the event loop, in the order of posting. False when the task cannot be
// queued.
class EventPoster {
public:
    virtual ~EventPoster() = default;
    [[nodiscard]] virtual bool post(std::function<void()> task) = 0;
};

class DdeExchange {
public:
    explicit DdeExchange(EventPoster& poster);
    ~DdeExchange();
    DdeExchange(const DdeExchange&) = delete;
    DdeExchange& operator=(const DdeExchange&) = delete;

    // Windows. A detached window receives nothing more; messages posted to it are dropped.
    [[nodiscard]] DdeWindowId attach(DdeParticipant& participant);
    void detach(DdeWindowId window);
    [[nodiscard]] bool isWindow(DdeWindowId window) const;

    // Sends to every window except the sender, in the order they were attached, before the
    // call returns; the answers that the receivers send come back during the call.
    void broadcast(const DdeMessage& message);
    // Delivers before the call returns; false when the window does not exist.
    bool send(DdeWindowId to, const DdeMessage& message);
    // Queues the message through the event loop; false when the window does not exist or the
    // loop takes nothing more. A window gone by delivery time does not get it.
    [[nodiscard]] bool post(DdeWindowId to, const DdeMessage& message);

    // Global atoms: one per name (case ignored, as the old desktop did), counted per add.
    [[nodiscard]] DdeAtom addAtom(std::string_view name);
    bool deleteAtom(DdeAtom atom);
    [[nodiscard]] std::optional<std::string> atomName(DdeAtom atom) const;
    [[nodiscard]] std::size_t atomCount() const { return atoms_.size(); }

    // Shared memory blocks holding bytes. Allocation fails (0) beyond the memory limit.
    [[nodiscard]] DdeMemory allocate(std::string_view bytes);
    bool free(DdeMemory block);
    [[nodiscard]] std::optional<std::string_view> read(DdeMemory block) const;
    [[nodiscard]] std::size_t blockCount() const { return blocks_.size(); }
    // Bytes that all blocks together may hold; no limit unless set.
    void setMemoryLimit(std::size_t bytes) { memoryLimit_ = bytes; }

private:
    struct Atom {
        std::string name;
        int count = 0;
    };

    void deliver(DdeWindowId to, const DdeMessage& message);

    EventPoster& poster_;
    // Tasks already queued check this before they touch the exchange.
    std::shared_ptr<DdeExchange*> self_;
    std::vector<std::pair<DdeWindowId, DdeParticipant*>> windows_;
    DdeWindowId nextWindow_ = 1;
    std::map<DdeAtom, Atom> atoms_;
    DdeAtom nextAtom_ = 0xC000; // where the old desktop's string atoms began
    std::map<DdeMemory, std::string> blocks_;
    DdeMemory nextBlock_ = 1;
    std::size_t memoryInUse_ = 0;
    std::size_t memoryLimit_ = static_cast<std::size_t>(-1);
};

} // namespace quor::platform
