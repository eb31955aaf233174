#pragma once
// Failures cross module boundaries as values: Result<T> = expected<T, Error>.
//
// The fuzz build uses clang 14, whose libstdc++ headers hide std::expected
// (they require newer concepts support), so a small stand-in with the subset
// we use takes its place there. Code uses Result, Fail, has_value, operator
// bool, *, ->, value() and error() only.

#include <string>
#include <utility>

struct Error {
    std::string message;
};

#if __has_include(<expected>)
#include <expected>
#endif

#if defined(__cpp_lib_expected)

template <class T>
using Result = std::expected<T, Error>;
using Failure = std::unexpected<Error>;

#else

#include <cstdlib>
#include <optional>
#include <variant>

struct Failure {
    explicit Failure(Error e) : error_(std::move(e)) {}
    Error& error() { return error_; }
    Error error_;
};

template <class T>
class Result {
public:
    Result() requires std::is_default_constructible_v<T> : v_(std::in_place_index<0>) {}
    template <class U = T>
    Result(U&& value) requires std::is_constructible_v<T, U&&> : v_(std::in_place_index<0>, std::forward<U>(value)) {}
    Result(Failure f) : v_(std::in_place_index<1>, std::move(f.error_)) {}
    bool has_value() const { return v_.index() == 0; }
    explicit operator bool() const { return has_value(); }
    T& operator*() { return std::get<0>(v_); }
    const T& operator*() const { return std::get<0>(v_); }
    T* operator->() { return &std::get<0>(v_); }
    const T* operator->() const { return &std::get<0>(v_); }
    T& value() {
        if (!has_value()) std::abort();
        return std::get<0>(v_);
    }
    const T& value() const {
        if (!has_value()) std::abort();
        return std::get<0>(v_);
    }
    Error& error() { return std::get<1>(v_); }
    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

template <>
class Result<void> {
public:
    Result() = default;
    Result(Failure f) : error_(std::move(f.error_)) {}
    bool has_value() const { return !error_; }
    explicit operator bool() const { return has_value(); }
    void operator*() const {}
    void value() const {
        if (!has_value()) std::abort();
    }
    Error& error() { return *error_; }
    const Error& error() const { return *error_; }

private:
    std::optional<Error> error_;
};

#endif

inline Failure Fail(std::string message) { return Failure(Error{std::move(message)}); }
