// Each provider's feed of 10,000 offers read into its full records, against a
// bare simdjson DOM parse of the same bytes in the same run. The goal: our
// reader at most 1.5 times the bare parse.
//
// The feeds are generated, always the same, with what real feeds carry:
// addresses with queries, titles with escapes, numbers sent as texts and as
// numbers, and members that no record holds.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/records/ProviderFeeds.h"
#include "platform/json/JsonRecord.h"

// The own feed's offer with every member written-only: a read walks and checks
// the whole feed and makes the 10,000 records but fills none of their members,
// which parts the cost of the walk from that of the records' texts.
struct UnfilledZelvora {
    // The member names are the eight keys ZelvoraText writes for an offer, so this record leaves
    // no key of the feed unclaimed. `payout` is a text here although the feed sends it as a number
    // about half the time.
    struct Offer {
        std::int32_t id = 0;
        std::string anchor, requirements, icon, payout, click_url, handler_url, country;
    };
    struct Root {
        std::string code;
        std::vector<Offer> data;
    };
};

// Offer is named in both macros, Root only in the reading one: `data` has to be filled, because
// the ZelvoraUnfilled entry of kProviders counts its elements to tell whether the read was
// complete.
QM_JSON_RECORD(UnfilledZelvora::Offer, id, anchor, requirements, icon, payout, click_url, handler_url, country)
QM_JSON_WRITTEN_ONLY(UnfilledZelvora::Offer, id, anchor, requirements, icon, payout, click_url, handler_url, country)
QM_JSON_RECORD(UnfilledZelvora::Root, code, data)

namespace {

// The generators' loops and the count check in Kept share this number, so a feed of another size
// needs a change here alone.
constexpr int kOffers = 10000;

// Appends JSON text piece by piece; values are written as given, so a caller
// decides whether a number goes out as a number or as a text.
class Out {
public:
    // Keeps a reference, so the generator must outlive this object; the feed functions declare it
    // first. Draws made through Coin and Below advance the caller's generator.
    explicit Out(std::mt19937& random) : random_(random) {}

    // Adds no comma of its own. Key and Element decide that from the last character, so the
    // brackets written here steer them: after "{" the next key gets no comma, after "}" it does.
    Out& Raw(std::string_view s) {
        text_ += s;
        return *this;
    }
    // Puts the comma before a member instead of after it, so no caller has to know which member is
    // last. After `{"id":7` the next key becomes `,"anchor":`. A text value ending in a bracket
    // can't mislead the test, because its closing quote comes last.
    Out& Key(std::string_view key) {
        if (!text_.empty() && text_.back() != '{' && text_.back() != '[') text_ += ',';
        text_ += '"';
        text_ += key;
        text_ += "\":";
        return *this;
    }
    // The value is not escaped here: it must already be valid inside a JSON string. Title, for
    // one, passes `\"Gold\"` with its backslashes; a bare quote would end the string early and
    // break the feed.
    Out& Text(std::string_view key, std::string_view value) {
        Key(key);
        text_ += '"';
        text_ += value;
        text_ += '"';
        return *this;
    }
    Out& Number(std::string_view key, std::string_view value) {
        Key(key);
        text_ += value;
        return *this;
    }
    // A decimal amount, as a number or (half the time) as its text.
    Out& Amount(std::string_view key, int hundredths, bool maybeText = true) {
        // With 1234 hundredths the feed gets 12.34 or "12.34", so a reader has to accept both
        // forms for the same member.
        std::string value = Decimal(hundredths);
        // With `maybeText` false the test stops before Coin, so no random number is drawn.
        // Switching the flag for one member therefore changes the random values that follow it in
        // that feed.
        return maybeText && Coin() ? Text(key, value) : Number(key, value);
    }
    Out& Integer(std::string_view key, long long value) { return Number(key, std::to_string(value)); }
    Out& Bool(std::string_view key, bool value) { return Number(key, value ? "true" : "false"); }
    // Needs a text that already holds the array's "[", since back() on an empty string is
    // undefined. The first element follows the bracket directly, later ones get a comma after the
    // previous "}".
    Out& Element() {
        if (text_.back() != '[') text_ += ',';
        return *this;
    }

