#pragma once
// What a route answers. A route that sets no status answers 200.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

struct RouteResponse {
    int status = 200;
    std::string body;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    // Sent only after this long (the connection waits; no worker does).
    std::chrono::milliseconds holdBack{0};

    void SetContent(std::string content, std::string type) {
        body = std::move(content);
        contentType = std::move(type);
    }
    void SetHeader(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
};
