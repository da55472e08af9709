/*
 * Passes messages between windows of one process and keeps the atoms and memory blocks whose
 * numbers those messages can carry. A broadcast or a send runs the receiver inside the call, while
 * a post goes through the event loop first; all three end in the same delivery step, which looks
 * the window up anew. Delivery releases neither atoms nor blocks, so the participants must delete
 * and free them.
 */
#include "platform/dde.h"

#include <algorithm>
#include <utility>

namespace quor::platform {
namespace {

// Folds only A to Z; other bytes, accented letters among them, must match exactly.
bool sameAtomName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

DdeExchange::DdeExchange(EventPoster& poster)
    : poster_(poster), self_(std::make_shared<DdeExchange*>(this)) {}

// Posted tasks hold only a weak reference to this cell; the null also stops one that has already
// locked it.
DdeExchange::~DdeExchange() {
    *self_ = nullptr;
}

// Keeps a bare pointer, so a participant must be detached before it is destroyed.
DdeWindowId DdeExchange::attach(DdeParticipant& participant) {
    const DdeWindowId id = nextWindow_++;
    windows_.emplace_back(id, &participant);
    return id;
}

void DdeExchange::detach(DdeWindowId window) {
    std::erase_if(windows_, [window](const auto& entry) { return entry.first == window; });
}

bool DdeExchange::isWindow(DdeWindowId window) const {
    return window != 0 && std::any_of(windows_.begin(), windows_.end(),
                                      [window](const auto& e) { return e.first == window; });
}

void DdeExchange::deliver(DdeWindowId to, const DdeMessage& message) {
    for (const auto& [id, participant] : windows_) {
        if (id == to) {
            // Leaves the loop right after this call: the receiver may attach or detach windows,
            // which can invalidate the iterators.
            participant->receive(message);
            return;
        }
    }
}

void DdeExchange::broadcast(const DdeMessage& message) {
    // Receivers may attach or detach windows while they answer; the windows of the moment of
    // the call are asked, each only while it is still there.
    std::vector<DdeWindowId> receivers;
    for (const auto& entry : windows_) {
        // A sender of 0 matches no window, so then all are asked.
        if (entry.first != message.sender) {
            receivers.push_back(entry.first);
        }
    }
    for (const DdeWindowId to : receivers) {
        deliver(to, message);
    }
}

bool DdeExchange::send(DdeWindowId to, const DdeMessage& message) {
    if (!isWindow(to)) {
        return false;
    }
    deliver(to, message);
    return true;
}

bool DdeExchange::post(DdeWindowId to, const DdeMessage& message) {
    if (!isWindow(to)) {
        return false;
    }
    std::weak_ptr<DdeExchange*> exchange = self_;
    // True means queued, not delivered.
    return poster_.post([exchange, to, message] {
        if (const std::shared_ptr<DdeExchange*> alive = exchange.lock(); alive && *alive) {
            (*alive)->deliver(to, message);
        }
    });
}

DdeAtom DdeExchange::addAtom(std::string_view name) {
    if (name.empty()) {
        return 0;
    }
    for (auto& [atom, entry] : atoms_) {
        if (sameAtomName(entry.name, name)) {
            // Adding "Quor" and then "QUOR" gives one atom with count 2, still spelled "Quor"; it
            // takes two deletes to remove it.
            ++entry.count;
            return atom;
        }
    }
    // String atoms live in 0xC000 to 0xFFFF; a free number is taken in turn.
    for (int tries = 0; tries < 0x4000; ++tries) {
        const DdeAtom atom = nextAtom_;
        // Wraps by hand, because 0xFFFF + 1 would become 0, which means no atom.
        nextAtom_ = nextAtom_ == 0xFFFF ? 0xC000 : static_cast<DdeAtom>(nextAtom_ + 1);
        if (!atoms_.contains(atom)) {
            atoms_.emplace(atom, Atom{std::string(name), 1});
            return atom;
        }
    }
    // All 16384 numbers are in use.
    return 0;
}

bool DdeExchange::deleteAtom(DdeAtom atom) {
    const auto found = atoms_.find(atom);
    if (found == atoms_.end()) {
        return false;
    }
    if (--found->second.count == 0) {
        atoms_.erase(found);
    }
    return true;
}

std::optional<std::string> DdeExchange::atomName(DdeAtom atom) const {
    const auto found = atoms_.find(atom);
    if (found == atoms_.end()) {
        return std::nullopt;
    }
    return found->second.name;
}

DdeMemory DdeExchange::allocate(std::string_view bytes) {
    // The first test keeps the subtraction from wrapping below zero. With a limit of 100 and 80 in
    // use, 20 bytes fit (80 > 80 is false) and 21 do not (80 > 79).
    if (bytes.size() > memoryLimit_ || memoryInUse_ > memoryLimit_ - bytes.size()) {
        return 0;
    }
    // After the counter wraps, 0 and numbers still held are skipped.
    while (nextBlock_ == 0 || blocks_.contains(nextBlock_)) {
        ++nextBlock_;
    }
    const DdeMemory block = nextBlock_++;
    blocks_.emplace(block, std::string(bytes));
    memoryInUse_ += bytes.size();
    return block;
}

bool DdeExchange::free(DdeMemory block) {
    const auto found = blocks_.find(block);
    if (found == blocks_.end()) {
        return false;
    }
    memoryInUse_ -= found->second.size();
    blocks_.erase(found);
    return true;
}

// The view points into the stored block and ends with it; an empty block gives an empty view, an
// unknown one no value.
std::optional<std::string_view> DdeExchange::read(DdeMemory block) const {
    const auto found = blocks_.find(block);
    if (found == blocks_.end()) {
        return std::nullopt;
    }
    return std::string_view(found->second);
}

} // namespace quor::platform
