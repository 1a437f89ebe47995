/*
 * Builds the main window by hand and routes each user command through m_guard, which shows an
 * error box for what the command throws. The top strip holds the mode buttons, the item address
 * box and the action buttons, the left side holds the code area and two list tabs, and the right
 * side holds the browser pane. Parsing goes to ParseController: runParse asks it to capture an
 * item page or to go straight on, and its codeAreaReady signal makes parseCodeArea fill the source
 * and picture lists. runDownload stays inside command.Run for the whole download, while m_download
 * lets the download button and closeEvent reach the running command.
 */
#include "MainWindow.h"

#include "AboutText.h"
#include "CodeAreaEdit.h"
#include "WindowDownloadUi.h"
#include "download/DownloadCommand.h"
#include "download/DownloadTexts.h"
#include "download/ThreadedBatchExecutor.h"
#include "ErrorBoxText.h"
#include "ImageListModel.h"
#include "ImageListView.h"
#include "PageAddresses.h"
#include "ParseController.h"
#include "ProgressBar.h"
#include "QtText.h"
#include "SnapSplitter.h"
#include "SourceListEdit.h"
#include "StatusPanels.h"
#include "WindowCaptureTarget.h"
#include "WindowLook.h"
#include "capture/BrowserError.h"
#include "capture/BrowserPane.h"
#include "capture/CaptureTexts.h"
#include "capture/PageAddress.h"
#include "extract/BuildSettings.h"
#include "extract/OriginalAddress.h"
#include "extract/ParsePipeline.h"
#include "extract/SourceListCommands.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

namespace pixtrawl {

namespace {

// Client area size in pixels without the menu bar; the constructor adds the menu bar's height.
constexpr int ClientWidth = 1084;
constexpr int ClientHeight = 662;
// Status bar panel indices: panel 0 holds the path caption and panel 1 the working folder.
constexpr int DayStampPanel = 2;
constexpr int HostFilterPanel = 3;
// Parse button captions, swapped by showWaiting while a capture waits.
constexpr std::string_view ParseCaptionUtf8 = "解析地址";
constexpr std::string_view StopWaitingUtf8 = "停止等待";

// palette() returns a copy, so the role is changed on that copy and the copy is set back.
void Colour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// A panel filled with its own colour.
template <class Panel>
Panel* MakePanel(QWidget* parent, const char* name, const QColor& colour)
{
    auto* panel = new Panel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    // Without auto-fill a plain widget does not paint its palette's Window colour.
    panel->setAutoFillBackground(true);
    Colour(panel, QPalette::Window, colour);
    return panel;
}

// Returns the same pointer, so a control can be created, named and used in one expression.
template <class Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// Zero margins and spacing make the stacked children touch one another and the parent's edges.
QVBoxLayout* Column(QWidget* parent)
{
    auto* column = new QVBoxLayout(parent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// A 30-pixel strip of bold white centred text on the window frame colour.
QLabel* TitleStrip(QWidget* parent, const char* name, const char* utf8Caption)
{
    auto* strip = MakePanel<QLabel>(parent, name, WindowLook::WindowFrame());
    strip->setText(QString::fromUtf8(utf8Caption));
    strip->setAlignment(Qt::AlignCenter);
    strip->setFont(WindowLook::SansFont(11, true));
    Colour(strip, QPalette::WindowText, Qt::white);
    strip->setFixedHeight(30);
    return strip;
}

} // namespace

MainWindow::MainWindow(BrowserPane* pane, MessageBoxSeam& boxes, WindowEnvironment environment, QWidget* parent)
    : QMainWindow(parent),
      m_codePage(CodePage::System()),
      m_environment(std::move(environment)),
      m_boxes(boxes),
      m_guard([this](const QString& message) { showError(message); }),
      m_browserPane(pane)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Pixtrawl V3.0"));
    setFont(WindowLook::SansFont(11));
    // ParseController comes after buildLayout because its capture target is built on the code area
    // and the progress bar, and before buildMenus and connectHandlers, which connect to it.
    buildLayout();
    m_parse = new ParseController(*m_browserPane, std::make_unique<WindowCaptureTarget>(*m_codeArea, *m_progressBar),
                                  m_codePage, this);
    buildMenus();
    connectHandlers();
    chainTabOrder();
    // Adding the menu bar's height leaves the client area at ClientWidth by ClientHeight.
    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    // Centres the window on the primary screen's available area; with no screen it keeps its
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Runs under the guard, so a failure here shows as an error box instead of leaving the
    // constructor as an exception.
    startUp();
}

MainWindow::~MainWindow()
{
    // While the controls still stand: the waiting parse must not reach them as they go.
    m_parse->moveOn();
    // No signal the controller sends while it is destroyed with its parent can reach the window's
    // handlers.
    m_parse->disconnect(this);
}

void MainWindow::setCaptureSettings(const CaptureSettings& settings) { m_parse->setCaptureSettings(settings); }

void MainWindow::buildLayout()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    QVBoxLayout* clientColumn = Column(client);

