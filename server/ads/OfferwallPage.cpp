/*
 * Renders the offer catalogue as one HTML page and serves it by GET. For each request the route
 * handler has Page read the rows, escape their texts and fill the template, then sends the page,
 * or a plain 500 when the query fails.
 */
#include "server/ads/OfferwallPage.h"

#include <fmt/format.h>

#include "server/ServerLog.h"

namespace ads {
namespace {

constexpr int kMaxOffers = 50;

// Titles come from the database; nothing in them may become markup.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Each input character is replaced once, so a "<" becomes its entity and that entity's
        // ampersand is not escaped again. Escaping both kinds of quote keeps the result usable
        // inside attribute values too.
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

Result<std::string> Page(ServerContext& ctx) {
    auto db = ctx.pool.Acquire();
    auto offers = db->QueryAll(
        "SELECT title, description, payout_cents, provider FROM offer_catalogue ORDER BY position, id LIMIT ?1",
        {std::int64_t{kMaxOffers}});
    if (!offers) return Failure(offers.error());
    std::string items;
    // Payouts are stored in cents: 1250 prints as 12.50 USD.
    for (const db::Row& row : *offers)
        items += fmt::format("<li><strong>{}</strong><span>{}</span><em>{:.2f} USD &middot; {}</em></li>\n",
                             Escaped(row.Text(0)), Escaped(row.Text(1)), static_cast<double>(row.Int(2)) / 100,
                             Escaped(row.Text(3)));
    if (items.empty()) items = "<li>No offers right now. Come back later.</li>\n";
    // fmt reads this template, so the braces of the CSS are doubled. {0} is the network name, used
    // twice, and {1} the list items, which already are markup and must not be escaped again.
    return fmt::format(R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{0} offerwall</title>
<style>
body {{ font-family: "DejaVu Sans", sans-serif; background: #f2f2f7; color: #212126; margin: 0; padding: 16px; }}
h1 {{ font-size: 24px; }}
ul {{ list-style: none; padding: 0; max-width: 520px; }}
li {{ background: #fff; border-radius: 12px; padding: 12px 16px; margin-bottom: 12px; }}
li span, li em {{ display: block; font-size: 14px; color: #5f5f68; margin-top: 4px; }}
</style>
</head>
<body>
<h1>{0} offerwall</h1>
<p>Complete an offer to earn coins; they reach your balance with the app's next update.</p>
<ul>
{1}</ul>
</body>
</html>
)",
                       Escaped(ctx.settings.house_network_name), items);
}

}  // namespace

void RegisterOfferwallPage(RouteTable& routes, ServerContext& ctx) {
    // The handler keeps a reference to ctx, so the context must outlive the route table.
    routes.Get("/offerwall", [&ctx](const RouteRequest&, RouteResponse& response) {
        auto page = Page(ctx);
        if (!page) {
            // The failure's message goes to the log; the browser gets a fixed text.
            ctx.log.Error("offerwall failed: " + page.error().message);
            response.status = 500;
            response.SetContent("server error\n", "text/plain");
            return;
        }
        response.SetContent(std::move(*page), "text/html; charset=utf-8");
        ctx.log.Info("offerwall -> 200");
    });
}

}  // namespace ads
