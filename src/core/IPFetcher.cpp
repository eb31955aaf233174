#include "core/IPFetcher.h"

#include "core/Controller.h"
#include "net/NETREK.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"

void IPFetcher::Awake() {
    // The runner rides on the same object (added with it); the answer is plain text.
    netrek = node().GetComponent<NETREK>();
    if (netrek) netrek->customResponseHandling = true;
}

void IPFetcher::Start() {
    controller_ = Controller::Find(engine());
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
    if (!netrek->fetch.empty()) {
        controller_->IP = netrek->fetch;
        netrek->fetch.clear();
    }
}
