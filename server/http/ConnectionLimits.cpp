/*
 * Counts open connections under one mutex, because TryAdmit() and Release() can come from
 * different threads; an address stays in the map only while its count is above zero.
 */
#include "server/http/ConnectionLimits.h"

ConnectionLimits::Admission ConnectionLimits::TryAdmit(const std::string& address) {
    std::lock_guard lock(mutex_);
    if (open_ >= total_) return Admission::OverTotal;
    std::size_t& mine = byAddress_[address];
    if (mine >= perAddress_) {
        // Zero means the lookup above has just inserted the entry, so it is taken out again.
        if (mine == 0) byAddress_.erase(address);
        return Admission::OverAddress;
    }
    ++mine;
    ++open_;
    return Admission::Admitted;
}

void ConnectionLimits::Release(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto found = byAddress_.find(address);
    if (found == byAddress_.end()) return;
    --open_;
    if (--found->second == 0) byAddress_.erase(found);
}

std::size_t ConnectionLimits::open() const {
    std::lock_guard lock(mutex_);
    return open_;
}
