#include "WindowTest.h"

#include "SnapSplitter.h"
#include "WindowLook.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitterHandle>
#include <QStatusBar>

namespace pixtrawl::test {
namespace {

class LayoutTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateAndStart();
        QApplication::processEvents();
    }

    // Drags the splitter's handle so that the left side would be the given width.
    void DragSplitterTo(int leftWidth)
    {
        auto* splitter = Find<SnapSplitter>("spl1");
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint grip(handle->width() / 2, handle->height() / 2);
        const QPoint target = handle->mapFrom(splitter, QPoint(leftWidth + handle->width() / 2, grip.y()));
        auto send = [handle](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
        send(QEvent::MouseMove, target, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, target, Qt::NoButton);
    }
};

TEST_F(LayoutTest, designSize_givesTheStripsAndSidesTheirPlaces)
{
    EXPECT_EQ(m_window->centralWidget()->width(), 1084);
    EXPECT_EQ(m_window->centralWidget()->height() + m_window->statusBar()->height(), 662);
    EXPECT_EQ(Find<QWidget>("pnl1")->height(), 49);
    EXPECT_EQ(Find<QWidget>("pnl5")->width(), 501);
    EXPECT_EQ(Find<QWidget>("pnl3")->width(), 579);
    EXPECT_EQ(Find<QWidget>("pnl2")->height(), 30);
    EXPECT_EQ(Find<QWidget>("redt1")->height(), 226);
    EXPECT_EQ(Find<QWidget>("pnl4")->height(), 30);
    EXPECT_EQ(Find<QProgressBar>("pb1")->height(), 19);
    EXPECT_EQ(Find<QWidget>("stat1")->height(), 19);
    EXPECT_EQ(Find<QWidget>("btn2")->geometry(), QRect(505, 10, 90, 28));
    EXPECT_EQ(Find<QWidget>("btn5")->geometry(), QRect(600, 10, 90, 28));
    EXPECT_EQ(Find<QWidget>("edt1")->geometry(), QRect(321, 13, 176, 21));
}

TEST_F(LayoutTest, topStrip_readsModesAddressBoxAndButtonsFromLeftToRight)
{
    int left = -1;
    for (const char* name : {"rb2", "rb1", "rb4", "rb3", "edt1", "btn2", "btn5", "originalsBox"}) {
        const int x = Find<QWidget>(name)->x();
        EXPECT_GT(x, left) << name;
        left = x;
    }
    const std::pair<const char*, const char*> captions[] = {
        {"rb2", "自定义"}, {"rb1", "首页图片"}, {"rb4", "淘宝主图"}, {"rb3", "淘宝宝贝地址"},
        {"btn2", "解析地址"}, {"btn5", "下载保存"}, {"originalsBox", "下载原图"}};
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(Find<QAbstractButton>(name)->text(), QString::fromUtf8(caption)) << name;
}

TEST_F(LayoutTest, sourceButtons_standAgainstTheStripsRightEdgeInTheirOrder)
{
    auto* strip = Find<QWidget>("pnl7");
    EXPECT_EQ(strip->height(), 27);
    int right = strip->width();
    const std::pair<const char*, const char*> buttons[] = {
        {"btn3", "确定修改"}, {"btn6", "去非图"}, {"btn4", "补http://"}, {"btn1", "纠错"}};
    for (const auto& [name, caption] : buttons) {
        auto* button = Find<QPushButton>(name);
        EXPECT_EQ(button->geometry().right() + 1, right) << name;
        EXPECT_EQ(button->size(), QSize(80, 27)) << name;
        EXPECT_EQ(button->text(), QString::fromUtf8(caption)) << name;
        right = button->x();
    }
}

TEST_F(LayoutTest, captionsAndColours_matchTheDesign)
{
    EXPECT_EQ(Find<QLabel>("pnl2")->text(), QStringLiteral("自定义含图片HTML代码区"));
    EXPECT_EQ(Find<QLabel>("pnl4")->text(), QStringLiteral("图片地址预览，鼠标点击相应网址预览图像"));
    EXPECT_EQ(Find<QLabel>("pnl2")->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_TRUE(Find<QLabel>("pnl2")->font().bold());
    EXPECT_EQ(Find<QWidget>("redt1")->palette().color(QPalette::Base), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(Find<QWidget>("lst1")->palette().color(QPalette::Base), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(Find<QWidget>("mmo1")->palette().color(QPalette::Base), WindowLook::InactiveCaption());
    EXPECT_EQ(Find<QWidget>("pnl1")->palette().color(QPalette::Window), WindowLook::WindowBackground());
    EXPECT_EQ(Find<QWidget>("pnl6")->palette().color(QPalette::Window), WindowLook::ScrollBar());
    EXPECT_EQ(Find<QWidget>("pnl7")->palette().color(QPalette::Window), WindowLook::Menu());
}

TEST_F(LayoutTest, tabOrder_followsTheTopStripThenTheCodeSideThenTheBrowser)
{
    // The next widget in the chain that Tab can reach.
    auto next = [](QWidget* widget) {
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus));
        return widget;
    };
    const char* const order[] = {"btn2", "btn5", "originalsBox", "edt1", "rb3", "rb1", "rb2", "rb4", "redt1", "pgc1"};
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_EQ(next(Find<QWidget>(order[i - 1])), Find<QWidget>(order[i])) << order[i - 1];
}

TEST_F(LayoutTest, splitter_movesTheBorderAndSnapsTheCodeSideShutAtThirtyOrLess)
{
    auto* codeSide = Find<QWidget>("pnl5");
    auto* browserSide = Find<QWidget>("pnl3");

    DragSplitterTo(300);
    EXPECT_EQ(codeSide->width(), 300);

    DragSplitterTo(1080);
    EXPECT_EQ(browserSide->width(), SnapSplitter::SnapWidth);

    DragSplitterTo(200);
    DragSplitterTo(25);
    EXPECT_EQ(Find<SnapSplitter>("spl1")->sizes().at(0), 0);
}

TEST_F(LayoutTest, resizingTheWindow_givesTheChangeToTheBrowserSide)
{
    m_window->resize(m_window->width() + 200, m_window->height() + 100);
    QApplication::processEvents();

    EXPECT_EQ(Find<QWidget>("pnl5")->width(), 501);
    EXPECT_EQ(Find<QWidget>("pnl3")->width(), 779);
    EXPECT_EQ(Find<QWidget>("pnl1")->height(), 49);
}

} // namespace
} // namespace pixtrawl::test
