#include "window/MainWindow.h"

#include "widgets/CodeAreaEdit.h"
#include "widgets/CodeSide.h"
#include "window/DesktopSeam.h"
#include "flows/CodeAreaParse.h"
#include "flows/DownloadController.h"
#include "flows/WindowDownloadUi.h"
#include "flows/WindowParseTarget.h"
#include "download/DownloadTexts.h"
#include "window/MainMenus.h"
#include "widgets/PictureListModel.h"
#include "widgets/PictureListView.h"
#include "window/PageAddresses.h"
#include "flows/ItemPackageActions.h"
#include "flows/KeepFormatChoice.h"
#include "flows/LoginActions.h"
#include "flows/ParseController.h"
#include "widgets/ProgressBar.h"
#include "widgets/QtText.h"
#include "widgets/SnapSplitter.h"
#include "flows/SourceListActions.h"
#include "widgets/SourceListEdit.h"
#include "widgets/StatusPanels.h"
#include "widgets/StatusTicker.h"
#include "grid/ThumbnailPane.h"
#include "widgets/TopStrip.h"
#include "widgets/WidgetParts.h"
#include "flows/WindowCaptureTarget.h"
#include "window/WindowLook.h"
#include "window/WindowMessages.h"
#include "window/WindowPlacement.h"
#include "download/ItemPackage.h"
#include "download/ItemQueue.h"
#include "widgets/ItemQueuePane.h"
#include "flows/QueueController.h"
#include "capture/BrowserError.h"
#include "capture/BrowserPane.h"
#include "capture/CaptureTexts.h"
#include "capture/PageAddress.h"
#include "extract/BuildSettings.h"
#include "extract/OriginalAddress.h"
#include "extract/LineList.h"
#include "extract/ProgramInfo.h"
#include "extract/SavedPage.h"

#include <QAction>
#include <memory>
#include <optional>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>

namespace pixtrawl {

using namespace WidgetParts;

namespace {

constexpr int ClientWidth = 1084;
constexpr int ClientHeight = 662;
constexpr int DayStampPanel = 2;
constexpr int HostFilterPanel = 3;
constexpr std::string_view CloseDuringDownloadUtf8 = "正在下载图片，停止下载并退出吗？";
constexpr std::string_view ItemQueueTabUtf8 = "宝贝队列";
constexpr std::string_view PreviousResultKeptUtf8 = "没有取到宝贝页面：代码区和列表仍是上一次的内容";

} // namespace

MainWindow::MainWindow(BrowserPane* pane, MessageBoxSeam& boxes, DesktopSeam& desktop, WindowEnvironment environment,
                       QWidget* parent)
    : QMainWindow(parent),
      m_codePage(CodePage::system()),
      m_environment(std::move(environment)),
      m_messages(*this, boxes),
      m_desktop(desktop),
      m_guard([this](const QString& message) { showError(message); }),
      m_browserPane(pane)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(FromUtf8(std::string(ProgramName) + " V" + std::string(ProgramShortVersion)));
    setFont(WindowLook::SansFont(11));
    buildLayout();
    m_parse = new ParseController(*m_browserPane,
                                  std::make_unique<WindowCaptureTarget>(*m_codeSide->codeArea(), *m_progressBar),
                                  m_codePage, this);
    Named(m_parse, "parse")->setCaptureSettings(m_environment.captureLimits);
    m_menus = std::make_unique<MainMenus>(
        *this,
        std::vector<QAction*>{m_topStrip->parseAction(), m_topStrip->downloadAction(), m_topStrip->itemAction()});
    makeDownloads();
    makeQueue();
    connectHandlers();
    chainTabOrder();
    pressButtonsWithEnter();
    // F10 and Esc leave the menu bar holding the keys; Tab then moves on from where the
    // focus was before.
    menuBar()->installEventFilter(this);
    place();
    startUp();
}

MainWindow::~MainWindow()
{
    // A download that still runs ends here, while the window's parts it reports to stand.
    delete m_queue;
    delete m_downloads;
    // While the controls still stand: the waiting parse must not reach them as they go.
    m_parse->moveOn();
    m_parse->disconnect(this);
}

