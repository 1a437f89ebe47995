#pragma once

#include "download/DownloadBatch.h"
#include "download/DownloadSettings.h"
#include "download/ThreadedBatchExecutor.h"
#include "extract/CodePage.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QThreadPool>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace pixtrawl {

class PictureCache;
class UrlDownloader;

// Fetches the thumbnail grid's pictures into the cache with the concurrent downloader
// (on a worker thread, originals first when asked, falling back as "下载原图" does)
// and decodes them at thumbnail size on a pool of threads. Reports each picture by its
// key through signals emitted on those threads: connected to objects of the window's
// thread they arrive queued, and the window never waits.
class ThumbnailLoader final : public QObject {
    Q_OBJECT
public:
    // The longer side of a thumbnail, in pixels: two rows of them, with their captions,
    // fit the open grid of a window on a screen 600 pixels high.
    static constexpr int ThumbnailSide = 150;

    // A picture to show: its key in the cache and its line as the source list holds it.
    struct Request {
        std::string key;
        std::string lineText;
    };

    ThumbnailLoader(PictureCache& cache, CodePage codePage, const DownloadSettings& settings,
                    QObject* parent = nullptr);
    // Stops the fetches and waits for the worker and the decoders.
    ~ThumbnailLoader() override;

    // The pictures wanted now: those the cache holds are decoded, the others fetched.
    // A run of fetches for another set of pictures is stopped and the new set fetched.
    void load(std::vector<Request> requests, PictureChoice choice);

signals:
    void fetching(const QByteArray& key);
    void failed(const QByteArray& key, const QString& reason);
    // The picture's size (from its header) and bytes, with the thumbnail.
    void decoded(const QByteArray& key, const QImage& thumbnail, QSize size, qint64 bytes);

private:
    void startFetches();
    void decode(const std::string& key, const QString& path);

    PictureCache& m_cache;
    CodePage m_codePage;
    std::unique_ptr<UrlDownloader> m_downloader;
    QThreadPool m_decoders;
    // Fetches on a worker thread; made after the downloader, so it goes first.
    std::unique_ptr<ThreadedBatchExecutor> m_fetches;
    // The run of fetches waiting for the running one to end.
    std::vector<Request> m_pending;
    PictureChoice m_pendingChoice = PictureChoice::AsWritten;
    std::unordered_set<std::string> m_runningKeys;
    // Names the fetched files: never twice in the cache's folder.
    std::ptrdiff_t m_nextFileNumber = 0;
};

} // namespace pixtrawl