    bool Coin() { return random_() % 2 == 0; }
    // Gives 0 to n - 1 for a positive n. The standard fixes the number sequence of mt19937 but not
    // the results of its distributions, so the plain remainder keeps the draws equal across
    // standard libraries.
    int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    std::mt19937& random() { return random_; }
    // Moves the text out, so it has to be the last call on the object.
    std::string Take() { return std::move(text_); }

    // Works on integers, so nothing is rounded: 5 gives "0.05" and 1234 gives "12.34". The amount
    // must not be negative, because the remainder would bring its own sign; the callers here pass
    // 0 or more.
    static std::string Decimal(int hundredths) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%d.%02d", hundredths / 100, hundredths % 100);
        return buffer;
    }

private:
    std::mt19937& random_;
    std::string text_;
};

// Title and Description draw an index with a literal 16, so the number of words and those literals
// have to change together.
constexpr const char* kWords[] = {"Dragon", "Empire", "Farm",   "Puzzle",  "Quest", "Racing", "Solitaire", "Tower",
                                  "Merge",  "Legend", "Island", "Kitchen", "Word",  "Castle", "Galaxy",    "Zombie"};

// A title as feeds write them, now and then with an escape.
std::string Title(Out& out, int i) {
    std::string title = std::string(kWords[out.Below(16)]) + " " + kWords[out.Below(16)];
    // Two of the five outcomes add escapes, so about two titles in five make the reader decode
    // text instead of copying it unchanged.
    switch (out.Below(5)) {
        case 0:
            // In a raw string the backslash stays, so the feed carries the six characters of the
            // escape, and the reader has to turn them into one character of three UTF-8 bytes.
            title += R"( \u2013 reach level )" + std::to_string(5 + out.Below(40));
            break;
        case 1:
            title += R"( \"Gold\" edition)";
            break;
        default:
            title += " " + std::to_string(i);
            break;
    }
    return title;
}

std::string Requirements(Out& out) {
    switch (out.Below(3)) {
        case 0:
            return "Install and reach level " + std::to_string(10 + out.Below(50)) + " within 14 days.";
        case 1:
            // The `\n` is a backslash and a letter in this raw string, as JSON demands; a real
            // line break inside a JSON string would be invalid.
            return R"(Register and complete the first purchase.\nNew users only.)";
        default:
            return "Install, open the app and play for " + std::to_string(5 + out.Below(30)) + " minutes.";
    }
}

std::string Icon(Out& out, int i) {
    static constexpr const char* kFormats[] = {"png", "jpg", "webp", "gif"};
    return "https://cdn.example.com/icons/" + std::to_string(i) + "_256x256." + kFormats[out.Below(4)];
}

std::string Click(std::string_view host, int i, std::string_view placeholder) {
    // The placeholder goes in unencoded, braces and brackets included, and an empty one leaves
    // `sub=` without a value. For i = 3 the offer number is 100003.
    return "https://" + std::string(host) + "/click?offer=" + std::to_string(100000 + i) +
           "&pub=7781&sub=" + std::string(placeholder) + "&src=app";
}

std::string Description(Out& out) {
    return "Download " + std::string(kWords[out.Below(16)]) +
           R"( and start playing today! Build, trade and battle with friends. \u00a9 Example Games Ltd.)";
}

std::string AdGateMediaText() {
    // A fixed seed makes the feed repeatable, and each feed function has its own generator, so a
    // change to one feed leaves the others' bytes alone.
    std::mt19937 random(1);
    Out out(random);
    // The top level is an array, unlike the other feeds, which is why its entry in kProviders
    // calls ReadArray and not ReadObject.
    out.Raw("[");
    for (int i = 0; i < kOffers; ++i) {
        out.Element().Raw("{");
        if (out.Coin())
            out.Integer("id", 400000 + i);
        else
            out.Text("id", std::to_string(400000 + i));
        out.Text("anchor", Title(out, i)).Text("requirements", Requirements(out));
        out.Text("description", Description(out));
        // Since C++17 the object of a call is evaluated before the arguments, so the draws along
        // such a chain run from left to right. The payout spans 5 to 2004 hundredths, that is 0.05
        // to 20.04.
        out.Text("icon", Icon(out, i)).Amount("epc", out.Below(300)).Amount("payout", 5 + out.Below(2000));
        out.Text("click_url", Click("wall.adgatemedia.example", i, ""));
        out.Key("countries").Raw(R"(["US","CA","GB"])").Key("categories").Raw(R"(["Mobile","Games"])");
        out.Text("conversion_point", "Install").Raw("}");
    }
    out.Raw("]");
    return out.Take();
}

