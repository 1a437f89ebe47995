/*
 * Checks OriginalAddress, which takes the rendition tails off an image address and returns the
 * address of the stored picture. One table of address pairs feeds two tests. The first compares
 * each result with the expected original. The second feeds that result back in and requires it
 * unchanged, so stripping must stop once no tail is left. A third test shows that bytes above 0x7F
 * in a name pass through, both when a tail goes and when none is there.
 */
#include "extract/OriginalAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace pixtrawl {
namespace {

// One address and what OriginalAddress must return for it. The same pair also seeds the second
// test, which runs the function on its own output.
struct OriginalCase {
    const char* address;
    const char* original;
};

// Addresses shaped as the marketplace's pages carry them.
const OriginalCase kCases[] = {
    // A size/quality tail behind the real extension, on the item-picture hosts.
    {"https://img.alicdn.com/imgextra/i1/2206512345/O1CN01abc_!!2206512345.jpg_430x430q90.jpg",
     "https://img.alicdn.com/imgextra/i1/2206512345/O1CN01abc_!!2206512345.jpg"},
    {"http://gd1.alicdn.com/imgextra/i1/123/TB2xYz_!!123.jpg_400x400.jpg",
     "http://gd1.alicdn.com/imgextra/i1/123/TB2xYz_!!123.jpg"},
    {"https://gd4.alicdn.com/bao/uploaded/i4/TB1abcXXXXXX.jpg_50x50.jpg",
     "https://gd4.alicdn.com/bao/uploaded/i4/TB1abcXXXXXX.jpg"},
    {"https://gw.alicdn.com/bao/uploaded/i3/1/O1CN01q_!!0-item_pic.jpg_60x60.jpg",
     "https://gw.alicdn.com/bao/uploaded/i3/1/O1CN01q_!!0-item_pic.jpg"},
    {"https://img.alicdn.com/bao/uploaded/i2/O1CN01x.png_640x640Q75.jpg",
     "https://img.alicdn.com/bao/uploaded/i2/O1CN01x.png"},
    {"https://gd2.alicdn.com/imgextra/i2/9/O1CN01s.jpg_800x800s150.jpg",
     "https://gd2.alicdn.com/imgextra/i2/9/O1CN01s.jpg"},
    {"https://gd3.alicdn.com/imgextra/i3/9/O1CN01z.jpg_400x400xz.jpg",
     "https://gd3.alicdn.com/imgextra/i3/9/O1CN01z.jpg"},
    {"https://gdp.alicdn.com/imgextra/i4/1/TB1shop.gif_q30.jpg", "https://gdp.alicdn.com/imgextra/i4/1/TB1shop.gif"},
    {"https://img.alicdn.com/imgextra/i4/1/TB1q.jpg_Q90.jpg", "https://img.alicdn.com/imgextra/i4/1/TB1q.jpg"},
    {"https://img.alicdn.com/imgextra/i4/1/TB1sum.jpg_sum.jpg", "https://img.alicdn.com/imgextra/i4/1/TB1sum.jpg"},
    {"https://img.alicdn.com/imgextra/i1/1/TB1b.jpg_b.jpg", "https://img.alicdn.com/imgextra/i1/1/TB1b.jpg"},
    {"https://img.alicdn.com/imgextra/i1/1/TB1m.png_m.png", "https://img.alicdn.com/imgextra/i1/1/TB1m.png"},
    // Format tails, alone and stacked on a size tail.
    {"https://img.alicdn.com/imgextra/i1/1/O1CN01w_!!1.jpg_.webp",
     "https://img.alicdn.com/imgextra/i1/1/O1CN01w_!!1.jpg"},
    {"//img.alicdn.com/imgextra/i1/1/O1CN01a.jpg_.avif", "//img.alicdn.com/imgextra/i1/1/O1CN01a.jpg"},
    {"https://img.alicdn.com/imgextra/i2/1/O1CN01p.png_q50.jpg_.webp",
     "https://img.alicdn.com/imgextra/i2/1/O1CN01p.png"},
    {"https://gw.alicdn.com/imgextra/i2/1/O1CN01k.jpeg_960x960q90.jpg_.webp",
     "https://gw.alicdn.com/imgextra/i2/1/O1CN01k.jpeg"},
    {"https://img.alicdn.com/i1/O1CN01.webp_300x300.jpg", "https://img.alicdn.com/i1/O1CN01.webp"},
    // The wholesale site's marks in front of the extension.
    {"https://cbu01.alicdn.com/img/ibank/O1CN01whole_!!2200.400x400.jpg",
     "https://cbu01.alicdn.com/img/ibank/O1CN01whole_!!2200.jpg"},
    {"https://cbu01.alicdn.com/img/ibank/2019/123/456.search.jpg",
     "https://cbu01.alicdn.com/img/ibank/2019/123/456.jpg"},
    {"https://cbu01.alicdn.com/img/ibank/2019/123/456.summ.jpg", "https://cbu01.alicdn.com/img/ibank/2019/123/456.jpg"},
    {"https://cbu01.alicdn.com/img/ibank/O1CN01w.220x220.jpg_.webp", "https://cbu01.alicdn.com/img/ibank/O1CN01w.jpg"},
    // Queries: x-oss-process goes, the rest stays; a fragment stays.
    {"https://img.alicdn.com/i1/O1CN01o.jpg?x-oss-process=image/resize,w_200", "https://img.alicdn.com/i1/O1CN01o.jpg"},
    {"https://img.alicdn.com/i1/O1CN01o.jpg?a=1&x-oss-process=image/resize,w_200&b=2",
     "https://img.alicdn.com/i1/O1CN01o.jpg?a=1&b=2"},
    {"https://img.alicdn.com/i1/O1CN01o.jpg_430x430.jpg?spm=a1z10#top",
     "https://img.alicdn.com/i1/O1CN01o.jpg?spm=a1z10#top"},
    {"https://gw.alicdn.com/imgextra/i1/2/O1CN01s_!!2-0-cib.jpg_2200x2200q90s50.jpg_.webp?x-oss-process=image/"
     "resize,w_200#f",
     "https://gw.alicdn.com/imgextra/i1/2/O1CN01s_!!2-0-cib.jpg#f"},
    {"https://cbu01.alicdn.com/img/ibank/O1CN01u.JPG_.webp?x-oss-process",
     "https://cbu01.alicdn.com/img/ibank/O1CN01u.JPG"},
    // A crop segment is part of the name.
    {"https://img.alicdn.com/imgextra/i3/1/O1CN01c.jpg~crop~0,0,750,750.jpg_q75.jpg",
     "https://img.alicdn.com/imgextra/i3/1/O1CN01c.jpg~crop~0,0,750,750.jpg"},
    // HEIC originals are not converted by the servers: kept as written.
    {"https://img.alicdn.com/imgextra/i1/1/O1CN01h.heic_.webp",
     "https://img.alicdn.com/imgextra/i1/1/O1CN01h.heic_.webp"},
    {"https://img.alicdn.com/imgextra/i1/1/O1CN01h.heic_430x430.jpg_.webp",
     "https://img.alicdn.com/imgextra/i1/1/O1CN01h.heic_430x430.jpg_.webp"},
    // No tail: the address is its own original.
    {"https://img.alicdn.com/imgextra/i1/1/O1CN01plain_!!1.jpg",
     "https://img.alicdn.com/imgextra/i1/1/O1CN01plain_!!1.jpg"},
    {"https://img.alicdn.com/imgextra/i1/1/TB_b.jpg", "https://img.alicdn.com/imgextra/i1/1/TB_b.jpg"},
    {"https://img.alicdn.com/imgextra/i1/1/photo_800x600.jpg",
     "https://img.alicdn.com/imgextra/i1/1/photo_800x600.jpg"},
    {"https://example.com/a.400x400.jpg/", "https://example.com/a.400x400.jpg/"},
    {"https://example.com/.search.jpg", "https://example.com/.search.jpg"},
    {"https://img.alicdn.com/i1/O1CN01.jpg_430x430q90.jpgx", "https://img.alicdn.com/i1/O1CN01.jpg_430x430q90.jpgx"},
    {"https://img.alicdn.com/i1/O1CN01.jpg_abc.jpg", "https://img.alicdn.com/i1/O1CN01.jpg_abc.jpg"},
    {"", ""},
    // Any host: the tails are what they are.
    {"http://127.0.0.1:8080/p/0.JPG_60x60.JPG", "http://127.0.0.1:8080/p/0.JPG"},
};

// The table fixes these rules. Tails stack, and all of them go: a size/quality tail, then a format
// tail such as "_.webp". Dot marks in front of the extension go on the wholesale addresses. Only
// x-oss-process leaves the query, and the fragment stays. A tail is removed only in a recognised
// shape, so "_abc.jpg", "photo_800x600.jpg" and a ".jpgx" ending stay whole. HEIC names are never
// rewritten.
TEST(OriginalAddress, takesEveryRenditionTailOffAndKeepsTheRest)
{
    for (const OriginalCase& c : kCases) {
        EXPECT_EQ(OriginalAddress(c.address), c.original) << "address: " << c.address;
    }
}

// Idempotence catches a strip that takes off one tail too many. For example,
// "O1CN01c.jpg~crop~0,0,750,750.jpg_q75.jpg" gives "…750,750.jpg". A second run must not take that
// ".jpg" off as well.
TEST(OriginalAddress, anOriginalIsItsOwnOriginal)
{
    for (const OriginalCase& c : kCases) {
        const std::string original = OriginalAddress(c.address);
        EXPECT_EQ(OriginalAddress(original), original) << "address: " << c.address;
    }
}

// The name bytes are not valid UTF-8, so this proves the matching works on raw bytes and does not
// stop at a non-ASCII byte.
TEST(OriginalAddress, leavesDoubleByteNamesAsTheyAre)
{
    // GBK "图片" in the name: its bytes pass through untouched.
    const std::string name = "https://img.alicdn.com/i1/\xcd\xbc\xc6\xac";
    // Here a real extension stands before the "_430x430.jpg" tail, so the tail is removed.
    EXPECT_EQ(OriginalAddress(name + ".jpg_430x430.jpg"), name + ".jpg");
    // No extension stands before "_b", so "_b.jpg" is the picture's own ending and stays. Compare
    // "TB1b.jpg_b.jpg" in the table, where it goes.
    EXPECT_EQ(OriginalAddress(name + "_b.jpg"), name + "_b.jpg");
}

} // namespace
} // namespace pixtrawl
