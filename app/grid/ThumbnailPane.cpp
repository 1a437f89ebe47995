/*
 * Builds the tab's controls, model and view, and once follow() has run, feeds the source list's
 * edits through a single-shot timer into refresh. refresh rebuilds the grid's lines only while the
 * pane is visible; otherwise it marks them stale for showEvent. showLines turns each picture line
 * into a model line keyed by the cache key for the current choice, then hands the loader the keys
 * still unfinished, and the loader's signals feed the model's per-key setters. untickedOf and
 * picturesAtHand give "下载保存" the grid's ticks and the cache's copies.
 */
#include "grid/ThumbnailPane.h"

#include "grid/PictureCache.h"
#include "widgets/QtText.h"
#include "widgets/SourceListEdit.h"
#include "grid/ThumbnailLoader.h"
#include "grid/ThumbnailModel.h"
#include "grid/ThumbnailView.h"
#include "widgets/WidgetParts.h"
#include "download/DownloadPaths.h"
#include "download/WebAddress.h"
#include "extract/LineList.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <unordered_set>

namespace pixtrawl {

using namespace WidgetParts;

namespace {

// Edits come in bursts (typing, a paste): the grid follows once they pause.
constexpr int FollowDelayMs = 300;
// The upper bound of both size spin boxes.
constexpr int LargestSide = 100'000;

} // namespace

ThumbnailPane::ThumbnailPane(const CodePage& codePage, QWidget* parent) : QWidget(parent), m_codePage(codePage)
{
    setObjectName(QStringLiteral("thumbnailPane"));
    m_model = new ThumbnailModel(this);
    m_view = Named(new ThumbnailView(this), "thumbnailView");
    m_view->setThumbnails(m_model);
    QVBoxLayout* column = Column(this);
    column->addWidget(makeControls());
    column->addWidget(m_view, 1);
    m_debounce = Named(new QTimer(this), "followDelay");
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(FollowDelayMs);
    connect(m_debounce, &QTimer::timeout, this, &ThumbnailPane::refresh);
    connect(m_model, &ThumbnailModel::ticksChanged, this, &ThumbnailPane::showCount);
    // A reset changes the row count that the label shows.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ThumbnailPane::showCount);
    connect(m_tickAll, &QPushButton::clicked, m_model, [this] { m_model->setAllTicked(true); });
    connect(m_untickAll, &QPushButton::clicked, m_model, [this] { m_model->setAllTicked(false); });
    connect(m_invert, &QPushButton::clicked, m_model, &ThumbnailModel::invertTicks);
    connect(m_filterBox, &QCheckBox::toggled, this, &ThumbnailPane::applyFilter);
    // Any change to the box or to either side applies the filter at once, with no delay.
    for (QSpinBox* side : {m_minimumWidth, m_minimumHeight})
        connect(side, &QSpinBox::valueChanged, this, &ThumbnailPane::applyFilter);
    // The label shows 0 / 0 until lines arrive.
    showCount();
}

ThumbnailPane::~ThumbnailPane() = default;

QWidget* ThumbnailPane::makeControls()
{
    auto* strip = Named(new QWidget(this), "thumbnailControls");
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    auto button = [strip, row](const char* name, const char* caption) {
        auto* made = Named(new QPushButton(FromUtf8(caption), strip), name);
        // The left side is narrow: the buttons as wide as their captions.
        made->setMaximumWidth(made->fontMetrics().horizontalAdvance(made->text()) + 16);
        row->addWidget(made);
        return made;
    };
    m_tickAll = button("tickAllButton", "全选");
    m_untickAll = button("untickAllButton", "全不选");
    m_invert = button("invertTicksButton", "反选");
    row->addSpacing(6);
    m_filterBox = Named(new QCheckBox(FromUtf8("小于"), strip), "sizeFilterBox");
    auto side = [strip](const char* name) {
        auto* box = Named(new QSpinBox(strip), name);
        box->setRange(0, LargestSide);
        box->setMaximumWidth(64);
        // Each side starts at 300, so the filter reads 300×300 when first switched on.
        box->setValue(300);
        return box;
    };
    m_minimumWidth = side("minimumWidthBox");
    m_minimumHeight = side("minimumHeightBox");
    row->addWidget(m_filterBox);
    row->addWidget(m_minimumWidth);
    row->addWidget(new QLabel(FromUtf8("×"), strip));
    row->addWidget(m_minimumHeight);
    row->addWidget(new QLabel(FromUtf8("的不下载"), strip));
    row->addStretch(1);
    m_count = Named(new QLabel(strip), "tickedCountLabel");
    row->addWidget(m_count);
    return strip;
}

void ThumbnailPane::follow(SourceListEdit* source, QAbstractButton* originals, const DownloadSettings& settings,
                           const QString& cacheFolder, std::int64_t cacheBytes)
{
    m_source = source;
    m_originals = originals;
    m_cache = std::make_unique<PictureCache>(cacheFolder, cacheBytes);
    m_loader = std::make_unique<ThumbnailLoader>(*m_cache, m_codePage, settings);
    connect(m_loader.get(), &ThumbnailLoader::fetching, m_model,
            [this](const QByteArray& key) { m_model->setFetching(key.toStdString()); });
    connect(m_loader.get(), &ThumbnailLoader::failed, m_model,
            [this](const QByteArray& key, const QString& reason) { m_model->setFailed(key.toStdString(), reason); });
    connect(m_loader.get(), &ThumbnailLoader::decoded, m_model,
            [this](const QByteArray& key, const QImage& thumbnail, QSize size, qint64 bytes) {
                m_model->setDone(key.toStdString(), thumbnail, size, bytes);
            });
    // Each edit restarts the 300 ms timer, so a burst of typing refreshes once, 300 ms after the
    // last edit.
    connect(source, &QPlainTextEdit::textChanged, m_debounce, qOverload<>(&QTimer::start));
    // Toggling 下载原图 changes every line's key, so the grid refreshes at once rather than after the
    // delay.
    connect(originals, &QAbstractButton::toggled, this, &ThumbnailPane::refresh);
    // This first refresh only marks the lines stale while the pane is hidden.
    refresh();
}

void ThumbnailPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // m_shown never turns false again; untickedOf relies on it to tell whether the grid was ever
    // seen.
    m_shown = true;
    if (m_stale)
        refresh();
}

