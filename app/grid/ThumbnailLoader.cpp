/*
 * Turns requests for thumbnails into decoded images. Keys the cache already holds go straight to
 * decode; the rest are fetched as one batch on a ThreadedBatchExecutor and added to the cache as
 * each picture ends. Only one batch runs at a time: a new load while one runs is either covered by
 * it, or replaces m_pending and cancels it, and the batch's end handler then starts the pending
 * set. Decoding runs on the m_decoders thread pool and reports through the decoded and failed
 * signals, keyed by the key's bytes.
 */
#include "grid/ThumbnailLoader.h"

#include "window/CommandGuard.h"
#include "grid/PictureCache.h"
#include "download/PictureConversion.h"
#include "download/UrlDownloader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <memory>
#include <optional>

namespace pixtrawl {
namespace {

QByteArray KeyBytes(const std::string& key) { return QByteArray::fromStdString(key); }

// The cache holds pictures as they came: their size shows what the server sent, and a
// download converts them (or keeps them) as it would a fetch.
DownloadSettings KeepingFormats(DownloadSettings settings)
{
    settings.saving.keepFormat = true;
    return settings;
}

// What Qt's readers cannot decode (AVIF, HEIC, and WebP without Qt's image plugins) the
// conversion library does.
std::optional<QImage> DecodeWithLibrary(const QString& path, QSize& size, QString& reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // The picture is scaled to ThumbnailSide within the pixel limit that a default PictureSaving
    // allows.
    ScaledPicture picture = DecodeScaled(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                         ThumbnailLoader::ThumbnailSide, PictureSaving{}.maxConvertPixels);
    if (!picture.failure.empty()) {
        reason = QString::fromStdString(picture.failure);
        return std::nullopt;
    }
    size = QSize(static_cast<int>(picture.fullWidth), static_cast<int>(picture.fullHeight));
    // This QImage only wraps picture.rgba, which ends with this function; copy() gives the result
    // pixels of its own.
    const QImage view(reinterpret_cast<const uchar*>(picture.rgba.data()), picture.width, picture.height,
                      picture.width * 4, QImage::Format_RGBA8888);
    return view.copy();
}

} // namespace

ThumbnailLoader::ThumbnailLoader(PictureCache& cache, CodePage codePage, const DownloadSettings& settings,
                                 QObject* parent)
    : QObject(parent),
      m_cache(cache),
      m_codePage(std::move(codePage)),
      m_downloader(std::make_unique<UrlDownloader>(KeepingFormats(settings))),
      m_fetches(std::make_unique<ThreadedBatchExecutor>())
{
    // One core stays for the window and the downloads.
    m_decoders.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

ThumbnailLoader::~ThumbnailLoader()
{
    // The fetches end (cancelled) before the decoders and the cache they feed go.
    m_fetches.reset();
    m_decoders.clear();
    m_decoders.waitForDone();
}

void ThumbnailLoader::load(std::vector<Request> requests, PictureChoice choice)
{
    std::vector<Request> missing;
    for (Request& request : requests) {
        const QString path = m_cache.pathOf(request.key);
        if (path.isEmpty())
            missing.push_back(std::move(request));
        else
            decode(request.key, path);
    }
    // The running fetches bring what they still owe: no need to begin again.
    const bool covered = std::all_of(missing.begin(), missing.end(),
                                     [this](const Request& request) { return m_runningKeys.count(request.key) > 0; });
    if (m_fetches->running() && covered)
        return;
    // This replaces a pending set that has not started yet, so only the latest load's set is
    // fetched.
    m_pending = std::move(missing);
    m_pendingChoice = choice;
    // The running fetches end as cancelled; the new set starts when they have.
    if (m_fetches->running())
        m_downloader->cancel();
    else
        startFetches();
}

void ThumbnailLoader::startFetches()
{
    // The keys are cleared even when nothing is pending, so later loads are not taken as covered
    // by a batch that has ended.
    m_runningKeys.clear();
    if (m_pending.empty())
        return;
    m_downloader->resetCancel();
    std::vector<BatchLine> lines;
    auto keys = std::make_shared<std::vector<std::string>>();
    for (Request& request : std::exchange(m_pending, {})) {
        // The numbers keep growing across batches. keyOf maps a number back into keys: a batch
        // starting at 10 maps 10, 11 and 12 to keys 0, 1 and 2.
        lines.push_back({.number = m_nextFileNumber++, .text = std::move(request.lineText), .target = std::nullopt});
        m_runningKeys.insert(request.key);
        keys->push_back(std::move(request.key));
    }
    const std::ptrdiff_t firstNumber = lines.front().number;
    const auto keyOf = [keys, firstNumber](std::ptrdiff_t number) {
        return keys->at(static_cast<std::size_t>(number - firstNumber));
    };
    m_fetches->start(
        [this, lines = std::move(lines), keyOf, choice = m_pendingChoice](const ProgressFunction& progress) {
            BatchHooks hooks;
            hooks.progress = progress;
            hooks.pictureEnded = [&](const BatchLine& line, const DownloadOutcome& outcome, bool fellBack) {
                const std::string key = keyOf(line.number);
                if (!outcome.saved()) {
                    emit failed(KeyBytes(key), QString::fromStdString(outcome.reason));
                    return;
                }
                // fellBack is kept so that copyTo can later report the picture as FellBack.
                m_cache.add(key, outcome.fileName, fellBack);
                // pathOf is asked again because add skips a file it cannot stat and may evict the
                // new entry at once.
                if (const QString path = m_cache.pathOf(key); !path.isEmpty())
                    decode(key, path);
            };
            return RunDownloadBatch(*m_downloader, lines, m_cache.folderFd(), m_codePage, choice, hooks);
        },
        [this, keyOf](const BatchProgress& progress) {
            // Only FetchStarted events go out, as fetching with the line's key.
            if (progress.event == BatchProgress::Event::FetchStarted)
                emit fetching(KeyBytes(keyOf(progress.lineNumber)));
        },
        [this, keys](const BatchResult&, std::exception_ptr error) {
            // An error from the whole batch is reported as a failure for every key of the batch.
            if (error) {
                const QString reason = CommandGuard::messageOf(error);
                for (const std::string& key : *keys)
                    emit failed(KeyBytes(key), reason);
            }
            // The set asked for while these ran, if any.
            startFetches();
        },
        [this] { m_downloader->cancel(); });
}

void ThumbnailLoader::decode(const std::string& key, const QString& path)
{
    // The key is turned into bytes before the capture, so the pooled task owns its own copy.
    m_decoders.start([this, key = KeyBytes(key), path] {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        // Only pictures larger than ThumbnailSide on some side are scaled down, keeping their
        // aspect ratio; smaller ones are read at full size.
        if (size.isValid() && (size.width() > ThumbnailSide || size.height() > ThumbnailSide))
            reader.setScaledSize(size.scaled(ThumbnailSide, ThumbnailSide, Qt::KeepAspectRatio));
        QImage thumbnail = reader.read();
        QSize fullSize = size;
        // The library is tried when Qt reads nothing or cannot tell the size. Qt's error text
        // stays the reason unless the library gives one of its own.
        if (thumbnail.isNull() || !size.isValid()) {
            QString reason = QStringLiteral("无法显示：") + reader.errorString();
            const std::optional<QImage> decoded = DecodeWithLibrary(path, fullSize, reason);
            if (!decoded) {
                emit failed(key, reason);
                return;
            }
            thumbnail = *decoded;
        }
        // fullSize is the picture's unscaled size, and the last argument is the file's size in
        // bytes.
        emit decoded(key, thumbnail, fullSize, QFileInfo(path).size());
    });
}

} // namespace pixtrawl
