/*
 * Turns thumbnail requests into small images: requests whose picture the cache already holds go
 * straight to the decoder pool, and the rest are fetched in one batch on a worker thread and
 * decoded as each file lands. One worker runs at a time. A new load either lets the running batch
 * finish, when that batch already covers every missing key, or becomes the pending set, which
 * starts once the running batch has been cancelled and fetchesEnded has joined it. Results leave
 * through the fetching, failed and decoded signals, which are emitted from the worker and decoder
 * threads.
 */
#include "ThumbnailLoader.h"

#include "PictureCache.h"
#include "download/DownloadPaths.h"
#include "download/UrlDownloader.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace pixtrawl {
namespace {

QByteArray KeyBytes(const std::string& key) { return QByteArray::fromStdString(key); }

} // namespace

ThumbnailLoader::ThumbnailLoader(PictureCache& cache, CodePage codePage, const DownloadSettings& settings,
                                 QObject* parent)
    : QObject(parent),
      m_cache(cache),
      m_codePage(std::move(codePage)),
      m_downloader(std::make_unique<UrlDownloader>(settings))
{
    // One core stays for the window and the downloads.
    m_decoders.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

ThumbnailLoader::~ThumbnailLoader()
{
    // Cancelling before the join lets the running batch end early instead of being awaited to its
    // end.
    m_downloader->cancel();
    if (m_worker.joinable())
        m_worker.join();
    // Queued decodes that have not begun are dropped, and waitForDone waits for the running ones,
    // which use this.
    m_decoders.clear();
    m_decoders.waitForDone();
}

void ThumbnailLoader::load(std::vector<Request> requests, PictureChoice choice)
{
    // Cached pictures are decoded at once; only the others need fetching.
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
    // With nothing missing, all_of is true on the empty range, so a running batch is left alone.
    if (m_worker.joinable() && covered)
        return;
    // This replaces any earlier pending set and choice: only the latest load's missing requests
    // are fetched next.
    m_pending = std::move(missing);
    m_pendingChoice = choice;
    // The running fetches end as cancelled; the new set starts when they have.
    if (m_worker.joinable())
        m_downloader->cancel();
    else
        startFetches();
}

void ThumbnailLoader::startFetches()
{
    // Cleared first, so that later loads no longer count the ended batch as covering their keys.
    m_runningKeys.clear();
    if (m_pending.empty())
        return;
    // Clears the cancel that may have ended the previous batch before the new one runs.
    m_downloader->resetCancel();
    std::vector<BatchLine> lines;
    std::vector<std::string> keys;
    for (Request& request : std::exchange(m_pending, {})) {
        // File numbers keep rising across batches and name the cached files (see FileName below).
        lines.push_back({m_nextFileNumber++, std::move(request.lineText), false, false});
        m_runningKeys.insert(request.key);
        keys.push_back(std::move(request.key));
    }
    const std::ptrdiff_t firstNumber = lines.front().number;
    m_worker = std::thread([this, lines = std::move(lines), keys = std::move(keys), firstNumber,
                            choice = m_pendingChoice] {
        auto keyOf = [&](std::ptrdiff_t number) { return keys[static_cast<std::size_t>(number - firstNumber)]; };
        BatchHooks hooks;
        hooks.progress = [&](const BatchProgress& progress) {
            if (progress.event == BatchProgress::Event::FetchStarted)
                emit fetching(KeyBytes(keyOf(progress.lineNumber)));
        };
        hooks.pictureEnded = [&](const BatchLine& line, const DownloadOutcome& outcome, bool fellBack) {
            const std::string& key = keyOf(line.number);
            if (!outcome.saved()) {
                emit failed(KeyBytes(key), QString::fromStdString(outcome.reason));
                return;
            }
            // The path is read back from the cache, so decoding starts only when the cache can
            // name the file.
            m_cache.add(key, FileName(line.number, *KindExtension(line.text)), fellBack);
            if (const QString path = m_cache.pathOf(key); !path.isEmpty())
                decode(key, path);
        };
        try {
            RunDownloadBatch(*m_downloader, lines, m_cache.folderFd(), m_codePage, choice, hooks);
        } catch (const std::exception& error) {
            for (const std::string& key : keys)
                emit failed(KeyBytes(key), QString::fromUtf8(error.what()));
        }
        // Queued, so fetchesEnded runs on the loader's own thread; the worker cannot join itself.
        QMetaObject::invokeMethod(this, &ThumbnailLoader::fetchesEnded, Qt::QueuedConnection);
    });
}

void ThumbnailLoader::fetchesEnded()
{
    if (m_worker.joinable())
        m_worker.join();
    // Starts the set that a load left pending while this batch ran, if there is one.
    startFetches();
}

void ThumbnailLoader::decode(const std::string& key, const QString& path)
{
    m_decoders.start([this, key = KeyBytes(key), path] {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        // The size is read before scaling; decoded reports this original size, not the
        // thumbnail's.
        const QSize size = reader.size();
        // The longer side is fitted to ThumbnailSide and the aspect is kept: a picture twice as
        // wide as it is high becomes ThumbnailSide by half of it.
        if (size.isValid() && (size.width() > ThumbnailSide || size.height() > ThumbnailSide))
            reader.setScaledSize(size.scaled(ThumbnailSide, ThumbnailSide, Qt::KeepAspectRatio));
        const QImage thumbnail = reader.read();
        // An unreadable size also fails, since decoded must report the original size.
        if (thumbnail.isNull() || !size.isValid())
            emit failed(key, QStringLiteral("无法显示：") + reader.errorString());
        else
            emit decoded(key, thumbnail, size, QFileInfo(path).size());
    });
}

} // namespace pixtrawl
