#pragma once
// One I/O loop of the server: an io_context run by one thread, and the
// connections that live on it. A connection stays on its loop for its whole
// life, so its handlers never run concurrently and need no strand or lock.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <memory>
#include <optional>
#include <unordered_map>

class HttpConnection;

class IoLoop {
public:
    IoLoop() : work(boost::asio::make_work_guard(context)) {}

    boost::asio::io_context context{1};
    // Keeps run() going while the loop has nothing to do; dropped at stop.
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work;
    // Only the first loop listens.
    std::optional<boost::asio::ip::tcp::acceptor> acceptor;
    // Touched only on this loop's thread.
    std::unordered_map<HttpConnection*, std::weak_ptr<HttpConnection>> connections;
};
