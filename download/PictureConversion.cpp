#include "PictureConversion.h"

#include "DownloadTexts.h"

#include <vips/vips.h>
#include <webp/decode.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>
#include <mutex>
#include <stdexcept>

namespace pixtrawl {
namespace {

constexpr int JpegQuality = 92;

struct ObjectUnref {
    void operator()(VipsImage* image) const { g_object_unref(image); }
};
using Image = std::unique_ptr<VipsImage, ObjectUnref>;

struct FreeBuffer {
    void operator()(void* buffer) const { g_free(buffer); }
};

void StartLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (VIPS_INIT("pixtrawl") != 0)
            throw std::runtime_error("libvips could not be started");
        // The library's warnings ("ignoring nclx profile") are about pictures it still
        // reads; what fails comes back through its error buffer into the failure's reason.
        g_log_set_handler(
            "VIPS", static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO),
            [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
        // Nothing is kept between pictures: each is decoded once and let go.
        vips_cache_set_max(0);
        vips_cache_set_max_mem(0);
    });
}

// Held while a picture is decoded: memory holds one decoded picture at a time.
std::mutex& OneAtATime()
{
    static std::mutex decoding;
    return decoding;
}

// The library's last error, taken off its buffer.
std::string LibraryError()
{
    std::string text = vips_error_buffer();
    vips_error_clear();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    const std::size_t line = text.find('\n');
    return line == std::string::npos ? text : text.substr(0, line);
}

std::string Failure(std::string_view reason, const std::string& detail = LibraryError())
{
    return std::string(reason) + (detail.empty() ? std::string() : "（" + detail + "）");
}

// The picture's header, all its frames when it has several; decoding waits for the
// first read of its pixels.
Image OpenPicture(std::string_view encoded, bool allFrames)
{
    VipsImage* image = nullptr;
    if (allFrames)
        image = vips_image_new_from_buffer(encoded.data(), encoded.size(), "", "n", -1, "fail_on", VIPS_FAIL_ON_ERROR,
                                           nullptr);
    else
        image = vips_image_new_from_buffer(encoded.data(), encoded.size(), "", "fail_on", VIPS_FAIL_ON_ERROR, nullptr);
    return Image(image);
}

int FrameCount(VipsImage* image)
{
    int frames = 1;
    if (vips_image_get_typeof(image, VIPS_META_N_PAGES) && vips_image_get_int(image, VIPS_META_N_PAGES, &frames) != 0)
        frames = 1;
    return std::max(frames, 1);
}

bool OverPixels(VipsImage* image, int frames, std::int64_t maxPixels)
{
    return static_cast<std::int64_t>(vips_image_get_width(image)) * vips_image_get_height(image) * frames > maxPixels;
}

// Whether any pixel is less than opaque.
bool HasTransparency(VipsImage* image, bool& failed)
{
    if (!vips_image_hasalpha(image))
        return false;
    VipsImage* alpha = nullptr;
    if (vips_extract_band(image, &alpha, image->Bands - 1, nullptr) != 0) {
        failed = true;
        return false;
    }
    const Image alphaImage(alpha);
    double lowest = 0;
    if (vips_min(alpha, &lowest, nullptr) != 0) {
        failed = true;
        return false;
    }
    // The picture is 8-bit sRGB by now: 255 is opaque.
    return lowest < 255.0;
}

} // namespace

bool IsConvertedOnSaving(PictureFormat format)
{
    return format == PictureFormat::WebP || format == PictureFormat::Avif || format == PictureFormat::Heic;
}

