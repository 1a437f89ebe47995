/*
 * Builds and drives the program's main window. The top strip holds the modes, the item address box
 * and the parse and download buttons. The left side holds the code area and the picture and source
 * lists, the right side the browser pane, and a progress bar and status panels sit below. Every
 * user handler runs its work through m_guard, whose errors reach ShowError. The status panels hold
 * the working folder, the day stamp and the host filter, which commands read back from the panel
 * text. m_waitingCaptures tracks item-page captures while they wait, and m_download points at a
 * running download so the button and the window's close can stop it.
 */
#include "Tfrmpixtrawl.h"

#include "AboutText.h"
#include "CodeAreaEdit.h"
#include "WindowDownloadUi.h"
#include "download/DownloadCommand.h"
#include "download/ThreadedBatchExecutor.h"
#include "ErrorBoxText.h"
#include "ImageListModel.h"
#include "ImageListView.h"
#include "PageAddresses.h"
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
#include "capture/ItemPageCapture.h"
#include "capture/PageAddress.h"
#include "extract/BuildSettings.h"
#include "extract/OriginalAddress.h"
#include "extract/ParsePipeline.h"
#include "extract/SourceListCommands.h"

#include <QAction>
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
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

namespace pixtrawl {

namespace {

// The client area in pixels; the constructor adds the menu bar's height to it.
constexpr int ClientWidth = 1084;
constexpr int ClientHeight = 662;
// Status panel indexes: 0 holds a caption, 1 the working folder, 2 the day stamp passed to
// downloads, and 3 the host filter.
constexpr int DateStampPanel = 2;
constexpr int HostFilterPanel = 3;
// The parse button's two captions, swapped by ShowWaiting.
constexpr std::string_view ParseCaptionUtf8 = "解析地址";
constexpr std::string_view StopWaitingUtf8 = "停止等待";

// Copies the widget's palette, changes one role and sets it back, so the other roles keep their
// values.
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
    panel->setAutoFillBackground(true);
    Colour(panel, QPalette::Window, colour);
    return panel;
}

// Returns the same pointer, so creating, naming and placing a control fit in one expression.
template <class Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// Zero margins and spacing, so the children touch.
QVBoxLayout* Column(QWidget* parent)
{
    auto* column = new QVBoxLayout(parent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// A 30-pixel strip with a centred bold white caption on the window-frame colour.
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

// Passes the length explicitly, so the view need not end in a null byte.
QString FromUtf8(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

} // namespace

// The order matters: handlers connect widgets the layout and menus created, the tab chain needs
// them all, and FormCreate uses the status panels and the pane.
Tfrmpixtrawl::Tfrmpixtrawl(BrowserPane* pane, MessageBoxSeam& boxes, WindowEnvironment environment, QWidget* parent)
    : QMainWindow(parent),
      m_codePage(CodePage::System()),
      m_environment(std::move(environment)),
      m_boxes(boxes),
      m_guard([this](const QString& message) { ShowError(message); }),
      m_wb1(pane)
{
    setObjectName(QStringLiteral("frmpixtrawl"));
    setWindowTitle(QStringLiteral("Pixtrawl V3.0"));
    setFont(WindowLook::SansFont(11));
    BuildLayout();
    BuildMenus();
    BindHandlers();
    SetTabOrder();
    // The menu bar's height is added, so the area below it stays 1084 by 662.
    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

Tfrmpixtrawl::~Tfrmpixtrawl() = default;

void Tfrmpixtrawl::BuildLayout()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    QVBoxLayout* clientColumn = Column(client);

    // Top strip: the four modes, the item address box and the two main buttons at fixed places.
    m_pnl1 = MakePanel<QFrame>(client, "pnl1", WindowLook::WindowBackground());
    m_pnl1->setFixedHeight(49);
    // Names the control and places it at fixed pixels inside m_pnl1, which has no layout, then
    // returns it with its own type.
    auto place = [this](auto* control, const char* name, int left, int top, int width, int height) {
        Named(control, name)->setGeometry(left, top, width, height);
        return control;
    };
    m_btn2 = place(new QPushButton(FromUtf8(ParseCaptionUtf8), m_pnl1), "btn2", 505, 10, 90, 28);
    m_btn5 = place(new QPushButton(FromUtf8("下载保存"), m_pnl1), "btn5", 600, 10, 90, 28);
    // Unchecked at start: the pictures as the list names them, unless the user asks for more.
    m_originalsBox = new QCheckBox(FromUtf8("下载原图"), m_pnl1);
    // Its width comes from the size hint, because the caption's width depends on the font.
    place(m_originalsBox, "originalsBox", 700, 10, m_originalsBox->sizeHint().width(), 28);
    m_edt1 = place(new QLineEdit(m_pnl1), "edt1", 321, 13, 176, 21);
    m_edt1->setText(ToQString(ExampleItemAddress, m_codePage));
    // Cursor at 0, so the start of the address shows in the narrow box.
    m_edt1->setCursorPosition(0);
    m_rb2 = place(new QRadioButton(FromUtf8("自定义"), m_pnl1), "rb2", 17, 14, 55, 20);
    m_rb1 = place(new QRadioButton(FromUtf8("首页图片"), m_pnl1), "rb1", 77, 14, 68, 20);
    m_rb4 = place(new QRadioButton(FromUtf8("淘宝主图"), m_pnl1), "rb4", 151, 15, 70, 17);
    m_rb3 = place(new QRadioButton(FromUtf8("淘宝宝贝地址"), m_pnl1), "rb3", 226, 15, 89, 17);

    // Left side: code area, preview caption and the two list tabs.
    m_pnl5 = Named(new QFrame, "pnl5");
    QVBoxLayout* leftColumn = Column(m_pnl5);
    m_pnl2 = TitleStrip(m_pnl5, "pnl2", "自定义含图片HTML代码区");
    m_redt1 = Named(new CodeAreaEdit(m_codePage, m_pnl5), "redt1");
    m_redt1->setFixedHeight(226);
    m_redt1->setFont(WindowLook::CodeFont(12));
    Colour(m_redt1, QPalette::Base, WindowLook::MoneyGreen());
    m_redt1->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pnl4 = TitleStrip(m_pnl5, "pnl4", "图片地址预览，鼠标点击相应网址预览图像");
    m_pnl6 = MakePanel<QFrame>(m_pnl5, "pnl6", WindowLook::ScrollBar());
    leftColumn->addWidget(m_pnl2);
    leftColumn->addWidget(m_redt1);
    leftColumn->addWidget(m_pnl4);
    leftColumn->addWidget(m_pnl6, 1);

    m_pgc1 = Named(new QTabWidget(m_pnl6), "pgc1");
    Column(m_pnl6)->addWidget(m_pgc1);

    m_ts1 = Named(new QWidget, "ts1");
    m_lst1 = Named(new ImageListView(m_ts1), "lst1");
    m_images = new ImageListModel(m_codePage, m_lst1);
    m_lst1->setModel(m_images);
    m_lst1->setFont(WindowLook::CodeFont(11));
    Colour(m_lst1, QPalette::Base, WindowLook::MoneyGreen());
    Column(m_ts1)->addWidget(m_lst1);

    m_ts2 = Named(new QWidget, "ts2");
    m_pnl7 = MakePanel<QFrame>(m_ts2, "pnl7", WindowLook::Menu());
    m_pnl7->setFixedHeight(27);
    auto* buttons = new QHBoxLayout(m_pnl7);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addStretch(1);
    auto stripButton = [this, buttons](const char* name, const char* utf8Caption) {
        auto* button = Named(new QPushButton(FromUtf8(utf8Caption), m_pnl7), name);
        button->setFixedSize(80, 27);
        buttons->addWidget(button);
        return button;
    };
    m_btn1 = stripButton("btn1", "纠错");
    m_btn4 = stripButton("btn4", "补http://");
    m_btn6 = stripButton("btn6", "去非图");
    m_btn3 = stripButton("btn3", "确定修改");
    m_mmo1 = Named(new SourceListEdit(m_codePage, m_ts2), "mmo1");
    m_mmo1->setFont(WindowLook::CodeFont(11));
    Colour(m_mmo1, QPalette::Base, WindowLook::InactiveCaption());
    QVBoxLayout* sourceColumn = Column(m_ts2);
    sourceColumn->addWidget(m_pnl7);
    sourceColumn->addWidget(m_mmo1, 1);

    m_pgc1->addTab(m_ts1, FromUtf8("图片列表"));
    m_pgc1->addTab(m_ts2, FromUtf8("图片源码"));
    // The source tab is shown first; confirming changes switches to the picture list.
    m_pgc1->setCurrentWidget(m_ts2);

    // Right side: the browser pane in a raised frame.
    m_pnl3 = Named(new QFrame, "pnl3");
    m_pnl3->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_pnl3->setLineWidth(1);
    QVBoxLayout* paneColumn = Column(m_pnl3);
    paneColumn->setContentsMargins(1, 1, 1, 1);
    m_wb1->setObjectName(QStringLiteral("wb1"));
    paneColumn->addWidget(m_wb1);

    m_spl1 = Named(new SnapSplitter(m_pnl5, m_pnl3, client), "spl1");
    m_spl1->setStyleSheet(QStringLiteral("QSplitter#spl1::handle { background-color: %1; }")
                              .arg(WindowLook::ScrollBar().name()));
    // Starting widths of 501 and 579 add up to 1080, which leaves the splitter handle within the
    // 1084-pixel client width.
    m_spl1->setSizes({501, 579});

    m_pb1 = Named(new ProgressBar(client), "pb1");
    m_pb1->setFixedHeight(19);

    clientColumn->addWidget(m_pnl1);
    clientColumn->addWidget(m_spl1, 1);
    clientColumn->addWidget(m_pb1);
    setCentralWidget(client);

    m_stat1 = Named(new StatusPanels(this), "stat1");
    m_stat1->setFont(QGuiApplication::font());
    m_stat1->setFixedHeight(19);
    // Panel 0 only holds the caption; FormCreate fills panels 1 and 2.
    m_stat1->SetPanelText(0, FromUtf8("当前路径："));
    setStatusBar(m_stat1);
}

void Tfrmpixtrawl::BuildMenus()
{
    m_pm1 = Named(new QMenu(this), "pm1");
    m_N1 = Named(m_pm1->addAction(FromUtf8("粘贴")), "N1");
    m_N2 = Named(m_pm1->addAction(FromUtf8("清空")), "N2");

    QMenuBar* mm1 = Named(menuBar(), "mm1");
    QMenu* file = Named(mm1->addMenu(FromUtf8("  文件  ")), "N3");
    m_openDownloadFolder = Named(file->addAction(FromUtf8("打开下载文件夹")), "openDownloadFolder");
    m_openDownloadFolder->setEnabled(false); // no download yet
    file->addSeparator();
    m_quit = Named(file->addAction(FromUtf8("退出")), "quit");
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu* edit = Named(mm1->addMenu(FromUtf8("  编辑  ")), "N4");
    m_editPaste = Named(edit->addAction(FromUtf8("粘贴")), "editPaste");
    m_editClear = Named(edit->addAction(FromUtf8("清空")), "editClear");
    QMenu* tutorials = Named(mm1->addMenu(FromUtf8("  使用教程  ")), "N6");
    m_N5 = Named(tutorials->addAction(FromUtf8("图文教程")), "N5");
    m_N8 = Named(tutorials->addAction(FromUtf8("视频教程")), "N8");
    tutorials->addSeparator();
    m_about = Named(tutorials->addAction(FromUtf8("关于 Pixtrawl")), "about");
}

void Tfrmpixtrawl::BindHandlers()
{
    connect(m_btn2, &QPushButton::clicked, this, &Tfrmpixtrawl::btn2Click);
    // Enter parses directly, not through btn2Click, so it never just stops a wait: Parse leaves
    // any waiting captures behind and starts anew.
    connect(m_edt1, &QLineEdit::returnPressed, this, [this] { m_guard.Run([this] { Parse(); }); });
    // Whatever changes the code area during a wait (typing, a paste, a clear, a mode,
    // another parse) leaves the waiting parse behind.
    connect(m_redt1, &QPlainTextEdit::textChanged, this, [this] { MoveOnFromWaitingParses(); });
    connect(m_btn5, &QPushButton::clicked, this, &Tfrmpixtrawl::btn5Click);
    connect(m_btn1, &QPushButton::clicked, this, &Tfrmpixtrawl::btn1Click);
    connect(m_btn3, &QPushButton::clicked, this, &Tfrmpixtrawl::btn3Click);
    connect(m_btn4, &QPushButton::clicked, this, &Tfrmpixtrawl::btn4Click);
    connect(m_btn6, &QPushButton::clicked, this, &Tfrmpixtrawl::btn6Click);
    // A mode's handler runs only when its button turns checked, by the user or the program.
    auto onChecked = [this](QRadioButton* button, void (Tfrmpixtrawl::*handler)()) {
        // toggled fires both for the button turning off and for the other turning on; only the
        // turn-on passes.
        connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked)
                (this->*handler)();
        });
    };
    onChecked(m_rb1, &Tfrmpixtrawl::rb1Click);
    onChecked(m_rb2, &Tfrmpixtrawl::rb2Click);
    onChecked(m_rb3, &Tfrmpixtrawl::rb3Click);
    onChecked(m_rb4, &Tfrmpixtrawl::rb4Click);
    connect(m_lst1, &ImageListView::EntryChosen, this, &Tfrmpixtrawl::lst1Click);
    connect(m_N1, &QAction::triggered, this, &Tfrmpixtrawl::N1Click);
    connect(m_N2, &QAction::triggered, this, &Tfrmpixtrawl::N2Click);
    connect(m_N5, &QAction::triggered, this, &Tfrmpixtrawl::N5Click);
    connect(m_N8, &QAction::triggered, this, &Tfrmpixtrawl::N8Click);
    // The edit menu's entries are the code area's pop-up menu again.
    connect(m_editPaste, &QAction::triggered, this, &Tfrmpixtrawl::N1Click);
    connect(m_editClear, &QAction::triggered, this, &Tfrmpixtrawl::N2Click);
    connect(m_openDownloadFolder, &QAction::triggered, this, &Tfrmpixtrawl::openDownloadFolder);
    // Going through close lets closeEvent cancel a running download.
    connect(m_quit, &QAction::triggered, this, &QWidget::close);
    connect(m_about, &QAction::triggered, this, &Tfrmpixtrawl::showAbout);
    // The point is in the viewport's coordinates, so it is mapped from there to place the menu at
    // the click.
    connect(m_redt1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_pm1->popup(m_redt1->viewport()->mapToGlobal(at)); });
}