    // Top strip: the four modes, the item address box and the two main buttons at fixed places.
    auto* topStrip = MakePanel<QFrame>(client, "topStrip", WindowLook::WindowBackground());
    // topStrip has no layout, so its fixed height and the absolute positions below are final.
    topStrip->setFixedHeight(49);
    // Names a control and sets its absolute geometry inside topStrip in one step.
    auto place = [](auto* control, const char* name, int left, int top, int width, int height) {
        Named(control, name)->setGeometry(left, top, width, height);
        return control;
    };
    m_parseButton = place(new QPushButton(FromUtf8(ParseCaptionUtf8), topStrip), "parseButton", 505, 10, 90, 28);
    m_downloadButton = place(new QPushButton(FromUtf8("下载保存"), topStrip), "downloadButton", 600, 10, 90, 28);
    // Unchecked at start: the pictures as the list names them, unless the user asks for more.
    m_originalsBox = new QCheckBox(FromUtf8("下载原图"), topStrip);
    // The width comes from sizeHint, so the whole caption fits beside the fixed-width buttons.
    place(m_originalsBox, "originalsBox", 700, 10, m_originalsBox->sizeHint().width(), 28);
    m_itemAddressBox = place(new QLineEdit(topStrip), "itemAddressBox", 321, 13, 176, 21);
    // Position 0 makes the start of the example address visible in the narrow box.
    m_itemAddressBox->setText(ToQString(ExampleItemAddress, m_codePage));
    m_itemAddressBox->setCursorPosition(0);
    m_modeButtons = new QButtonGroup(this);
    auto addModeButton = [&](ExtractionMode mode, const char* utf8Caption, const char* name, QRect place) {
        auto* button = Named(new QRadioButton(FromUtf8(utf8Caption), topStrip), name);
        button->setGeometry(place);
        // The mode's numeric value is the button's id; modeButton and the idToggled handler turn
        // it back into the mode.
        m_modeButtons->addButton(button, static_cast<int>(mode));
    };
    addModeButton(ExtractionMode::Custom, "自定义", "customModeButton", {17, 14, 55, 20});
    addModeButton(ExtractionMode::HomePage, "首页图片", "homePageModeButton", {77, 14, 68, 20});
    addModeButton(ExtractionMode::MainPicture, "淘宝主图", "mainPictureModeButton", {151, 15, 70, 17});
    addModeButton(ExtractionMode::ItemPage, "淘宝宝贝地址", "itemPageModeButton", {226, 15, 89, 17});

