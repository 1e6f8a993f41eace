// Loading a large database: the data manager's full load (every group, person, test and baseline,
// without recordings) against SQLite alone stepping through the same rows and reading the same
// columns. The load's counters show that no record and no text is copied twice: its allocations
// are one per record built and one per text too long to sit inside its string (a kind's name is
// one shared copy), plus a few for the containers and the batches of copied rows (other_allocs).
// The tables of tests are stepped on a thread of their own while the records are built (see
// RowBatchPipe), the table of jump tests through the loads' second connection from before the
// persons are read through the program's (see PersonRows). So the floor of the load's real time
// is SQLite stepping the same tables on the same two connections, the jump tests on a thread of
// their own while the persons are stepped; the benchmarks' CPU column is the main thread's
// alone. At the end the program prints the medians of the real times and of the processor times
// of the whole process (every thread), and the ratios of the load to the two-connection floor
// (the real times' within 1.2) and to one thread stepping every table on one connection.

#include "BenchTiming.h"
#include "LargeDatabase.h"
#include "MedianReporter.h"

#include "classlib/MemoryReuse.h"

#include "data/CKyvBDataManager.h"
#include "data/TestKind.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <time.h>

namespace {

// Allocations of the C++ side, counted while `counting` is on; SQLite allocates with malloc.
bool counting = false;
long long allocations = 0;

} // namespace