void Tfrmpixtrawl::SetTabOrder()
{
    // Each call puts the next widget after the previous one, so Tab runs through this array in
    // order.
    const QWidget* chain[] = {m_btn2, m_btn5, m_originalsBox, m_edt1, m_rb3, m_rb1, m_rb2, m_rb4, m_redt1, m_pgc1,
                              m_lst1, m_mmo1, m_btn3, m_btn4, m_btn6, m_btn1, m_wb1};
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(const_cast<QWidget*>(chain[i - 1]), const_cast<QWidget*>(chain[i]));
}

// FormShow runs on the first show only; later shows after a hide skip it.
void Tfrmpixtrawl::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Runs under the guard, so a failure here shows an error box instead of ending construction.
void Tfrmpixtrawl::FormCreate()
{
    m_guard.Run([this] {
        m_stat1->SetPanelText(1, QDir::toNativeSeparators(m_environment.workingFolder));
        m_stat1->SetPanelText(DateStampPanel, m_environment.DayStamp());
        m_wb1->Navigate(ToQString(StartPageAddress));
    });
}

void Tfrmpixtrawl::FormShow()
{
    m_guard.Run([this] {
        // Checking rb2 runs rb2Click through toggled, which puts the custom mode's instructions in
        // the code area.
        m_guard.Forward([this] { m_rb2->setChecked(true); });
        m_edt1->hide();
        // The host filter panel is filled for the custom mode before any parse reads it.
        SetHostFilter(HostFilterFor(ExtractionMode::Custom, ImageHost, DecorationHost));
    });
}

