#include "server/db/Database.h"

#include "server/db/PostgresConnection.h"
#include "server/db/SqliteConnection.h"

namespace db {

std::int64_t Row::Int(std::size_t column) const {
    if (column >= values_.size()) return 0;
    if (auto* number = std::get_if<std::int64_t>(&values_[column])) return *number;
    return 0;
}

std::string Row::Text(std::size_t column) const {
    if (column >= values_.size()) return {};
    if (auto* text = std::get_if<std::string>(&values_[column])) return *text;
    if (auto* number = std::get_if<std::int64_t>(&values_[column])) return std::to_string(*number);
    return {};
}

bool Row::IsNull(std::size_t column) const {
    return column >= values_.size() || std::holds_alternative<std::nullptr_t>(values_[column]);
}

bool IsPostgresUrl(std::string_view target) {
    return target.starts_with("postgresql://") || target.starts_with("postgres://");
}

Result<std::optional<Row>> Connection::QueryOne(std::string_view sql, std::initializer_list<Value> parameters) {
    auto rows = QueryAll(sql, parameters);
    if (!rows) return Failure(rows.error());
    if (rows->empty()) return std::optional<Row>();
    return std::optional<Row>(std::move(rows->front()));
}

Result<std::unique_ptr<Connection>> Open(const std::string& target, bool create) {
    if (IsPostgresUrl(target)) {
        auto opened = PostgresConnection::Open(target);
        if (!opened) return Failure(opened.error());
        return std::unique_ptr<Connection>(std::move(*opened));
    }
    auto opened = SqliteConnection::Open(target, create);
    if (!opened) return Failure(opened.error());
    return std::unique_ptr<Connection>(std::move(*opened));
}

Result<std::unique_ptr<Pool>> Pool::Open(const std::string& target, std::size_t size, LogSink log) {
    auto pool = std::make_unique<Pool>();
    auto writer = std::make_shared<WriterQueue>();
    for (std::size_t i = 0; i < size; ++i) {
        std::unique_ptr<Connection> connection;
        if (IsPostgresUrl(target)) {
            auto opened = PostgresConnection::Open(target);
            if (!opened) return Failure(opened.error());
            connection = std::move(*opened);
        } else {
            auto opened = SqliteConnection::Open(target, false);
            if (!opened) return Failure(opened.error());
            (*opened)->ShareWriterQueue(writer);
            connection = std::move(*opened);
        }
        connection->SetLogSink(log);
        pool->free_.push_back(std::move(connection));
    }
    return pool;
}

Pool::Lease Pool::Acquire() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return !free_.empty(); });
    auto connection = std::move(free_.back());
    free_.pop_back();
    lock.unlock();
    connection->Revive();
    return Lease(*this, std::move(connection));
}

void Pool::Release(std::unique_ptr<Connection> connection) {
    {
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(connection));
    }
    freed_.notify_one();
}

Pool::Lease::~Lease() {
    if (connection_) pool_->Release(std::move(connection_));
}

}  // namespace db
