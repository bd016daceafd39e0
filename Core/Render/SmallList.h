#pragma once
#include <cstddef>
#include <vector>

namespace render {

// A list that keeps its first N items in place and only allocates beyond that, for
// per-draw scratch lists that are almost always short.
template <class T, std::size_t N>
class SmallList {
public:
    SmallList() = default;
    SmallList(const SmallList&) = delete;
    SmallList& operator=(const SmallList&) = delete;

    void PushBack(const T& item) {
        if (mSize < N) {
            mFixed[mSize] = item;
        } else {
            mHeap.push_back(item);
        }
        ++mSize;
    }
    void Clear() {
        mSize = 0;
        mHeap.clear();
    }
    std::size_t Size() const { return mSize; }
    bool Empty() const { return mSize == 0; }
    T& operator[](std::size_t i) { return i < N ? mFixed[i] : mHeap[i - N]; }
    const T& operator[](std::size_t i) const { return i < N ? mFixed[i] : mHeap[i - N]; }
    T& Back() { return (*this)[mSize - 1]; }

private:
    T mFixed[N];
    std::vector<T> mHeap;
    std::size_t mSize = 0;
};

}  // namespace render
