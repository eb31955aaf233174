#pragma once
// One client connection, on one I/O loop, from accept to close: wait for a
// request (idle deadline), read it whole (request deadline), hand it to the
// worker pool, write the answer, and start again with the bytes already
// buffered, which is how pipelined requests are answered in order.

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <memory>
#include <optional>
#include <string>

#include "server/http/RouteResponse.h"

class HttpServer;
class IoLoop;

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(HttpServer& server, IoLoop& loop, boost::asio::ip::tcp::socket socket, std::string address);
    ~HttpConnection();

    void Start();
    // The server is stopping: a connection waiting for or reading a request
    // closes now; one whose request is being handled closes after answering.
    void StopFromLoop();

private:
    enum class State { Idle, Reading, Handling, Writing, Lingering, Closed };

    void AwaitRequest();
    void ReadRequest();
    void OnRequest(boost::beast::error_code ec);
    void Dispatch();
    void Refuse(int status, const std::string& why);
    void Answer(RouteResponse response, bool close);
    void Linger();
    void Close();

    HttpServer& server_;
    IoLoop& loop_;
    boost::beast::tcp_stream stream_;
    std::string address_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::optional<boost::beast::http::response<boost::beast::http::string_body>> response_;
    State state_ = State::Idle;
    bool keepAlive_ = true;
    unsigned version_ = 11;
    std::size_t drained_ = 0;
    // Holds back an answer that asks for it; cancelled when the server stops.
    boost::asio::steady_timer holdBack_;
};
