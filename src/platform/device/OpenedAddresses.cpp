/*
 * Queues addresses until they are taken, while the latest one stays readable.
 */
#include "platform/device/OpenedAddresses.h"

#include <utility>

void OpenedAddresses::Add(std::string url) {
    last_ = url;
    new_.push_back(std::move(url));
}

std::vector<std::string> OpenedAddresses::TakeNew() {
    return std::exchange(new_, {});
}
