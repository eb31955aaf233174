#pragma once
// The records of every provider feed, which the controller caches and the
// local backend writes. Member names are the feeds' JSON keys. "Kept" members
// are held so that the local backend writes them, but nothing in the app acts
// on them: they are listed as written-only, so the app's read skips their
// values (checked as JSON, not copied) and they stay empty. Members a feed
// sends that nothing writes are not held at all, and the reader skips them
// too. Numbers that arrive as text stay text, so their exact form ("1.50")
// survives.
//
// The holders are named ...Feed because the provider pages own the ...API
// names (AdGemAPI is the AdGem offerwall page); a page brings its records in
// by name (`using Root = AdGemFeed::Root;`).

#include "core/records/AdGateMediaFeed.h"
#include "core/records/AdGemFeed.h"
#include "core/records/AyetFeed.h"
#include "core/records/OfferToroFeed.h"
#include "core/records/PollfishFeed.h"
#include "core/records/ZelvoraFeed.h"