std::string AdGemText() {
    std::mt19937 random(2);
    Out out(random);
    // The offers sit two levels down: the outer `data` is an array with one wall object, and that
    // object's own `data` holds them. The matching read therefore counts `data[0].data`.
    out.Raw("{").Text("status", "success").Key("data").Raw("[{");
    out.Key("wall").Raw(R"({"name":"Featured","currency":"Coins","exchange_rate":100})");
    out.Key("data").Raw("[");
    for (int i = 0; i < kOffers; ++i) {
        out.Element().Raw("{");
        out.Text("store_id", "com.example.game" + std::to_string(i)).Integer("campaign_id", 9000 + i);
        out.Text("tracking_type", out.Coin() ? "CPI" : "CPE").Amount("epc", out.Below(400));
        out.Text("icon", Icon(out, i)).Text("name", Title(out, i));
        out.Text("url", Click("api.adgem.example", i, "{user}"));
        out.Text("instructions", Requirements(out)).Text("description", Description(out));
        out.Text("short_description", "Play and win").Text("category_1", "Games").Text("category_2", "Strategy");
        out.Integer("amount", 10 + out.Below(5000)).Bool("render_sticker", out.Coin());
        out.Text("offer_sticker_text_1", "HOT").Text("offer_sticker_color_1", "#FF0066");
        out.Text("offer_sticker_text_2", "NEW").Text("offer_sticker_color_2", "#00AA44");
        out.Key("offer_sticker_text_3").Raw("null").Key("offer_sticker_color_3").Raw("null").Raw("}");
    }
    // Closes, in this order, the offers, the wall object, the outer array and the root.
    out.Raw("]}]}");
    return out.Take();
}

std::string AyetText() {
    std::mt19937 random(3);
    Out out(random);
    out.Raw("{").Text("status", "success").Integer("num_offers", kOffers).Key("offers").Raw("[");
    for (int i = 0; i < kOffers; ++i) {
        out.Element().Raw("{");
        out.Integer("id", 70000 + i).Text("store_id", "com.example.game" + std::to_string(i));
        out.Text("landing_page", "https://play.example.com/store/apps/details?id=com.example.game" + std::to_string(i));
        out.Text("icon", Icon(out, i)).Text("name", Title(out, i)).Text("description", Description(out));
        out.Key("tags").Raw(R"({"tab":"games"})").Text("icon_large", Icon(out, i));
        out.Text("video_url", "").Text("platform", "android");
        out.Key("platforms").Raw(R"(["android"])").Key("devices").Raw(R"(["phone","tablet"])");
        out.Text("category", "game").Text("conversion_type", "cpe").Integer("conversion_time", 86400);
        out.Text("conversion_instructions", Requirements(out));
        out.Text("conversion_instructions_short", "Reach level " + std::to_string(5 + out.Below(40)));
        // Draws its requirements anew, so this text may differ from `conversion_instructions`. It
        // also joins two texts that can each hold escapes, which makes it the longest text of the
        // offer.
        out.Text("conversion_instructions_long", Requirements(out) + " " + Description(out));
        out.Key("countries").Raw(R"(["US","CA","GB","DE","FR"])");
        // Passing false keeps the amounts of this feed numbers in each offer.
        out.Amount("payout_usd", 5 + out.Below(3000), false).Amount("epc", out.Below(200), false);
        out.Integer("daily_cap", 1000).Text("tracking_link", Click("www.ayetstudios.example", i, "{subid}"));
        out.Text("created", "2024-01-02 03:04:05").Text("start_date", "2024-01-02").Text("end_date", "2025-01-02");
        out.Integer("offer_owner", 12).Amount("score", out.Below(1000), false);
        out.Bool("require_reservation", false).Integer("priority", out.Below(10));
        out.Text("min_android_version", "7.0").Key("min_ios_version").Raw("null").Raw("}");
    }
    out.Raw("]}");
    return out.Take();
}