    // Left side: code area, preview caption and the two list tabs.
    auto* leftSide = Named(new QFrame, "leftSide");
    QVBoxLayout* leftColumn = Column(leftSide);
    auto* codeAreaTitle = TitleStrip(leftSide, "codeAreaTitle", "自定义含图片HTML代码区");
    m_codeArea = Named(new CodeAreaEdit(m_codePage, leftSide), "codeArea");
    // Unlike the lists panel, the code area keeps this height when the window grows.
    m_codeArea->setFixedHeight(226);
    m_codeArea->setFont(WindowLook::CodeFont(12));
    Colour(m_codeArea, QPalette::Base, WindowLook::MoneyGreen());
    // The pop-up menu is built in buildMenus and opened by the customContextMenuRequested handler.
    m_codeArea->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* pictureListTitle = TitleStrip(leftSide, "pictureListTitle", "图片地址预览，鼠标点击相应网址预览图像");
    auto* listsPanel = MakePanel<QFrame>(leftSide, "listsPanel", WindowLook::ScrollBar());
    leftColumn->addWidget(codeAreaTitle);
    leftColumn->addWidget(m_codeArea);
    leftColumn->addWidget(pictureListTitle);
    // Stretch 1 gives the lists panel all height left over by the fixed-height strips and code
    // area.
    leftColumn->addWidget(listsPanel, 1);

    m_listTabs = Named(new QTabWidget(listsPanel), "listTabs");
    Column(listsPanel)->addWidget(m_listTabs);

    m_pictureListTab = Named(new QWidget, "pictureListTab");
    m_pictureList = Named(new ImageListView(m_pictureListTab), "pictureList");
    // The model is parented to the view, so it is deleted with it.
    m_pictureEntries = new ImageListModel(m_codePage, m_pictureList);
    m_pictureList->setModel(m_pictureEntries);
    m_pictureList->setFont(WindowLook::CodeFont(11));
    Colour(m_pictureList, QPalette::Base, WindowLook::MoneyGreen());
    Column(m_pictureListTab)->addWidget(m_pictureList);

