#pragma once
// How many connections are open, in total and per client address, so one
// client (or many) cannot take every descriptor the server has.

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

class ConnectionLimits {
public:
    ConnectionLimits(std::size_t total, std::size_t perAddress) : total_(total), perAddress_(perAddress) {}

    enum class Admission { Admitted, OverTotal, OverAddress };
    // Counts the connection when it fits; Release() it once it is closed.
    Admission TryAdmit(const std::string& address);
    void Release(const std::string& address);

    std::size_t open() const;

private:
    std::size_t total_;
    std::size_t perAddress_;
    mutable std::mutex mutex_;
    std::size_t open_ = 0;
    std::unordered_map<std::string, std::size_t> byAddress_;
};
