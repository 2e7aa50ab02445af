#pragma once
// The help viewer: the help document in a text browser, opened at a help id,
// with a find row and a small toolbar. It registers itself with the
// controller when made and unregisters when closed; it deletes itself on
// close.

#include <QDialog>
#include <QString>

class Controller;
class QCloseEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class QToolBar;
class QVBoxLayout;

class HelpDialog : public QDialog {
    Q_OBJECT
public:
    explicit HelpDialog(Controller *controller, QWidget *parent = nullptr);

    // What every Help button does: the registered viewer is re-targeted to
    // `id`; without one a new viewer is made, opened at `id` and shown.
    // Returns the viewer used.
    static HelpDialog *open_topic(Controller *controller, const QString &id);

    void open_id(const QString &id);
    void format_help();
    void raise_dialog();

    void create_toolbar();
    void do_find();
    void back();
    void forward();
    void top();

    // The help document, as an absolute path: the relative path in the
    // working directory when it is there, else the same path under the
    // program's own folder; the working-directory one when it is in neither.
    static QString document_path();
    // The lookup behind document_path(): the help document under
    // working_dir, else under program_dir; empty when it is in neither.
    static QString find_document(const QString &working_dir, const QString &program_dir);
    // The document's path relative to either folder.
    static QString relative_path();

    Controller *controller;
    QVBoxLayout *main_layout;
    QHBoxLayout *nav_layout;
    QLabel *find_label;
    QLineEdit *find_field;
    QPushButton *find_button;
    QToolBar *toolbar;
    QTextBrowser *help_window;
    // The help document this viewer shows (fixed when it is built).
    QString document;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override; // Esc closes (and unregisters) like the title bar
};