    auto* sourceListTab = Named(new QWidget, "sourceListTab");
    auto* sourceButtons = MakePanel<QFrame>(sourceListTab, "sourceButtons", WindowLook::Menu());
    sourceButtons->setFixedHeight(27);
    auto* buttons = new QHBoxLayout(sourceButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    // The leading stretch pushes the four 80-pixel buttons to the right end of the strip.
    buttons->addStretch(1);
    auto stripButton = [sourceButtons, buttons](const char* name, const char* utf8Caption) {
        auto* button = Named(new QPushButton(FromUtf8(utf8Caption), sourceButtons), name);
        button->setFixedSize(80, 27);
        buttons->addWidget(button);
        return button;
    };
    m_correctErrorsButton = stripButton("correctErrorsButton", "纠错");
    m_addHttpPrefixButton = stripButton("addHttpPrefixButton", "补http://");
    m_removeNonPicturesButton = stripButton("removeNonPicturesButton", "去非图");
    m_confirmChangesButton = stripButton("confirmChangesButton", "确定修改");
    m_sourceList = Named(new SourceListEdit(m_codePage, sourceListTab), "sourceList");
    m_sourceList->setFont(WindowLook::CodeFont(11));
    Colour(m_sourceList, QPalette::Base, WindowLook::InactiveCaption());
    QVBoxLayout* sourceColumn = Column(sourceListTab);
    sourceColumn->addWidget(sourceButtons);
    sourceColumn->addWidget(m_sourceList, 1);

    m_listTabs->addTab(m_pictureListTab, FromUtf8("图片列表"));
    m_listTabs->addTab(sourceListTab, FromUtf8("图片源码"));
    // The source list tab is shown first; confirmChanges switches to the picture list.
    m_listTabs->setCurrentWidget(sourceListTab);

    // Right side: the browser pane in a raised frame.
    auto* browserFrame = Named(new QFrame, "browserFrame");
    browserFrame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    browserFrame->setLineWidth(1);
    QVBoxLayout* paneColumn = Column(browserFrame);
    // A one-pixel margin keeps the pane inside the raised frame's border line.
    paneColumn->setContentsMargins(1, 1, 1, 1);
    m_browserPane->setObjectName(QStringLiteral("browserPane"));
    paneColumn->addWidget(m_browserPane);

    m_splitter = Named(new SnapSplitter(leftSide, browserFrame, client), "splitter");
    m_splitter->setStyleSheet(
        QStringLiteral("QSplitter#splitter::handle { background-color: %1; }").arg(WindowLook::ScrollBar().name()));
    // 501 + 579 = 1080 of the 1084-pixel client width go to the two sides.
    m_splitter->setSizes({501, 579});

    m_progressBar = Named(new ProgressBar(client), "progressBar");
    m_progressBar->setFixedHeight(19);

    clientColumn->addWidget(topStrip);
    clientColumn->addWidget(m_splitter, 1);
    clientColumn->addWidget(m_progressBar);
    setCentralWidget(client);

    m_statusBar = Named(new StatusPanels(this), "statusBar");
    // The application's default font, not the window's sans font set in the constructor.
    m_statusBar->setFont(QGuiApplication::font());
    m_statusBar->setFixedHeight(19);
    m_statusBar->SetPanelText(0, FromUtf8("当前路径："));
    setStatusBar(m_statusBar);
}

void MainWindow::buildMenus()
{
    m_codeAreaMenu = Named(new QMenu(this), "codeAreaMenu");
    m_popupPaste = Named(m_codeAreaMenu->addAction(FromUtf8("粘贴")), "popupPaste");
    m_popupClear = Named(m_codeAreaMenu->addAction(FromUtf8("清空")), "popupClear");

    QMenuBar* menus = Named(menuBar(), "menuBar");
    QMenu* file = Named(menus->addMenu(FromUtf8("  文件  ")), "fileMenu");
    m_openDownloadFolder = Named(file->addAction(FromUtf8("打开下载文件夹")), "openDownloadFolder");
    m_openDownloadFolder->setEnabled(false); // no download yet
    file->addSeparator();
    m_quit = Named(file->addAction(FromUtf8("退出")), "quit");
    // Ctrl+Q triggers quit, which closes the window through closeEvent.
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu* edit = Named(menus->addMenu(FromUtf8("  编辑  ")), "editMenu");
    m_editPaste = Named(edit->addAction(FromUtf8("粘贴")), "editPaste");
    m_editClear = Named(edit->addAction(FromUtf8("清空")), "editClear");
    QMenu* tutorials = Named(menus->addMenu(FromUtf8("  使用教程  ")), "tutorialMenu");
    m_pictureTutorial = Named(tutorials->addAction(FromUtf8("图文教程")), "pictureTutorial");
    m_videoTutorial = Named(tutorials->addAction(FromUtf8("视频教程")), "videoTutorial");
    tutorials->addSeparator();
    m_about = Named(tutorials->addAction(FromUtf8("关于 Pixtrawl")), "about");
}

void MainWindow::connectHandlers()
{
    connect(m_parseButton, &QPushButton::clicked, this, &MainWindow::parseAddresses);
    // Return in the address box calls runParse directly, so it always starts a new parse and never
    // stops a waiting one.
    connect(m_itemAddressBox, &QLineEdit::returnPressed, this, [this] { m_guard.Run([this] { runParse(); }); });
    // The guard shows errors of parseCodeArea, which the controller reaches only through this
    // signal.
    connect(m_parse, &ParseController::codeAreaReady, this, [this] { m_guard.Run([this] { parseCodeArea(); }); });
    connect(m_parse, &ParseController::failed, this, &MainWindow::showError);
    // Every state except Idle counts as waiting, including reading the item after the capture.
    connect(m_parse, &ParseController::stateChanged, this,
            [this](ParseController::State state) { showWaiting(state != ParseController::State::Idle); });
    // Whatever changes the code area during a wait (typing, a paste, a clear, a mode,
    // another parse) leaves the waiting parse behind.
    connect(m_codeArea, &QPlainTextEdit::textChanged, this, [this] { moveOnFromWaitingParses(); });
    connect(m_downloadButton, &QPushButton::clicked, this, &MainWindow::downloadPictures);
    connect(m_correctErrorsButton, &QPushButton::clicked, this, &MainWindow::correctErrors);
    connect(m_confirmChangesButton, &QPushButton::clicked, this, &MainWindow::confirmChanges);
    connect(m_addHttpPrefixButton, &QPushButton::clicked, this, &MainWindow::addHttpPrefix);
    connect(m_removeNonPicturesButton, &QPushButton::clicked, this, &MainWindow::removeNonPictures);
    // A mode is set when its button turns checked; the window checks its buttons only
    // with their signals blocked.
    connect(m_modeButtons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // The previously checked button also reports its unchecking; only the newly checked one
        // sets a mode.
        if (checked)
            setMode(static_cast<ExtractionMode>(id));
    });
    connect(m_pictureList, &ImageListView::EntryChosen, this, &MainWindow::previewEntry);
    connect(m_popupPaste, &QAction::triggered, this, &MainWindow::pasteIntoCodeArea);
    connect(m_popupClear, &QAction::triggered, this, &MainWindow::clearCodeArea);
    connect(m_pictureTutorial, &QAction::triggered, this, &MainWindow::openPictureTutorial);
    connect(m_videoTutorial, &QAction::triggered, this, &MainWindow::openVideoTutorial);
    // The edit menu's entries are the code area's pop-up menu again.
    connect(m_editPaste, &QAction::triggered, this, &MainWindow::pasteIntoCodeArea);
    connect(m_editClear, &QAction::triggered, this, &MainWindow::clearCodeArea);
    connect(m_openDownloadFolder, &QAction::triggered, this, &MainWindow::openDownloadFolder);
    connect(m_quit, &QAction::triggered, this, &QWidget::close);
    connect(m_about, &QAction::triggered, this, &MainWindow::showAbout);
    // The requested position is in viewport coordinates, so it is mapped from the viewport, not
    // the edit itself.
    connect(m_codeArea, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_codeAreaMenu->popup(m_codeArea->viewport()->mapToGlobal(at)); });
}

