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
// Each file that SQLite can read is copied while a connection of its own holds a read transaction
// on it, so no program sharing the database writes it during the copy. That connection's first
// read rolls back a save that was cut off (a hot journal beside the file), so the copy holds what
// was last committed; where the rollback cannot be done (the file or its folder cannot be
// written) the journal goes into the archive beside the file, to be rolled back when the copy
// is opened. A database that stays locked by writers for the zipper's lock wait (30 s) fails as
// a file that cannot be opened (error 5). Entry names are UTF-8 and say so (the zip format's
// general purpose flag, bit 11).
//
// Every failure leaves the zipper its error code and a text naming the file and the cause.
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
    // Adds one file as the entry `entry`; true to go on with the next one. The journal beside a
    // database whose cut-off save could not be rolled back follows it.
    bool AddFile(const std::filesystem::path& file, const std::string& entry);
    // The error code and its text, the cause taken from errno.
    void Fail(int error, const std::string& what, int cause);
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