void* operator new(std::size_t size) {
    if (counting)
        ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

bench::LargeDatabase* database = nullptr;

// Freeing a loaded manager leaves most of its memory in the allocator's fast lists, which the
// allocator merges at the next large request: that work belongs to the destruction, not to the
// next load. A large request made here settles it before the clock runs again.
void SettleHeap() {
    static void* settled = nullptr;
    void* p = std::malloc(64 * 1024);
    std::free(settled); // kept until the next call, so that freeing it does not shrink the heap
    settled = p;
}

// Each timed run starts from cold processor caches, as a load at the start of the program does;
// otherwise a run would find in the caches what the run before it left there (SQLite's pages and
// structures after a stepping run, freed records after a load), and the two would not start
// alike. Writing a buffer well beyond the caches' size evicts what they hold.
void ColdCaches() {
    static std::vector<unsigned char> sweep(64 << 20, 1);
    for (size_t i = 0; i < sweep.size(); i += 64)
        sweep[i] = static_cast<unsigned char>(sweep[i] + 1);
    benchmark::DoNotOptimize(sweep.data());
}

// Processor time of the whole process, every thread, s.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The process's processor time per iteration of each repetition, by benchmark.
std::map<std::string, std::vector<double>> processTimes;

// Counts the processor time of the timed part of one repetition.
class ProcessClock {
public:
    explicit ProcessClock(std::string name) : name_(std::move(name)) {}
    ~ProcessClock() { processTimes[name_].push_back(total_ / iterations_); }
    void Start() { start_ = ProcessSeconds(); }
    void Stop() {
        total_ += ProcessSeconds() - start_;
        ++iterations_;
    }

private:
    std::string name_;
    double start_ = 0;
    double total_ = 0;
    int iterations_ = 0;
};

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

std::unique_ptr<CKyvDatabase_SQLite> OpenDatabase() {
    auto db = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
    if (!db->Open(database->Path())) {
        std::fprintf(stderr, "cannot open %s\n", database->Path().c_str());
        std::exit(1);
    }
    return db;
}

// Every timed run of either benchmark starts from the same state: the heap as a loaded manager
// leaves it when it is destroyed (the program's state at a reload), settled, and the processor
// caches cold. Otherwise each run would start from what the run before it left, and a stepping
// run after a stepping run meets a tidier heap and its own pages still in the caches.
void StartLikeAReload() {
    { CKyvBDataManager previous(OpenDatabase()); }
    SettleHeap();
    ColdCaches();
}

struct Contents {
    long long records = 0;
    long long tests = 0;
    long long longTexts = 0; // texts that need memory of their own
};

void CountText(Contents& c, const std::string& text) {
    if (text.size() > 15) // libstdc++ keeps up to 15 bytes inside the string
        ++c.longTexts;
}

Contents Count(CKyvBDataManager& manager) {
    Contents c;
    for (CKyvGroup* g = manager.FirstGroup(); g; g = manager.NextGroup()) {
        ++c.records;
        for (const std::string* t : {&g->Name(), &g->ContactLastName(), &g->ContactFirstName(),
                                     &g->ContactPhone(), &g->ContactEmail(), &g->AdditionalInfo()})
            CountText(c, *t);
        for (CKyvPerson* p = g->FirstPerson(); p; p = g->NextPerson()) {
            ++c.records;
            for (const std::string* t :
                 {&p->LastName(), &p->FirstName(), &p->StreetAddress(), &p->PostCode(), &p->Town(),
                  &p->Country(), &p->Phone(), &p->EMail(), &p->Sex(), &p->CustomID(),
                  &p->AdditionalInfo()})
                CountText(c, *t);
            for (CKyvFTest* t = manager.FirstTest(p); t; t = manager.NextTest()) {
                ++c.records;
                ++c.tests;
                for (const std::string* s : {&t->Name(), &t->Supervisor(), &t->Info()})
                    CountText(c, *s);
                if (!SharedTestKindName(t->TypeName()))
                    CountText(c, t->TypeName());
                if (!t->Coordinates().empty())
                    c.longTexts += 2; // the sensor positions' array and its values
            }
        }
    }
    return c;
}

void BM_DataManagerFullLoad(benchmark::State& state) {
    Contents contents;
    long long made = 0;
    long faults = 0;
    ProcessClock clock("BM_DataManagerFullLoad");
    for (auto _ : state) {
        state.PauseTiming();
        StartLikeAReload();
        auto db = OpenDatabase();
        allocations = 0;
        counting = true;
        const long faultsBefore = MinorFaults();
        state.ResumeTiming();
        clock.Start();
        auto manager = std::make_unique<CKyvBDataManager>(std::move(db));
        clock.Stop();
        state.PauseTiming();
        faults = MinorFaults() - faultsBefore;
        counting = false;
        made = allocations;
        contents = Count(*manager);
        manager.reset();
        state.ResumeTiming();
    }
    state.counters["page_faults"] = static_cast<double>(faults);
    state.counters["records"] = static_cast<double>(contents.records);
    state.counters["tests"] = static_cast<double>(contents.tests);
    state.counters["long_texts"] = static_cast<double>(contents.longTexts);
    state.counters["allocations"] = static_cast<double>(made);
    // What is left after one allocation per record and per long text: the containers.
    state.counters["other_allocs"] =
        static_cast<double>(made - contents.records - contents.longTexts);
}

// Reads every column of every row of the statement with the accessor of its stored type.
long long StepAll(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
        std::exit(1);
    }
    const int columns = sqlite3_column_count(stmt);
    std::vector<int> types(static_cast<size_t>(columns));
    long long sum = 0;
    bool first = true;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (first) {
            // The declared affinity decides the accessor, as the table controllers use them.
            for (int c = 0; c < columns; ++c) {
                const char* declared = sqlite3_column_decltype(stmt, c);
                const std::string d = declared ? declared : "";
                types[static_cast<size_t>(c)] =
                    d.find("int") != std::string::npos || d.find("INT") != std::string::npos
                        ? SQLITE_INTEGER
                    : d == "double"              ? SQLITE_FLOAT
                    : d == "blob" || d == "BLOB" ? SQLITE_BLOB
                                                 : SQLITE_TEXT;
            }
            first = false;
        }
        for (int c = 0; c < columns; ++c) {
            switch (types[static_cast<size_t>(c)]) {
            case SQLITE_INTEGER:
                sum += sqlite3_column_int(stmt, c);
                break;
            case SQLITE_FLOAT:
                sum += static_cast<long long>(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_BLOB:
                benchmark::DoNotOptimize(sqlite3_column_blob(stmt, c));
                sum += sqlite3_column_bytes(stmt, c);
                break;
            default:
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                sum += sqlite3_column_bytes(stmt, c);
            }
        }
    }
    sqlite3_finalize(stmt);
    return sum;
}

