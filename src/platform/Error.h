#pragma once
// Failures cross module boundaries as values: std::expected<T, Error>.

#include <expected>
#include <string>

struct Error {
    std::string message;
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> Fail(std::string message) {
    return std::unexpected<Error>(Error{std::move(message)});
}
