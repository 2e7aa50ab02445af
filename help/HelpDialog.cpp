// The help viewer: the document in a text browser, its find row, its
// toolbar and its registration with the controller.

#include "HelpDialog.h"

#include "Controller.h"
#include "Prompts.h"
#include "TextRules.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>
#include <functional>
#include <stdexcept>

namespace {

// Shows one HTML help document in a text browser and keeps at most one viewer registered with the
// controller. open_topic is the way in: it reuses the registered viewer or builds one, and both
// paths lead to open_id, which loads the document at an anchor. The constructor registers the
// viewer, then fixes the document's path, which later jumps reuse without searching again. Esc,
// the Exit tool and the title bar all end in closeEvent, which clears the registration before Qt
// deletes the viewer.
const QString glyph_family = QStringLiteral("Segoe MDL2 Assets");

// Where the help document would be under `dir`, as an absolute path.
QString document_under(const QString &dir)
{
    // cleanPath also collapses the doubled slashes of relative_path(): "/work" gives
    // "/work/_internal/help/tolvi_help.html".
    return QDir::cleanPath(QDir(dir).absoluteFilePath(HelpDialog::relative_path()));
}

} // namespace

QString HelpDialog::relative_path()
{
    return QStringLiteral("_internal//help//tolvi_help.html");
}

QString HelpDialog::find_document(const QString &working_dir, const QString &program_dir)
{
    // The order sets the priority: a copy in the working directory wins over the one beside the
    // program.
    for (const QString &dir : {working_dir, program_dir}) {
        // QDir takes an empty path as the current directory, so an empty argument would otherwise
        // search a folder the caller did not name.
        if (dir.isEmpty())
            continue;
        const QFileInfo candidate(QDir(dir), relative_path());
        // A folder of the same name does not count as a find.
        if (candidate.isFile())
            return QDir::cleanPath(candidate.absoluteFilePath());
    }
    return QString();
}

QString HelpDialog::document_path()
{
    // Looked up afresh on each call, so the answer can differ from an open viewer's `document`
    // once the working directory has changed.
    const QString found = find_document(QDir::currentPath(), QCoreApplication::applicationDirPath());
    if (!found.isEmpty())
        return found;
    // Found nowhere: the path as first looked for, which shows an empty page.
    return document_under(QDir::currentPath());
}

HelpDialog::HelpDialog(Controller *controller_, QWidget *parent)
    : QDialog(parent), controller(controller_)
{
    // Registered before any widget exists, so that every Help button finds
    // this viewer from now on.
    controller->set_help(this);
    // Closing deletes the object, so a viewer must be created with new and not touched after it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose);
    // A viewer never outlives the controller it reports to.
    connect(controller, &QObject::destroyed, this, [this] { delete this; });

    setWindowTitle(QStringLiteral("Tolvi Help"));
    setGeometry(100, 100, 500, 600);

    main_layout = new QVBoxLayout;
    nav_layout = new QHBoxLayout;

    find_label = new QLabel(QStringLiteral("Find:"));
    find_field = new QLineEdit;
    find_button = new QPushButton(QStringLiteral("Find"));
    connect(find_button, &QPushButton::clicked, this, [this](bool) { do_find(); });

    nav_layout->addWidget(find_label);
    nav_layout->addWidget(find_field);
    nav_layout->addWidget(find_button);

    create_toolbar();
    nav_layout->addWidget(toolbar);
    main_layout->addLayout(nav_layout);

    help_window = new QTextBrowser;
    help_window->setOpenExternalLinks(true);

    const QString program_dir = QCoreApplication::applicationDirPath();
    const QString found = find_document(QDir::currentPath(), program_dir);
    // Set even when nothing was found, because open_id builds its URL from it and the warning
    // below names it.
    document = found.isEmpty() ? document_under(QDir::currentPath()) : found;
    // Both failures are thrown to reach the one handler below. It shows a warning and construction
    // goes on, so the caller still gets a complete, registered viewer.
    try {
        if (found.isEmpty()) {
            throw std::runtime_error(
                QStringLiteral("The help document was not found. Looked for %1 and %2.")
                    .arg(QDir::toNativeSeparators(document),
                         QDir::toNativeSeparators(document_under(program_dir)))
                    .toStdString());
        }
        // setSource does not throw for a file it cannot open, so this case is tested beforehand to
        // reach the warning.
        if (!QFileInfo(document).isReadable())
            throw std::runtime_error(
                QStringLiteral("The help document %1 cannot be read.")
                    .arg(QDir::toNativeSeparators(document))
                    .toStdString());
        help_window->setSource(QUrl::fromLocalFile(document));
    } catch (...) {
        prompts::message(prompts::Message{QMessageBox::Warning, QStringLiteral("Help"),
                                          rules::error_text(std::current_exception()),
                                          QMessageBox::Ok, nullptr});
    }

    main_layout->addWidget(help_window);
    setLayout(main_layout);
    format_help();
}