namespace {

// A picture decoded into memory as 8-bit sRGB, with the pixels it may own.
struct DecodedPicture {
    std::vector<std::uint8_t> memory; // a still WebP's, which pixels points into: freed last
    // The loader's images, kept until the picture is written: metadata that the loader
    // attached (a HEIF's Exif) points into what they free when they close.
    Image source;
    Image colour;
    Image pixels;
    int frames = 1;
    std::string failure;
};

DecodedPicture Failed(std::string failure)
{
    DecodedPicture picture;
    picture.failure = std::move(failure);
    return picture;
}

// A still WebP, decoded by libwebp itself (on its threads): the library's WebP loader
// takes twice as long. Nothing when it is animated, which the library's loader takes.
std::optional<DecodedPicture> DecodeStillWebp(std::string_view encoded, std::int64_t maxPixels)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(encoded.data());
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return Failed(std::string(ReasonNotConverted));
    if (WebPGetFeatures(data, encoded.size(), &config.input) != VP8_STATUS_OK)
        return Failed(Failure(ReasonNotConverted, "webp: unable to read the header"));
    if (config.input.has_animation)
        return std::nullopt;
    const int width = config.input.width;
    const int height = config.input.height;
    if (static_cast<std::int64_t>(width) * height > maxPixels)
        return Failed(std::string(ReasonTooManyPixels));
    const int bands = config.input.has_alpha ? 4 : 3;
    DecodedPicture picture;
    picture.memory.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bands);
    config.options.use_threads = 1;
    config.output.colorspace = bands == 4 ? MODE_RGBA : MODE_RGB;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = picture.memory.data();
    config.output.u.RGBA.stride = width * bands;
    config.output.u.RGBA.size = picture.memory.size();
    const VP8StatusCode status = WebPDecode(data, encoded.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return Failed(Failure(ReasonNotConverted, "webp: unable to decode, status " + std::to_string(status)));
    picture.pixels.reset(vips_image_new_from_memory(picture.memory.data(), picture.memory.size(), width, height, bands,
                                                    VIPS_FORMAT_UCHAR));
    if (!picture.pixels)
        return Failed(Failure(ReasonNotConverted));
    picture.pixels->Type = VIPS_INTERPRETATION_sRGB;
    return picture;
}

// Any picture the library reads, all its frames, as 8-bit sRGB in memory.
DecodedPicture DecodeWithLibrary(std::string_view encoded, std::int64_t maxPixels)
{
    Image header = OpenPicture(encoded, false);
    if (!header)
        return Failed(Failure(ReasonNotConverted));
    DecodedPicture decoded;
    decoded.frames = FrameCount(header.get());
    if (OverPixels(header.get(), decoded.frames, maxPixels))
        return Failed(std::string(ReasonTooManyPixels));
    decoded.source = decoded.frames > 1 ? OpenPicture(encoded, true) : std::move(header);
    if (!decoded.source)
        return Failed(Failure(ReasonNotConverted));
    // 8-bit sRGB, whatever the depth and colour space that came (AVIF often has 10 bits).
    VipsImage* rgb = nullptr;
    if (vips_colourspace(decoded.source.get(), &rgb, VIPS_INTERPRETATION_sRGB, nullptr) != 0)
        return Failed(Failure(ReasonNotConverted));
    decoded.colour.reset(rgb);
    // Decoded once into memory: the checks and the writer read it again.
    decoded.pixels.reset(vips_image_copy_memory(decoded.colour.get()));
    if (!decoded.pixels)
        return Failed(Failure(ReasonNotConverted));
    return decoded;
}

} // namespace

