#pragma once

// Rows copied out of SQLite in batches, so that the statement can step on on another thread while
// the records are built of them; for the table controllers' whole-table loads only.

#include "classlib/FilledLater.h"
#include "data/SqlRow.h"
#include "data/TextDecoding.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace datactrl {

// How a reader takes a column: with SqlRow's Int, Double, Text or Blob.
enum class ColumnRead { Int, Double, Text, Blob };

// The columns a reader takes from each row, each with the accessor it reads it with. A column
// position of -1 (a column the table lacks) is left out and reads as SqlRow reads it: 0, 0.0, ""
// or an empty blob.
class RowLayout {
public:
    RowLayout() = default;
    // The columns in the order given; a column named twice is read the first way.
    RowLayout(std::initializer_list<std::pair<int, ColumnRead>> reads) {
        for (const auto& [column, how] : reads)
            Read(column, how);
    }

    RowLayout& Read(int column, ColumnRead how) {
        if (column < 0)
            return *this;
        if (static_cast<std::size_t>(column) >= position_.size())
            position_.resize(static_cast<std::size_t>(column) + 1, -1);
        if (position_[static_cast<std::size_t>(column)] < 0) {
            position_[static_cast<std::size_t>(column)] = static_cast<int>(reads_.size());
            reads_.emplace_back(column, how);
        }
        return *this;
    }

    const std::vector<std::pair<int, ColumnRead>>& Reads() const { return reads_; }
    // Where the column's value lies among a row's copied values; -1 when it is not read.
    int Position(int column) const {
        return column >= 0 && static_cast<std::size_t>(column) < position_.size()
                   ? position_[static_cast<std::size_t>(column)]
                   : -1;
    }

private:
    std::vector<std::pair<int, ColumnRead>> reads_;
    std::vector<int> position_; // by column
};

// One copied value: a number, or where a text's or blob's bytes lie in the batch. Eight bytes:
// a batch's bytes stay far below 4 GiB (see RowBatch::kMostBytes).
struct CopiedValue {
    struct Bytes {
        std::uint32_t offset;
        std::uint32_t size;
    };
    union {
        int integer;
        double real;
        Bytes bytes;
    };
};

class RowBatch;

// A copied row, read like SqlRow: the values are what SqlRow read from the statement, and a text
// is decoded as SqlRow decodes it. A column the layout does not read reads as 0, 0.0, "" or an
// empty blob.
class CopiedRow {
public:
    CopiedRow(const RowLayout& layout, const CopiedValue* values, const unsigned char* bytes)
        : layout_(&layout), values_(values), bytes_(bytes) {}

    int Int(int column) const {
        const CopiedValue* value = Find(column);
        return value ? value->integer : 0;
    }
    double Double(int column) const {
        const CopiedValue* value = Find(column);
        return value ? value->real : 0.0;
    }
    std::string Text(int column) const {
        const CopiedValue* value = Find(column);
        if (!value || value->bytes.size == 0)
            return {};
        const std::string_view text(reinterpret_cast<const char*>(bytes_ + value->bytes.offset),
                                    value->bytes.size);
        return IsAscii(text) ? std::string(text) : DecodeStoredText(text);
    }
    std::span<const unsigned char> Blob(int column) const {
        const CopiedValue* value = Find(column);
        if (!value || value->bytes.size == 0)
            return {};
        return {bytes_ + value->bytes.offset, value->bytes.size};
    }

private:
    const CopiedValue* Find(int column) const {
        const int at = layout_->Position(column);
        return at < 0 ? nullptr : values_ + at;
    }

    const RowLayout* layout_;
    const CopiedValue* values_;
    const unsigned char* bytes_;
};

// Rows of one statement with the layout's values, each with a key of the caller's (the ID of the
// person the row belongs to). Texts are copied as stored, not decoded: the decoding is left to
// whoever reads the row.
class RowBatch {
public:
    // The most bytes of texts and blobs one batch holds before it counts as full (Full).
    static constexpr std::size_t kMostBytes = std::size_t(1) << 30;

