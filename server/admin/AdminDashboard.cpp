/*
 * Answers the admin dashboard's request for transactions, guarded by an access code.
 * DashboardTransactions has AccessCodeMatches compare the sent code with the configured one and
 * takes a database connection only after a match. It then reads the newest transactions of all
 * accounts and turns each row into a record of the JSON array it replies with.
 */
#include "server/admin/AdminDashboard.h"

#include <openssl/crypto.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/records/AdminDashboardCanvasData.h"
#include "platform/crypto/Hex.h"
#include "platform/json/JsonRecord.h"
#include "server/ServerLog.h"
#include "server/core/Requests.h"

namespace admin {
namespace {

// The bytes of a hexadecimal user id; none for a malformed one.
std::vector<std::int32_t> IdBytes(std::string_view hex) {
    // Each byte becomes a number from 0 to 255: "0aff" gives 10 and 255. Without the cast to
    // unsigned char, a platform with signed char would yield -1 for ff.
    std::vector<std::int32_t> bytes;
    if (auto decoded = crypto::HexDecode(hex))
        for (char byte : *decoded) bytes.push_back(static_cast<unsigned char>(byte));
    return bytes;
}

}  // namespace

// The test for an empty configured code comes first because an empty sent code would otherwise
// equal it and be let in.
bool AccessCodeMatches(std::string_view configured, std::string_view sent) {
    // The length may show; the content may not.
    if (configured.empty() || sent.size() != configured.size()) return false;
    // CRYPTO_memcmp reads the same number of bytes from both sides, which the size check above
    // makes valid.
    return CRYPTO_memcmp(sent.data(), configured.data(), configured.size()) == 0;
}

Result<Reply> DashboardTransactions(ServerContext& ctx, const IntentCall& call) {
    // A refusal is an ordinary reply, not a Failure. The log tells a missing configuration from a
    // wrong code; the client gets the same word for both.
    if (!AccessCodeMatches(ctx.settings.admin_access_code, call.Text("accessCode"))) {
        ctx.log.Warning(ctx.settings.admin_access_code.empty() ? "test refused: no admin access code is configured"
                                                               : "test refused: wrong admin access code");
        return Reply::Word(kInvalidAccessCode);
    }
    auto db = ctx.pool.Acquire();
    auto rows = db->QueryAll(
        "SELECT t.id, t.name, t.provider, t.transaction_id, t.offer_id, u.user_id, t.payout, t.status, t.date "
        "FROM transactions t JOIN users u ON u.id = t.account ORDER BY t.id DESC LIMIT ?1",
        {kMaxDashboardTransactions});
    if (!rows) return Failure(rows.error());
    std::vector<AdminDashboardCanvasData::Transaction> transactions;
    transactions.reserve(rows->size());
    // The numbers passed to the row are positions in the SELECT list above, so the two have to
    // change together.
    for (const db::Row& r : *rows)
        transactions.push_back({Clamp32(r.Int(0)),
                                r.Text(1),
                                r.Text(2),
                                r.Text(3),
                                r.Text(4),
                                {"Buffer", IdBytes(r.Text(5))},
                                Clamp32(r.Int(6)),
                                r.Text(7),
                                Clamp32(r.Int(8))});
    return Reply::Json(kTransactionsListed, json::WriteArray(transactions));
}

}  // namespace admin
