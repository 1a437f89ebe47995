/*
 * Builds the window's top strip of fixed-pixel controls: the parse and download buttons with
 * window-level shortcuts, the originals box, the item button with its count label, the item
 * address box, and four mode radio buttons keyed by ExtractionMode. focusOrder gives the tab order
 * for the window to apply. checkMode checks a mode without the group's signals and leaves only
 * that mode reachable by Tab.
 */
#include "TopStrip.h"

#include "PageAddresses.h"
#include "QtText.h"
#include "download/ItemQueue.h"
#include "WidgetParts.h"
#include "WindowLook.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace pixtrawl {

using namespace WidgetParts;

namespace {

template <class Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height)
{
    Named(control, name)->setGeometry(left, top, width, height);
    return control;
}

} // namespace

TopStrip::TopStrip(const CodePage& codePage, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("topStrip"));
    setAutoFillBackground(true);
    Colour(this, QPalette::Window, WindowLook::WindowBackground());
    // 49 pixels holds the tallest control: the count label starts at top 4 and is 41 high, so it
    // ends at 45.
    setFixedHeight(49);
    m_parseButton = Place(new QPushButton(FromUtf8(ParseCaptionUtf8), this), "parseButton", 505, 10, 90, 28);
    m_downloadButton = Place(new QPushButton(FromUtf8(DownloadCaptionUtf8), this), "downloadButton", 600, 10, 90, 28);
    // Unchecked at start: the pictures as the list names them, unless the user asks for more.
    m_originalsBox = new QCheckBox(FromUtf8("下载原图"), this);
    // The box takes its own size hint so the caption is not clipped. The controls after it are
    // placed from its right edge: a hint of 80 gives right() 779, so the item button starts at 789
    // and the count label at 895.
    Place(m_originalsBox, "originalsBox", 700, 10, m_originalsBox->sizeHint().width(), 28);
    const int afterOriginals = m_originalsBox->geometry().right() + 10;
    m_itemButton =
        Place(new QPushButton(FromUtf8(DownloadItemCaptionUtf8), this), "itemButton", afterOriginals, 10, 100, 28);
    m_itemCounts = Place(new QLabel(this), "itemCounts", afterOriginals + 106, 4, 130, 41);
    m_itemCounts->setFont(WindowLook::SansFont(9));
    m_itemButton->setEnabled(false);
    m_itemAddressBox = Place(new QLineEdit(this), "itemAddressBox", 321, 13, 176, 21);
    m_itemAddressBox->setText(ToQString(ExampleItemAddress, codePage));
    // Shows the start of the example address in the narrow box.
    m_itemAddressBox->setCursorPosition(0);
    // Room for a whole queue of pasted addresses, not only Qt's 32767 characters.
    m_itemAddressBox->setMaxLength(ItemQueue::MaxItems * 256);
    giveShortcut(m_parseButton, "parseShortcut", QKeySequence(Qt::CTRL | Qt::Key_R));
    giveShortcut(m_downloadButton, "downloadShortcut", QKeySequence(Qt::CTRL | Qt::Key_S));
    m_modeButtons = new QButtonGroup(this);
    // Each button's id in the group is its mode cast to int, which is how modeButton finds it.
    addModeButton(ExtractionMode::Custom, "自定义", "customModeButton", {17, 14, 55, 20});
    addModeButton(ExtractionMode::HomePage, "首页图片", "homePageModeButton", {77, 14, 68, 20});
    addModeButton(ExtractionMode::MainPicture, "淘宝主图", "mainPictureModeButton", {151, 15, 70, 17});
    addModeButton(ExtractionMode::ItemPage, "淘宝宝贝地址", "itemPageModeButton", {226, 15, 89, 17});
}

QAbstractButton* TopStrip::modeButton(ExtractionMode mode) const
{
    // QButtonGroup returns null for an id that has no button; every one of the four modes is added
    // in the constructor.
    return m_modeButtons->button(static_cast<int>(mode));
}

void TopStrip::giveShortcut(QPushButton* button, const char* name, const QKeySequence& keys)
{
    // An action of the window's, not the button's shortcut: a button's caption change
    // would drop that. Clicks on a disabled button do nothing, so neither do the keys.
    auto* action = Named(new QAction(this), name);
    action->setShortcut(keys);
    addAction(action);
    connect(action, &QAction::triggered, button, &QPushButton::click);
    // The tooltip shows the keys in the platform's own notation.
    button->setToolTip(FromUtf8("快捷键：") + keys.toString(QKeySequence::NativeText));
}

std::vector<QWidget*> TopStrip::focusOrder() const
{
    // The mode buttons are listed with the item-page mode first, not in their order on screen.
    return {m_parseButton,
            m_downloadButton,
            m_originalsBox,
            m_itemAddressBox,
            modeButton(ExtractionMode::ItemPage),
            modeButton(ExtractionMode::HomePage),
            modeButton(ExtractionMode::Custom),
            modeButton(ExtractionMode::MainPicture)};
}

void TopStrip::checkMode(ExtractionMode mode)
{
    {
        // Blocks the group's own signals, so handlers connected to the group do not run for a
        // check made by code.
        const QSignalBlocker quiet(m_modeButtons);
        modeButton(mode)->setChecked(true);
    }
    for (QAbstractButton* button : m_modeButtons->buttons()) {
        const bool checked = button == modeButton(mode);
        // Only the checked button takes Tab focus; the others take focus only by click, so Tab
        // enters the group once, at its checked mode.
        button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void TopStrip::addModeButton(ExtractionMode mode, const char* utf8Caption, const char* name, const QRect& place)
{
    auto* button = Named(new QRadioButton(FromUtf8(utf8Caption), this), name);
    button->setGeometry(place);
    // A QButtonGroup is exclusive by default, so checking one mode unchecks the rest.
    m_modeButtons->addButton(button, static_cast<int>(mode));
}

} // namespace pixtrawl
