// The backend's endpoint with correctly signed requests whose argument values
// are the fuzzer's: every handler behind the signature check sees arbitrary
// texts. Any answer is fine except a crash, a sanitizer report or
// "serverError" (a handler that failed on input instead of refusing it).
//
// Input: byte 0 picks the intent form; byte 1 says which of "token" and
// "userId" carry the real account's values (bit 0, bit 1) so the handlers
// past the token check are reached; the rest is the argument values in the
// form's order, separated by "\n".

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/Intents.h"
#include "net/QueryText.h"
#include "server/BackendServer.h"
#include "server/core/Accounts.h"
#include "server/core/Ledger.h"

namespace {

constexpr const char* kKey = "fuzzKey0000000000000000000000000000000001";

std::string gDirectory;

struct Harness {
    Harness() : log(true), sv(kKey) {
        std::string directory = (std::filesystem::temp_directory_path() / "qm-endpoint-fuzz-XXXXXX").string();
        if (!::mkdtemp(directory.data())) std::abort();
        // libFuzzer ends with exit(), so the scratch database goes with it.
        gDirectory = directory;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(gDirectory, ignored);
        });
        ServerSettings settings;
        settings.signing_key = kKey;
        settings.port = 0;
        settings.db = directory + "/backend.db";
        settings.admin_access_code = "fuzz-admin";
        settings.password_iterations = 1000;
        auto created = BackendServer::Create(settings, log);
        if (!created) {
            std::fprintf(stderr, "EndpointFuzz: %s\n", created.error().message.c_str());
            std::abort();
        }
        server = std::move(*created);
        auto db = db::Open(settings.db, false);
        auto session = accounts::Create(**db, "fuzz@example.org", sv.SHA256("password"), 1, 1000);
        if (!session) std::abort();
        userId = session->user.userId;
        token = session->token;
        (void)(*db)->InTransaction<std::string>([&] {
            return ledger::Credit(**db, session->user.row,
                                  ledger::Entry{"Seed", "Fuzz", "", "seed", 1'000'000, "1", 1});
        });
        (void)(*db)->Execute("UPDATE users SET wood_chests = 1000, gold_chests = 1000 WHERE id = ?1",
                             {session->user.row});
    }

    ServerLog log;
    StringValidator sv;
    std::unique_ptr<BackendServer> server;
    std::string userId, token;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness* harness = new Harness();
    if (size < 2) return 0;
    const auto catalogue = Intents::Catalogue();
    const Intents::Spec& spec = catalogue[data[0] % catalogue.size()];
    const bool realToken = data[1] & 1;
    const bool realUserId = data[1] & 2;
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);

    auto next = [&]() {
        std::size_t cut = rest.find('\n');
        std::string piece(rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
        return piece;
    };
    auto valueOf = [&](const Intents::Argument& a) {
        if (!a.fixedValue.empty()) return std::string(a.fixedValue);
        if (a.key == "token" && realToken) return harness->token;
        if (a.key == "userId" && realUserId) return harness->userId;
        return next();
    };
    std::vector<std::string> list{"intent=" + std::string(spec.verb)};
    for (const Intents::Argument& a : spec.arguments) list.push_back(std::string(a.key) + "=" + valueOf(a));
    if (spec.isSigned) list.push_back("secret=" + harness->sv.CalculateSecret(list));
    for (const Intents::Argument& a : spec.afterSecret) list.push_back(std::string(a.key) + "=" + valueOf(a));

    Reply reply = harness->server->endpoint().Answer(QueryText::Encode(list), spec.method, "127.0.0.1");
    if (reply.code == "serverError") {
        std::fprintf(stderr, "EndpointFuzz: %.*s answered serverError\n", static_cast<int>(spec.verb.size()),
                     spec.verb.data());
        std::abort();
    }
    return 0;
}
