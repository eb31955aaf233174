#include "server/rewards/PromoCodes.h"

namespace rewards {

Result<void> AddPromoCode(db::Connection&, std::string_view, std::int64_t) { return Fail("promo codes are not served yet"); }

}  // namespace rewards
