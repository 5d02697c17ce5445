/*
 * Runs one table of addresses through the web address check and the two splitting functions. An
 * accepted address is http or https in either letter case, has a host, and comes back as an origin
 * plus the rest. A refused one yields two empty strings, so the three calls must agree on what
 * counts as a web address.
 */
#include "engine/net/HttpUrl.h"

#include <gtest/gtest.h>

using engine::HttpUrl;

TEST(HttpUrl, TellsWebAddressesFromEverythingElse) {
    struct Row {
        // Holds a std::string because one row contains a NUL, which a plain C string would be cut
        // at; that row passes its length, 19 visible characters plus the NUL.
        std::string text;
        bool web;
        const char* origin;
        const char* pathAndQuery;
    };
    const Row rows[] = {
        {"http://example.org", true, "http://example.org", ""},
        {"https://example.org/", true, "https://example.org", "/"},
        {"HTTP://Example.org:8080/qv3trail0000", true, "HTTP://Example.org:8080", "/qv3trail0000"},
        {"http://127.0.0.1:5000?x=1", true, "http://127.0.0.1:5000", "?x=1"},
        {"http://user@example.org/#top", true, "http://user@example.org", "/#top"},
        {"http://[::1]:80/a", true, "http://[::1]:80", "/a"},
        {"http://example.org/%20space", true, "http://example.org", "/%20space"},
        {"", false, "", ""},
        {"example.org", false, "", ""},
        {"ftp://example.org/", false, "", ""},
        {"file:///etc/passwd", false, "", ""},
        {"javascript:alert(1)", false, "", ""},
        {"http://", false, "", ""},
        {"http:///x", false, "", ""},
        {"http://:80/", false, "", ""},
        {"http://user@/", false, "", ""},
        {"http://[::1/", false, "", ""},
        {"http://[]/", false, "", ""},
        {"http://example.org/a b", false, "", ""},
        {"http://example.org/\r", false, "", ""},
        {"http://example.org/\t", false, "", ""},
        {std::string("http://example.org/\0", 20), false, "", ""},
        {"http://example.org/<script>", false, "", ""},
        {"http://example.org/\xC3\xA9", false, "", ""},
        {"http://" + std::string(HttpUrl::kMaxLength, 'a'), false, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(HttpUrl::isWebAddress(row.text), row.web);
        EXPECT_EQ(HttpUrl::origin(row.text), row.origin);
        EXPECT_EQ(HttpUrl::pathAndQuery(row.text), row.pathAndQuery);
    }
}
