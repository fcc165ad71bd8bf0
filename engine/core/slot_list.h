#pragma once
// The routine slots one component owns: room for a few inside the component, the heap only
// past that, so a component starting its first routines mid-game takes no memory from it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class SlotList {
public:
    static constexpr size_t kInline = 4;

    SlotList() = default;
    SlotList(const SlotList&) = delete;
    SlotList& operator=(const SlotList&) = delete;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return heap_ ? capacity_ : kInline; }
    uint32_t operator[](size_t i) const { return data()[i]; }

    void reserve(size_t n) {
        if (n <= capacity()) return;
        auto grown = std::make_unique<uint32_t[]>(n);
        std::copy(data(), data() + size_, grown.get());
        heap_ = std::move(grown);
        capacity_ = n;
    }
    void push_back(uint32_t slot) {
        if (size_ == capacity()) reserve(capacity() * 2);
        data()[size_++] = slot;
    }
    // Takes out every copy of the slot, keeping the order of the rest.
    void Remove(uint32_t slot) {
        uint32_t* d = data();
        size_ = size_t(std::remove(d, d + size_, slot) - d);
    }

private:
    uint32_t* data() { return heap_ ? heap_.get() : inline_; }
    const uint32_t* data() const { return heap_ ? heap_.get() : inline_; }

    uint32_t inline_[kInline] = {};
    std::unique_ptr<uint32_t[]> heap_;
    size_t size_ = 0, capacity_ = 0;
};

}  // namespace engine
