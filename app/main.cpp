#include "CloseOnSignal.h"
#include "Tfrmpixtrawl.h"
#include "capture/WebEnginePane.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <exception>

int main(int argc, char* argv[])
{
    // The browser engine shares its GL contexts with the widgets; this has to be set
    // before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    // The icon of the desktop entry, built in, for the window and its task-bar button.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/pixtrawl/icons/pixtrawl-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("pixtrawl"));
    try {
        pixtrawl::MessageBoxSeam boxes;
        pixtrawl::Tfrmpixtrawl window(new pixtrawl::WebEnginePane, boxes);
        const pixtrawl::CloseOnSignal closeOnSignal(window);
        window.show();
        return application.exec();
    } catch (const std::exception& error) {
        // Only a start-up that cannot build the window gets here (an unknown code page).
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(), QString::fromUtf8(error.what()));
        return 1;
    }
}
