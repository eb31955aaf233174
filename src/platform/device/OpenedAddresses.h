#pragma once
// The addresses the device opened, for the driver: headless runs start no
// browser, so a script reads here what a user would have seen open.

#include <optional>
#include <string>
#include <vector>

class OpenedAddresses {
public:
    void Add(std::string url);
    // The addresses added since the previous call, oldest first.
    std::vector<std::string> TakeNew();
    // The address added last, whether taken or not.
    const std::optional<std::string>& Last() const { return last_; }

private:
    std::vector<std::string> new_;
    std::optional<std::string> last_;
};