HelpDialog *HelpDialog::open_topic(Controller *controller, const QString &id)
{
    // The cast gives null when no viewer is registered. The new viewer below needs no set_help
    // here, since its constructor does that.
    if (auto *viewer = qobject_cast<HelpDialog *>(controller->get_help())) {
        viewer->open_id(id);
        return viewer;
    }
    auto *viewer = new HelpDialog(controller);
    viewer->open_id(id);
    viewer->show();
    return viewer;
}

void HelpDialog::open_id(const QString &id)
{
    // Built from the stored path and not from the page on display, so an id is looked up in the
    // help document even after the reader has followed a link elsewhere. The id "top" gives the
    // document's URL ending in "#top".
    QUrl url = QUrl::fromLocalFile(document);
    url.setFragment(id);
    help_window->setSource(url);
    raise();
    activateWindow();
}

void HelpDialog::format_help()
{
    // Starts from the browser's current font, so attributes other than family and size are kept.
    QFont font = help_window->font();
    font.setFamily(controller->help_font);
    font.setPointSize(controller->help_size);
    help_window->setFont(font);
    // With the colours "black" and "white" the sheet reads "color: black; background-color:
    // white;". It replaces the previous sheet, so this method can be called again after the
    // settings change.
    help_window->setStyleSheet(QStringLiteral("color: ") + controller->help_text_color +
                               QStringLiteral("; background-color: ") + controller->help_bg_color +
                               QStringLiteral(";"));
}

void HelpDialog::raise_dialog()
{
    raise();
    activateWindow();
}

void HelpDialog::create_toolbar()
{
    toolbar = new QToolBar;
    toolbar->setStyleSheet(QStringLiteral("QToolButton { width: 22px; color : red; }"));

    // The glyph font draws the button faces where it is installed; elsewhere
    // the style's own icons for the same four operations stand in.
    const bool glyphs = QFontDatabase::hasFamily(glyph_family);
    QFont icon_font(glyph_family);
    icon_font.setPointSize(16);

    struct Tool {
        char16_t glyph;
        QStyle::StandardPixmap icon;
        const char *tip;
        std::function<void()> run;
    };
    const Tool tools[] = {
        {u'\uE72B', QStyle::SP_ArrowBack, "Back", [this] { back(); }},
        {u'\uE72A', QStyle::SP_ArrowForward, "Forward", [this] { forward(); }},
        {u'\uE80F', QStyle::SP_DirHomeIcon, "Jump to Top", [this] { top(); }},
        {u'\uE8BB', QStyle::SP_DialogCloseButton, "Exit", [this] { close(); }},
    };
    for (const Tool &tool : tools) {
        const QString tip = QString::fromLatin1(tool.tip);
        // With glyphs the action has no icon, so its tool button shows the text, here the single
        // glyph. Otherwise the text is the tip and the button shows the icon.
        auto *action = new QAction(glyphs ? QString(QChar(tool.glyph)) : tip, this);
        if (glyphs)
            action->setFont(icon_font);
        else
            action->setIcon(style()->standardIcon(tool.icon, nullptr, this));
        // `run` is captured by copy because the tools array is gone once this method returns, long
        // before a button is pressed.
        connect(action, &QAction::triggered, this, [run = tool.run](bool) { run(); });
        action->setCheckable(false);
        action->setToolTip(tip);
        toolbar->addAction(action);
    }
}

void HelpDialog::back()
{
    help_window->backward();
}

void HelpDialog::forward()
{
    help_window->forward();
}

void HelpDialog::top()
{
    // Goes through open_id rather than the scroll bar, so the jump enters the browser's history
    // and Back can undo it.
    open_id(QStringLiteral("top"));
}

void HelpDialog::do_find()
{
    // An exception must not escape from a slot into Qt's event loop, so it is logged here instead.
    try {
        const QString find_text = find_field->text().trimmed();
        QTextDocument *doc = help_window->document();
        QTextCursor from = help_window->textCursor();
        // Continues after the last hit, which is left selected: with characters 40 to 44 selected,
        // the search starts at 44. It does not wrap round, so past the last match it beeps and
        // leaves the view as it was.
        if (from.hasSelection())
            from.setPosition(from.selectionEnd());
        const QTextCursor hit = doc->find(find_text, from);
        if (hit.isNull()) {
            prompts::beep();
            return;
        }
        help_window->setTextCursor(hit);
        help_window->ensureCursorVisible();
    } catch (...) {
        controller->logger.error(QStringLiteral("do_find: ") + rules::error_text(std::current_exception()));
    }
}

void HelpDialog::closeEvent(QCloseEvent *event)
{
    // Only the registered viewer clears the registration: closing an older
    // viewer must not orphan a newer one.
    if (controller->get_help() == this)
        controller->set_help(nullptr);
    event->accept();
}

void HelpDialog::reject()
{
    // QDialog's own reject sends no close event, so the registration would be left behind. In turn
    // closeEvent must not call QDialog's version, which calls reject again.
    close();
}
