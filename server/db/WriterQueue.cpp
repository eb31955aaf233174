#include "server/db/WriterQueue.h"

namespace db {

WriterQueue::Turn WriterQueue::Enter(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = next_++;
    if (!advanced_.wait_for(lock, wait, [&] { return serving_ == ticket; })) {
        abandoned_.insert(ticket);
        return Turn();
    }
    return Turn(*this);
}

void WriterQueue::Leave() {
    {
        std::lock_guard lock(mutex_);
        ++serving_;
        while (abandoned_.erase(serving_) > 0) ++serving_;
    }
    advanced_.notify_all();
}

}  // namespace db
