#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

class Zipper;

// The writer thread of a backup: adds the zipper's files one after another to its open archive,
// each as one deflated entry under its bare name, in chunks of 16384 bytes read into one buffer.
// It reports progress through the zipper's synchronised call and waits for it: after a file's
// first and last chunks and, between them, after a chunk when the last report is 33 ms old, so
// the hand-over to the user-interface thread costs nothing next to the compression. At its end
// it hands the zipper its end report the same way.
//
// Each file that SQLite can read is copied while a read-only connection of its own holds a read
// transaction on it, so no program sharing the database writes it during the copy; a database
// that stays locked by writers for 30 s fails as a file that cannot be opened (error 5).
//
// Ownership: created by Zipper::Start, which owns and joins it; the thread runs Execute. The
// stop flag is the only thing the user-interface thread touches while it runs.
class AddingToZip {
public:
    explicit AddingToZip(Zipper& zipper);
    ~AddingToZip();
    AddingToZip(const AddingToZip&) = delete;
    AddingToZip& operator=(const AddingToZip&) = delete;

    // Starts the thread; false when it cannot be created.
    bool Run();
    void Terminate() { terminated_.store(true); }
    bool Terminated() const { return terminated_.load(); }
    void Join();

private:
    void Execute();
    // Adds one file; true to go on with the next one.
    bool AddFile(const std::filesystem::path& file);
    void ReportProgress();

    Zipper& zipper_;
    std::vector<unsigned char> buffer_;
    std::string name_;
    std::uint64_t written_ = 0;
    std::uint64_t length_ = 0;
    std::chrono::steady_clock::time_point lastReport_{};
    std::atomic<bool> terminated_{false};
    std::thread thread_;
};