void Tfrmpixtrawl::btn2Click()
{
    m_guard.Run([this] {
        // While a capture waits, the button stops that wait.
        if (!m_waitingCaptures.empty()) {
            // back() is the most recently started capture, so only the innermost wait is stopped.
            m_waitingCaptures.back()->Stop();
            return;
        }
        Parse();
    });
}

void Tfrmpixtrawl::Parse()
{
    // A refused address ends the command before it has changed anything.
    const bool itemPage = m_rb3->isChecked();
    // The address is read before anything changes, because ItemPageAddress throws for a refused
    // address.
    const QUrl address = itemPage ? ItemPageAddress() : QUrl();
    MoveOnFromWaitingParses();
    m_pb1->SetPosition(0);
    m_wb1->Refresh();
    // A capture that ends other than Captured or NoDocument ends the parse here, with both lists
    // as they were.
    if (itemPage && !CaptureItemPage(address))
        return;
    // The filter is the status panel's text, read after any mode change the capture allowed.
    const ParseSettings settings{HostFilter(), std::string(ImageHost)};
    bool endMessage = false;
    // The picture list is emptied only now, right before it is filled from the new
    // source list: a parse that ends early leaves both lists as they were, so they
    // always agree after a parse.
    m_images->ClearEntries();
    // The command replaces the whole source list, so it starts from an empty list
    // instead of reading the old one.
    m_redt1->ReadBytes([&](std::string_view code) {
        // Starting from an empty LineList, EditSourceList writes the source list back once the
        // pipeline has changed the list's revision.
        EditSourceList(LineList(), [&](LineList& source) {
            endMessage = RunParsePipeline(code, settings, m_codePage, source, *m_images);
        });
    });
    // The notice comes only after both lists are written.
    if (endMessage)
        ShowNotice(ParseEndMessageUtf8);
}

