/*
 * Connects URL paths to the provider feeds, a lookup of the caller's address and the painted
 * pictures. Feed handlers are plain functions that get the server context through a small wrapper,
 * while the picture route also holds a cache shared by its requests. The routes keep a reference
 * to the context, which must therefore outlive the route table.
 */
#include "server/offers/OfferRoutes.h"

#include <fmt/format.h>

#include <memory>

#include "server/ServerLog.h"
#include "server/offers/FeedRoutes.h"
#include "server/offers/PictureCache.h"
#include "server/offers/Pictures.h"

namespace offers {
namespace {

void ServePicture(ServerContext& ctx, PictureCache& cache, const RouteRequest& request,
                  RouteResponse& response) {
    std::string name = request.matches[1];
    const std::string extension = request.matches[2];
    // The route's pattern admits only the extensions PictureFormatOf knows.
    const PictureFormat format = PictureFormatOf(extension).value_or(PictureFormat::Png);
    // The key includes the extension, so one name in two formats makes two entries. The painter
    // runs only on a miss.
    auto picture = cache.Get(name + "." + extension, [&] { return Paint(name, format); });
    if (!picture) {
        // This answer sets no Cache-Control, and the cache stores no failure, so a later request
        // tries to paint again.
        ctx.log.Error(fmt::format("picture {} failed: {}", name, picture.error().message));
        response.status = 500;
        response.SetContent("cannot make the picture", "text/plain");
        return;
    }
    response.status = 200;
    // The picture of a name never changes.
    response.SetHeader("Cache-Control", "public, max-age=86400");
    response.SetContent(**picture, std::string(ContentTypeOf(format)));
}

}  // namespace

void RegisterRoutes(RouteTable& http, ServerContext& ctx) {
    // Binds the context to a feed function, giving the two-argument handler that a route takes.
    auto feed = [&ctx](void (*serve)(ServerContext&, const RouteRequest&, RouteResponse&)) {
        return [&ctx, serve](const RouteRequest& request, RouteResponse& response) {
            serve(ctx, request, response);
        };
    };
    http.Get("/v1/wall/json", feed(ServeAdgem));
    http.Get(R"(/offers/live/get/[^/]+)", feed(ServeAyet));
    http.Get("/api/", feed(ServeOfferToro));
    http.Get("/v2/device/register/true", feed(ServePollfish));

    // The caller's address as plain text, as a public-IP service answers.
    http.Get("/ip", [&ctx](const RouteRequest& request, RouteResponse& response) {
        response.SetContent(request.clientAddress, "text/plain");
        ctx.log.Info("ip lookup -> 200");
    });

    // The handler holds a shared pointer because the cache must live on after this function
    // returns.
    auto cache = std::make_shared<PictureCache>();
    http.Get(R"(/img/([A-Za-z0-9_-]{1,64})\.(png|jpg|webp|gif))",
             [&ctx, cache](const RouteRequest& request, RouteResponse& response) {
                 ServePicture(ctx, *cache, request, response);
             });
}

}  // namespace offers
