#pragma once

#include "CommandGuard.h"
#include "DesktopSeam.h"
#include "MessageBoxSeam.h"
#include "WindowEnvironment.h"
#include "download/DownloadSettings.h"
#include "capture/CaptureSettings.h"
#include "extract/CodePage.h"
#include "extract/ExtractionMode.h"
#include "extract/LineList.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QUrl;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace pixtrawl {

class BrowserPane;
class CodeAreaEdit;
class DownloadCommand;
class ImageListModel;
class ItemPageCapture;
class ImageListView;
class ProgressBar;
class SnapSplitter;
class SourceListEdit;
class StatusPanels;

// The main window. It takes the browser pane from outside (the program gives it
// the WebEngine pane, tests a stand-in) and owns it like every other control; its
// message boxes go through the given seam, which must outlive it.
class Tfrmpixtrawl final : public QMainWindow {
    Q_OBJECT
public:
    Tfrmpixtrawl(BrowserPane* pane, MessageBoxSeam& boxes,
                 WindowEnvironment environment = WindowEnvironment::FromSystem(), QWidget* parent = nullptr);
    ~Tfrmpixtrawl() override;

    MessageBoxSeam& Boxes() { return m_boxes; }
    DesktopSeam& Desktop() { return m_desktop; }
    const CodePage& Codes() const { return m_codePage; }
    // The limits of each picture of "下载保存" (tests shorten them).
    void SetDownloadSettings(const DownloadSettings& settings) { m_downloadSettings = settings; }
    // The folder that the last download used; empty before the first.
    const QString& LastDownloadFolder() const { return m_lastDownloadFolder; }
    // The limits of the item-page capture; tests shorten them.
    void SetCaptureSettings(const CaptureSettings& settings) { m_captureSettings = settings; }

public slots:
    void FormCreate();
    void FormShow();
    void btn2Click();
    void btn5Click();
    void btn1Click();
    void btn3Click();
    void btn4Click();
    void btn6Click();
    void rb1Click();
    void rb2Click();
    void rb3Click();
    void rb4Click();
    void lst1Click();
    void N1Click();
    void N2Click();
    void N5Click();
    void N8Click();
    // 文件 - 打开下载文件夹: the folder of the last download, again in the file browser.
    void openDownloadFolder();
    // 使用教程 - 关于 Pixtrawl.
    void showAbout();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildLayout();
    void BuildMenus();
    void BindHandlers();
    void SetTabOrder();

    void ChangeMode(ExtractionMode mode);
    // Lets the work change the source list's lines (as read once, or a fresh list)
    // and writes them back once if they changed, also when the work ends with an error.
    void EditSourceList(LineList source, const std::function<void(LineList&)>& work);
    std::string HostFilter() const;
    void SetHostFilter(std::string_view filter);
    void ShowNotice(std::string_view utf8Text);
    void ShowError(const QString& message);

    // The parse command proper: "解析地址" while no capture waits, and Enter in the
    // item address box.
    void Parse();
    // The item address box's address as the pane may open it; throws
    // RefusedAddressError when it is no web page's.
    QUrl ItemPageAddress() const;
    // The item-page capture of the parse command; false when the parse command ends
    // with it: the application began to quit, the user stopped the wait or moved on.
    bool CaptureItemPage(const QUrl& address);
    // The user moved on from every parse that waits for its page: their captures are
    // dropped.
    void MoveOnFromWaitingParses();
    // While a capture waits: the parse button offers to stop it and the status bar
    // says what the window waits for.
    void ShowWaiting(bool waiting);
    // The batch download behind "下载保存"; while it fetches, "下载保存" stops it.
    void DownloadPictures();
    // While pictures are fetched only the stop and the window's close answer the user.
    void SetDownloadRunning(bool running);
    // Keeps the folder that a download put its pictures into, for 打开下载文件夹.
    void rememberDownloadFolder(const std::string& folder);
    // The address that the preview opens for a list entry: its original when "下载原图" is checked.
    QString PreviewAddress(const std::string& entry) const;

    CodePage m_codePage;
    WindowEnvironment m_environment;
    MessageBoxSeam& m_boxes;
    CommandGuard m_guard;
    bool m_shown = false;
    DesktopSeam m_desktop;
    DownloadSettings m_downloadSettings;
    // The running download, for the stop and the window's close; null between runs.
    DownloadCommand* m_download = nullptr;
    QString m_lastDownloadFolder;
    CaptureSettings m_captureSettings;
    // The captures that wait and are still wanted, innermost last: a parse given
    // during a wait runs inside it.
    std::vector<ItemPageCapture*> m_waitingCaptures;

    BrowserPane* m_wb1;
    QFrame* m_pnl1 = nullptr;
    QPushButton* m_btn2 = nullptr;
    QPushButton* m_btn5 = nullptr;
    // "下载原图": downloads and previews take each picture's original.
    QCheckBox* m_originalsBox = nullptr;
    QLineEdit* m_edt1 = nullptr;
    QRadioButton* m_rb1 = nullptr;
    QRadioButton* m_rb2 = nullptr;
    QRadioButton* m_rb3 = nullptr;
    QRadioButton* m_rb4 = nullptr;
    ProgressBar* m_pb1 = nullptr;
    StatusPanels* m_stat1 = nullptr;
    QFrame* m_pnl5 = nullptr;
    QLabel* m_pnl2 = nullptr;
    CodeAreaEdit* m_redt1 = nullptr;
    QLabel* m_pnl4 = nullptr;
    QFrame* m_pnl6 = nullptr;
    QTabWidget* m_pgc1 = nullptr;
    QWidget* m_ts1 = nullptr;
    ImageListView* m_lst1 = nullptr;
    ImageListModel* m_images = nullptr;
    QWidget* m_ts2 = nullptr;
    QFrame* m_pnl7 = nullptr;
    QPushButton* m_btn1 = nullptr;
    QPushButton* m_btn4 = nullptr;
    QPushButton* m_btn6 = nullptr;
    QPushButton* m_btn3 = nullptr;
    SourceListEdit* m_mmo1 = nullptr;
    SnapSplitter* m_spl1 = nullptr;
    QFrame* m_pnl3 = nullptr;
    QMenu* m_pm1 = nullptr;
    QAction* m_N1 = nullptr;
    QAction* m_N2 = nullptr;
    QAction* m_N5 = nullptr;
    QAction* m_N8 = nullptr;
    QAction* m_openDownloadFolder = nullptr;
    QAction* m_quit = nullptr;
    QAction* m_editPaste = nullptr;
    QAction* m_editClear = nullptr;
    QAction* m_about = nullptr;
};

} // namespace pixtrawl
