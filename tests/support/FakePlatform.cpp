/*
 * Fills the Settings that a FakePlatform starts with, using fixed loopback and example addresses;
 * fields not assigned here keep the defaults that Settings gives them.
 */
#include "support/FakePlatform.h"

Settings TestSettings() {
    Settings s;
    s.backend.base_url = "http://127.0.0.1:8340";
    s.backend.signing_key = "0123456789abcdefghijABCDEFGHIJ0123456789";
    s.identity.ip_lookup_url = "http://127.0.0.1:8340/ip";
    s.ads.ironsource_app_key = "1a2b3c4d";
    s.links.terms_of_service = "https://example.org/terms";
    s.links.instagram = "https://example.org/instagram";
    s.links.tiktok = "https://example.org/tiktok";
    s.links.support_email = "mailto:support@example.org";
    s.links.store_listing = "https://example.org/store";
    return s;
}
