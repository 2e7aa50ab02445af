// The controller: the shared state of the application, its settings
// storage, and the main window it owns.

#include "Controller.h"

#include "Console.h"
#include "MainWindow.h"

#include <QDialog>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Holds the application's shared state and mirrors it in QSettings, opened afresh for each load or
// store. The file list and the main folder are stored as soon as they are set; styles change only
// in memory until save_configs(). An empty file name selects the user's own INI settings.
std::unique_ptr<QSettings> open_settings(const QString &file)
{
    if (!file.isEmpty())
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Tolvi"), QStringLiteral("tolvi"));
}

QString default_log_path()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share/tolvi");
    return dir + QStringLiteral("/tolvi.log");
}

} // namespace

Controller::Controller(Options options)
    : Controller(std::move(options), [](Controller *c) { return new MainWindow(c); })
{
}

// Members are initialised in the order they are declared, not the order listed here. The logger is
// declared before options_, so it reads log_file before the options are moved away.
Controller::Controller(Options options, const WindowMaker &make_window)
    : logger(options.log_file.isEmpty() ? default_log_path() : options.log_file),
      options_(std::move(options)),
      list_of_files_(std::make_shared<FileList>())
{
    load_settings();
    // The window's constructor reads the style members, so the settings must be loaded by now.
    // While make_window runs, `app` is still null and get_console() and get_input() have no window
    // to use.
    main_window_.reset(make_window(this));
    app = main_window_.get();
}

// The main window goes first, while the settings it reads are still there.
Controller::~Controller()
{
    main_window_.reset();
}

Console *Controller::get_console() const
{
    return main_window_->console;
}

QPlainTextEdit *Controller::get_input() const
{
    return main_window_->input_tab;
}

void Controller::set_list_of_files(FileListPtr list)
{
    // Null becomes an empty list, so the pointer can be dereferenced everywhere. The list is
    // shared with the caller, and later changes to it are not stored until this is called again.
    list_of_files_ = list ? std::move(list) : std::make_shared<FileList>();
    store_files();
}

void Controller::set_main_folder(const QString &path)
{
    main_folder_ = path;
    // The temporary QSettings writes the value out when it is destroyed at the end of the
    // statement.
    open_settings(options_.settings_file)->setValue(QStringLiteral("files/main_folder"), main_folder_);
}

// Kept in a QPointer, without ownership: once the viewer is destroyed, get_help() returns null.
void Controller::set_help(QDialog *viewer)
{
    help_ = viewer;
}

QString Controller::settings_path() const
{
    return open_settings(options_.settings_file)->fileName();
}

void Controller::store_files()
{
    auto settings = open_settings(options_.settings_file);
    // No size is given, so endArray() records it from the indexes written. After a list of five is
    // replaced by one of two, the size is 2 and the old entries 3 to 5 are no longer read.
    settings->beginWriteArray(QStringLiteral("files/list"));
    int i = 0;
    for (const auto &[key, path] : *list_of_files_) {
        settings->setArrayIndex(i++);
        settings->setValue(QStringLiteral("key"), key);
        settings->setValue(QStringLiteral("path"), path);
    }
    settings->endArray();
}

void Controller::load_settings()
{
    auto s = open_settings(options_.settings_file);
    styles::load(*this, *s);

    main_folder_ = s->value(QStringLiteral("files/main_folder")).toString();
    const int n = s->beginReadArray(QStringLiteral("files/list"));
    for (int i = 0; i < n; ++i) {
        s->setArrayIndex(i);
        const QString path = s->value(QStringLiteral("path")).toString();
        // An entry stored without a key takes its path as the key; one without a path is skipped
        // below.
        const QString key = s->value(QStringLiteral("key"), path).toString();
        if (!path.isEmpty())
            list_of_files_->set(key, path);
    }
    s->endArray();
}

void Controller::write_style(const styles::Setting &setting, const QVariant &value)
{
    styles::assign(*this, setting, value);
}

void Controller::save_configs()
{
    auto s = open_settings(options_.settings_file);
    styles::store(*this, *s);
    s->sync();
}
