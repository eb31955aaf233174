/*
 * Parses the words of one admin command, opens the database and runs one action on it.
 * RunAdminCommand binds the command-line options to a single Options value, settles which database
 * is meant and has OpenDatabase check that it holds the server's tables. It then hands the open
 * connection to the function of the chosen subcommand. Those functions return either a text or an
 * error and print nothing themselves, so output and exit codes are decided in one place: a text
 * goes to `out` with code 0, an error to `err` with code 1.
 */
#include "server/admin/AdminCommands.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "server/ServerSettings.h"
#include "server/admin/AdminInputs.h"
#include "server/admin/LineText.h"
#include "server/admin/OfferCommands.h"
#include "server/admin/OrderCommands.h"
#include "server/core/Economy.h"
#include "server/offers/GeneratedOffers.h"
#include "server/rewards/PromoCodes.h"

namespace {

// The server creates and seeds the database (it knows the settings the demo
// catalogue is made from); these commands only ever act on one it made.
Result<std::unique_ptr<db::Connection>> OpenDatabase(const std::string& target) {
    // The kind of target decides which checks apply: a file path can be examined before
    // connecting, a URL only by connecting.
    const bool postgres = db::IsPostgresUrl(target);
    // A URL may hold a password: messages name the database, not the URL.
    const std::string named = postgres ? std::string("the PostgreSQL database") : target;
    // A missing path is refused before db::Open is tried, with a hint that the server has to run
    // first. stat follows symbolic links, so a link to a database file is accepted, while a
    // directory or a device fails the S_ISREG test.
    if (!postgres) {
        struct stat info {};
        if (::stat(target.c_str(), &info) != 0)
            return Fail(fmt::format("no database at {} (quillmark-server creates it when it first starts)", target));
        if (!S_ISREG(info.st_mode)) return Fail(fmt::format("{} is not a database file", target));
    }
    auto opened = db::Open(target, false);
    if (!opened) return Failure(opened.error());
    // Opening proves only that something is there. The id column of the users table serves as the
    // sign that the server has set the database up; without it an unrelated or empty database
    // would fail later, inside a subcommand, with a less helpful message.
    auto users = (*opened)->HasColumn("users", "id");
    if (!users) return Failure(users.error());
    if (!*users)
        return Fail(postgres ? fmt::format("{} holds no quillmark-server tables (quillmark-server makes them when it "
                                           "first starts)",
                                           named)
                             : fmt::format("{} is not a quillmark-server database", named));
    return std::move(*opened);
}

// Builds one tab-separated line per account in row order. The two texts are escaped, so a tab or
// line break stored in an e-mail address cannot shift the columns or fake another account. The
// last line carries no newline because RunAdminCommand adds it.
Result<std::string> ListUsers(db::Connection& db) {
    auto rows = db.QueryAll("SELECT user_id, email, coins FROM users ORDER BY id");
    if (!rows) return Failure(rows.error());
    if (rows->empty()) return std::string("no accounts");
    std::string lines;
    for (const db::Row& row : *rows) {
        if (!lines.empty()) lines += '\n';
        lines +=
            fmt::format("{}\t{}\t{}", admin::EscapeForLine(row.Text(0)), admin::EscapeForLine(row.Text(1)), row.Int(2));
    }
    return lines;
}

// Both inputs are checked before the table is touched, so a bad amount leaves an existing code's
// worth as it was. The code can be printed unescaped at the end because CheckText has refused
// control characters by then.
Result<std::string> AddPromo(db::Connection& db, const std::string& code, const std::string& coinsText) {
    if (auto ok = admin::CheckText(code, "the code"); !ok) return Failure(ok.error());
    auto coins = admin::ParseAmount(coinsText, "--coins");
    if (!coins) return Failure(coins.error());
    if (auto added = rewards::AddPromoCode(db, code, *coins); !added)
        return Fail("cannot add the promo code: " + added.error().message);
    return fmt::format("promo code {} is worth {} coins", code, *coins);
}

// Sets one economy value by name. The key is looked up before the value is parsed, so a mistyped
// key is answered with the list of valid ones whatever the value was, and only a known key reaches
// the later messages and economy::Set.
Result<std::string> SetEconomyValue(db::Connection& db, const std::string& key, const std::string& valueText) {
    // Serves only for the name lookup: its values are neither read nor stored.
    EconomySettings probe;
    if (!EconomyMember(probe, key)) {
        std::string keys;
        // The separator goes before each name except the first, which is recognised by `keys`
        // still being empty.
        for (std::string_view name : EconomyNames()) keys += (keys.empty() ? "" : ", ") + std::string(name);
        return Fail(fmt::format("unknown key '{}'; the keys are {}", admin::EscapeForLine(key), keys));
    }
    auto value = admin::ParseAmount(valueText, key);
    if (!value) return Failure(value.error());
    if (auto set = economy::Set(db, key, *value); !set) return Failure(set.error());
    return fmt::format("{} is now {}", key, *value);
}

Result<std::string> GenerateOffers(db::Connection& db, const std::string& countText) {
    auto count = admin::ParseAmount(countText, "--count");
    if (!count) return Failure(count.error());
    // ParseAmount has already ruled out negative numbers, so only the upper limit is left to
    // check. Zero passes and switches the generated offers off.
    if (*count > offers::kMostGeneratedOffers)
        return Fail(fmt::format("--count must be at most {}", offers::kMostGeneratedOffers));
    if (auto set = offers::SetGeneratedCount(db, *count); !set) return Failure(set.error());
    if (*count == 0) return std::string("no generated offers: the feeds serve the catalogue alone");
    return fmt::format("each provider feed now serves {} generated offers after its catalogue", *count);
}

// Targets of the command-line options, shared by all subcommands; complete-offer and revoke-offer
// both fill `completion.user` and `completion.offerId`. Amounts stay text here so that
// ParseAmount, not CLI11, sets their range and wording. `deliveryDate` is optional so that leaving
// the option out differs from giving an empty text.
struct Options {
    std::string db, settings;
    admin::OfferCompletion completion;
    std::string payout, code, coins, key, value, count;
    std::string user, order, status;
    std::optional<std::string> deliveryDate;
};

}  // namespace