std::string OfferToroText() {
    std::mt19937 random(4);
    Out out(random);
    out.Raw("{").Key("query").Raw(R"({"pubid":"pub123","appid":4455,"country":"US","platform":"android"})");
    out.Key("response").Raw("{").Text("currency_name", "Coins").Integer("offers_count", kOffers);
    out.Key("offers").Raw("[");
    for (int i = 0; i < kOffers; ++i) {
        out.Element().Raw("{");
        out.Text("offer_id", std::to_string(1200000 + i)).Text("offer_name", Title(out, i));
        out.Text("offer_desc", Description(out)).Text("call_to_action", "Install and open");
        out.Text("disclaimer", Requirements(out)).Text("offer_url", Click("www.offertoro.example", i, ""));
        out.Text("offer_url_easy", Click("www.offertoro.example", i, "[USER_ID]"));
        out.Amount("payout", 5 + out.Below(2000), false).Text("payout_type", "CPA");
        out.Integer("amount", 10 + out.Below(20000)).Text("image_url", Icon(out, i));
        out.Text("image_url_220x124", Icon(out, i)).Key("countries").Raw(R"(["US","CA"])");
        out.Text("platform", "mobile").Text("device", "android");
        out.Key("category").Raw(R"({"15":"Games","22":"Free"})");
        out.Text("preview_url", "https://play.example.com/store/apps/details?id=com.example.game" + std::to_string(i));
        out.Text("package_id", "com.example.game" + std::to_string(i));
        out.Key("verticals").Raw(R"([{"vertical_id":"3","vertical_name":"Games"}])").Raw("}");
    }
    // The offers and the `response` object end here, but the root goes on: Key sees the "}" and
    // puts a comma before `error`.
    out.Raw("]}").Text("error", "").Raw("}");
    return out.Take();
}

std::string ZelvoraText() {
    // Two entries of kProviders use this function. The fixed seed gives both the same bytes, so
    // their timings differ by the filling of the members and not by the input.
    std::mt19937 random(5);
    Out out(random);
    out.Raw("{").Integer("code", 200).Key("data").Raw("[");
    for (int i = 0; i < kOffers; ++i) {
        out.Element().Raw("{");
        out.Integer("id", 300 + i).Text("anchor", Title(out, i)).Text("requirements", Requirements(out));
        out.Text("icon", Icon(out, i)).Amount("payout", 5 + out.Below(2000));
        out.Text("click_url", Click("offers.zelvora.example", i, ""));
        out.Text("handler_url", "https://api.zelvora.example/handler?offer=" + std::to_string(300 + i));
        out.Text("country", "US").Raw("}");
    }
    out.Raw("]}");
    return out.Take();
}

std::string PollfishText() {
    std::mt19937 random(6);
    Out out(random);
    out.Raw("{").Key("surveys").Raw("[");
    for (int i = 0; i < kOffers; ++i) {
        out.Element().Raw("{");
        // This feed has no escapes and no decimal amounts, so its read consists of plain texts and
        // integers.
        out.Integer("survey_id", 5000000 + i).Integer("survey_cpa", 20 + out.Below(300));
        out.Text("survey_class", "Pollfish/Basic").Integer("survey_ir", out.Below(100));
        out.Integer("survey_loi", 1 + out.Below(30)).Text("survey_lang", "en");
        out.Text("reward_name", "Coins").Integer("reward_value", 20 + out.Below(300));
        out.Text("survey_link", "https://wss.pollfish.example/v2/device/survey?survey_id=" +
                                    std::to_string(5000000 + i) + "&request_uuid=41&token=abcdef0123456789");
        out.Integer("remaining_completes", out.Below(500)).Raw("}");
    }
    out.Raw("]").Bool("hasDemographics", true).Raw("}");
    return out.Take();
}

