// Folder reading, writing and insertion against plain file and vector operations on the same
// data, in the same run.
#include "bench/goal_report.h"
#include "folder/folder_file.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills the whole record with generator output, one draw per byte of which the low 8 bits stay,
// then writes a readable recipient name over it. The result depends only on the state of rng, so
// equal seeds give equal records.
quor::folder::TransferTemplate benchRecord(std::mt19937& rng) {
    quor::folder::TransferTemplate::Bytes bytes{};
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(rng());
    }
    quor::folder::TransferTemplate record(bytes);
    // The length runs from 1 to 40, so the name is not empty: a draw of 79 gives 1 + 39 = 40
    // letters.
    std::string name(1 + rng() % 40, ' ');
    for (char& c : name) {
        c = static_cast<char>('A' + rng() % 26);
    }
    (void)record.setText(quor::folder::TextField::recipientName, name);
    return record;
}

// The fixed seed makes the content repeatable: two calls with the same n draw the same records in
// the same order. BM_VectorInsertRemove uses seed 5 as well, so that both containers hold the same
// data.
quor::folder::TemplateCollection fullCollection(int n) {
    std::mt19937 rng(5);
    quor::folder::TemplateCollection templates;
    for (int i = 0; i < n; ++i) {
        (void)templates.insert(benchRecord(rng));
    }
    return templates;
}

// One folder of 16380 records, on disk and in memory, shared by all benchmarks.
struct BenchFolder {
    // The templates are built in the initialiser list and the other members have their defaults by
    // then, so the body can already serialise and write the complete folder.
    BenchFolder() : templates(fullCollection(quor::folder::TemplateCollection::maxCount)) {
        // mkdtemp replaces the six X in place, so the pattern has to be a writable string, and the
        // final name is read back from it.
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-bench-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        dir = pattern;
        path = dir / "BENCH.DAT";
        plainPath = dir / "PLAIN.DAT";
        bytes = *quor::folder::folderBytes(header, layout, templates);
        if (!quor::folder::writeFolder(path, header, layout, templates).ok()) {
            std::exit(1);
        }
    }
    // Runs at normal program exit, since the only instance is the static one in folder(). The
    // error_code overload reports a failed removal in ec instead of throwing a filesystem error
    // out of the destructor.
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    quor::folder::FolderHeader header = quor::folder::defaultHeader();
    quor::folder::PrintLayout layout;
    quor::folder::TemplateCollection templates;
    std::filesystem::path dir;
    std::filesystem::path path;
    // Target of the plain writers, kept apart from path so that they do not replace the folder
    // that the reading benchmarks open.
    std::filesystem::path plainPath;
    // The folder as folderBytes lays it out: the data of the plain writers and the byte count per
    // iteration for the throughput figures.
    Bytes bytes;
};

// Built on the first call, which each benchmark makes before its timed loop, so the set-up is not
// measured. A run filtered down to the insertion benchmarks does not build it at all.
BenchFolder& folder() {
    static BenchFolder instance;
    return instance;
}

