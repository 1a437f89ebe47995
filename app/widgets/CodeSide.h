#pragma once

#include <QFrame>

#include <vector>

class QPushButton;
class QTabWidget;

namespace pixtrawl {

class CodeAreaEdit;
class CodePage;
class PictureListModel;
class PictureListView;
class SourceListEdit;
class ThumbnailPane;

// The left side of the window: the code area under its caption, and below the preview
// caption the two lists in tabs, "图片列表" and "图片源码" with the source list's
// buttons, and the thumbnails of the source list, "缩略图", which take the side's whole
// height while they are open, as other tall tabs added with addTallTab do. It only holds
// them; the window connects them.
class CodeSide final : public QFrame {
    Q_OBJECT
public:
    CodeSide(const CodePage& codePage, QWidget* parent = nullptr);

    CodeAreaEdit* codeArea() const { return m_codeArea; }
    QTabWidget* listTabs() const { return m_listTabs; }
    // Adds a tab that, like the grid, takes the side's whole height while it is open.
    void addTallTab(QWidget* page, const QString& caption);
    QWidget* pictureListTab() const { return m_pictureListTab; }
    PictureListView* pictureList() const { return m_pictureList; }
    PictureListModel* pictureEntries() const { return m_pictureEntries; }
    SourceListEdit* sourceList() const { return m_sourceList; }
    ThumbnailPane* thumbnails() const { return m_thumbnails; }
    QPushButton* correctErrorsButton() const { return m_correctErrorsButton; }
    QPushButton* addHttpPrefixButton() const { return m_addHttpPrefixButton; }
    QPushButton* removeNonPicturesButton() const { return m_removeNonPicturesButton; }
    QPushButton* confirmChangesButton() const { return m_confirmChangesButton; }
    // Its controls in the order Tab visits them: the code area, then the tabs. Within
    // the tabs Tab goes from the tab bar into the page in front: the picture list, or
    // the source list and its buttons left to right, as they stand.
    std::vector<QWidget*> focusOrder() const;
    // The last control that Tab reaches on the source list's tab.
    QWidget* lastOfSourceListTab() const;

private:
    QWidget* makePictureListTab(const CodePage& codePage);
    QWidget* makeSourceListTab(const CodePage& codePage);
    // The tab widget's own chain (tab bar, then the pages) stays: a tab order set
    // across the tab widget and its pages would tear the pages out of the chain.
    void chainSourceListTab();

    CodeAreaEdit* m_codeArea = nullptr;
    QTabWidget* m_listTabs = nullptr;
    QWidget* m_pictureListTab = nullptr;
    PictureListView* m_pictureList = nullptr;
    PictureListModel* m_pictureEntries = nullptr;
    SourceListEdit* m_sourceList = nullptr;
    ThumbnailPane* m_thumbnails = nullptr;
    std::vector<QWidget*> m_tallTabs;
    QPushButton* m_correctErrorsButton = nullptr;
    QPushButton* m_addHttpPrefixButton = nullptr;
    QPushButton* m_removeNonPicturesButton = nullptr;
    QPushButton* m_confirmChangesButton = nullptr;
};

} // namespace pixtrawl
