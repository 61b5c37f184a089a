#pragma once
// Room for tens of megabytes of text, in large pages where the system gives
// them: written into fresh small pages, such a text costs more in page
// faults than the writing itself.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// An empty string with room for this many bytes.
std::string LargeBuffer(std::size_t bytes);

// Bytes that grow: a short text on the heap, a long one in address room set
// aside once and given memory a piece at a time as it is written, so that
// growing never copies what is there, nor touches fresh pages twice, as a
// buffer grown by doubling does.
class GrowingStorage
{
public:
    GrowingStorage() = default;
    GrowingStorage(GrowingStorage&& other) noexcept;
    GrowingStorage& operator=(GrowingStorage&& other) noexcept;
    GrowingStorage(const GrowingStorage&) = delete;
    GrowingStorage& operator=(const GrowingStorage&) = delete;
    ~GrowingStorage();

    char* Data() const { return base; }
    std::size_t Usable() const { return usable; }
    // At least bytes usable from Data(), the bytes there kept; throws std::bad_alloc.
    void Fit(std::size_t bytes);
    void Release();

private:
    char* base = nullptr;
    std::size_t usable = 0, reserved = 0;
};

// The elements one after another in a GrowingStorage.
template <class T> class GrowingArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    GrowingArray() = default;
    GrowingArray(GrowingArray&& other) noexcept
        : storage(std::move(other.storage)), count(std::exchange(other.count, 0))
    {
    }
    GrowingArray& operator=(GrowingArray&& other) noexcept
    {
        storage = std::move(other.storage);
        count = std::exchange(other.count, 0);
        return *this;
    }

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const T* data() const { return reinterpret_cast<const T*>(storage.Data()); }
    const T& operator[](std::size_t i) const { return data()[i]; }
    const T& back() const { return data()[count - 1]; }
    void push_back(const T& value) { append(&value, 1); }
    void append(const T* values, std::size_t n)
    {
        if ((count + n) * sizeof(T) > storage.Usable()) storage.Fit((count + n) * sizeof(T));
        if (n) std::memcpy(storage.Data() + count * sizeof(T), values, n * sizeof(T));
        count += n;
    }
    void clear()
    {
        storage.Release();
        count = 0;
    }

private:
    GrowingStorage storage;
    std::size_t count = 0;
};

// Text kept so: its bytes one after another.
class GrowingText : public GrowingArray<char>
{
public:
    void append(std::string_view text) { GrowingArray<char>::append(text.data(), text.size()); }
    operator std::string_view() const { return std::string_view(data(), size()); }
};
