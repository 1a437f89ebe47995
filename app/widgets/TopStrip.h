#pragma once

#include "extract/ExtractionMode.h"

#include <QFrame>

#include <string_view>
#include <utility>
#include <vector>

class QAbstractButton;
class QAction;
class QHBoxLayout;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QKeySequence;
class QLineEdit;
class QPushButton;

namespace pixtrawl {

class CodePage;

// The main buttons' captions, which change while the window waits or downloads.
inline constexpr std::string_view ParseCaptionUtf8 = "解析地址";
inline constexpr std::string_view StopWaitingUtf8 = "停止等待";
inline constexpr std::string_view DownloadCaptionUtf8 = "下载保存";
inline constexpr std::string_view StopDownloadUtf8 = "停止下载";
inline constexpr std::string_view DownloadItemCaptionUtf8 = "下载整个宝贝";

// The strip above the work area: the four modes and the commands in a row, and in the
// item-page mode the item address box with the item's counts in a row below. It only
// holds them; the window connects them. Each command button has an action with its
// keys (Ctrl+R, Ctrl+S, Ctrl+Shift+S) for the window's menu.
class TopStrip final : public QFrame {
    Q_OBJECT
public:
    TopStrip(const CodePage& codePage, QWidget* parent);

    QPushButton* parseButton() const { return m_parseButton; }
    QPushButton* downloadButton() const { return m_downloadButton; }
    // "下载原图": downloads and previews take each picture's original.
    QCheckBox* originalsBox() const { return m_originalsBox; }
    // "保留原格式": downloads keep WebP, AVIF and HEIC as they come.
    QCheckBox* keepFormatBox() const { return m_keepFormatBox; }
    QLineEdit* itemAddressBox() const { return m_itemAddressBox; }
    // The item-page mode's own: saves the whole item read by the last parse, whose
    // groups the counts beside it show.
    QPushButton* itemButton() const { return m_itemButton; }
    QLabel* itemCounts() const { return m_itemCounts; }
    // The item-page mode's row: the address box and the counts.
    void showAddressRow(bool shown);
    // Click their buttons; on while their buttons are on and not hidden.
    QAction* parseAction() const { return m_parseAction; }
    QAction* downloadAction() const { return m_downloadAction; }
    QAction* itemAction() const { return m_itemAction; }
    // Its ids are the modes.
    QButtonGroup* modeButtons() const { return m_modeButtons; }
    QAbstractButton* modeButton(ExtractionMode mode) const;
    // Checks the mode's button without a signal; of the mode buttons only the checked
    // one then takes part in the Tab order (the arrow keys move among them).
    void checkMode(ExtractionMode mode);
    // Its controls in the order Tab visits them.
    std::vector<QWidget*> focusOrder() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeCommandActions();
    // Keys that click the button wherever the focus is in the window, named in its tooltip.
    QAction* commandAction(QPushButton* button, const char* name, const QKeySequence& keys);
    void addModeButton(ExtractionMode mode, const char* utf8Caption, const char* name);

    QPushButton* m_parseButton = nullptr;
    QPushButton* m_downloadButton = nullptr;
    QCheckBox* m_originalsBox = nullptr;
    QCheckBox* m_keepFormatBox = nullptr;
    QLineEdit* m_itemAddressBox = nullptr;
    QPushButton* m_itemButton = nullptr;
    QLabel* m_itemCounts = nullptr;
    QButtonGroup* m_modeButtons = nullptr;
    QHBoxLayout* m_commands = nullptr;
    QWidget* m_addressRow = nullptr;
    QAction* m_parseAction = nullptr;
    QAction* m_downloadAction = nullptr;
    QAction* m_itemAction = nullptr;
    std::vector<std::pair<QPushButton*, QAction*>> m_buttonActions;
};

} // namespace pixtrawl
