// The start-up routine: makes the application object, the controller with
// its main window, every dialog of the table of analyses and the other
// windows, and the menus that open them, then runs the event loop until the
// application ends.

#include "Analyses.h"
#include "Brevin.h"
#include "Controller.h"
#include "FindBar.h"
#include "HelpDialog.h"
#include "IPAMapDialog.h"
#include "MainWindow.h"
#include "MaxView.h"
#include "StylesDialog.h"
#include "Wendrel.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QPointer>

#include <memory>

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
    // The installed desktop entry, tolvi.desktop, names the running windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("tolvi"));
    application.setWindowIcon(QIcon(QStringLiteral(":/tolvi/icon.svg")));

    Controller controller;
    MainWindow *window = controller.get_app();
    new FindBar(window);
    new MaxView(window);

    // The analysis dialogs belong to the main window; the IPA map is a
    // window of its own, kept here for as long as the application runs.
    const QString analyses_menu = QStringLiteral("Analyses");
    for (const app::Analysis &analysis : app::analyses()) {
        Wendrel *dialog = analysis.make(&controller, window);
        window->add_action(analyses_menu, analysis.menu_title, [dialog] { present(dialog); }, true);
    }
    auto ipa = std::make_unique<IPAMapDialog>(&controller);
    auto *about = new Brevin(window);

    window->add_action(QStringLiteral("Tools"), QStringLiteral("IPA Map..."), [&ipa] { present(ipa.get()); }, true);
    // The style dialog is made afresh from the current settings each time,
    // one at a time, and goes when it closes.
    QPointer<StylesDialog> styles;
    window->add_action(QStringLiteral("Tools"), QStringLiteral("Styles..."), [&controller, window, &styles] {
        if (!styles) {
            styles = new StylesDialog(&controller, window);
            QObject::connect(styles, &QDialog::finished, styles, &QObject::deleteLater);
        }
        styles->show();
        styles->raise_dialog();
    });
    // The Help menu does what the analyses' Help buttons do.
    window->add_action(QStringLiteral("Help"), QStringLiteral("Contents"), [&controller] {
        HelpDialog::open_topic(&controller, QStringLiteral("top"));
    })->setShortcut(QKeySequence::HelpContents);
    window->add_action(QStringLiteral("Help"), QStringLiteral("About Tolvi"), [about] { present(about); });
    window->format_menus();

    window->show();
    const int status = application.exec();
    ipa.reset();
    return status;
}
