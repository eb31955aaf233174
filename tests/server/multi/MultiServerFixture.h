#pragma once
// The in-process server of ServerFixture and, on the same database, three
// quillmark-server processes of the built binary. Tests set accounts up
// through the fixture's helpers and spread the contended requests over the
// processes, so only the database can keep them from paying twice.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/multi/ServerProcesses.h"
#include "server/support/ServerFixture.h"

class MultiServerFixture : public ServerFixture {
public:
    static constexpr std::size_t kProcesses = 3;

    void SetUp() override;
    void TearDown() override;

    // `times` requests at once from as many threads, request i to process
    // i % kProcesses: how many answers carried each status word ("" for no
    // answer or a body that is not a response record).
    std::map<std::string, int> SpreadAtOnce(Intents::Id id, const std::vector<std::string>& arguments, int times) const;

    // What the processes are given with --db.
    std::string Database() const { return DatabaseOf(settings); }

    // For the tests' tables of cases, which set accounts up from outside.
    using ServerFixture::Account;
    using ServerFixture::Db;
    using ServerFixture::GiveCoins;
    using ServerFixture::Register;
    using ServerFixture::SendRaw;
    using ServerFixture::server;
    using ServerFixture::settings;
    using ServerFixture::sv;
    using ServerFixture::UserOf;

    std::unique_ptr<ServerProcesses> processes;
};
