#pragma once

#include "download/DownloadBatch.h"
#include "extract/CodePage.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace pixtrawl {

class LineList;
class PictureCache;
class SourceListEdit;
class ThumbnailLoader;
class ThumbnailModel;
class ThumbnailView;
struct DownloadSettings;

// The tab "缩略图": the pictures of the source list's picture lines as a grid of
// thumbnails, numbered as their files will be named, with 全选 / 全不选 / 反选 and the
// filter "小于 W×H 的不下载". It follows the source list as it is edited (a moment after
// the last change), before "确定修改" too, and tells "下载保存" which lines are unticked.
class ThumbnailPane final : public QWidget {
    Q_OBJECT
public:
    explicit ThumbnailPane(const CodePage& codePage, QWidget* parent = nullptr);
    ~ThumbnailPane() override;

    // Follows the source list and the "下载原图" box, while the tab is shown (nothing is
    // fetched for a grid nobody looks at). Pictures go into a cache of this run below
    // cacheFolder (the user's cache folder when empty), of at most cacheBytes.
    void follow(SourceListEdit* source, QAbstractButton* originals, const DownloadSettings& settings,
                const QString& cacheFolder, std::int64_t cacheBytes);
    // The lines that "下载保存" is about to fetch: the grid takes them at once, and the
    // answer tells which of them are unticked; empty when the grid was never shown.
    std::function<bool(std::ptrdiff_t lineNumber)> untickedOf(const LineList& lines);
    // The cache's pictures, for "下载保存" to copy instead of fetching again; valid
    // while the pane stands.
    TakeKnownPicture picturesAtHand();

    ThumbnailModel* model() const { return m_model; }
    ThumbnailView* view() const { return m_view; }
    QPushButton* tickAllButton() const { return m_tickAll; }
    QPushButton* untickAllButton() const { return m_untickAll; }
    QPushButton* invertButton() const { return m_invert; }
    QCheckBox* filterBox() const { return m_filterBox; }
    QSpinBox* minimumWidthBox() const { return m_minimumWidth; }
    QSpinBox* minimumHeightBox() const { return m_minimumHeight; }
    QLabel* countLabel() const { return m_count; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeControls();
    void refresh();
    void showLines(const LineList& lines);
    void applyFilter();
    void showCount();
    PictureChoice choice() const;

    CodePage m_codePage;
    ThumbnailModel* m_model = nullptr;
    ThumbnailView* m_view = nullptr;
    QPushButton* m_tickAll = nullptr;
    QPushButton* m_untickAll = nullptr;
    QPushButton* m_invert = nullptr;
    QCheckBox* m_filterBox = nullptr;
    QSpinBox* m_minimumWidth = nullptr;
    QSpinBox* m_minimumHeight = nullptr;
    QLabel* m_count = nullptr;
    // The moment after the last edit that the grid waits for ("followDelay").
    QTimer* m_debounce = nullptr;
    SourceListEdit* m_source = nullptr;
    QAbstractButton* m_originals = nullptr;
    bool m_shown = false;
    // The source list changed while the tab was hidden.
    bool m_stale = true;
    // The loader goes first: its worker writes into the cache.
    std::unique_ptr<PictureCache> m_cache;
    std::unique_ptr<ThumbnailLoader> m_loader;
};

} // namespace pixtrawl
