#include "core/IPFetcher.h"

#include <utility>

#include "core/Controller.h"
#include "net/NETREK.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"

void IPFetcher::Awake() {
    controller_ = Controller::Find(engine());
    // The runner rides on the same object (added with it); the answer is plain text.
    netrek = node().GetComponent<NETREK>();
    if (netrek) netrek->customResponseHandling = true;
}

void IPFetcher::Start() {
    FetchIP();
}

void IPFetcher::FetchIP() {
    if (netrek) netrek->GET(engine().platform().settings.identity.ip_lookup_url);
}

void IPFetcher::Update() {
    if (!controller_ || !netrek) return;
    if (++timer >= 180) {
        timer = 0;
        if (controller_->IP.empty()) FetchIP();
    }
    // Whatever text the service returns is the address; an empty body is no answer.
    if (auto got = netrek->Take()) controller_->IP = std::move(got->text);
}