void Tfrmpixtrawl::btn5Click()
{
    // While pictures are fetched the button reads "停止下载".
    if (m_download) {
        // m_download is set only while DownloadPictures is still inside command.Run, so this click
        // arrives during that run.
        m_download->RequestStop();
        return;
    }
    m_guard.Run([this] { DownloadPictures(); });
}

// List commands read the source list once, edit that copy and write it back only if the copy
// changed.
void Tfrmpixtrawl::btn1Click()
{
    m_guard.Run([this] {
        const std::string filter = HostFilter();
        EditSourceList(m_mmo1->ReadLines(), [&](LineList& source) { CorrectErrors(source, filter, m_codePage); });
    });
}

void Tfrmpixtrawl::btn4Click()
{
    m_guard.Run([this] { EditSourceList(m_mmo1->ReadLines(), [](LineList& source) { AddAddressPrefix(source); }); });
}

void Tfrmpixtrawl::btn6Click()
{
    m_guard.Run([this] {
        const std::string filter = HostFilter();
        EditSourceList(m_mmo1->ReadLines(), [&](LineList& source) { RemoveNonPictures(source, filter); });
    });
}

void Tfrmpixtrawl::btn3Click()
{
    m_guard.Run([this] {
        // Rebuilds the picture list from the source list's lines, then shows it.
        ConfirmChanges(m_mmo1->ReadLines(), *m_images);
        m_pgc1->setCurrentWidget(m_ts1);
    });
}

