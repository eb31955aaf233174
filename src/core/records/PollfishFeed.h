#pragma once
// Pollfish's survey exchange: the request record the app sends as JSON text,
// and the answer.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

struct PollfishFeed {
    // Written in member order; the defaults are the values the app always sends.
    struct Request {
        std::string api_key;
        std::string device_id;     // the advertising id
        std::string request_uuid;  // the user id
        std::string ip;
        std::string timestamp;  // Unix time in decimal digits
        std::string encryption = "NONE";
        std::int32_t version = 7;
        std::int32_t os = 0;
        bool always_return_content = true;
        bool offerwall = true;
        std::string content_type = "json";
        std::string locale;  // the country code
        bool debug = false;
    };

    struct Survey {
        std::int32_t survey_id = 0;
        std::int32_t survey_cpa = 0;           // payout in US cents
        std::string survey_class;              // kept
        std::int32_t survey_ir = 0;            // incidence rate; the sort key of the relevant-surveys order
        std::int32_t survey_loi = 0;           // length in minutes
        std::string survey_lang;               // kept
        std::string reward_name;               // kept
        std::int32_t reward_value = 0;         // kept
        std::string survey_link;               // start address, used unchanged
        std::int32_t remaining_completes = 0;  // kept
    };

    struct Root {
        std::vector<Survey> surveys;
        bool hasDemographics = false;  // not used
    };
};

QM_JSON_RECORD(PollfishFeed::Request, api_key, device_id, request_uuid, ip, timestamp, encryption, version, os,
               always_return_content, offerwall, content_type, locale, debug)
QM_JSON_RECORD(PollfishFeed::Survey, survey_id, survey_cpa, survey_class, survey_ir, survey_loi, survey_lang,
               reward_name, reward_value, survey_link, remaining_completes)
QM_JSON_WRITTEN_ONLY(PollfishFeed::Survey, survey_class, survey_lang, reward_name, reward_value, remaining_completes)
QM_JSON_RECORD(PollfishFeed::Root, surveys, hasDemographics)
QM_JSON_WRITTEN_ONLY(PollfishFeed::Root, hasDemographics)