int RunAdminCommand(const std::vector<std::string>& arguments, const DatabaseLocator& locateDatabase, std::ostream& out,
                    std::ostream& err) {
    CLI::App app{"Acts on the backend's database, also while a server runs on it.", "quillmark-server admin"};
    // Exactly one subcommand per call, which the chain of parsed() tests below relies on.
    app.require_subcommand(1);
    Options o;
    // Adds the two options every subcommand takes. They belong to the subcommand, so they are
    // written after its name: `users --db FILE`. CLI11 keeps references to the fields of `o`,
    // which therefore has to outlive the parse.
    auto withDb = [&](CLI::App* command) {
        command->add_option("--db", o.db,
                            "the database file or postgresql:// URL (default: the one of the server's settings)");
        command->add_option("--settings", o.settings, "the server's settings file, read for its database");
        return command;
    };
    CLI::App* users = withDb(app.add_subcommand("users", "one line per account: user id, e-mail, coins"));
    CLI::App* complete = withDb(app.add_subcommand("complete-offer", "credit an offer's coins to an account"));
    complete->add_option("--user", o.completion.user, "user id or e-mail address")->required();
    complete->add_option("--offer", o.completion.offerId, "the provider's offer id")->required();
    complete->add_option("--payout", o.payout, "coins to credit")->required();
    // The default already held by `completion.provider` is shown in the help and stays in force
    // when the option is left out.
    complete->add_option("--provider", o.completion.provider, "provider name")->capture_default_str();
    complete->add_option("--name", o.completion.name, "the name the history shows (default: Offer OFFER_ID)");
    complete->add_option("--chest", o.completion.chest, "also grant one chest: Wood, Iron, Bronze, Silver or Gold");
    CLI::App* revoke = withDb(app.add_subcommand("revoke-offer", "revoke a credited offer and take its coins back"));
    revoke->add_option("--user", o.completion.user, "user id or e-mail address")->required();
    revoke->add_option("--offer", o.completion.offerId, "the provider's offer id")->required();
    CLI::App* promo = withDb(app.add_subcommand("add-promo", "add a promo code or change its worth"));
    promo->add_option("--code", o.code, "the code")->required();
    promo->add_option("--coins", o.coins, "coins it gives")->required();
    CLI::App* generate =
        withDb(app.add_subcommand("generate-offers", "serve COUNT made-up offers per provider after the catalogue"));
    generate->add_option("--count", o.count, "offers per provider; 0: none")->required();
    CLI::App* set = withDb(app.add_subcommand("set", "set an economy value or provider switch"));
    set->add_option("KEY", o.key, "coinValue, enableAdgem, ...")->required();
    set->add_option("VALUE", o.value, "a whole number")->required();
    CLI::App* orders = withDb(app.add_subcommand("orders",
                                                 "one line per order: id, user id, kind, name, coins, "
                                                 "status, delivery date"));
    orders->add_option("--user", o.user, "only this account's orders: user id or e-mail address");
    CLI::App* delivery = withDb(app.add_subcommand("set-delivery", "move an order to another delivery status"));
    delivery->add_option("--order", o.order, "the order id (see orders)")->required();
    delivery->add_option("--status", o.status, "0 under review, 1 approved, 2 completed and sent")->required();
    delivery->add_option("--delivery-date", o.deliveryDate, "the delivery date text the app shows");

    // CLI11 would call an unknown word a missing subcommand.
    const CLI::App* commands[] = {users, complete, revoke, promo, generate, set, orders, delivery};
    // A new subcommand has to be added to this array too, otherwise its name is refused here
    // before CLI11 sees it; the list in the message below is written by hand as well.
    bool known = std::any_of(std::begin(commands), std::end(commands),
                             [&](const CLI::App* c) { return !arguments.empty() && c->check_name(arguments.front()); });
    // Words starting with a dash, such as --help, and an empty command line are left to CLI11.
    if (!arguments.empty() && !arguments.front().starts_with("-") && !known) {
        err << "quillmark-server admin: unknown subcommand '" << admin::EscapeForLine(arguments.front())
            << "' (users, complete-offer, revoke-offer, add-promo, generate-offers, set, orders, set-delivery)\n";
        return 1;
    }
    // CLI11's parse of a vector takes the arguments from the back, so they are handed over in
    // reverse: `users --db x` becomes `x --db users`.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        // Both help exceptions derive from ParseError, so they have to be caught before it;
        // otherwise a request for help would be reported as an error with code 1.
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        err << "quillmark-server admin: " << e.what() << " (see --help)\n";
        return 1;
    }

    // A --db value wins and the locator is then not called, so the server's settings need not be
    // readable. An empty value counts as none given.
    if (o.db.empty()) {
        auto located = locateDatabase(o.settings);
        if (!located) {
            err << "quillmark-server admin: " << located.error().message << "\n";
            return 1;
        }
        o.db = *located;
    }
    auto db = OpenDatabase(o.db);
    if (!db) {
        err << "quillmark-server admin: " << db.error().message << "\n";
        return 1;
    }
    // Starts as an error, so a subcommand that is registered but has no branch below ends with
    // code 1 instead of passing for a success.
    Result<std::string> done = Fail("no subcommand");
    if (users->parsed()) {
        done = ListUsers(**db);
    } else if (complete->parsed()) {
        // The payout is turned into a number first; when that fails CompleteOffer is not called
        // and nothing is credited.
        auto payout = admin::ParseAmount(o.payout, "--payout");
        if (!payout) {
            done = Failure(payout.error());
        } else {
            o.completion.payout = *payout;
            // The time is passed in as whole seconds since the Unix epoch, for this call and for
            // RevokeOffer below.
            done = admin::CompleteOffer(**db, o.completion, static_cast<std::int64_t>(std::time(nullptr)));
        }
    } else if (revoke->parsed()) {
        done = admin::RevokeOffer(**db, o.completion.user, o.completion.offerId,
                                  static_cast<std::int64_t>(std::time(nullptr)));
    } else if (promo->parsed()) {
        done = AddPromo(**db, o.code, o.coins);
    } else if (generate->parsed()) {
        done = GenerateOffers(**db, o.count);
    } else if (set->parsed()) {
        done = SetEconomyValue(**db, o.key, o.value);
    } else if (orders->parsed()) {
        done = admin::ListOrders(**db, o.user);
    } else if (delivery->parsed()) {
        done = admin::SetDelivery(**db, o.order, o.status, o.deliveryDate);
    }
    if (!done) {
        err << "quillmark-server admin: " << done.error().message << "\n";
        return 1;
    }
    out << *done << "\n";
    return 0;
}