void BM_ReadFolder(benchmark::State& state) {
    BenchFolder& f = folder();
    for (auto _ : state) {
        // The result lives for one iteration, so releasing what was read counts towards the time
        // too.
        quor::folder::ReadFolderResult read = quor::folder::readFolder(f.path);
        if (!read.ok()) {
            // SkipWithError marks the run as failed, and GoalReporter then leaves it out of the
            // medians. The loop still has to be left by hand.
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(read.folder->templates.count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_ReadFolder)->Unit(benchmark::kMicrosecond);

// Peer: open, read the whole file into a new buffer, close.
void BM_PlainRead(benchmark::State& state) {
    BenchFolder& f = folder();
    for (auto _ : state) {
        const int fd = ::open(f.path.c_str(), O_RDONLY);
        struct stat info {};
        ::fstat(fd, &info);
        // new without an initialiser leaves the bytes unset. A std::vector would first fill them
        // with zeros and add that cost to the peer.
        std::unique_ptr<std::uint8_t[]> buffer(
            new std::uint8_t[static_cast<std::size_t>(info.st_size)]);
        std::size_t have = 0;
        // read may deliver less than asked for, so the loop goes on from have until the size is
        // reached. End of file (0) or an error (-1) ends it early.
        while (have < static_cast<std::size_t>(info.st_size)) {
            const ssize_t got =
                ::read(fd, buffer.get() + have, static_cast<std::size_t>(info.st_size) - have);
            if (got <= 0) {
                break;
            }
            have += static_cast<std::size_t>(got);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer[have / 2]);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMicrosecond);

// The plain read plus nothing but a look at the type word in front of each record: what the
// least check of a folder costs once its bytes have come in.
void BM_PlainReadTypeWords(benchmark::State& state) {
    BenchFolder& f = folder();
    const std::size_t records = static_cast<std::size_t>(f.templates.count());
    for (auto _ : state) {
        const int fd = ::open(f.path.c_str(), O_RDONLY);
        struct stat info {};
        ::fstat(fd, &info);
        const auto size = static_cast<std::size_t>(info.st_size);
        std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[size]);
        const ssize_t got = ::read(fd, buffer.get(), size);
        ::close(fd);
        // The size test guards the loop below: without it a file shorter than the records need
        // would be read past the end of the buffer.
        const bool whole =
            got == static_cast<ssize_t>(size) && size >= quor::folder::folderFileSize(records);
        unsigned differs = whole ? 0 : 1;
        for (std::size_t i = 0; whole && i < records; ++i) {
            const std::uint8_t* word = buffer.get() + quor::folder::folderCollectionOffset + 8 +
                                       quor::folder::storedRecordSize * i;
            // Puts the word together low byte first and compares by XOR: bytes E8 03 give 0xE8 |
            // 0x300 = 1000, and 1000 ^ 1000 adds no bits, while 1001 would leave 1. Collecting
            // with OR avoids a branch per record, so the loop looks at all of them.
            differs |= static_cast<unsigned>(word[0] | word[1] << 8) ^ 1000u;
        }
        benchmark::DoNotOptimize(differs);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_PlainReadTypeWords)->Unit(benchmark::kMicrosecond);

void BM_WriteFolder(benchmark::State& state) {
    BenchFolder& f = folder();
    for (auto _ : state) {
        if (!quor::folder::writeFolder(f.path, f.header, f.layout, f.templates).ok()) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}
// Wall time counts here, because waiting for the disk uses hardly any CPU time. UseRealTime also
// appends /real_time to the benchmark's name, which the goals in main have to spell out.
BENCHMARK(BM_WriteFolder)->Unit(benchmark::kMicrosecond)->UseRealTime();

bool plainWrite(const std::filesystem::path& path, const Bytes& bytes, bool sync) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
        return false;
    }
    // A short write counts as a failure; there is no second attempt for the rest.
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (sync) {
        ok = ok && ::fsync(fd) == 0;
    }
    // close stands first so that it runs even when ok is already false. With the operands swapped,
    // a failed write would leave the descriptor open.
    return ::close(fd) == 0 && ok;
}

// Peer: open with truncation, write the prepared bytes, close.
void BM_PlainWrite(benchmark::State& state) {
    BenchFolder& f = folder();
    for (auto _ : state) {
        if (!plainWrite(f.plainPath, f.bytes, false)) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Peer with the same safety: write a temporary file, fsync, rename over the target.
void BM_PlainWriteSyncRename(benchmark::State& state) {
    // The temporary file lies in the target's own directory, since rename cannot move a file
    // across file systems.
    BenchFolder& f = folder();
    const std::filesystem::path temporary = f.dir / ".PLAIN.DAT.tmp";
    for (auto _ : state) {
        if (!plainWrite(temporary, f.bytes, true) ||
            ::rename(temporary.c_str(), f.plainPath.c_str()) != 0) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_PlainWriteSyncRename)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What a save adds before it writes: whether the file is still the one read (stamp, then every
// byte compared).
void BM_IsUnchanged(benchmark::State& state) {
    BenchFolder& f = folder();
    // Read here and not taken from the shared folder, because BM_WriteFolder may have rewritten
    // the file earlier in the run.
    const quor::folder::ReadFolderResult read = quor::folder::readFolder(f.path);
    if (!read.ok() || !read.file) {
        state.SkipWithError("read failed");
        return;
    }
    for (auto _ : state) {
        if (!quor::folder::isUnchanged(*read.file)) {
            state.SkipWithError("seen as changed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_IsUnchanged)->Unit(benchmark::kMicrosecond);

// Insert one record into 16379 and remove it again.
void BM_InsertRemove(benchmark::State& state) {
    // One below maxCount leaves room for the record that each iteration adds. The collection is
    // this benchmark's own, so the shared one stays as it is.
    quor::folder::TemplateCollection templates =
        fullCollection(quor::folder::TemplateCollection::maxCount - 1);
    std::mt19937 rng(9);
    const quor::folder::TransferTemplate record = benchRecord(rng);
    for (auto _ : state) {
        const quor::folder::InsertResult result = templates.insert(record);
        // The index is used only after a successful insertion. Removing at that place brings the
        // count back to its start, so the next iteration meets the same collection.
        if (!result.ok() || !templates.removeAt(result.index)) {
            state.SkipWithError("insert failed");
            break;
        }
    }
}
BENCHMARK(BM_InsertRemove);

// Peer: the same on a sorted std::vector of owned records, placed with std::lower_bound.
void BM_VectorInsertRemove(benchmark::State& state) {
    std::mt19937 rng(5);
    std::vector<std::unique_ptr<quor::folder::TransferTemplate>> records;
    for (int i = 0; i < quor::folder::TemplateCollection::maxCount - 1; ++i) {
        auto record = std::make_unique<quor::folder::TransferTemplate>(benchRecord(rng));
        const auto place = std::lower_bound(records.begin(), records.end(), record,
                                            [](const auto& a, const auto& b) {
                                                return quor::folder::compareTemplates(*a, *b) < 0;
                                            });
        // The search has to come before this move: the comparison dereferences record, which is
        // null afterwards.
        records.insert(place, std::move(record));
    }
    // Seed 9 as in BM_InsertRemove, so both benchmarks insert the same record.
    std::mt19937 pick(9);
    const quor::folder::TransferTemplate record = benchRecord(pick);
    for (auto _ : state) {
        // erase destroys the inserted record, so each iteration needs a new one. Its allocation,
        // copy and release are part of the measured time.
        auto owned = std::make_unique<quor::folder::TransferTemplate>(record);
        const auto place = std::lower_bound(records.begin(), records.end(), owned,
                                            [](const auto& a, const auto& b) {
                                                return quor::folder::compareTemplates(*a, *b) < 0;
                                            });
        // Inserting invalidates place, so the erasure goes through the iterator that insert
        // returns.
        const auto at = records.insert(place, std::move(owned));
        records.erase(at);
    }
}
BENCHMARK(BM_VectorInsertRemove);

} // namespace

int main(int argc, char** argv) {
    return quor::bench::runWithGoals(
        argc, argv,
        {{"readFolder / plain read", "BM_ReadFolder", "BM_PlainRead", 1.10},
         {"writeFolder / write + fsync + rename", "BM_WriteFolder/real_time",
          "BM_PlainWriteSyncRename/real_time", 1.10},
         {"plain read with the type-word check / plain read", "BM_PlainReadTypeWords",
          "BM_PlainRead", -1},
         {"readFolder / plain read with the type-word check", "BM_ReadFolder",
          "BM_PlainReadTypeWords", -1},
         {"change check at save / plain read", "BM_IsUnchanged", "BM_PlainRead", -1}});
}
