#pragma once

#include "window/CommandGuard.h"
#include "window/MessageBoxSeam.h"
#include "flows/ParseController.h"
#include "window/WindowEnvironment.h"
#include "window/WindowMessages.h"
#include "extract/CodePage.h"
#include "extract/ExtractionMode.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <string>

class QLabel;
class QUrl;

namespace pixtrawl {

class BrowserPane;
class DesktopSeam;
class CodeSide;
class DownloadController;
class MainMenus;
class ParseController;
class ProgressBar;
class SnapSplitter;
class SourceListActions;
class ItemPackageActions;
class ItemQueuePane;
class QueueController;
class LoginActions;
class LoginStore;
class StatusPanels;
class StatusTicker;
class TopStrip;
class WindowDownloadUi;

// The main window. It takes the browser pane from outside (the program gives it
// the WebEngine pane, tests a stand-in) and owns it like every other control; its
// message boxes, folder picker and file browser go through the given seams, which
// must outlive it.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(BrowserPane* pane, MessageBoxSeam& boxes, DesktopSeam& desktop,
               WindowEnvironment environment = WindowEnvironment::fromSystem(), QWidget* parent = nullptr);
    ~MainWindow() override;

    const CodePage& codePage() const { return m_codePage; }
    // The browser's logins for the 文件 menu and the status bar; must outlive the window.
    void setLoginStore(LoginStore* store);
    ExtractionMode mode() const { return m_mode; }

public slots:
    // "解析地址": parses the code area into both lists; while an item page is awaited,
    // stops that wait instead.
    void parseAddresses();
    // "下载保存": downloads every picture of the source list; while it runs, stops it.
    void downloadPictures();
    // Checks the mode's button, sets its host filter and shows its instructions.
    void setMode(pixtrawl::ExtractionMode mode);
    // Opens the picture list's chosen address in the browser pane.
    void previewEntry();
    // The code area's pop-up menu (and the edit menu).
    void pasteIntoCodeArea();
    void clearCodeArea();
    // 使用教程 - 图文教程 and 视频教程.
    void openPictureTutorial();
    void openVideoTutorial();
    // 文件 - 打开下载文件夹: the folder of the last download, again in the file browser.
    void openDownloadFolder();
    // 文件 - 打开网页文件…, and an .html or .htm file dropped on the window: the saved
    // item page is read as the item-page mode reads a captured one.
    void openSavedPage(const QString& path);
    // 使用教程 - 关于 Pixtrawl.
    void showAbout();
    // A signal or the end of the session: closes the window without a question; a
    // running download stops.
    void closeWithoutAsking();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // At the designed size, centred, on a screen with room for it; else fitted to the screen.
    void place();
    void buildLayout();
    void connectHandlers();
    void chainTabOrder();
    void pressButtonsWithEnter();
    // Shows one of the program's own pages in the browser pane.
    void openBuiltInPage(const QString& address);
    // The start-up steps: the status bar and the start page when the window is made,
    // the custom mode when it is first shown.
    void startUp();
    void enterStartMode();

    void applyMode(ExtractionMode mode);
    void setHostFilter(std::string filter);
    // In the item mode, the host filter of the item just read: its structure's picture
    // server (1688's for an offer), else the mode's; it holds until the mode changes or
    // the next parse.
    void followItemPictureHost();
    void showError(const QString& message);

    // The parse command: "解析地址" while no capture waits, and Enter in the item
    // address box. In the item-page mode its page is captured first.
    void runParse();
    // The item address box's address as the pane may open it; throws
    // RefusedAddressError when it is no web page's.
    QUrl itemPageAddress() const;
    // The code area takes what is dropped on it as text: a saved page dragged there goes
    // to the window; true when the event was one of its drag.
    bool takeSavedPageDrop(QEvent* event);
    // The user moved on from the parse that waits for its page: its capture is dropped.
    void moveOnFromWaitingParses();
    // While a capture waits: the parse button offers to stop it and the status bar
    // says what the window waits for.
    void showWaiting(ParseController::State state);
    // The download controller and its side of the window.
    void makeDownloads();
    // The queue of items and its tab.
    void makeQueue();
    // While the queue runs the pane is its own.
    void setQueueRunning(bool running);
    // The strip above the pane and the status bar tell what the queue waits for.
    void showQueueWall();
    // Asks whether to stop the download and close, without waiting; true when the
    // answer Yes came at once (a test's). A later Yes closes the window.
    bool askToClose();
    // While pictures are fetched only the stop and the window's close answer the user.
    void setDownloadRunning(bool running);
    // The address that the preview opens for a list entry: its original when "下载原图" is checked.
    QString previewAddress(const std::string& entry) const;

    CodePage m_codePage;
    WindowEnvironment m_environment;
    WindowMessages m_messages;
    DesktopSeam& m_desktop;
    CommandGuard m_guard;
    ExtractionMode m_mode = ExtractionMode::Custom;
    // The host part that the picture addresses of the mode hold, as 8-bit text.
    std::string m_hostFilter;
    // Names the download folders of the day.
    QString m_dayStamp;
    bool m_shown = false;
    // Set when the window is closed by a signal or the session: nobody to ask.
    bool m_closingWithoutAsking = false;
    // The question of the window's close while it is open.
    QPointer<QDialog> m_closeQuestion;
    std::unique_ptr<MainMenus> m_menus;
    std::unique_ptr<WindowDownloadUi> m_downloadUi;
    // A child, deleted first: it uses the ui up to its own end.
    DownloadController* m_downloads = nullptr;
    ParseController* m_parse = nullptr;
    // A child, deleted before the downloads: it uses the pane and the boxes up to its end.
    QueueController* m_queue = nullptr;
    ItemQueuePane* m_queuePane = nullptr;

    BrowserPane* m_browserPane;
    TopStrip* m_topStrip = nullptr;
    ProgressBar* m_progressBar = nullptr;
    StatusPanels* m_statusBar = nullptr;
    CodeSide* m_codeSide = nullptr;
    SourceListActions* m_sourceActions = nullptr;
    ItemPackageActions* m_itemActions = nullptr;
    SnapSplitter* m_splitter = nullptr;
    // Above the browser pane while a login or slider page waits for the person.
    QLabel* m_wallNotice = nullptr;
    LoginActions* m_loginActions = nullptr;
    StatusTicker* m_waitTicker = nullptr;
};

} // namespace pixtrawl