TakeKnownPicture ThumbnailPane::picturesAtHand()
{
    return [this](const std::string& address, PictureChoice picked, int folderFd, const std::string& plannedName,
                  const PictureSaving& saving) {
        // The key is built with the same keyOf and choice that showLines uses, so a picture the
        // grid fetched is found. Before follow() there is no cache, and an empty TakenPicture is
        // returned.
        return m_cache ? m_cache->copyTo(PictureCache::keyOf(address, picked), folderFd, plannedName, saving)
                       : TakenPicture{};
    };
}

std::function<bool(std::ptrdiff_t)> ThumbnailPane::untickedOf(const LineList& lines)
{
    // Nobody could untick a line in a grid never shown.
    if (!m_loader || !m_shown)
        return {};
    // A waiting refresh is dropped: the grid is set to exactly these lines, so the numbers
    // untickedLines gives match the lines about to be downloaded.
    m_debounce->stop();
    showLines(lines);
    const std::vector<std::ptrdiff_t> numbers = m_model->untickedLines();
    // The unticked numbers are copied into the closure, so later tick changes do not alter its
    // answers.
    return [unticked = std::unordered_set<std::ptrdiff_t>(numbers.begin(), numbers.end())](std::ptrdiff_t line) {
        return unticked.count(line) > 0;
    };
}

PictureChoice ThumbnailPane::choice() const
{
    return m_originals && m_originals->isChecked() ? PictureChoice::OriginalFirst : PictureChoice::AsWritten;
}

void ThumbnailPane::refresh()
{
    m_debounce->stop();
    // A hidden pane only records that it is stale; showEvent refreshes it when the tab is shown.
    m_stale = !isVisible();
    if (m_source && !m_stale)
        showLines(m_source->readLines());
}

void ThumbnailPane::showLines(const LineList& source)
{
    const PictureChoice picked = choice();
    std::vector<ThumbnailModel::Line> lines;
    std::unordered_map<std::string, std::string> lineOfKey;
    // The line's index i becomes the entry's number, which untickedLines later reports.
    for (std::ptrdiff_t i = 0; i < source.lineCount(); ++i) {
        const std::string_view text = source.fullLine(i);
        // What a line cut at the read limit names is unknown: the download fails it.
        if (text.size() > LineList::MaxLineRead || !KindExtension(text))
            continue;
        const std::string address = WebAddress(m_codePage.toUtf8(std::string(text)));
        std::string key = PictureCache::keyOf(address, picked);
        // For a key shared by several lines, the first line's text is what the loader receives.
        lineOfKey.try_emplace(key, text);
        lines.push_back({i, QString::fromStdString(address), std::move(key)});
    }
    m_model->setLines(std::move(lines));
    std::vector<ThumbnailLoader::Request> requests;
    // Done and Failed entries carried over by setLines are not fetched again. at() always finds
    // the key, because every key in the model came from the loop above.
    for (std::string& key : m_model->unfinishedKeys())
        requests.push_back({key, lineOfKey.at(key)});
    m_loader->load(std::move(requests), picked);
}

void ThumbnailPane::applyFilter()
{
    const bool on = m_filterBox->isChecked();
    // With the box off, a default-made MinimumPictureSize replaces the bounds, and the spin boxes'
    // values are ignored.
    m_model->setMinimumSize(on ? MinimumPictureSize{m_minimumWidth->value(), m_minimumHeight->value()}
                               : MinimumPictureSize{});
}

void ThumbnailPane::showCount()
{
    // With 3 of 5 entries ticked, the label reads "已勾选 3 / 5".
    m_count->setText(FromUtf8("已勾选 %1 / %2").arg(m_model->tickedCount()).arg(m_model->rowCount()));
}

} // namespace pixtrawl