// The records of a read, held until the caller drops them, so that a timing
// can leave their destruction out. As a page keeps its list while the next
// feed is read, a read runs while the records of the one before are still
// held; those are released after it (`Keep`).
struct Held {
    // One slot per record type lets a single Held serve each provider; a read fills its own slot
    // and leaves the others empty.
    std::optional<Result<std::vector<AdGateMediaFeed::OfferAdgatemedia>>> adGateMedia;
    std::optional<Result<AdGemFeed::Root>> adGem;
    std::optional<Result<AyetFeed::Root>> ayet;
    std::optional<Result<OfferToroFeed::Root>> offerToro;
    std::optional<Result<ZelvoraFeed::Root>> zelvora;
    std::optional<Result<UnfilledZelvora::Root>> unfilledZelvora;
    std::optional<Result<PollfishFeed::Root>> pollfish;
    void Drop() { *this = Held{}; }
    // Takes the records of `latest`, releasing those held so far.
    void Keep(Held& latest) {
        *this = std::move(latest);
        // A moved-from optional still holds a value. Emptying it here means the next emplace finds
        // nothing to destroy within the timed stretch.
        latest.Drop();
    }
};

// Plain function pointers suffice because the lambdas in kProviders capture nothing; what a read
// produces goes into the Held it is given.
struct Provider {
    const char* name;
    std::string (*text)();
    // Reads the feed into its records; false when the read fails or loses offers.
    bool (*read)(const std::string& text, Held& held);
};

template <class T>
bool Kept(const std::optional<Result<T>>& read, std::size_t offers) {
    // Makes the records count as used, so the compiler can't drop the work of building them.
    benchmark::DoNotOptimize(read);
    // The optional must hold a result, which the emplace before each call ensures. A feed that
    // parses but yields 9,999 offers counts as failed too.
    return read->has_value() && offers == kOffers;
}

const Provider kProviders[] = {
    {"AdGateMedia", AdGateMediaText,
     [](const std::string& text, Held& held) {
         auto& read = held.adGateMedia.emplace(json::ReadArray<AdGateMediaFeed::OfferAdgatemedia>(text));
         // `read` is the result inside the optional, so this tests whether the read succeeded; a
         // failed one passes 0 offers and is never dereferenced.
         return Kept(held.adGateMedia, read ? read->size() : 0);
     }},
    {"AdGem", AdGemText,
     [](const std::string& text, Held& held) {
         auto& read = held.adGem.emplace(json::ReadObject<AdGemFeed::Root>(text));
         // Checks for an empty wall list first, because indexing element 0 of an empty vector is
         // undefined.
         return Kept(held.adGem, read && !read->data.empty() ? read->data[0].data.size() : 0);
     }},
    {"Ayet", AyetText,
     [](const std::string& text, Held& held) {
         auto& read = held.ayet.emplace(json::ReadObject<AyetFeed::Root>(text));
         return Kept(held.ayet, read ? read->offers.size() : 0);
     }},
    {"OfferToro", OfferToroText,
     [](const std::string& text, Held& held) {
         auto& read = held.offerToro.emplace(json::ReadObject<OfferToroFeed::Root>(text));
         return Kept(held.offerToro, read ? read->response.offers.size() : 0);
     }},
    {"Zelvora", ZelvoraText,
     [](const std::string& text, Held& held) {
         auto& read = held.zelvora.emplace(json::ReadObject<ZelvoraFeed::Root>(text));
         return Kept(held.zelvora, read ? read->data.size() : 0);
     }},
    {"ZelvoraUnfilled", ZelvoraText,
     [](const std::string& text, Held& held) {
         auto& read = held.unfilledZelvora.emplace(json::ReadObject<UnfilledZelvora::Root>(text));
         return Kept(held.unfilledZelvora, read ? read->data.size() : 0);
     }},
    {"Pollfish", PollfishText,
     [](const std::string& text, Held& held) {
         auto& read = held.pollfish.emplace(json::ReadObject<PollfishFeed::Root>(text));
         return Kept(held.pollfish, read ? read->surveys.size() : 0);
     }},
};

