/*
 * Encodes small test pictures with libvips and reports what libvips reads back from encoded bytes.
 * Every public function calls StartOnce first, so the library is started once per process before
 * any image is made. Intermediate images are held as Image, a unique_ptr whose deleter drops one
 * GObject reference, so each step's result is released when it leaves scope. EncodedPicture builds
 * a gradient, a translucent gradient or a three-frame strip and hands it to the saver for the
 * kind. ReadBackPicture and MeanDifference load buffers through Open and report failure as an
 * empty ReadBack or -1 rather than throwing.
 */
#include "EncodedPictures.h"

#include <vips/vips.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace pixtrawl::testing {
namespace {

// libvips images are reference-counted GObjects, so releasing one means dropping a reference, not
// deleting it.
struct ObjectUnref {
    void operator()(VipsImage* image) const { g_object_unref(image); }
};
using Image = std::unique_ptr<VipsImage, ObjectUnref>;

void StartOnce()
{
    static std::once_flag once;
    // call_once makes concurrent first calls wait for one start. If VIPS_INIT fails, the exception
    // leaves the flag unset, so a later call tries again.
    std::call_once(once, [] {
        if (VIPS_INIT("pixtrawl-tests") != 0)
            throw std::runtime_error("libvips could not be started");
    });
}

// Runs one operation that makes an image; throws when it fails.
template <typename Operation>
Image Make(Operation operation)
{
    VipsImage* out = nullptr;
    // A nonzero status and a null output are both failures; the message is whatever libvips last
    // left in its error buffer.
    if (operation(&out) != 0 || !out)
        throw std::runtime_error(std::string("libvips: ") + vips_error_buffer());
    return Image(out);
}

// Red across, green down, blue by the frame: every frame differs.
Image Gradient(int width, int height, int frame)
{
    // vips_xyz gives two bands holding each pixel's x and y coordinate.
    const Image position = Make([&](VipsImage** out) { return vips_xyz(out, width, height, nullptr); });
    // Scales so the last column and row reach 255. At width 64 the factor is 255/63, about 4.05,
    // and x = 63 maps to 255. max(1, …) keeps a width or height of 1 from dividing by zero.
    const double scale[] = {255.0 / std::max(1, width - 1), 255.0 / std::max(1, height - 1)};
    const double offset[] = {0, 0};
    const Image rg = Make([&](VipsImage** out) { return vips_linear(position.get(), out, scale, offset, 2, nullptr); });
    // The constant third band is 60 for frame 0, 140 for frame 1 and 220 for frame 2, which is
    // what makes the frames differ.
    const Image rgb =
        Make([&](VipsImage** out) { return vips_bandjoin_const1(rg.get(), out, 60.0 + 80.0 * frame, nullptr); });
    const Image bytes = Make([&](VipsImage** out) { return vips_cast_uchar(rgb.get(), out, nullptr); });
    // Tagging the uchar bands as sRGB makes the savers treat the three bands as RGB colour.
    return Make([&](VipsImage** out) {
        return vips_copy(bytes.get(), out, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
    });
}

Image WithHalfAlpha(const Image& image)
{
    // A constant fourth band of 128 makes every pixel about half opaque.
    return Make([&](VipsImage** out) { return vips_bandjoin_const1(image.get(), out, 128.0, nullptr); });
}

Image Frames(int width, int height, int count)
{
    // frames owns the images, so the raw pointers handed to vips_arrayjoin stay valid until the
    // join is done.
    std::vector<Image> frames;
    std::vector<VipsImage*> raw;
    for (int i = 0; i < count; ++i) {
        frames.push_back(Gradient(width, height, i));
        raw.push_back(frames.back().get());
    }
    // One image per row stacks the frames vertically into a strip count frames tall. page-height
    // and n-pages then tell the savers where each frame starts.
    const Image joined =
        Make([&](VipsImage** out) { return vips_arrayjoin(raw.data(), out, count, "across", 1, nullptr); });
    Image animated = Make([&](VipsImage** out) { return vips_copy(joined.get(), out, nullptr); });
    vips_image_set_int(animated.get(), "page-height", height);
    vips_image_set_int(animated.get(), VIPS_META_N_PAGES, count);
    // Each frame lasts 100 ms, and a loop count of 0 repeats the animation without end.
    std::vector<int> delays(static_cast<std::size_t>(count), 100);
    vips_image_set_array_int(animated.get(), "delay", delays.data(), count);
    vips_image_set_int(animated.get(), "loop", 0);
    return animated;
}

// Runs one operation that writes an image into a buffer; throws when it fails.
template <typename Operation>
std::string Save(Operation operation)
{
    // libvips allocates the encoded buffer with GLib, so it is copied into the string and then
    // freed with g_free.
    void* buffer = nullptr;
    std::size_t length = 0;
    if (operation(&buffer, &length) != 0 || !buffer)
        throw std::runtime_error(std::string("libvips: ") + vips_error_buffer());
    std::string bytes(static_cast<const char*>(buffer), length);
    g_free(buffer);
    return bytes;
}

// Writes value as four bytes, lowest byte first, over bytes[at] to bytes[at + 3].
void PutLittleEndian32(std::string& bytes, std::size_t at, std::size_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

Image Open(std::string_view bytes, bool allFrames)
{
    // Returns a null Image when the bytes do not load. "n" = -1 asks the loader for every frame.
    VipsImage* image = allFrames ? vips_image_new_from_buffer(bytes.data(), bytes.size(), "", "n", -1, nullptr)
                                 : vips_image_new_from_buffer(bytes.data(), bytes.size(), "", nullptr);
    return Image(image);
}

} // namespace

std::string EncodedPicture(Encoded kind, int width, int height)
{
    StartOnce();
    const Image still = kind == Encoded::WebpAlpha      ? WithHalfAlpha(Gradient(width, height, 0))
                        : kind == Encoded::WebpAnimated ? Frames(width, height, 3)
                                                        : Gradient(width, height, 0);
    VipsImage* image = still.get();
    switch (kind) {
    case Encoded::Jpeg:
        return Save(
            [&](void** buffer, std::size_t* length) { return vips_jpegsave_buffer(image, buffer, length, nullptr); });
    case Encoded::Png:
        return Save(
            [&](void** buffer, std::size_t* length) { return vips_pngsave_buffer(image, buffer, length, nullptr); });
    case Encoded::Gif:
        return Save(
            [&](void** buffer, std::size_t* length) { return vips_gifsave_buffer(image, buffer, length, nullptr); });
    case Encoded::WebpLossy:
    case Encoded::WebpAlpha:
    case Encoded::WebpAnimated:
        return Save([&](void** buffer, std::size_t* length) {
            return vips_webpsave_buffer(image, buffer, length, "Q", 90, nullptr);
        });
    case Encoded::Avif:
    case Encoded::Heic: {
        const auto compression =
            kind == Encoded::Avif ? VIPS_FOREIGN_HEIF_COMPRESSION_AV1 : VIPS_FOREIGN_HEIF_COMPRESSION_HEVC;
        return Save([&](void** buffer, std::size_t* length) {
            return vips_heifsave_buffer(image, buffer, length, "compression", compression, "bitdepth", 8, nullptr);
        });
    }
    // The cut copy keeps the RIFF header. Its size field at offset 4 counts the bytes after the
    // first eight, so 2000 bytes cut to 1000 get a field of 992.
    case Encoded::WebpCorrupt: {
        std::string bytes = EncodedPicture(Encoded::WebpLossy, width, height);
        bytes.resize(bytes.size() / 2);
        PutLittleEndian32(bytes, 4, bytes.size() - 8);
        return bytes;
    }
    }
    throw std::logic_error("unknown picture kind");
}

ReadBack ReadBackPicture(std::string_view bytes)
{
    StartOnce();
    // Only loaders of formats with frames take "n": open all frames where there are some.
    const Image first = Open(bytes, false);
    const Image image = first && vips_image_get_n_pages(first.get()) > 1 ? Open(bytes, true) : Open(bytes, false);
    // Failed loads leave messages in libvips's global error buffer; clearing it keeps them from
    // showing up in a later failure's message.
    vips_error_clear();
    if (!image)
        return {};
    ReadBack back;
    // The page height is one frame's height, so a three-frame 64×48 strip reads back as height 48
    // and three frames.
    back.frames = std::max(1, vips_image_get_n_pages(image.get()));
    back.width = vips_image_get_width(image.get());
    back.height = vips_image_get_page_height(image.get());
    back.alpha = vips_image_hasalpha(image.get());
    double average = 0;
    // Decoding every pixel shows that the whole picture reads.
    back.decoded = vips_avg(image.get(), &average, nullptr) == 0;
    vips_error_clear();
    return back;
}

double MeanDifference(std::string_view a, std::string_view b)
{
    StartOnce();
    // Opened without "n", so only the first frame of each picture is compared.
    const Image first = Open(a, false);
    const Image second = Open(b, false);
    if (!first || !second || vips_image_get_width(first.get()) != vips_image_get_width(second.get()) ||
        vips_image_get_height(first.get()) != vips_image_get_height(second.get()))
        return -1;
    // Each output is wrapped in an Image as soon as it exists, so the earlier ones are released on
    // every later early return.
    VipsImage* parts[4] = {};
    // Keeping the first three bands drops alpha. A picture with fewer than three bands fails here
    // and gives -1.
    if (vips_extract_band(first.get(), &parts[0], 0, "n", 3, nullptr) != 0 ||
        vips_extract_band(second.get(), &parts[1], 0, "n", 3, nullptr) != 0)
        return -1;
    const Image rgbA(parts[0]);
    const Image rgbB(parts[1]);
    // The difference can be negative, so its absolute value is taken before averaging over every
    // pixel and band.
    if (vips_subtract(rgbA.get(), rgbB.get(), &parts[2], nullptr) != 0)
        return -1;
    const Image difference(parts[2]);
    if (vips_abs(difference.get(), &parts[3], nullptr) != 0)
        return -1;
    const Image absolute(parts[3]);
    double mean = -1;
    return vips_avg(absolute.get(), &mean, nullptr) == 0 ? mean : -1;
}

} // namespace pixtrawl::testing
