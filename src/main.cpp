#include "platform/apppaths.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    AppPaths::setApplicationIdentity();
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tessaly"));
    window.resize(1280, 720);
    window.show();
    return app.exec();
}
