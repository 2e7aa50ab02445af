// The two frame actions that need the file chooser (Sorvane) and the help
// viewer (Help): ask_files and do_help.

#include "Wendrel.h"

#include "Controller.h"
#include "HelpDialog.h"
#include "Prompts.h"
#include "Sorvane.h"

void Wendrel::ask_files()
{
    chooser_dialog = std::make_unique<Sorvane>(controller);
    if (prompts::exec(chooser_dialog.get()) == QDialog::Accepted) {
        controller->set_list_of_files(chooser_dialog->get_files());
        set_tip();
    }
}

void Wendrel::do_help(const QString &id)
{
    help_doc = HelpDialog::open_topic(controller, id);
}
