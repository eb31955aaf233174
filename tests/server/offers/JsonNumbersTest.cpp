// Feeds whose money goes out as JSON numbers: the written record's texts of
// the named members become numbers, and nothing else changes.

#include <gtest/gtest.h>

#include <string>

#include "server/offers/OfferCatalogue.h"

namespace {

// One text before and after the change. The expected text equals the input where nothing may be
// changed.
struct NumbersCase {
    const char* label;
    std::string text;
    std::string expected;
};

// Prints the label alone, so a failing case is named by its sentence and not by its bytes.
void PrintTo(const NumbersCase& c, std::ostream* os) {
    *os << c.label;
}

class JsonNumbers : public testing::TestWithParam<NumbersCase> {};

TEST_P(JsonNumbers, TurnOnlyTheNamedNumberTextsIntoNumbers) {
    // The whole output is compared as text, so a moved space or a reordered member would fail as
    // well.
    EXPECT_EQ(offers::AsJsonNumbers(GetParam().text, {"epc", "payout"}), GetParam().expected);
}

// The digits are kept as written: "0.2140" becomes 0.2140, not 0.214. JSON's number grammar
// decides what is converted, so "01" (leading zero), "1.5e" (no exponent digits) and ".5" (no
// whole part) stay texts. A named member that holds a record is left in place, while the payout
// inside it is still converted.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonNumbers,
    testing::Values(NumbersCase{"both members, first and last", R"({"epc":"0.2140","name":"x","payout":"12.4"})",
                                R"({"epc":0.2140,"name":"x","payout":12.4})"},
                    NumbersCase{"at any depth, in every element", R"([{"o":{"payout":"-1"}},{"payout":"25"}])",
                                R"([{"o":{"payout":-1}},{"payout":25}])"},
                    NumbersCase{
                        "texts that are no JSON number stay texts",
                        R"([{"epc":"n/a","payout":""},{"epc":"01","payout":"1.5e"},{"epc":"-","payout":".5"}])",
                        R"([{"epc":"n/a","payout":""},{"epc":"01","payout":"1.5e"},{"epc":"-","payout":".5"}])"},
                    NumbersCase{"the same letters inside a text are left alone",
                                R"({"name":"\"epc\":\"5\",\"payout\":\"6\"","epc":"5"})",
                                R"({"name":"\"epc\":\"5\",\"payout\":\"6\"","epc":5})"},
                    NumbersCase{"a longer name ending the same is another member", R"({"xepc":"5","payout_type":"7"})",
                                R"({"xepc":"5","payout_type":"7"})"},
                    NumbersCase{"a member that is already a number or a record", R"({"epc":5,"payout":{"payout":"3"}})",
                                R"({"epc":5,"payout":{"payout":3}})"}));

}  // namespace
