// The start-up routine: makes the application object, the controller with
// its main window, every dialog and the menus that open them, then runs the
// event loop until the application ends.

#include "Brevin.h"
#include "Console.h"
#include "Controller.h"
#include "DiversityDialog.h"
#include "FindBar.h"
#include "HelpDialog.h"
#include "IPAMapDialog.h"
#include "LengthsDialog.h"
#include "MLTDialog.h"
#include "MLUDialog.h"
#include "MainWindow.h"
#include "MaxView.h"
#include "ModelDialog.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>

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
    application.setWindowIcon(QIcon(QStringLiteral(":/tolvi/icon.svg")));

    Controller controller;
    MainWindow *window = controller.get_app();
    new FindBar(window);
    new MaxView(window);

    // The analysis dialogs belong to the main window; the IPA map is a
    // window of its own, kept here for as long as the application runs.
    auto *mlu = new MLUDialog(&controller, window);
    auto *mlt = new MLTDialog(&controller, window);
    auto *lengths = new LengthsDialog(&controller, window);
    auto *model = new ModelDialog(&controller, window);
    auto *diversity = new DiversityDialog(&controller, window);
    auto ipa = std::make_unique<IPAMapDialog>(&controller);
    auto *about = new Brevin(window);

    const QString analyses = QStringLiteral("Analyses");
    window->add_action(analyses, QStringLiteral("Mean Length of Utterance..."), [mlu] { present(mlu); }, true);
    window->add_action(analyses, QStringLiteral("Mean Length of Turn..."), [mlt] { present(mlt); }, true);
    window->add_action(analyses, QStringLiteral("Lengths..."), [lengths] { present(lengths); }, true);
    window->add_action(analyses, QStringLiteral("Comparison Match..."), [model] { present(model); }, true);
    window->add_action(analyses, QStringLiteral("Lexical Diversity..."), [diversity] { present(diversity); }, true);
    window->add_action(QStringLiteral("Tools"), QStringLiteral("IPA Map..."), [&ipa] { present(ipa.get()); }, true);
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
