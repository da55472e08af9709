// quor-batch's import of a table of 16380 rows and export of a full folder, each against
// reading or writing the same table bytes plainly, in the same run. The commands run in
// process, as the program runs them, with their output thrown away.
#include "batch/commands.h"
#include "batch/console.h"
#include "folder/folder_file.h"
#include "platform/file_replace.h"
#include "values/amount_text.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Reports success for output it drops, so a command does not take it for a failed write. Error
// messages are lost too, which leaves the exit code as the sign of a failure.
class DiscardingConsole final : public quor::batch::Console {
public:
    bool writeOut(std::string_view) override { return true; }
    void writeError(std::string_view) override {}
    bool errorIsTerminal() const override { return false; }
};

// Fills the printer argument that runBatch asks for; the benchmarks run only import and export.
class NoPrinters final : public quor::batch::DesktopPrinters {
public:
    quor::platform::PrinterSystem* printers() override { return nullptr; }
    std::filesystem::path printerCorrectionsPath() override { return {}; }
};

// Gives a template that depends on `i` alone, so the runs are repeatable. The number has six
// digits for all indices used, which keeps names distinct, of equal length and rising with `i`.
// The texts are Windows-1252, so \xFC is one byte for ü.
quor::folder::TransferTemplate benchTemplate(int i) {
    quor::folder::TransferTemplate record;
    const std::string number = std::to_string(100000 + i);
    (void)record.setText(quor::folder::TextField::recipientName,
                         "Lieferant " + number + " GmbH & Co. KG");
    (void)record.setText(quor::folder::TextField::recipientAccount, number + "0042");
    (void)record.setText(quor::folder::TextField::bankCode, "26450011");
    (void)record.setText(quor::folder::TextField::bankName, "Sparkasse Lindenau");
    (void)record.setText(quor::folder::TextField::purposeLine1,
                         "B\xFCromaterial; Lieferung " + number);
    (void)record.setText(quor::folder::TextField::referenceLine,
                         "Kunden-Nr. " + number + " Rechnung ");
    (void)record.setText(quor::folder::TextField::payerName, "Steuerb\xFCro Albrecht & K\xFChn");
    (void)record.setText(quor::folder::TextField::payerAccount, "4403217700");
    // The amounts repeat after 5000 templates: index 5003 gives 3.25.
    record.setAmount(quor::values::parseAmount(std::to_string(i % 5000) + ".25").value);
    // The remainder runs from 0 to 27, so the dates stay within 1 to 28 February 1993 and are
    // valid.
    record.setFormDate(19930201 + i % 28);
    record.setTermDays(14);
    return record;
}

// A full folder, its table, and an empty folder to import into, in a directory of their own.
struct BenchFiles {
    BenchFiles() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quor-batch-bench-XXXXXX").string();
        // mkdtemp replaces the X characters inside `pattern` itself, so `dir` can be set only
        // afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        dir = pattern;
        quor::folder::TemplateCollection templates;
        for (int i = 0; i < quor::folder::TemplateCollection::maxCount; ++i) {
            (void)templates.insert(benchTemplate(i));
        }
        if (!quor::folder::writeFolder(dir / "FULL.DAT", quor::folder::defaultHeader(),
                                       quor::folder::defaultPrintLayout(), templates)
                 .ok() ||
            !quor::folder::writeFolder(dir / "EMPTY.DAT", quor::folder::defaultHeader(),
                                       quor::folder::defaultPrintLayout(),
                                       quor::folder::TemplateCollection())
                 .ok()) {
            std::exit(1);
        }
        // The table comes from the export command, so the import benchmark reads the tool's own
        // format. FULL.DAT has to be written first.
        run({"export", (dir / "FULL.DAT").string(), "-o", (dir / "table.csv").string()});
        // Kept in memory for its size, which the throughput figures use, and as the bytes of the
        // plain write.
        table = *quor::batch::readWholeFile(dir / "table.csv").bytes;
        emptyFolder = *quor::batch::readWholeFile(dir / "EMPTY.DAT").bytes;
    }
    ~BenchFiles() {
        // With an error code remove_all reports a failure there and does not throw, which would
        // end the program in a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Takes the arguments without a program name and returns the command's exit code, 0 for
    // success. Console and printers are made anew for each run.
    int run(const std::vector<std::string>& arguments) {
        DiscardingConsole console;
        NoPrinters printers;
        return quor::batch::runBatch(arguments, {console, printers, quor::values::systemClock()});
    }

    std::filesystem::path dir;
    std::string table;
    std::string emptyFolder;
};

// Built at the first call and shared by the four benchmarks. They call it before their loop, so
// the costly setup is not timed, and the library may enter a benchmark several times without
// repeating it.
BenchFiles& files() {
    static BenchFiles instance;
    return instance;
}

// Truncates and overwrites in place, with no temporary file and no rename: the baseline for the
// export, and also the reset of the import's folder.
void writePlainly(const std::filesystem::path& path, const std::string& bytes) {
    quor::platform::FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666));
    if (fd.get() < 0 ||
        !quor::platform::writeAll(fd.get(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                  bytes.size())) {
        std::exit(1);
    }
}

// import: the table read, every row checked and inserted, the folder written whole.
void BM_ImportTable(benchmark::State& state) {
    BenchFiles& f = files();
    const std::filesystem::path folder = f.dir / "IMPORT.DAT";
    const std::vector<std::string> arguments = {"import", folder.string(),
                                                (f.dir / "table.csv").string()};
    for (auto _ : state) {
        // The previous iteration has filled the folder to its maximum, and a second import would
        // be refused as full. The reset to the empty folder is left out of the time.
        state.PauseTiming();
        writePlainly(folder, f.emptyFolder);
        state.ResumeTiming();
        if (f.run(arguments) != 0) {
            state.SkipWithError("import failed");
        }
    }
    // The four benchmarks count the table's bytes per iteration, so their throughputs compare
    // directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.table.size()));
}

// Its peer: the same table bytes read plainly.
void BM_ReadTablePlainly(benchmark::State& state) {
    BenchFiles& f = files();
    for (auto _ : state) {
        const quor::batch::FileContent read = quor::batch::readWholeFile(f.dir / "table.csv");
        // Uses the result, so the compiler cannot drop the read as having no effect.
        benchmark::DoNotOptimize(read.bytes->data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.table.size()));
}

// export: the full folder read, the table made and written through the atomic replace.
void BM_ExportFolder(benchmark::State& state) {
    BenchFiles& f = files();
    // Writes to export.csv and leaves table.csv, the import's input, untouched. From the second
    // iteration on, the export replaces an existing file.
    const std::vector<std::string> arguments = {"export", (f.dir / "FULL.DAT").string(), "-o",
                                                (f.dir / "export.csv").string()};
    for (auto _ : state) {
        if (f.run(arguments) != 0) {
            state.SkipWithError("export failed");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.table.size()));
}

// Its peer: the same table bytes written plainly.
void BM_WriteTablePlainly(benchmark::State& state) {
    BenchFiles& f = files();
    for (auto _ : state) {
        // The time covers opening and truncating the file as well as writing it.
        writePlainly(f.dir / "plain.csv", f.table);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.table.size()));
}

BENCHMARK(BM_ImportTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTablePlainly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTablePlainly)->Unit(benchmark::kMillisecond);

} // namespace

// Stands outside the unnamed namespace because it defines main, which must be global to be the
// program's entry.
BENCHMARK_MAIN();
