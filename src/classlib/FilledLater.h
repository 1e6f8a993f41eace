#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace classlib {

// An allocator for a vector that is written in full after it grows: growing it leaves the new
// elements unset (default-initialised), where a plain vector would first write zeros that are
// overwritten at once.
template <class T> struct FilledLater : std::allocator<T> {
    template <class U> struct rebind { using other = FilledLater<U>; };
    FilledLater() = default;
    template <class U> FilledLater(const FilledLater<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

} // namespace classlib
