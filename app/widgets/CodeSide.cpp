/*
 * Builds the window's left column: a caption strip, the code area, a second caption, and a tab
 * widget holding the picture list, the source list with its four buttons, and the thumbnail pane.
 * The constructor creates every widget and stores it in a member, so the accessors return finished
 * widgets from then on. Pages listed in m_tallTabs hide the code area and both captions while they
 * are in front. The currentChanged handler checks the current page against that list on each tab
 * change.
 */
#include "widgets/CodeSide.h"

#include "widgets/CodeAreaEdit.h"
#include "widgets/PictureListModel.h"
#include "widgets/PictureListView.h"
#include "widgets/QtText.h"
#include "widgets/SourceListEdit.h"
#include "grid/ThumbnailPane.h"
#include "widgets/WidgetParts.h"
#include "window/WindowLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace pixtrawl {

using namespace WidgetParts;

namespace {

// A bold, centred, 11-point white caption on the window-frame colour, fixed at 30 pixels high. The
// name becomes its object name.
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

CodeSide::CodeSide(const CodePage& codePage, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("leftSide"));
    QVBoxLayout* column = Column(this);
    auto* codeAreaTitle = TitleStrip(this, "codeAreaTitle", "自定义含图片HTML代码区");
    m_codeArea = Named(new CodeAreaEdit(codePage, this), "codeArea");
    m_codeArea->setFixedHeight(226);
    m_codeArea->setFont(WindowLook::CodeFont(12));
    Colour(m_codeArea, QPalette::Base, WindowLook::MoneyGreen());
    // The edit then emits customContextMenuRequested instead of opening its own menu, so whoever
    // connects to that signal supplies the menu.
    m_codeArea->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* pictureListTitle = TitleStrip(this, "pictureListTitle", "图片地址预览，鼠标点击相应网址预览图像");
    auto* listsPanel = MakePanel<QFrame>(this, "listsPanel", WindowLook::ScrollBar());
    column->addWidget(codeAreaTitle);
    column->addWidget(m_codeArea);
    column->addWidget(pictureListTitle);
    // Only the lists panel stretches, so the fixed-height strips and the code area keep their
    // sizes and the tabs get the rest.
    column->addWidget(listsPanel, 1);

    m_listTabs = Named(new QTabWidget(listsPanel), "listTabs");
    Column(listsPanel)->addWidget(m_listTabs);
    m_listTabs->addTab(makePictureListTab(codePage), FromUtf8("图片列表"));
    QWidget* sourceListTab = makeSourceListTab(codePage);
    m_listTabs->addTab(sourceListTab, FromUtf8("图片源码"));
    // Created without a parent; addTab reparents it into the tab widget.
    m_thumbnails = new ThumbnailPane(codePage);
    m_listTabs->addTab(m_thumbnails, FromUtf8("缩略图"));
    // This runs before currentChanged is connected, so the handler does not run for it. The code
    // area starts visible, because the source list tab is not tall.
    m_listTabs->setCurrentWidget(sourceListTab);
    // Must follow makeSourceListTab, which sets every member the chain reads.
    chainSourceListTab();
    m_tallTabs.push_back(m_thumbnails);
    // While the grid (or another tall tab) is open the tabs take the side's whole height:
    // on a small screen the code area would leave the grid less than a row of whole tiles
    // and the queue a row or two. The code area is back as soon as another tab is chosen.
    connect(m_listTabs, &QTabWidget::currentChanged, this, [this, codeAreaTitle, pictureListTitle] {
        // Pages added later through addTallTab are found here the same way as the thumbnails.
        const bool tallOpen = std::ranges::find(m_tallTabs, m_listTabs->currentWidget()) != m_tallTabs.end();
        for (QWidget* above : std::initializer_list<QWidget*>{codeAreaTitle, m_codeArea, pictureListTitle})
            above->setVisible(!tallOpen);
    });
}

void CodeSide::addTallTab(QWidget* page, const QString& caption)
{
    m_tallTabs.push_back(page);
    m_listTabs->addTab(page, caption);
}

std::vector<QWidget*> CodeSide::focusOrder() const { return {m_codeArea, m_listTabs}; }

QWidget* CodeSide::lastOfSourceListTab() const { return m_confirmChangesButton; }

void CodeSide::chainSourceListTab()
{
    QWidget* const chain[] = {m_sourceList, m_correctErrorsButton, m_addHttpPrefixButton, m_removeNonPicturesButton,
                              m_confirmChangesButton};
    // Links neighbours pairwise: five controls give four setTabOrder calls, from the source list
    // through to the confirm button.
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

QWidget* CodeSide::makePictureListTab(const CodePage& codePage)
{
    m_pictureListTab = Named(new QWidget, "pictureListTab");
    m_pictureList = Named(new PictureListView(m_pictureListTab), "pictureList");
    // The model is parented to the view and is deleted with it.
    m_pictureEntries = new PictureListModel(codePage, m_pictureList);
    m_pictureList->setModel(m_pictureEntries);
    m_pictureList->setFont(WindowLook::CodeFont(11));
    Colour(m_pictureList, QPalette::Base, WindowLook::MoneyGreen());
    Column(m_pictureListTab)->addWidget(m_pictureList);
    return m_pictureListTab;
}

QWidget* CodeSide::makeSourceListTab(const CodePage& codePage)
{
    auto* tab = Named(new QWidget, "sourceListTab");
    auto* sourceButtons = MakePanel<QFrame>(tab, "sourceButtons", WindowLook::Menu());
    sourceButtons->setFixedHeight(27);
    auto* buttons = new QHBoxLayout(sourceButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    // The stretch comes before the buttons, so they line up at the right end of the strip.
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
    m_sourceList = Named(new SourceListEdit(codePage, tab), "sourceList");
    m_sourceList->setFont(WindowLook::CodeFont(11));
    Colour(m_sourceList, QPalette::Base, WindowLook::InactiveCaption());
    QVBoxLayout* column = Column(tab);
    column->addWidget(sourceButtons);
    column->addWidget(m_sourceList, 1);
    return tab;
}

} // namespace pixtrawl
