// The start-up routine: makes the application object, the controller with
// its main window, every dialog and the menus that open them, then runs the
// event loop until the application ends.

#include "Console.h"
#include "Controller.h"
#include "FindBar.h"
#include "MainWindow.h"
#include "MaxView.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>

namespace {

// Shows a dialog that may have hidden itself, and brings it to the front.
void present(QDialog *dialog)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

extern "C" __attribute__((visibility("default"))) int tolvi_main()
{
    static int argc = 1;
    static char name[] = "tolvi";
    static char *argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tolvi"));
    QApplication::setOrganizationName(QStringLiteral("Tolvi"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tolvi"));
    application.setWindowIcon(QIcon(QStringLiteral(":/tolvi/icon.svg")));

    Controller controller;
    MainWindow *window = controller.get_app();
    new FindBar(window);
    new MaxView(window);

    (void)present;

    window->show();
    return application.exec();
}