void MainWindow::chainTabOrder()
{
    // The tab order differs from the placement: the mode buttons run item page, home page, custom,
    // main picture.
    QWidget* const chain[] = {m_parseButton,
                              m_downloadButton,
                              m_originalsBox,
                              m_itemAddressBox,
                              modeButton(ExtractionMode::ItemPage),
                              modeButton(ExtractionMode::HomePage),
                              modeButton(ExtractionMode::Custom),
                              modeButton(ExtractionMode::MainPicture),
                              m_codeArea,
                              m_listTabs,
                              m_pictureList,
                              m_sourceList,
                              m_confirmChangesButton,
                              m_addHttpPrefixButton,
                              m_removeNonPicturesButton,
                              m_correctErrorsButton,
                              m_browserPane};
    // Links each widget to the next: 17 widgets give 16 setTabOrder calls.
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The start mode is applied on the first show only; showing the window again keeps the current
    // mode and code area.
    if (!m_shown) {
        m_shown = true;
        enterStartMode();
    }
}

void MainWindow::startUp()
{
    m_guard.Run([this] {
        m_statusBar->SetPanelText(1, QDir::toNativeSeparators(m_environment.workingFolder));
        m_dayStamp = m_environment.DayStamp();
        m_statusBar->SetPanelText(DayStampPanel, m_dayStamp);
        m_browserPane->Navigate(ToQString(StartPageAddress));
    });
}

void MainWindow::enterStartMode()
{
    m_guard.Run([this] { applyMode(ExtractionMode::Custom); });
}

