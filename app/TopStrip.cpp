#include "TopStrip.h"

#include "PageAddresses.h"
#include "QtText.h"
#include "WidgetParts.h"
#include "WindowLook.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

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
    setFixedHeight(49);
    m_parseButton = Place(new QPushButton(FromUtf8(ParseCaptionUtf8), this), "parseButton", 505, 10, 90, 28);
    m_downloadButton = Place(new QPushButton(FromUtf8(DownloadCaptionUtf8), this), "downloadButton", 600, 10, 90, 28);
    // Unchecked at start: the pictures as the list names them, unless the user asks for more.
    m_originalsBox = new QCheckBox(FromUtf8("下载原图"), this);
    Place(m_originalsBox, "originalsBox", 700, 10, m_originalsBox->sizeHint().width(), 28);
    const int afterOriginals = m_originalsBox->geometry().right() + 10;
    m_itemButton = Place(new QPushButton(FromUtf8(DownloadItemCaptionUtf8), this), "itemButton", afterOriginals, 10,
                         100, 28);
    m_itemCounts = Place(new QLabel(this), "itemCounts", afterOriginals + 106, 4, 130, 41);
    m_itemCounts->setFont(WindowLook::SansFont(9));
    m_itemButton->setEnabled(false);
    m_itemAddressBox = Place(new QLineEdit(this), "itemAddressBox", 321, 13, 176, 21);
    m_itemAddressBox->setText(ToQString(ExampleItemAddress, codePage));
    m_itemAddressBox->setCursorPosition(0);
    m_modeButtons = new QButtonGroup(this);
    addModeButton(ExtractionMode::Custom, "自定义", "customModeButton", {17, 14, 55, 20});
    addModeButton(ExtractionMode::HomePage, "首页图片", "homePageModeButton", {77, 14, 68, 20});
    addModeButton(ExtractionMode::MainPicture, "淘宝主图", "mainPictureModeButton", {151, 15, 70, 17});
    addModeButton(ExtractionMode::ItemPage, "淘宝宝贝地址", "itemPageModeButton", {226, 15, 89, 17});
}

QAbstractButton* TopStrip::modeButton(ExtractionMode mode) const
{
    return m_modeButtons->button(static_cast<int>(mode));
}

void TopStrip::addModeButton(ExtractionMode mode, const char* utf8Caption, const char* name, const QRect& place)
{
    auto* button = Named(new QRadioButton(FromUtf8(utf8Caption), this), name);
    button->setGeometry(place);
    m_modeButtons->addButton(button, static_cast<int>(mode));
}

} // namespace pixtrawl