void BM_SqliteSteppingTheSameRows(benchmark::State& state) {
    ProcessClock clock("BM_SqliteSteppingTheSameRows");
    for (auto _ : state) {
        state.PauseTiming();
        StartLikeAReload();
        auto db = OpenDatabase();
        state.ResumeTiming();
        clock.Start();
        sqlite3* h = db->GetHandle();
        long long sum = StepAll(h, "Select * FROM GROUPS ORDER BY Name ASC");
        sum += StepAll(h, "SELECT * FROM PERSONS ORDER BY LastName ASC");
        sum += StepAll(h, "SELECT * FROM ForceTests");
        sum += StepAll(h, "SELECT * FROM ForceElasticityTests");
        sum += StepAll(h, "SELECT * FROM ForceGDATests");
        sum += StepAll(h, "SELECT * FROM ForceFlightContractionBaselines;");
        benchmark::DoNotOptimize(sum);
        clock.Stop();
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}

// The same tables on the connections the load reads them through: the groups on the program's,
// the jump tests on the loads' connection on a thread of their own while the persons are stepped
// on the program's, then the other tables on the loads' connection.
void BM_SqliteSteppingOnTwoConnections(benchmark::State& state) {
    ProcessClock clock("BM_SqliteSteppingOnTwoConnections");
    for (auto _ : state) {
        state.PauseTiming();
        StartLikeAReload();
        auto db = OpenDatabase();
        state.ResumeTiming();
        clock.Start();
        const CKyvDatabase_SQLite::LoadReader reader(*db);
        sqlite3* program = db->GetHandle();
        sqlite3* loads = db->LoadHandle();
        if (loads == program) {
            state.SkipWithError("the loads' connection could not be opened");
            break;
        }
        long long sum = StepAll(program, "Select * FROM GROUPS ORDER BY Name ASC");
        long long tests = 0;
        std::thread jumpTests([&] { tests = StepAll(loads, "SELECT * FROM ForceTests"); });
        sum += StepAll(program, "SELECT * FROM PERSONS ORDER BY LastName ASC");
        jumpTests.join();
        sum += tests;
        sum += StepAll(loads, "SELECT * FROM ForceElasticityTests");
        sum += StepAll(loads, "SELECT * FROM ForceGDATests");
        sum += StepAll(loads, "SELECT * FROM ForceFlightContractionBaselines;");
        benchmark::DoNotOptimize(sum);
        clock.Stop();
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_DataManagerFullLoad)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(9);
BENCHMARK(BM_SqliteSteppingTheSameRows)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(9);
BENCHMARK(BM_SqliteSteppingOnTwoConnections)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(9);

} // namespace

int main(int argc, char** argv) {
    // As the program does: freed memory stays for the next loads instead of going back to the
    // system after each.
    classlib::KeepFreedMemoryForReuse();
    // The machine may be busy with other work that comes and goes: interleave the repetitions of
    // the two benchmarks, so that both meet the same conditions.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    // The program always runs with threads of its own (the toolkit's, the acquisition's), and
    // once a process has had a second thread the C library's allocator takes its locks for good.
    // One started and ended here puts both benchmarks in that state from the first run on.
    std::thread([] {}).join();
    bench::LargeDatabase large;
    database = &large;
    {
        // The first construction registers the program in the file; the runs measure loads only.
        auto warm = std::make_unique<CKyvBDataManager>(OpenDatabase());
    }
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* load = "BM_DataManagerFullLoad";
    const char* sqlite = "BM_SqliteSteppingTheSameRows";
    const char* two = "BM_SqliteSteppingOnTwoConnections";
    if (reporter.Median(load) > 0 && reporter.Median(sqlite) > 0 && reporter.Median(two) > 0) {
        const double l = reporter.Median(load), one = reporter.Median(sqlite),
                     floor = reporter.Median(two);
        const double lp = Median(processTimes[load]) * 1e3,
                     onep = Median(processTimes[sqlite]) * 1e3,
                     floorp = Median(processTimes[two]) * 1e3;
        std::printf("\nmedians, ms                          real time   processor time\n");
        std::printf("full load                            %9.1f   %14.1f\n", l, lp);
        std::printf("SQLite, the same two connections     %9.1f   %14.1f\n", floor, floorp);
        std::printf("SQLite, one thread, one connection   %9.1f   %14.1f\n", one, onep);
        std::printf("load against the two connections: real time %.2f (limit 1.2: %s), processor "
                    "time %.2f\n",
                    l / floor, l / floor <= 1.2 ? "within" : "EXCEEDED", lp / floorp);
        std::printf("load against one thread's stepping: real time %.2f, processor time %.2f\n",
                    l / one, lp / onep);
    }
    benchmark::Shutdown();
    return 0;
}