// Each mode handler switches the mode under the guard; BindHandlers calls these only when their
// button turns checked.
void Tfrmpixtrawl::rb1Click()
{
    m_guard.Run([this] { ChangeMode(ExtractionMode::HomePage); });
}

void Tfrmpixtrawl::rb2Click()
{
    m_guard.Run([this] { ChangeMode(ExtractionMode::Custom); });
}

void Tfrmpixtrawl::rb3Click()
{
    m_guard.Run([this] { ChangeMode(ExtractionMode::ItemPage); });
}

void Tfrmpixtrawl::rb4Click()
{
    m_guard.Run([this] { ChangeMode(ExtractionMode::MainPicture); });
}

void Tfrmpixtrawl::lst1Click()
{
    m_guard.Run([this] {
        // A negative row means nothing is selected.
        const int row = m_lst1->SelectedRow();
        if (row < 0)
            return;
        // Only web pages are opened: never script, local files or the engine's own pages.
        const std::optional<QUrl> address = WebPageAddress(PreviewAddress(m_images->EntryAt(row)));
        if (!address)
            return;
        // Moving the pane elsewhere leaves any waiting parse behind.
        MoveOnFromWaitingParses();
        m_wb1->Navigate(address->toString());
    });
}

QString Tfrmpixtrawl::PreviewAddress(const std::string& entry) const
{
    const QString address = ToQString(entry, m_codePage);
    // With the box unchecked, the entry is shown as written.
    if (!m_originalsBox->isChecked())
        return address;
    // The tails are ASCII, so the original of the UTF-16 text is that of the entry.
    return QString::fromStdString(OriginalAddress(address.toStdString()));
}

void Tfrmpixtrawl::N1Click()
{
    m_guard.Run([this] {
        const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
        // A clipboard without text changes nothing and leaves waiting parses alone.
        if (!offered || !offered->hasText())
            return;
        MoveOnFromWaitingParses();
        m_redt1->InsertOffered(offered->text());
    });
}

