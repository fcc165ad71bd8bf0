#pragma once
// Fast "is this component a T" for lookups done every frame. Whether a component is a T, and where
// its T part sits, depends only on its most-derived type, so each target type keeps a small table
// keyed by that type: after the first lookup of a type, a hit is one vtable load and a compare
// instead of a walk of the class hierarchy.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

template <class T, class From>
T* ComponentCast(From* from) {
    if constexpr (std::is_base_of_v<T, From>) {
        return from;
    } else {
        if (!from) return nullptr;
        struct Entry {
            const std::type_info* type = nullptr;
            std::ptrdiff_t offset = 0;
            bool match = false;
        };
        constexpr unsigned kBits = 6;
        // One table per thread: lookups from worker threads never race on it.
        static thread_local Entry table[1u << kBits];
        const std::type_info* type = &typeid(*from);
        auto key = reinterpret_cast<std::uintptr_t>(type);
        Entry& e = table[(static_cast<std::uint64_t>(key >> 3) * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
        auto* base = reinterpret_cast<unsigned char*>(const_cast<std::remove_cv_t<From>*>(from));
        if (e.type != type) {
            T* t = dynamic_cast<T*>(from);
            e.type = type;
            e.match = t != nullptr;
            e.offset = t ? reinterpret_cast<unsigned char*>(const_cast<std::remove_cv_t<T>*>(t)) - base : 0;
            return t;
        }
        return e.match ? reinterpret_cast<T*>(base + e.offset) : nullptr;
    }
}

}  // namespace engine