void MainWindow::place()
{
    const QSize designed(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    const WindowPlacement placement = WindowPlacement::forScreen(designed, m_environment.screenArea);
    setGeometry(placement.geometry);
    if (placement.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::makeDownloads()
{
    m_downloadUi = std::make_unique<WindowDownloadUi>(
        *this, m_desktop, m_messages, *m_progressBar, *m_statusBar,
        [this](bool running) { setDownloadRunning(running); }, m_environment.settingsFile);
    m_downloads = Named(new DownloadController(*m_downloadUi, m_codePage, this), "downloads");
    m_downloads->setSettings(m_environment.downloadLimits);
    auto* keepFormat =
        Named(new KeepFormatChoice(*m_topStrip->keepFormatBox(), *m_downloads, m_environment.settingsFile, this),
              "keepFormatChoice");
    connect(keepFormat, &KeepFormatChoice::notKept, this, &MainWindow::showError);
    ThumbnailPane* thumbnails = m_codeSide->thumbnails();
    thumbnails->follow(m_codeSide->sourceList(), m_topStrip->originalsBox(), m_environment.downloadLimits,
                       m_environment.pictureCacheFolder, m_environment.pictureCacheBytes);
    m_downloads->setPicturesAtHand(thumbnails->picturesAtHand());
    connect(m_downloads, &DownloadController::lastFolderChanged, this,
            [this](const QString& folder) { m_menus->openDownloadFolder()->setEnabled(!folder.isEmpty()); });
    // Not waited for: the run that failed ends inside this call.
    connect(m_downloads, &DownloadController::failed, this,
            [this](const QString& message) { m_messages.openError(message); });
}

void MainWindow::makeQueue()
{
    m_queue = Named(new QueueController(*m_browserPane, m_codePage, m_environment.captureLimits,
                                        m_environment.downloadLimits, *m_downloadUi, m_messages, m_desktop, this),
                    "queue");
    m_queuePane =
        Named(new ItemQueuePane(*m_queue, [this] { return QFile::encodeName(m_dayStamp).toStdString(); }), "queuePane");
    m_codeSide->addTallTab(m_queuePane, FromUtf8(ItemQueueTabUtf8));
    connect(m_queue, &QueueController::runningChanged, this, &MainWindow::setQueueRunning);
    connect(m_queue, &QueueController::wallPromptChanged, this, &MainWindow::showQueueWall);
    QCheckBox* keepFormat = m_topStrip->keepFormatBox();
    m_queue->setKeepFormat(keepFormat->isChecked());
    connect(keepFormat, &QCheckBox::toggled, m_queue, &QueueController::setKeepFormat);
}

void MainWindow::setQueueRunning(bool running)
{
    // The queue has the pane: no parse, no other download meanwhile.
    if (running)
        m_parse->moveOn();
    for (QWidget* control : std::initializer_list<QWidget*>{m_topStrip->parseButton(), m_topStrip->downloadButton(),
                                                            m_topStrip->keepFormatBox(), m_topStrip->itemAddressBox(),
                                                            m_codeSide->codeArea()})
        control->setEnabled(!running);
    for (QAbstractButton* button : m_topStrip->modeButtons()->buttons())
        button->setEnabled(!running);
    m_itemActions->setDownloadRunning(running);
}

void MainWindow::buildLayout()
{
    auto* client = Named(new QWidget(this), "client");
    m_topStrip = new TopStrip(m_codePage, client);
    m_codeSide = new CodeSide(m_codePage);

    // Right side: the browser pane in a raised frame, and above it, while a login or
    // slider page waits for the person, what to do there.
    QFrame* browserFrame = RaisedFrameAround(Named(m_browserPane, "browserPane"), "browserFrame");
    auto* browserSide = Named(new QWidget, "browserSide");
    m_wallNotice = Named(new QLabel(browserSide), "wallNotice");
    m_wallNotice->setTextFormat(Qt::PlainText);
    m_wallNotice->setAlignment(Qt::AlignCenter);
    m_wallNotice->setStyleSheet(QStringLiteral("QLabel#wallNotice { background-color: #fff3c4; color: #5c3d00;"
                                               " padding: 4px; font-weight: bold; }"));
    m_wallNotice->hide();
    QVBoxLayout* browserColumn = Column(browserSide);
    browserColumn->addWidget(m_wallNotice);
    browserColumn->addWidget(browserFrame, 1);

    m_splitter = Named(new SnapSplitter(m_codeSide, browserSide, client), "splitter");
    m_splitter->setStyleSheet(
        QStringLiteral("QSplitter#splitter::handle { background-color: %1; }").arg(WindowLook::ScrollBar().name()));
    m_splitter->setSizes({501, 579});

    m_progressBar = Named(new ProgressBar(client), "progressBar");
    m_progressBar->setFixedHeight(19);

    QVBoxLayout* clientColumn = Column(client);
    clientColumn->addWidget(m_topStrip);
    clientColumn->addWidget(m_splitter, 1);
    clientColumn->addWidget(m_progressBar);
    setCentralWidget(client);

    m_statusBar = Named(new StatusPanels(this), "statusBar");
    m_statusBar->setFont(QGuiApplication::font());
    m_statusBar->setFixedHeight(19);
    m_statusBar->setPanelText(0, FromUtf8("当前路径："));
    setStatusBar(m_statusBar);
    m_waitTicker = new StatusTicker(*m_statusBar, this);
}

void MainWindow::connectHandlers()
{
    m_sourceActions = new SourceListActions(*m_codeSide, m_guard, m_hostFilter, m_codePage, this);
    // The parse proper runs once the parse's course has the code area ready.
    new CodeAreaParse(*m_parse, std::make_unique<WindowParseTarget>(*m_codeSide, *m_sourceActions, m_messages), m_guard,
                      m_hostFilter, m_codePage, this);
    m_itemActions =
        new ItemPackageActions(*m_topStrip, *m_parse, *m_downloads, m_guard, m_dayStamp, *m_statusBar, this);
    connect(m_topStrip->parseButton(), &QPushButton::clicked, this, &MainWindow::parseAddresses);
    connect(m_topStrip->itemAddressBox(), &QLineEdit::returnPressed, this,
            [this] { m_guard.run([this] { runParse(); }); });
    connect(m_parse, &ParseController::failed, this, &MainWindow::showError);
    connect(m_parse, &ParseController::captureGaveUp, this,
            [this] { m_statusBar->showMessage(FromUtf8(PreviousResultKeptUtf8)); });
    // The end of the session asks nothing; neither does a quit that comes from elsewhere.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &MainWindow::closeWithoutAsking);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_closingWithoutAsking = true; });
    connect(m_parse, &ParseController::stateChanged, this, &MainWindow::showWaiting);
    // The item's own site's pictures fill both lists: told before the parse proper, and
    // again when the next parse lets the item go.
    connect(m_parse, &ParseController::itemChanged, this, &MainWindow::followItemPictureHost);
    m_loginActions =
        new LoginActions(*this, *m_menus, *m_browserPane, *m_parse, m_messages, m_desktop, *m_statusBar, this);
    connect(m_menus->openSavedPage(), &QAction::triggered, this, [this] {
        const QString path = m_desktop.pickFile(this, FromUtf8("网页文件 (*.html *.htm);;所有文件 (*)"));
        if (!path.isEmpty())
            openSavedPage(path);
    });
    setAcceptDrops(true);
    m_codeSide->codeArea()->installEventFilter(this);
    m_codeSide->codeArea()->viewport()->installEventFilter(this);
    // Whatever changes the code area during a wait (typing, a paste, a clear, a mode,
    // another parse) leaves the waiting parse behind.
    connect(m_codeSide->codeArea(), &QPlainTextEdit::textChanged, this, [this] { moveOnFromWaitingParses(); });
    connect(m_topStrip->downloadButton(), &QPushButton::clicked, this, &MainWindow::downloadPictures);
    // A mode is set when its button turns checked; the window checks its buttons only
    // with their signals blocked.
    connect(m_topStrip->modeButtons(), &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            setMode(static_cast<ExtractionMode>(id));
    });
    connect(m_codeSide->pictureList(), &PictureListView::entryChosen, this, &MainWindow::previewEntry);
    connect(m_menus->popupPaste(), &QAction::triggered, this, &MainWindow::pasteIntoCodeArea);
    connect(m_menus->popupClear(), &QAction::triggered, this, &MainWindow::clearCodeArea);
    connect(m_menus->pictureTutorial(), &QAction::triggered, this, &MainWindow::openPictureTutorial);
    connect(m_menus->videoTutorial(), &QAction::triggered, this, &MainWindow::openVideoTutorial);
    // The edit menu's entries are the code area's pop-up menu again.
    connect(m_menus->editPaste(), &QAction::triggered, this, &MainWindow::pasteIntoCodeArea);
    connect(m_menus->editClear(), &QAction::triggered, this, &MainWindow::clearCodeArea);
    connect(m_menus->openDownloadFolder(), &QAction::triggered, this, &MainWindow::openDownloadFolder);
    connect(m_menus->quit(), &QAction::triggered, this, &QWidget::close);
    connect(m_menus->about(), &QAction::triggered, this, &MainWindow::showAbout);
    connect(m_codeSide->codeArea(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_menus->codeAreaMenu()->popup(m_codeSide->codeArea()->viewport()->mapToGlobal(at));
    });
}

void MainWindow::chainTabOrder()
{
    // The top strip, the code side, then the browser pane.
    std::vector<QWidget*> chain = m_topStrip->focusOrder();
    for (QWidget* control : m_codeSide->focusOrder())
        chain.push_back(control);
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    // The pane comes last, though only a click puts the focus into it (it takes no
    // Tab, and Tab leaves it).
    setTabOrder(m_codeSide->lastOfSourceListTab(), m_browserPane);
}

void MainWindow::pressButtonsWithEnter()
{
    // As on Windows: Enter (or the keypad's Enter) on a focused button presses it, not
    // only Space. A button outside a dialog takes Enter only when it is auto-default.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(true);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (takeSavedPageDrop(event))
        return true;
    if (watched == menuBar() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Esc takes the menu bar out of its key mode, which gives the focus back.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(menuBar(), &escape);
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        enterStartMode();
    }
}

void MainWindow::startUp()
{
    m_guard.run([this] {
        m_statusBar->setPanelText(1, QDir::toNativeSeparators(m_environment.workingFolder));
        m_dayStamp = m_environment.dayStamp();
        m_statusBar->setPanelText(DayStampPanel, m_dayStamp);
        m_browserPane->navigate(ToQString(StartPageAddress));
    });
}

void MainWindow::enterStartMode()
{
    m_guard.run([this] { applyMode(ExtractionMode::Custom); });
}

void MainWindow::parseAddresses()
{
    m_guard.run([this] {
        // While a capture waits, the button stops that wait.
        if (m_parse->state() != ParseController::State::Idle) {
            m_parse->stop();
            return;
        }
        runParse();
    });
}

void MainWindow::runParse()
{
    // A refused address ends the command before it has changed anything.
    const bool itemPage = m_mode == ExtractionMode::ItemPage;
    // Many addresses go into the queue instead.
    if (itemPage && AddressesInText(m_topStrip->itemAddressBox()->text().toStdString()).size() > 1) {
        m_queue->add(m_topStrip->itemAddressBox()->text());
        m_codeSide->listTabs()->setCurrentWidget(m_queuePane);
        return;
    }
    m_parse->parse(itemPage ? std::optional<QUrl>(itemPageAddress()) : std::nullopt);
}

void MainWindow::downloadPictures()
{
    // While pictures are fetched the button reads "停止下载".
    if (m_downloads->busy()) {
        m_downloads->stop();
        return;
    }
    // The stamp names a folder, so it goes to the file system in its own encoding.
    // Read the list once: each line read from the edit itself would read all of it.
    m_guard.run([this] {
        const LineList lines = m_codeSide->sourceList()->readLines();
        m_downloads->start(lines, QFile::encodeName(m_dayStamp).toStdString(),
                           m_topStrip->originalsBox()->isChecked() ? PictureChoice::OriginalFirst
                                                                   : PictureChoice::AsWritten,
                           m_codeSide->thumbnails()->untickedOf(lines));
    });
}

void MainWindow::setMode(ExtractionMode mode)
{
    m_guard.run([this, mode] { applyMode(mode); });
}

void MainWindow::previewEntry()
{
    m_guard.run([this] {
        const int row = m_codeSide->pictureList()->selectedRow();
        if (row < 0)
            return;
        // Only web pages are opened: never script, local files or the engine's own pages.
        const std::optional<QUrl> address =
            WebPageAddress(previewAddress(m_codeSide->pictureEntries()->list().entryAt(row)));
        if (!address)
            return;
        moveOnFromWaitingParses();
        m_browserPane->navigate(address->toString());
    });
}

QString MainWindow::previewAddress(const std::string& entry) const
{
    const QString address = ToQString(entry, m_codePage);
    if (!m_topStrip->originalsBox()->isChecked())
        return address;
    // The tails are ASCII, so the original of the UTF-16 text is that of the entry.
    return QString::fromStdString(OriginalAddress(address.toStdString()));
}

void MainWindow::pasteIntoCodeArea()
{
    m_guard.run([this] {
        const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
        if (!offered || !offered->hasText())
            return;
        moveOnFromWaitingParses();
        m_codeSide->codeArea()->insertOffered(offered->text());
    });
}

void MainWindow::clearCodeArea()
{
    m_guard.run([this] {
        moveOnFromWaitingParses();
        m_codeSide->codeArea()->clear();
    });
}

void MainWindow::openPictureTutorial() { openBuiltInPage(ToQString(PictureTutorialAddress)); }

void MainWindow::openVideoTutorial() { openBuiltInPage(ToQString(VideoTutorialAddress)); }

void MainWindow::openBuiltInPage(const QString& address)
{
    m_guard.run([this, &address] {
        moveOnFromWaitingParses();
        m_browserPane->navigate(address);
    });
}

void MainWindow::openDownloadFolder()
{
    m_guard.run([this] {
        const QString& folder = m_downloads->lastFolder();
        if (folder.isEmpty())
            return;
        if (!m_desktop.openFolder(folder))
            throw std::runtime_error(std::string(FolderNotOpenedMessage) + folder.toStdString());
    });
}

void MainWindow::showAbout()
{
    m_guard.run([this] { m_messages.about(); });
}

void MainWindow::applyMode(ExtractionMode mode)
{
    m_topStrip->checkMode(mode);
    m_mode = mode;
    moveOnFromWaitingParses();
    setHostFilter(HostFilterFor(mode, PictureHost, DecorationHost));
    m_codeSide->codeArea()->clear();
    for (std::string_view line : InstructionLinesFor(mode))
        m_codeSide->codeArea()->appendLine(FromUtf8(line));
    m_topStrip->showAddressRow(mode == ExtractionMode::ItemPage);
    m_itemActions->showMode(mode);
    m_browserPane->refresh();
}

void MainWindow::setHostFilter(std::string filter)
{
    m_hostFilter = std::move(filter);
    m_statusBar->setPanelText(HostFilterPanel, ToQString(m_hostFilter, m_codePage));
}

void MainWindow::followItemPictureHost()
{
    if (m_mode != ExtractionMode::ItemPage)
        return;
    const std::optional<ItemContents>& item = m_parse->item();
    setHostFilter(HostFilterFor(m_mode, ListedPictureHost(item ? &*item : nullptr), DecorationHost));
}

void MainWindow::showError(const QString& message) { m_messages.error(message); }

QUrl MainWindow::itemPageAddress() const
{
    // The box's text as the program's code page holds it.
    const QString typed = ToQString(ToBytes(m_topStrip->itemAddressBox()->text(), m_codePage), m_codePage);
    const std::optional<QUrl> address = WebPageAddress(typed);
    if (!address)
        throw RefusedAddressError(std::string(RefusedAddressUtf8));
    return *address;
}

void MainWindow::moveOnFromWaitingParses() { m_parse->moveOn(); }

void MainWindow::showWaiting(ParseController::State state)
{
    m_wallNotice->setText(m_parse->wallPrompt());
    m_wallNotice->setVisible(state == ParseController::State::WaitingAtWall);
    const bool waiting = state != ParseController::State::Idle;
    m_topStrip->parseButton()->setText(FromUtf8(waiting ? StopWaitingUtf8 : ParseCaptionUtf8));
    // The lists still hold the previous item until the page is captured.
    m_topStrip->downloadButton()->setEnabled(!waiting);
    if (!waiting) {
        m_waitTicker->stop();
        return;
    }
    m_waitTicker->start([this] { return m_parse->waitingText(); });
}

void MainWindow::showQueueWall()
{
    // The queue's page waits in the pane as the parse's does.
    const QString prompt = m_queue->wallPrompt();
    m_wallNotice->setText(prompt);
    m_wallNotice->setVisible(!prompt.isEmpty());
    if (prompt.isEmpty())
        m_waitTicker->stop();
    else
        m_waitTicker->start([this] { return m_queue->wallPrompt(); });
}

void MainWindow::setLoginStore(LoginStore* store) { m_loginActions->setLoginStore(store); }

namespace {

// The saved page among what is dragged: one local .html or .htm file.
QString SavedPageDragged(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().front();
    const QString path = url.toLocalFile();
    return url.isLocalFile() && (path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
                                 path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
               ? path
               : QString();
}

} // namespace

void MainWindow::openSavedPage(const QString& path)
{
    m_guard.run([this, &path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(("网页文件打不开：" + path + "（" + file.errorString() + "）").toStdString());
        const QByteArray bytes = file.readAll();
        const SavedPage page =
            ReadSavedPage(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        const QUrl address =
            page.address.empty() ? QUrl::fromLocalFile(path) : QUrl(QString::fromStdString(page.address));
        setMode(ExtractionMode::ItemPage);
        if (!page.address.empty())
            m_topStrip->itemAddressBox()->setText(address.toString());
        m_parse->parseSavedPage(page.markup, address);
        m_statusBar->showMessage(FromUtf8("已打开网页文件：") + QDir::toNativeSeparators(path));
    });
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!SavedPageDragged(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString path = SavedPageDragged(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    openSavedPage(path);
}

bool MainWindow::takeSavedPageDrop(QEvent* event)
{
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!SavedPageDragged(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (const QString path = SavedPageDragged(drop->mimeData()); !path.isEmpty()) {
            drop->acceptProposedAction();
            openSavedPage(path);
            return true;
        }
    }
    return false;
}

void MainWindow::setDownloadRunning(bool running)
{
    m_topStrip->downloadButton()->setText(FromUtf8(running ? StopDownloadUtf8 : DownloadCaptionUtf8));
    m_itemActions->setDownloadRunning(running);
    for (QWidget* control : std::initializer_list<QWidget*>{m_topStrip->parseButton(), m_topStrip->originalsBox(),
                                                            m_topStrip->keepFormatBox(), m_topStrip->itemAddressBox(),
                                                            m_splitter, menuBar()})
        control->setEnabled(!running);
    for (QAbstractButton* button : m_topStrip->modeButtons()->buttons())
        button->setEnabled(!running);
    if (running)
        m_topStrip->downloadButton()->setFocus();
}

void MainWindow::closeWithoutAsking()
{
    m_closingWithoutAsking = true;
    close();
}

bool MainWindow::askToClose()
{
    if (m_closeQuestion)
        return false;
    // The run goes on while the box is open; a Yes given later closes the window then.
    auto answeredAtOnce = std::make_shared<std::optional<bool>>();
    auto asking = std::make_shared<bool>(true);
    QDialog* question = m_messages.openYesNo(CloseDuringDownloadUtf8, [this, answeredAtOnce, asking](bool yes) {
        if (*asking)
            *answeredAtOnce = yes;
        else if (yes)
            closeWithoutAsking();
    });
    *asking = false;
    m_closeQuestion = question;
    return answeredAtOnce->value_or(false);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if ((m_downloads->busy() || m_queue->running()) && !m_closingWithoutAsking && !askToClose()) {
        event->ignore();
        return;
    }
    if (m_closeQuestion)
        m_closeQuestion->close();
    // The window's close ends the program: the running download stops at once, without
    // a message, and its unfinished file is removed before the program ends; a box it
    // waits for is closed. So does the queue.
    m_queue->cancel();
    m_downloads->cancel();
    m_parse->moveOn();
    QMainWindow::closeEvent(event);
}

} // namespace pixtrawl
