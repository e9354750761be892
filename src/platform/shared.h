#pragma once
// State shared by the whole run (flags, counters, tables that behaviours of different scenes read)
// lives in static data members of type Shared<T>. Every Shared<T> records the value it was built
// with and signs itself into one registry, so resetSharedState() puts every shared field back to
// its start value: a field added later is reset without anyone listing it.
//
// Adding a shared field: declare it in its class as
//     static inline Shared<int> rateUsCounter{0};
// and use it like the plain value (reads, assignment, ++, +=, [] and range-for on tables, -> on
// pointers and class values). Where a template needs the plain type (std::max, string +), write
// `.get()`. A plain mutable static data member in a header fails the state tests.
#include <any>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ranges>
#include <source_location>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qb {

// One registered field, seen by the registry.
class SharedField {
  public:
    virtual void reset() = 0;
    virtual bool atStart() const = 0;
    // Gives the field some value other than its start value (the reset check uses it).
    virtual void disturb() = 0;
    // Trades the field's value for the one `kept` holds; an empty `kept` takes the value and
    // leaves the field at its start value.
    virtual void exchange(std::any& kept) = 0;
    // "file:line" of the field's declaration, for messages.
    std::string where() const;

  protected:
    explicit SharedField(const std::source_location& where);
    ~SharedField();
    SharedField(const SharedField&) = delete;
    SharedField& operator=(const SharedField&) = delete;

  private:
    const char* file_;
    unsigned line_;
};

// Puts every shared field back to the value it had when the program started. Tests, the headless
// runner and the benchmarks call it before building a world.
void resetSharedState();

// A second set of values of every shared field, for a world that runs beside the game's own: it
// starts at the start values, and each exchange() trades it for the values the fields hold.
class SharedValues {
  public:
    void exchange();

  private:
    std::vector<std::any> kept_;
};

// Calls `visit(field)` for every registered field, in registration order.
template <class F>
void forEachSharedField(F&& visit);

namespace detail {
std::size_t sharedFieldCount();
SharedField& sharedField(std::size_t i);

// A value other than `v`, of the same type.
template <class T>
T otherThan(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return !v;
    } else if constexpr (std::is_arithmetic_v<T>) {
        return static_cast<T>(v + 1);
    } else if constexpr (std::is_pointer_v<T>) {
        // An address that is no real object; the reset check never follows it.
        return v ? nullptr : reinterpret_cast<T>(std::uintptr_t{alignof(std::max_align_t)});
    } else if constexpr (std::is_same_v<T, std::string>) {
        return v + "~";
    } else {
        T other = v;  // a table: change every entry
        for (auto& e : other) e = otherThan(e);
        return other;
    }
}
}  // namespace detail

template <class F>
void forEachSharedField(F&& visit) {
    for (std::size_t i = 0; i < detail::sharedFieldCount(); ++i) visit(detail::sharedField(i));
}

template <class T>
class Shared final : public SharedField {
  public:
    Shared(std::source_location where = std::source_location::current()) : Shared(T{}, where) {}
    Shared(T start, std::source_location where = std::source_location::current())
        : SharedField(where), value_(start), start_(std::move(start)) {}

    Shared& operator=(const T& v) {
        value_ = v;
        return *this;
    }
    // `a = b = false` assigns values, never fields.
    Shared& operator=(const Shared& other) { return *this = other.value_; }

    operator T&() { return value_; }
    operator const T&() const { return value_; }
    T& get() { return value_; }
    const T& get() const { return value_; }

    // A class value compares like itself, also against what converts to it ("text" == string).
    friend bool operator==(const Shared& a, const T& b) requires std::is_class_v<T> {
        return a.value_ == b;
    }

    // A pointer field reaches its target; a class value reaches its members.
    auto operator->() requires(std::is_pointer_v<T> || std::is_class_v<T>) {
        if constexpr (std::is_pointer_v<T>)
            return value_;
        else
            return &value_;
    }

    template <class I>
    decltype(auto) operator[](I i) {
        return value_[i];
    }
    template <class I>
    decltype(auto) operator[](I i) const {
        return value_[i];
    }
    auto begin() requires std::ranges::range<T> { return std::begin(value_); }
    auto end() requires std::ranges::range<T> { return std::end(value_); }
    auto begin() const requires std::ranges::range<T> { return std::begin(value_); }
    auto end() const requires std::ranges::range<T> { return std::end(value_); }

    template <class U>
    Shared& operator+=(const U& u) {
        value_ += u;
        return *this;
    }
    template <class U>
    Shared& operator-=(const U& u) {
        value_ -= u;
        return *this;
    }
    Shared& operator++() {
        ++value_;
        return *this;
    }
    Shared& operator--() {
        --value_;
        return *this;
    }
    T operator++(int) { return value_++; }
    T operator--(int) { return value_--; }

    void reset() override { value_ = start_; }
    bool atStart() const override { return value_ == start_; }
    void disturb() override { value_ = detail::otherThan(start_); }
    void exchange(std::any& kept) override {
        if (!kept.has_value()) {
            kept = std::exchange(value_, start_);
            return;
        }
        std::swap(value_, std::any_cast<T&>(kept));
    }

  private:
    T value_;
    const T start_;
};

}  // namespace qb