    explicit RowBatch(const RowLayout& layout) : layout_(&layout) {}

    // Room for `rows` rows with `bytes` bytes of texts and blobs, taken at once rather than
    // grown row by row.
    void Reserve(std::size_t rows, std::size_t bytes) {
        values_.reserve(rows * layout_->Reads().size());
        keys_.reserve(rows);
        bytes_.reserve(bytes);
    }
    // Whether the texts and blobs copied so far fill the batch, whatever its number of rows.
    bool Full() const { return bytes_.size() >= kMostBytes; }
    std::size_t Bytes() const { return bytes_.size(); }

    void Clear() {
        values_.clear();
        bytes_.clear();
        keys_.clear();
    }
    // Copies the layout's columns of the row.
    void Add(const SqlRow& row, int key) {
        // The row's values are written once, in place, into room made for all of them at once
        // and left unset until then (classlib::FilledLater).
        const auto& reads = layout_->Reads();
        const std::size_t first = values_.size();
        values_.resize(first + reads.size());
        CopiedValue* value = values_.data() + first;
        for (const auto& [column, how] : reads) {
            switch (how) {
            case ColumnRead::Int:
                value->integer = row.Int(column);
                break;
            case ColumnRead::Double:
                value->real = row.Double(column);
                break;
            case ColumnRead::Text:
                Keep(*value, row.RawText(column));
                break;
            case ColumnRead::Blob:
                Keep(*value, row.Blob(column));
                break;
            }
            ++value;
        }
        keys_.push_back(key);
    }

    std::size_t Size() const { return keys_.size(); }
    int Key(std::size_t row) const { return keys_[row]; }
    CopiedRow Row(std::size_t row) const {
        return CopiedRow(*layout_, values_.data() + row * layout_->Reads().size(), bytes_.data());
    }

private:
    template <class Bytes> void Keep(CopiedValue& value, const Bytes& bytes) {
        // A single text or blob beyond 4 GiB: SQLite's own limit is far below.
        const std::size_t at = bytes_.size();
        value.bytes.offset = static_cast<std::uint32_t>(at);
        value.bytes.size = static_cast<std::uint32_t>(bytes.size());
        if (!bytes.empty()) {
            bytes_.resize(at + bytes.size());
            std::memcpy(bytes_.data() + at, bytes.data(), bytes.size());
        }
    }

    const RowLayout* layout_;
    std::vector<CopiedValue, classlib::FilledLater<CopiedValue>> values_; // row after row
    std::vector<unsigned char, classlib::FilledLater<unsigned char>> bytes_;
    std::vector<int> keys_;
};

// Runs a producer that fills batches of rows and a builder that makes records of them, batch by
// batch in the order filled. Threaded (by default on a machine with more than one processor),
// the producer runs on a thread of its own while the caller's thread builds; otherwise each
// batch is built as soon as it is passed. The builder thus runs on the caller's thread always, and
// never on two batches at once; the producer must touch nothing the builder touches.
class RowBatchPipe {
public:
    RowBatchPipe(const RowLayout& layout, std::function<void(const RowBatch&)> build,
                 bool threaded = std::thread::hardware_concurrency() > 1)
        : layout_(layout), build_(std::move(build)), threaded_(threaded) {}
    // A pipe whose builder is given when it is finished (see Start).
    explicit RowBatchPipe(const RowLayout& layout,
                          bool threaded = std::thread::hardware_concurrency() > 1)
        : RowBatchPipe(layout, nullptr, threaded) {}
    RowBatchPipe(const RowBatchPipe&) = delete;
    RowBatchPipe& operator=(const RowBatchPipe&) = delete;
    // A producer still running is told to stop (its next Pass returns false) and waited for;
    // what it passed is not built.
    ~RowBatchPipe() {
        if (!producer_.joinable())
            return;
        {
            const std::lock_guard lock(mutex_);
            failed_ = true;
            changed_.notify_all();
        }
        producer_.join();
    }

