#include "platform/storage/Base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using sg::storage::base64Decode;
using sg::storage::base64Encode;

namespace {

struct Vector {
    std::string plain;
    std::string encoded;
};

TEST(Base64, EncodesAndDecodesKnownVectors) {
    const Vector vectors[] = {
        // RFC 4648, section 10.
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        // The last two letters of the alphabet, and bytes that are not text.
        {std::string("\xfb\xff", 2), "+/8="},
        {std::string("\0\0\0", 3), "AAAA"},
        {std::string("\xff\xff\xff", 3), "////"},
        // What the runner writes as a GameControl save for level 3.
        {R"({"Level":3})", "eyJMZXZlbCI6M30="},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.encoded);
        EXPECT_EQ(base64Encode(v.plain), v.encoded);
        EXPECT_EQ(base64Decode(v.encoded), v.plain);
    }
}

TEST(Base64, EveryByteValueRoundTrips) {
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    for (size_t len = 0; len <= 6; ++len) {
        const std::string part = all.substr(len); // lengths 256..250 cover all tails
        EXPECT_EQ(base64Decode(base64Encode(part)), part);
    }
}

TEST(Base64, RejectsMalformedText) {
    const char* bad[] = {
        "Zg",           // missing padding
        "Zg=",          // length not a multiple of four
        "Zm9vY",        // length not a multiple of four
        "Z===",         // too much padding
        "====",         // only padding
        "Zg==Zg==",     // padding before the end
        "Zm=v",         // padding inside a group
        "Zh==",         // leftover bits not zero
        "Zm9=",         // leftover bits not zero
        "Zm9v!A==",     // not in the alphabet
        "Zm9-",         // URL-safe alphabet
        "Zm9_",         // URL-safe alphabet
        "Zm 9v",        // whitespace inside
        "Zm9v\nYmFy",   // line break inside
        "Zm9v\xc3\xa9", // non-ASCII
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_EQ(base64Decode(text), std::nullopt);
    }
    EXPECT_EQ(base64Decode(std::string("Zm9v\0AAA", 8)), std::nullopt) << "NUL inside";
}

TEST(Base64, IgnoresWhitespaceAroundTheText) {
    EXPECT_EQ(base64Decode("eyJMZXZlbCI6M30=\n"), R"({"Level":3})");
    EXPECT_EQ(base64Decode("eyJMZXZlbCI6M30=\r\n"), R"({"Level":3})");
    EXPECT_EQ(base64Decode("  Zm9v\t"), "foo");
    EXPECT_EQ(base64Decode("\n"), "");
}

} // namespace
