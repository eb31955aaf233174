#pragma once
// The house ad network's rewarded video. A view is a session the server opens
// when the video starts; completing it no sooner than the video's length
// after that credits the user once (a history row "Rewarded video" from the
// network), up to a daily number of credited views per user. Early, repeated
// and unknown completions are refused and credit nothing.

#include "platform/Error.h"
#include "server/Module.h"

namespace ads {

extern const char* const kSchema;

// "videoAvailable" (data "seconds:S,coins:C") or "noVideoAvailable".
Result<Reply> GetRewardedVideo(ServerContext& ctx, const IntentCall& call);
// "videoStarted" (data "session:ID,seconds:S") or "noVideoAvailable".
Result<Reply> StartRewardedVideo(ServerContext& ctx, const IntentCall& call);
// "videoRewarded" (data "coins:C"), "videoTooEarly", "videoAlreadyCompleted",
// "unknownVideoSession" or "dailyVideoLimitReached".
Result<Reply> CompleteRewardedVideo(ServerContext& ctx, const IntentCall& call);

}  // namespace ads