// The text as a response body arrives: a std::string whose spare capacity
// covers the parser's padding, so the reader reads it in place.
const std::string& FeedOf(const Provider& provider) {
    static std::vector<std::string> texts(std::size(kProviders));
    // The slot is found by pointer distance, so `provider` must be an element of kProviders
    // itself, not a copy. The vector keeps its size, so references returned earlier stay valid.
    std::string& text = texts[static_cast<std::size_t>(&provider - kProviders)];
    if (text.empty()) {
        std::string generated = provider.text();
        text.reserve(generated.size() + simdjson::SIMDJSON_PADDING);
        // Copied, not moved: a move would swap in the buffer of `generated` and give up the
        // capacity reserved just before.
        text = generated;
        Held held;
        // A trial read outside the timings reports a mismatch between generator and records by the
        // provider's name.
        if (!provider.read(text, held)) std::fprintf(stderr, "%s: the generated feed does not read\n", provider.name);
    }
    return text;
}

void Ours(benchmark::State& state, const Provider* provider) {
    const std::string& text = FeedOf(*provider);
    // `held` receives the current read and `before` keeps the previous one alive meanwhile, so the
    // allocator can't simply hand the last records' memory back to the new ones.
    Held held, before;
    for (auto _ : state) {
        if (!provider->read(text, held)) state.SkipWithError("the read failed");
        // The clock stands still while the older records are released; otherwise their destruction
        // would count as reading time.
        state.PauseTiming();
        before.Keep(held);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BareDom(benchmark::State& state, const Provider* provider) {
    const std::string& text = FeedOf(*provider);
    // Copies the feed once, ahead of the loop, so the copy is not part of the timing.
    simdjson::padded_string padded(text);
    // One parser serves the whole loop and reuses its buffers, so the bare parse is measured
    // without fresh allocations each time. The `root` it yields is valid only until the next
    // parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Both in turn in every iteration: on a shared machine the two timings of one
// iteration see the same load, so their ratio is steadier than two runs'.
void Ratio(benchmark::State& state, const Provider* provider) {
    const std::string& text = FeedOf(*provider);
    simdjson::padded_string padded(text);
    simdjson::dom::parser parser;
    std::vector<double> ratios;
    double bare = 0, ours = 0;
    Held held, before;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
        // One clock reading ends the parse and starts the read, so the two spans adjoin.
        auto t1 = std::chrono::steady_clock::now();
        if (!provider->read(text, held)) state.SkipWithError("the read failed");
        auto t2 = std::chrono::steady_clock::now();
        // Comes after the last clock reading, so the release is in neither span. The benchmark's
        // own time still includes it; the figures to compare are the counters below.
        before.Keep(held);
        double a = std::chrono::duration<double, std::milli>(t1 - t0).count();
        double b = std::chrono::duration<double, std::milli>(t2 - t1).count();
        bare += a;
        ours += b;
        // A parse of 4 ms and a read of 5 ms give 1.25, below the goal of 1.5.
        ratios.push_back(b / a);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["dom_ms"] = bare / static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / static_cast<double>(state.iterations());
    // With 100 sorted ratios this picks index 50, the upper of the two middle ones. A few
    // disturbed iterations hardly move it, whereas they do shift the two averages above.
    state.counters["median_ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}

// The initializer runs at program start and registers the benchmarks as a side effect; the value
// itself is not needed. kProviders stands earlier in the same file and lives as long as the
// program, so the pointers passed on stay valid.
[[maybe_unused]] const bool kRegistered = [] {
    for (const Provider& p : kProviders) {
        std::string prefix = std::string("BM_Feed/") + p.name;
        benchmark::RegisterBenchmark((prefix + "/ours").c_str(), Ours, &p)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((prefix + "/simdjson_dom").c_str(), BareDom, &p)->Unit(benchmark::kMillisecond);
        // The fixed count of 100 iterations gives the median a known number of ratios, where the
        // two benchmarks above leave the count to the library.
        benchmark::RegisterBenchmark((prefix + "/ratio").c_str(), Ratio, &p)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(100);
    }
    return true;
}();

}  // namespace
