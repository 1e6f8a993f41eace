#pragma once

#include <memory>
#include <utility>
#include <vector>

// An array field that is empty in most records, kept in one pointer instead of a whole vector: a
// record loaded by the thousand then has less memory to fill. The array is made at the first
// change that needs it and kept from then on, so a reference to it stays valid while the record
// lives; a reference taken while it did not exist yet is to a shared empty array, which later
// changes do not reach. A copy copies the array.
template <class T> class CompactVector {
public:
    CompactVector() = default;
    CompactVector(const CompactVector& other) : items_(Copy(other)) {}
    CompactVector& operator=(const CompactVector& other) {
        if (this != &other) {
            if (items_)
                *items_ = other.Get();
            else
                items_ = Copy(other);
        }
        return *this;
    }
    // A move hands the array over; the moved-from field has none.
    CompactVector(CompactVector&&) noexcept = default;
    CompactVector& operator=(CompactVector&&) noexcept = default;
    ~CompactVector() = default;

    const std::vector<T>& Get() const { return items_ ? *items_ : Empty(); }
    // The array, made when there is none yet.
    std::vector<T>& Mutable() {
        if (!items_)
            items_ = std::make_unique<std::vector<T>>();
        return *items_;
    }
    void Assign(std::vector<T> values) {
        if (items_)
            *items_ = std::move(values);
        else if (!values.empty())
            items_ = std::make_unique<std::vector<T>>(std::move(values));
    }

private:
    static const std::vector<T>& Empty() {
        static const std::vector<T>* const empty = new const std::vector<T>; // never destroyed
        return *empty;
    }
    static std::unique_ptr<std::vector<T>> Copy(const CompactVector& other) {
        if (!other.items_ || other.items_->empty())
            return nullptr;
        return std::make_unique<std::vector<T>>(*other.items_);
    }

    std::unique_ptr<std::vector<T>> items_;
};