void Tfrmpixtrawl::N2Click()
{
    m_guard.Run([this] {
        MoveOnFromWaitingParses();
        m_redt1->Clear();
    });
}

void Tfrmpixtrawl::N5Click()
{
    m_guard.Run([this] {
        MoveOnFromWaitingParses();
        m_wb1->Navigate(ToQString(PictureTutorialAddress));
    });
}

void Tfrmpixtrawl::N8Click()
{
    m_guard.Run([this] {
        MoveOnFromWaitingParses();
        m_wb1->Navigate(ToQString(VideoTutorialAddress));
    });
}

void Tfrmpixtrawl::openDownloadFolder()
{
    m_guard.Run([this] {
        if (m_lastDownloadFolder.isEmpty())
            return;
        // The thrown message reaches the error box through the guard.
        if (!m_desktop.OpenFolder(m_lastDownloadFolder))
            throw std::runtime_error(("无法在文件管理器中打开文件夹：" + m_lastDownloadFolder).toStdString());
    });
}

void Tfrmpixtrawl::showAbout()
{
    m_guard.Run([this] { m_boxes.Show(this, {AboutText::Title(), AboutText::Body(), QMessageBox::NoIcon}); });
}

void Tfrmpixtrawl::ChangeMode(ExtractionMode mode)
{
    // Waits are left behind before the clear; the clear's textChanged would do it again, and by
    // then the list is empty.
    MoveOnFromWaitingParses();
    SetHostFilter(HostFilterFor(mode, ImageHost, DecorationHost));
    m_redt1->Clear();
    for (std::string_view line : InstructionLinesFor(mode))
        m_redt1->AppendLine(FromUtf8(line));
    // The item address box is shown only in the item-page mode.
    m_edt1->setVisible(mode == ExtractionMode::ItemPage);
    m_wb1->Refresh();
}

// source is taken by value and written back even when work throws, so edits made before the throw
// reach the edit before the exception goes on to the guard.
void Tfrmpixtrawl::EditSourceList(LineList source, const std::function<void(LineList&)>& work)
{
    const std::uint64_t read = source.Revision();
    try {
        work(source);
    } catch (...) {
        m_mmo1->WriteLines(source, read);
        throw;
    }
    m_mmo1->WriteLines(source, read);
}

// The panel text is the only place the filter is kept; it is converted to the code page's bytes on
// each read.
std::string Tfrmpixtrawl::HostFilter() const { return ToBytes(m_stat1->PanelText(HostFilterPanel), m_codePage); }

void Tfrmpixtrawl::SetHostFilter(std::string_view filter)
{
    m_stat1->SetPanelText(HostFilterPanel, ToQString(filter, m_codePage));
}

void Tfrmpixtrawl::ShowNotice(std::string_view utf8Text)
{
    m_boxes.Show(this, {FromUtf8(NoticeTitleUtf8), FromUtf8(utf8Text), QMessageBox::NoIcon});
}

void Tfrmpixtrawl::ShowError(const QString& message)
{
    m_boxes.Show(this, {ErrorBoxText::Title(QCoreApplication::applicationFilePath()), ErrorBoxText::Message(message),
                        QMessageBox::Critical});
}

QUrl Tfrmpixtrawl::ItemPageAddress() const
{
    // The box's text as the program's code page holds it.
    const QString typed = ToQString(ToBytes(m_edt1->text(), m_codePage), m_codePage);
    const std::optional<QUrl> address = WebPageAddress(typed);
    if (!address)
        throw RefusedAddressError(std::string(RefusedAddressUtf8));
    return *address;
}

bool Tfrmpixtrawl::CaptureItemPage(const QUrl& address)
{
    // The capture lives on this stack frame. Its pointer stays in m_waitingCaptures only while Run
    // executes, so Stop and Drop never reach a capture that has ended.
    WindowCaptureTarget target(*m_redt1, *m_pb1);
    ItemPageCapture capture(*m_wb1, target, m_codePage, m_captureSettings);
    m_waitingCaptures.push_back(&capture);
    ShowWaiting(true);
    const auto done = [&] {
        std::erase(m_waitingCaptures, &capture);
        // Another capture may still wait further out, so the waiting caption stays while any
        // remain.
        ShowWaiting(!m_waitingCaptures.empty());
    };
    ItemPageCapture::Outcome outcome;
    try {
        outcome = capture.Run(address);
    } catch (...) {
        done();
        throw;
    }
    done();
    // A page without a document still counts as done, so the parse goes on with what the code area
    // holds.
    return outcome == ItemPageCapture::Outcome::Captured || outcome == ItemPageCapture::Outcome::NoDocument;
}

