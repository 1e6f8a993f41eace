#pragma once

#include <cstdint>
#include <string>
#include <utility>

// A text field that is usually empty or one of a few texts shared by every record, kept in one
// pointer instead of a whole string: a record loaded by the thousand then has less memory to
// fill. A text of its own is held in memory of its own, which a copy copies; a shared text must
// outlive every record that refers to it.
class CompactText {
public:
    CompactText() = default;
    CompactText(const CompactText& other) : bits_(other.Copy()) {}
    CompactText& operator=(const CompactText& other) {
        if (this != &other)
            Replace(other.Copy());
        return *this;
    }
    // A move hands the text over; the moved-from field is empty.
    CompactText(CompactText&& other) noexcept : bits_(std::exchange(other.bits_, 0)) {}
    CompactText& operator=(CompactText&& other) noexcept {
        if (this != &other)
            Replace(std::exchange(other.bits_, 0));
        return *this;
    }
    ~CompactText() { Release(); }

    const std::string& Get() const { return bits_ ? *Pointer() : Empty(); }

    void Clear() { Replace(0); }
    // Refers to the shared text.
    void Share(const std::string& shared) { Replace(reinterpret_cast<std::uintptr_t>(&shared)); }
    // Holds a copy of its own; the empty text needs none.
    void Own(std::string text) {
        Replace(text.empty()
                    ? 0
                    : reinterpret_cast<std::uintptr_t>(new std::string(std::move(text))) | kOwned);
    }

private:
    // A string is aligned to more than one byte, so the lowest bit of its address is free to
    // mark a text of its own.
    static constexpr std::uintptr_t kOwned = 1;
    static_assert(alignof(std::string) > 1);

    static const std::string& Empty() {
        static const std::string* const empty = new const std::string; // never destroyed
        return *empty;
    }
    const std::string* Pointer() const {
        return reinterpret_cast<const std::string*>(bits_ & ~kOwned);
    }
    void Release() {
        if (bits_ & kOwned)
            delete Pointer();
    }
    // The new value is made before the old one is let go, so that a failed allocation leaves
    // the text as it was.
    void Replace(std::uintptr_t bits) {
        Release();
        bits_ = bits;
    }
    std::uintptr_t Copy() const {
        if (!(bits_ & kOwned))
            return bits_;
        return reinterpret_cast<std::uintptr_t>(new std::string(*Pointer())) | kOwned;
    }

    std::uintptr_t bits_ = 0;
};
