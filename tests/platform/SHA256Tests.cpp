// SHA-256 through libcrypto: the standard test vectors, whole and fed in
// pieces, and a finished hash that answers nothing more.
#include "ns/SHA256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each vector is hashed twice, in one call and through an object fed in steps, and both must give
// the published digest.
TEST(SHA256Test, TheStandardVectorsWholeAndInPieces)
{
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ns::SHA256::hexDigest(c.input), c.digest) << c.input.size();
        ns::SHA256 pieces;
        // The million-byte input makes 1003 pieces of 997 bytes (999991) and a last one of 9. As
        // 997 is no multiple of the 64-byte block, pieces end inside blocks. The empty input skips
        // the loop, so finish() runs with no update at all.
        for (size_t at = 0; at < c.input.size(); at += 997)
            pieces.update(std::string_view(c.input).substr(at, 997));
        const ns::Data bytes = pieces.finish();
        EXPECT_EQ(bytes.size(), 32u);
        EXPECT_EQ(ns::SHA256::hexString(bytes), c.digest) << c.input.size();
        // After the first finish() the object stays spent: a further update does not start a new
        // hash, and the hex form is empty too.
        EXPECT_TRUE(pieces.finish().empty()) << "finished once";
        pieces.update("more");
        EXPECT_EQ(pieces.finishHex(), "");
    }
}

} // namespace