ConvertedPicture ConvertForSaving(std::string_view encoded, std::int64_t maxPixels)
{
    StartLibraryOnce();
    const std::lock_guard lock(OneAtATime());
    vips_error_clear();

    std::optional<DecodedPicture> still;
    if (PictureFormatOf(encoded.substr(0, PictureSignatureBytes)) == PictureFormat::WebP)
        still = DecodeStillWebp(encoded, maxPixels);
    DecodedPicture decoded = still ? std::move(*still) : DecodeWithLibrary(encoded, maxPixels);
    if (!decoded.failure.empty())
        return {{}, PictureFormat::Unknown, decoded.failure};
    Image& pixels = decoded.pixels;

    bool failed = false;
    const bool transparent = HasTransparency(pixels.get(), failed);
    if (failed)
        return {{}, PictureFormat::Unknown, Failure(ReasonNotConverted)};

    void* buffer = nullptr;
    std::size_t length = 0;
    PictureFormat format = PictureFormat::Jpeg;
    int written = 0;
    if (decoded.frames > 1) {
        format = PictureFormat::Gif;
        written = vips_gifsave_buffer(pixels.get(), &buffer, &length, nullptr);
    } else if (transparent) {
        format = PictureFormat::Png;
        written = vips_pngsave_buffer(pixels.get(), &buffer, &length, nullptr);
    } else {
        VipsImage* opaque = nullptr;
        if (vips_image_hasalpha(pixels.get())) {
            if (vips_extract_band(pixels.get(), &opaque, 0, "n", pixels->Bands - 1, nullptr) != 0)
                return {{}, PictureFormat::Unknown, Failure(ReasonNotConverted)};
        } else {
            opaque = pixels.release();
        }
        const Image solid(opaque);
        // Quality 92 and above keeps every chroma sample (4:4:4) with the automatic mode.
        written = vips_jpegsave_buffer(solid.get(), &buffer, &length, "Q", JpegQuality, "optimize_coding", TRUE,
                                       "subsample_mode", VIPS_FOREIGN_SUBSAMPLE_AUTO, nullptr);
    }
    const std::unique_ptr<void, FreeBuffer> owned(buffer);
    if (written != 0 || !buffer)
        return {{}, PictureFormat::Unknown, Failure(ReasonNotConverted)};
    return {std::string(static_cast<const char*>(buffer), length), format, {}};
}

ScaledPicture DecodeScaled(std::string_view encoded, int side, std::int64_t maxPixels)
{
    StartLibraryOnce();
    const std::lock_guard lock(OneAtATime());
    vips_error_clear();
    ScaledPicture result;
    const Image header = OpenPicture(encoded, false);
    if (!header) {
        result.failure = Failure(ReasonNotDecoded);
        return result;
    }
    result.fullWidth = vips_image_get_width(header.get());
    result.fullHeight = vips_image_get_height(header.get());
    if (OverPixels(header.get(), 1, maxPixels)) {
        result.failure = std::string(ReasonTooManyPixels);
        return result;
    }
    VipsImage* scaled = nullptr;
    if (vips_thumbnail_buffer(const_cast<char*>(encoded.data()), encoded.size(), &scaled, side, "height", side, "size",
                              VIPS_SIZE_DOWN, "fail_on", VIPS_FAIL_ON_ERROR, nullptr) != 0) {
        result.failure = Failure(ReasonNotDecoded);
        return result;
    }
    const Image small(scaled);
    VipsImage* rgb = nullptr;
    if (vips_colourspace(small.get(), &rgb, VIPS_INTERPRETATION_sRGB, nullptr) != 0) {
        result.failure = Failure(ReasonNotDecoded);
        return result;
    }
    const Image colour(rgb);
    VipsImage* rgba = nullptr;
    const int status = vips_image_hasalpha(colour.get()) ? vips_copy(colour.get(), &rgba, nullptr)
                                                         : vips_bandjoin_const1(colour.get(), &rgba, 255.0, nullptr);
    if (status != 0) {
        result.failure = Failure(ReasonNotDecoded);
        return result;
    }
    const Image withAlpha(rgba);
    std::size_t length = 0;
    void* memory = vips_image_write_to_memory(withAlpha.get(), &length);
    const std::unique_ptr<void, FreeBuffer> owned(memory);
    if (!memory || withAlpha->Bands != 4 || withAlpha->BandFmt != VIPS_FORMAT_UCHAR) {
        result.failure = Failure(ReasonNotDecoded);
        return result;
    }
    result.width = vips_image_get_width(withAlpha.get());
    result.height = vips_image_get_height(withAlpha.get());
    result.rgba.assign(static_cast<const char*>(memory), length);
    return result;
}

} // namespace pixtrawl