void Tfrmpixtrawl::MoveOnFromWaitingParses()
{
    if (m_waitingCaptures.empty())
        return;
    // They end as soon as the command that moved on has returned to their waits; from
    // now on the parse button parses again.
    for (ItemPageCapture* capture : std::exchange(m_waitingCaptures, {}))
        capture->Drop();
    ShowWaiting(false);
}

void Tfrmpixtrawl::ShowWaiting(bool waiting)
{
    m_btn2->setText(FromUtf8(waiting ? StopWaitingUtf8 : ParseCaptionUtf8));
    if (waiting)
        m_stat1->showMessage(FromUtf8(OpeningItemPageUtf8));
    else
        m_stat1->clearMessage();
}

void Tfrmpixtrawl::DownloadPictures()
{
    WindowDownloadUi::Hooks hooks;
    // The hooks bring the command's notices, questions, errors, status and running state into this
    // window's boxes and controls.
    hooks.notice = [this](std::string_view text) { ShowNotice(text); };
    hooks.askYesNo = [this](std::string_view text) {
        return m_boxes.Show(this, {FromUtf8(NoticeTitleUtf8), FromUtf8(text), QMessageBox::NoIcon,
                                   QMessageBox::Yes | QMessageBox::No}) == QMessageBox::Yes;
    };
    hooks.error = [this](std::string_view text) { ShowError(FromUtf8(text)); };
    // A status message disappears after 20 seconds.
    hooks.status = [this](const QString& text) { m_stat1->showMessage(text, 20'000); };
    hooks.running = [this](bool running) { SetDownloadRunning(running); };
    // ui, executor and command live only for this call, which returns when the download ends.
    WindowDownloadUi ui(*this, m_desktop, *m_pb1, std::move(hooks));
    ThreadedBatchExecutor executor;
    DownloadCommand command(ui, executor, m_codePage, m_downloadSettings);
    command.SetPictureChoice(m_originalsBox->isChecked() ? PictureChoice::OriginalFirst : PictureChoice::AsWritten);
    m_download = &command;
    // Also when the command ends in an error, the stop no longer points at it.
    struct ForgetCommand {
        DownloadCommand*& running;
        ~ForgetCommand() { running = nullptr; }
    } const forget{m_download};
    // The stamp names a folder, so it goes to the file system in its own encoding.
    // Read the list once: each line read from the edit itself would read all of it.
    const DownloadCommandResult result =
        command.Run(m_mmo1->ReadLines(), QFile::encodeName(m_stat1->PanelText(DateStampPanel)).toStdString());
    // Only a completed or stopped download leaves a folder worth offering in the file menu.
    if (result.end == DownloadCommandEnd::Completed || result.end == DownloadCommandEnd::Stopped)
        rememberDownloadFolder(result.folder);
}

void Tfrmpixtrawl::SetDownloadRunning(bool running)
{
    m_btn5->setText(FromUtf8(running ? "停止下载" : "下载保存"));
    // The menu bar is disabled too, so leaving while a download runs goes through closing the
    // window, which cancels the download.
    for (QWidget* control : std::initializer_list<QWidget*>{m_btn2, m_originalsBox, m_edt1, m_rb1, m_rb2, m_rb3, m_rb4, m_spl1, menuBar()})
        control->setEnabled(!running);
    if (running)
        m_btn5->setFocus();
}

void Tfrmpixtrawl::closeEvent(QCloseEvent* event)
{
    // The window's close ends the program: the running download stops at once, without
    // a message, and its unfinished file is removed before the program ends.
    if (m_download)
        m_download->RequestCancel();
    QMainWindow::closeEvent(event);
}

void Tfrmpixtrawl::rememberDownloadFolder(const std::string& folder)
{
    // decodeName turns the file system's bytes into text; an empty folder keeps the menu entry
    // disabled.
    m_lastDownloadFolder = QFile::decodeName(QByteArray::fromStdString(folder));
    m_openDownloadFolder->setEnabled(!m_lastDownloadFolder.isEmpty());
}

} // namespace pixtrawl