void MainWindow::parseAddresses()
{
    m_guard.Run([this] {
        // While a capture waits, the button stops that wait.
        if (m_parse->state() != ParseController::State::Idle) {
            // The button stops the wait and does not start a new parse in the same click.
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
    // Outside item-page mode nullopt makes the controller emit codeAreaReady at once, so the
    // current code area is parsed.
    m_parse->parse(itemPage ? std::optional<QUrl>(itemPageAddress()) : std::nullopt);
}

void MainWindow::parseCodeArea()
{
    // The host filter of the current mode goes with the image host into the pipeline.
    const ParseSettings settings{m_hostFilter, std::string(ImageHost)};
    bool endMessage = false;
    // The picture list is emptied only now, right before it is filled from the new
    // source list: a parse that ends early leaves both lists as they were, so they
    // always agree after a parse.
    m_pictureEntries->List().ClearEntries();
    // The command replaces the whole source list, so it starts from an empty list
    // instead of reading the old one.
    m_codeArea->ReadBytes([&](std::string_view code) {
        // editSourceList writes the new list to the source list edit, also when the pipeline
        // throws.
        editSourceList(LineList(), [&](LineList& source) {
            endMessage = RunParsePipeline(code, settings, m_codePage, source, m_pictureEntries->List());
        });
    });
    // The pipeline reports whether its closing notice is due; it is shown after the lists are
    // written.
    if (endMessage)
        showNotice(ParseEndMessageUtf8);
}

void MainWindow::downloadPictures()
{
    // While pictures are fetched the button reads "停止下载".
    if (m_download) {
        // The stop request needs no guard; the running runDownload call ends the download.
        m_download->RequestStop();
        return;
    }
    m_guard.Run([this] { runDownload(); });
}

void MainWindow::correctErrors()
{
    m_guard.Run([this] {
        // Each edit starts from the lines now in the source list and writes them back through
        // editSourceList.
        editSourceList(m_sourceList->ReadLines(),
                       [this](LineList& source) { CorrectErrors(source, m_hostFilter, m_codePage); });
    });
}

void MainWindow::addHttpPrefix()
{
    m_guard.Run(
        [this] { editSourceList(m_sourceList->ReadLines(), [](LineList& source) { AddAddressPrefix(source); }); });
}

void MainWindow::removeNonPictures()
{
    m_guard.Run([this] {
        editSourceList(m_sourceList->ReadLines(),
                       [this](LineList& source) { RemoveNonPictures(source, m_hostFilter); });
    });
}

void MainWindow::confirmChanges()
{
    m_guard.Run([this] {
        // Moves the source list's lines into the picture list; the tab switch happens only when
        // this does not throw.
        ConfirmChanges(m_sourceList->ReadLines(), m_pictureEntries->List());
        m_listTabs->setCurrentWidget(m_pictureListTab);
    });
}

void MainWindow::setMode(ExtractionMode mode)
{
    m_guard.Run([this, mode] { applyMode(mode); });
}

void MainWindow::previewEntry()
{
    m_guard.Run([this] {
        const int row = m_pictureList->SelectedRow();
        // A negative row means no entry is selected, so nothing opens.
        if (row < 0)
            return;
        // Only web pages are opened: never script, local files or the engine's own pages.
        const std::optional<QUrl> address = WebPageAddress(previewAddress(m_pictureEntries->List().EntryAt(row)));
        if (!address)
            return;
        // Navigating leaves the page a waiting capture is watching, so the wait is left behind
        // first.
        moveOnFromWaitingParses();
        m_browserPane->Navigate(address->toString());
    });
}

QString MainWindow::previewAddress(const std::string& entry) const
{
    const QString address = ToQString(entry, m_codePage);
    // With the box unchecked the entry is previewed as written.
    if (!m_originalsBox->isChecked())
        return address;
    // The tails are ASCII, so the original of the UTF-16 text is that of the entry.
    return QString::fromStdString(OriginalAddress(address.toStdString()));
}

void MainWindow::pasteIntoCodeArea()
{
    m_guard.Run([this] {
        const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
        // No clipboard data or no text leaves the code area and any waiting parse as they are.
        if (!offered || !offered->hasText())
            return;
        // The waiting parse is left behind before the insertion changes the code area.
        moveOnFromWaitingParses();
        m_codeArea->InsertOffered(offered->text());
    });
}

void MainWindow::clearCodeArea()
{
    m_guard.Run([this] {
        moveOnFromWaitingParses();
        m_codeArea->clear();
    });
}

void MainWindow::openPictureTutorial()
{
    m_guard.Run([this] {
        // Navigating the pane away leaves a waiting capture behind, so moveOn runs first.
        moveOnFromWaitingParses();
        m_browserPane->Navigate(ToQString(PictureTutorialAddress));
    });
}

void MainWindow::openVideoTutorial()
{
    m_guard.Run([this] {
        moveOnFromWaitingParses();
        m_browserPane->Navigate(ToQString(VideoTutorialAddress));
    });
}

void MainWindow::openDownloadFolder()
{
    m_guard.Run([this] {
        // Nothing is opened before a download has recorded a folder.
        if (m_lastDownloadFolder.isEmpty())
            return;
        if (!m_desktop.OpenFolder(m_lastDownloadFolder))
            throw std::runtime_error(std::string(FolderNotOpenedMessage) + m_lastDownloadFolder.toStdString());
    });
}

void MainWindow::showAbout()
{
    // The about box has no icon and uses the box seam's default buttons.
    m_guard.Run([this] { m_boxes.Show(this, {AboutText::Title(), AboutText::Body(), QMessageBox::NoIcon}); });
}

QAbstractButton* MainWindow::modeButton(ExtractionMode mode) const
{
    // Buttons are registered with the mode's numeric value as their id.
    return m_modeButtons->button(static_cast<int>(mode));
}

void MainWindow::applyMode(ExtractionMode mode)
{
    {
        // With the group's signals blocked, setChecked does not reach setMode, which would call
        // applyMode again.
        const QSignalBlocker quiet(m_modeButtons);
        modeButton(mode)->setChecked(true);
    }
    // The mode is stored before the code area is cleared, so the textChanged handler runs with the
    // new mode in place.
    m_mode = mode;
    moveOnFromWaitingParses();
    setHostFilter(HostFilterFor(mode, ImageHost, DecorationHost));
    m_codeArea->clear();
    // The code area of each mode starts with that mode's instruction lines.
    for (std::string_view line : InstructionLinesFor(mode))
        m_codeArea->AppendLine(FromUtf8(line));
    // The address box is shown only in item-page mode, where runParse reads it.
    m_itemAddressBox->setVisible(mode == ExtractionMode::ItemPage);
    m_browserPane->Refresh();
}

void MainWindow::editSourceList(LineList source, const std::function<void(LineList&)>& work)
{
    // The revision read before the work goes with the write on both paths.
    const std::uint64_t read = source.Revision();
    try {
        work(source);
    } catch (...) {
        // A step that throws still has its list written back before the exception goes on to the
        // guard.
        m_sourceList->WriteLines(source, read);
        throw;
    }
    m_sourceList->WriteLines(source, read);
}

void MainWindow::setHostFilter(std::string filter)
{
    m_hostFilter = std::move(filter);
    // Panel 3 shows the host filter in the program's code page.
    m_statusBar->SetPanelText(HostFilterPanel, ToQString(m_hostFilter, m_codePage));
}

void MainWindow::showNotice(std::string_view utf8Text)
{
    m_boxes.Show(this, {FromUtf8(NoticeTitleUtf8), FromUtf8(utf8Text), QMessageBox::NoIcon});
}

void MainWindow::showError(const QString& message)
{
    // The error box title is built from the running program's file path.
    m_boxes.Show(this, {ErrorBoxText::Title(QCoreApplication::applicationFilePath()), ErrorBoxText::Message(message),
                        QMessageBox::Critical});
}

QUrl MainWindow::itemPageAddress() const
{
    // The box's text as the program's code page holds it.
    const QString typed = ToQString(ToBytes(m_itemAddressBox->text(), m_codePage), m_codePage);
    // WebPageAddress refuses text that is not a web page address.
    const std::optional<QUrl> address = WebPageAddress(typed);
    if (!address)
        throw RefusedAddressError(std::string(RefusedAddressUtf8));
    return *address;
}

void MainWindow::moveOnFromWaitingParses() { m_parse->moveOn(); }

void MainWindow::showWaiting(bool waiting)
{
    // The parse button turns into a stop button while the controller waits.
    m_parseButton->setText(FromUtf8(waiting ? StopWaitingUtf8 : ParseCaptionUtf8));
    if (waiting)
        m_statusBar->showMessage(FromUtf8(OpeningItemPageUtf8));
    else
        m_statusBar->clearMessage();
}

void MainWindow::runDownload()
{
    WindowDownloadUi::Hooks hooks;
    hooks.notice = [this](std::string_view text) { showNotice(text); };
    hooks.askYesNo = [this](std::string_view text) {
        return m_boxes.Show(this, {FromUtf8(NoticeTitleUtf8), FromUtf8(text), QMessageBox::NoIcon,
                                   QMessageBox::Yes | QMessageBox::No}) == QMessageBox::Yes;
    };
    hooks.error = [this](std::string_view text) { showError(FromUtf8(text)); };
    // Download status messages stay for 20,000 ms, that is 20 seconds.
    hooks.status = [this](const QString& text) { m_statusBar->showMessage(text, 20'000); };
    hooks.running = [this](bool running) { setDownloadRunning(running); };
    // The UI, executor and command live on the stack only for this call.
    WindowDownloadUi ui(*this, m_desktop, *m_progressBar, std::move(hooks));
    ThreadedBatchExecutor executor;
    DownloadCommand command(ui, executor, m_codePage, m_downloadSettings);
    command.SetPictureChoice(m_originalsBox->isChecked() ? PictureChoice::OriginalFirst : PictureChoice::AsWritten);
    // m_download points at a stack object for as long as command.Run runs; the ForgetCommand below
    // clears it when the function ends.
    m_download = &command;
    // Also when the command ends in an error, the stop no longer points at it.
    struct ForgetCommand {
        DownloadCommand*& running;
        ~ForgetCommand() { running = nullptr; }
    } const forget{m_download};
    // The stamp names a folder, so it goes to the file system in its own encoding.
    // Read the list once: each line read from the edit itself would read all of it.
    const DownloadCommandResult result =
        command.Run(m_sourceList->ReadLines(), QFile::encodeName(m_dayStamp).toStdString());
    // Completed and stopped downloads record their folder for the open-folder entry; other ends
    // leave the last one.
    if (result.end == DownloadCommandEnd::Completed || result.end == DownloadCommandEnd::Stopped)
        rememberDownloadFolder(result.folder);
}

void MainWindow::setDownloadRunning(bool running)
{
    m_downloadButton->setText(FromUtf8(running ? "停止下载" : "下载保存"));
    // Everything that could start another command or change the mode is disabled; the download
    // button stays enabled as the stop button.
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_parseButton, m_originalsBox, m_itemAddressBox, m_splitter, menuBar()})
        control->setEnabled(!running);
    for (QAbstractButton* button : m_modeButtons->buttons())
        button->setEnabled(!running);
    if (running)
        m_downloadButton->setFocus();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The window's close ends the program: the running download stops at once, without
    // a message, and its unfinished file is removed before the program ends.
    if (m_download)
        m_download->RequestCancel();
    // A waiting parse is left behind, so it no longer writes into the closing window.
    m_parse->moveOn();
    QMainWindow::closeEvent(event);
}

void MainWindow::rememberDownloadFolder(const std::string& folder)
{
    // decodeName reverses the file system encoding that runDownload applied to the stamp.
    m_lastDownloadFolder = QFile::decodeName(QByteArray::fromStdString(folder));
    // An empty folder keeps the open-folder entry disabled.
    m_openDownloadFolder->setEnabled(!m_lastDownloadFolder.isEmpty());
}

} // namespace pixtrawl
