#include "widgets/TopStrip.h"

#include "window/PageAddresses.h"
#include "widgets/QtText.h"
#include "widgets/WidgetParts.h"
#include "window/WindowLook.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace pixtrawl {

using namespace WidgetParts;

namespace {

// The strip's rows: the commands, and the item-page mode's address row below them.
constexpr int CommandRowHeight = 49;
constexpr int AddressRowHeight = 28;

template <class Control>
Control* Sized(Control* control, const char* name, int width, int height)
{
    Named(control, name)->setFixedSize(width, height);
    return control;
}

} // namespace

TopStrip::TopStrip(const CodePage& codePage, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("topStrip"));
    setAutoFillBackground(true);
    Colour(this, QPalette::Window, WindowLook::WindowBackground());
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(17, 0, 10, 0);
    rows->setSpacing(0);

    // The commands, left to right in the order Tab visits them.
    auto* commandRow = Named(new QWidget(this), "commandRow");
    commandRow->setFixedHeight(CommandRowHeight);
    m_commands = new QHBoxLayout(commandRow);
    m_commands->setContentsMargins(0, 0, 0, 0);
    m_commands->setSpacing(6);
    m_modeButtons = new QButtonGroup(this);
    addModeButton(ExtractionMode::Custom, "自定义", "customModeButton");
    addModeButton(ExtractionMode::HomePage, "首页图片", "homePageModeButton");
    addModeButton(ExtractionMode::MainPicture, "淘宝主图", "mainPictureModeButton");
    addModeButton(ExtractionMode::ItemPage, "淘宝宝贝地址", "itemPageModeButton");
    m_commands->addSpacing(12);
    m_parseButton = Sized(new QPushButton(FromUtf8(ParseCaptionUtf8), commandRow), "parseButton", 90, 28);
    m_downloadButton = Sized(new QPushButton(FromUtf8(DownloadCaptionUtf8), commandRow), "downloadButton", 90, 28);
    // Unchecked at start: the pictures as the list names them, unless the user asks for more.
    m_originalsBox = Named(new QCheckBox(FromUtf8("下载原图"), commandRow), "originalsBox");
    // Beside it: WebP, AVIF and HEIC kept as they come, unchecked unless the user chose it before.
    m_keepFormatBox = Named(new QCheckBox(FromUtf8("保留原格式"), commandRow), "keepFormatBox");
    m_itemButton = Sized(new QPushButton(FromUtf8(DownloadItemCaptionUtf8), commandRow), "itemButton", 100, 28);
    m_itemButton->setEnabled(false);
    for (QWidget* command :
         std::initializer_list<QWidget*>{m_parseButton, m_downloadButton, m_originalsBox, m_keepFormatBox})
        m_commands->addWidget(command);
    m_commands->addSpacing(4);
    m_commands->addWidget(m_itemButton);
    m_commands->addStretch(1);
    rows->addWidget(commandRow);

    // The item address takes the strip's whole width, beside the item's counts in the
    // window's own type.
    m_addressRow = Named(new QWidget(this), "itemAddressRow");
    m_addressRow->setFixedHeight(AddressRowHeight);
    auto* addressRow = new QHBoxLayout(m_addressRow);
    addressRow->setContentsMargins(0, 0, 0, 5);
    addressRow->setSpacing(10);
    m_itemAddressBox = Named(new QLineEdit(m_addressRow), "itemAddressBox");
    m_itemAddressBox->setText(ToQString(ExampleItemAddress, codePage));
    m_itemAddressBox->setCursorPosition(0);
    m_itemCounts = Named(new QLabel(m_addressRow), "itemCounts");
    addressRow->addWidget(m_itemAddressBox, 1);
    addressRow->addWidget(m_itemCounts);
    rows->addWidget(m_addressRow);
    showAddressRow(false);

    makeCommandActions();
}

QAbstractButton* TopStrip::modeButton(ExtractionMode mode) const
{
    return m_modeButtons->button(static_cast<int>(mode));
}

void TopStrip::showAddressRow(bool shown)
{
    m_addressRow->setVisible(shown);
    // Hidden themselves too, so that they stay out of the Tab order of the other modes.
    m_itemAddressBox->setVisible(shown);
    m_itemCounts->setVisible(shown);
    setFixedHeight(CommandRowHeight + (shown ? AddressRowHeight : 0));
}

void TopStrip::makeCommandActions()
{
    m_parseAction = commandAction(m_parseButton, "parseAction", QKeySequence(Qt::CTRL | Qt::Key_R));
    m_downloadAction = commandAction(m_downloadButton, "downloadAction", QKeySequence(Qt::CTRL | Qt::Key_S));
    m_itemAction = commandAction(m_itemButton, "itemAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
}

QAction* TopStrip::commandAction(QPushButton* button, const char* name, const QKeySequence& keys)
{
    // An action of the strip's, not the button's shortcut: a button's caption change
    // would drop that. It clicks the button, and is on exactly while the button is on
    // and not hidden, so that neither its keys nor its menu entry do what the button
    // would not.
    auto* action = Named(new QAction(button->text(), this), name);
    action->setShortcut(keys);
    action->setEnabled(button->isEnabled());
    addAction(action);
    connect(action, &QAction::triggered, button, &QPushButton::click);
    button->installEventFilter(this);
    m_buttonActions.emplace_back(button, action);
    button->setToolTip(FromUtf8("快捷键：") + keys.toString(QKeySequence::NativeText));
    return action;
}

bool TopStrip::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::EnabledChange || type == QEvent::ShowToParent || type == QEvent::HideToParent) {
        for (const auto& [button, action] : m_buttonActions)
            if (button == watched)
                action->setEnabled(button->isEnabled() && !button->isHidden());
    }
    return QFrame::eventFilter(watched, event);
}

std::vector<QWidget*> TopStrip::focusOrder() const
{
    // Of the mode buttons only the checked one takes Tab; the arrow keys move among them.
    return {modeButton(ExtractionMode::Custom),
            modeButton(ExtractionMode::HomePage),
            modeButton(ExtractionMode::MainPicture),
            modeButton(ExtractionMode::ItemPage),
            m_itemAddressBox,
            m_parseButton,
            m_downloadButton,
            m_originalsBox,
            m_keepFormatBox,
            m_itemButton};
}

void TopStrip::checkMode(ExtractionMode mode)
{
    {
        const QSignalBlocker quiet(m_modeButtons);
        modeButton(mode)->setChecked(true);
    }
    for (QAbstractButton* button : m_modeButtons->buttons()) {
        const bool checked = button == modeButton(mode);
        button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void TopStrip::addModeButton(ExtractionMode mode, const char* utf8Caption, const char* name)
{
    auto* button = Named(new QRadioButton(FromUtf8(utf8Caption), this), name);
    m_commands->addWidget(button);
    m_modeButtons->addButton(button, static_cast<int>(mode));
}

} // namespace pixtrawl
