#include "Tfrmpixtrawl.h"
#include "capture/WebEnginePane.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

int main(int argc, char* argv[])
{
    // The browser engine shares its GL contexts with the widgets; this has to be set
    // before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    try {
        pixtrawl::MessageBoxSeam boxes;
        pixtrawl::Tfrmpixtrawl window(new pixtrawl::WebEnginePane, boxes);
        window.show();
        return application.exec();
    } catch (const std::exception& error) {
        // Only a start-up that cannot build the window gets here (an unknown code page).
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(), QString::fromUtf8(error.what()));
        return 1;
    }
}