    // Calls produce(), which fills batches got from Empty() and hands each to Pass(), and builds
    // every batch passed; returns when produce has returned and every batch is built. What
    // either throws reaches the caller once both have stopped; after the builder has thrown,
    // Pass returns false and builds nothing more, so that the producer may stop early.
    void Run(const std::function<void()>& produce) {
        Start(produce);
        Finish(nullptr);
    }

    // Run in two halves, so that the caller may do other work while the producer fills the
    // first batches: Start begins produce() (threaded: on its thread, at once; else in Finish),
    // and Finish builds every batch passed, with `build` when given, else with the pipe's
    // builder, and returns as Run does.
    void Start(std::function<void()> produce) {
        produce_ = std::move(produce);
        if (!threaded_)
            return;
        running_ = true; // before the producer starts, so that it reads it set
        producer_ = std::thread([this] {
            try {
                produce_();
            } catch (...) {
                produced_ = std::current_exception();
            }
            const std::lock_guard lock(mutex_);
            producing_ = false;
            changed_.notify_all();
        });
    }
    void Finish(std::function<void(const RowBatch&)> build) {
        if (build)
            build_ = std::move(build);
        if (!threaded_) {
            produce_();
            return;
        }
        std::exception_ptr built;
        for (;;) {
            std::unique_ptr<RowBatch> batch;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return !waiting_.empty() || !producing_; });
                if (waiting_.empty())
                    break; // the producer is done and every batch is built
                batch = std::move(waiting_.front());
                waiting_.pop_front();
                changed_.notify_all(); // room for the producer
            }
            if (built)
                continue; // a batch failed: the rest are dropped
            try {
                BuildAndKeep(std::move(batch));
            } catch (...) {
                built = std::current_exception();
                const std::lock_guard lock(mutex_);
                failed_ = true;
                changed_.notify_all(); // a producer waiting for room stops
            }
        }
        producer_.join();
        running_ = false;
        if (built)
            std::rethrow_exception(built);
        if (produced_)
            std::rethrow_exception(produced_);
    }

    // An empty batch to fill.
    std::unique_ptr<RowBatch> Empty() {
        {
            const std::lock_guard lock(mutex_);
            if (!spare_.empty()) {
                std::unique_ptr<RowBatch> batch = std::move(spare_.back());
                spare_.pop_back();
                return batch;
            }
        }
        return std::make_unique<RowBatch>(layout_);
    }

    // Hands the batch over to be built; waits while many batches wait. False once the builder
    // has failed or the pipe is being destroyed. A batch passed outside a threaded run is built
    // at once.
    bool Pass(std::unique_ptr<RowBatch> batch) {
        if (!running_) {
            BuildAndKeep(std::move(batch));
            return true;
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_.size() < kMostWaiting || failed_; });
        if (failed_)
            return false;
        waiting_.push_back(std::move(batch));
        changed_.notify_all();
        return true;
    }

private:
    // Room for what a producer fills while the caller reads the records the builder needs (the
    // persons, for a table of tests). One limit before and while building: a lower one once the
    // builder starts would hold the producer back until the builder has caught up with all that
    // waits then, and the batches allocated before it are kept for the rest of the run anyway.
    static constexpr std::size_t kMostWaiting = 32; // batches

    void BuildAndKeep(std::unique_ptr<RowBatch> batch) {
        build_(*batch);
        batch->Clear();
        const std::lock_guard lock(mutex_);
        spare_.push_back(std::move(batch));
    }

    const RowLayout& layout_;
    std::function<void(const RowBatch&)> build_;
    std::function<void()> produce_;
    const bool threaded_;
    std::thread producer_;
    std::exception_ptr produced_; // what the producer threw; read once it is joined
    bool running_ = false;        // inside a threaded run: Pass queues for the caller's thread
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<RowBatch>> waiting_; // passed, not yet built
    std::vector<std::unique_ptr<RowBatch>> spare_;  // built, to be filled again
    bool producing_ = true;
    bool failed_ = false;
};

} // namespace datactrl
