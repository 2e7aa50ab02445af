// The controller: the shared state of the application, its settings
// storage, and the main window it owns.

#include "Controller.h"

#include "Console.h"
#include "MainWindow.h"

#include <QDialog>
#include <QDir>
#include <QFontDatabase>
#include <QSettings>
#include <QStandardPaths>

namespace {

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
    : logger(options.log_file.isEmpty() ? default_log_path() : options.log_file),
      options_(std::move(options)),
      list_of_files_(std::make_shared<FileList>())
{
    load_settings();
    main_window_ = std::make_unique<MainWindow>(this);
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
    list_of_files_ = list ? std::move(list) : std::make_shared<FileList>();
    store_files();
}

void Controller::set_main_folder(const QString &path)
{
    main_folder_ = path;
    open_settings(options_.settings_file)->setValue(QStringLiteral("files/main_folder"), main_folder_);
}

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
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    const QString general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    auto s = open_settings(options_.settings_file);
    auto text = [&](const char *name, const QString &fallback) {
        return s->value(QStringLiteral("styles/") + QLatin1String(name), fallback).toString();
    };
    auto whole = [&](const char *name, int fallback) {
        bool ok = false;
        const int v = s->value(QStringLiteral("styles/") + QLatin1String(name), fallback).toInt(&ok);
        return ok && v > 0 ? v : fallback;
    };
    auto flag = [&](const char *name, bool fallback) {
        return s->value(QStringLiteral("styles/") + QLatin1String(name), fallback).toBool();
    };
    const QString black = QStringLiteral("#000000");
    const QString white = QStringLiteral("#ffffff");
    console_font = text("console_font", fixed);
    console_size = whole("console_size", 10);
    console_is_bold = flag("console_is_bold", false);
    console_is_italic = flag("console_is_italic", false);
    console_is_mono = flag("console_is_mono", true);
    console_text_color = text("console_text_color", black);
    console_bg_color = text("console_bg_color", white);
    input_font = text("input_font", fixed);
    input_size = whole("input_size", 10);
    input_is_bold = flag("input_is_bold", false);
    input_is_italic = flag("input_is_italic", false);
    input_is_mono = flag("input_is_mono", true);
    input_text_color = text("input_text_color", black);
    input_bg_color = text("input_bg_color", white);
    ui_font = text("ui_font", general);
    ui_size = whole("ui_size", 10);
    ui_text_color = text("ui_text_color", black);
    help_font = text("help_font", general);
    help_size = whole("help_size", 11);
    help_text_color = text("help_text_color", black);
    help_bg_color = text("help_bg_color", white);
    tool_text_color = text("tool_text_color", black);

    main_folder_ = s->value(QStringLiteral("files/main_folder")).toString();
    const int n = s->beginReadArray(QStringLiteral("files/list"));
    for (int i = 0; i < n; ++i) {
        s->setArrayIndex(i);
        const QString path = s->value(QStringLiteral("path")).toString();
        const QString key = s->value(QStringLiteral("key"), path).toString();
        if (!path.isEmpty())
            list_of_files_->set(key, path);
    }
    s->endArray();
}

void Controller::save_configs()
{
    auto s = open_settings(options_.settings_file);
    s->beginGroup(QStringLiteral("styles"));
    s->setValue(QStringLiteral("console_font"), console_font);
    s->setValue(QStringLiteral("console_size"), console_size);
    s->setValue(QStringLiteral("console_is_bold"), console_is_bold);
    s->setValue(QStringLiteral("console_is_italic"), console_is_italic);
    s->setValue(QStringLiteral("console_is_mono"), console_is_mono);
    s->setValue(QStringLiteral("console_text_color"), console_text_color);
    s->setValue(QStringLiteral("console_bg_color"), console_bg_color);
    s->setValue(QStringLiteral("input_font"), input_font);
    s->setValue(QStringLiteral("input_size"), input_size);
    s->setValue(QStringLiteral("input_is_bold"), input_is_bold);
    s->setValue(QStringLiteral("input_is_italic"), input_is_italic);
    s->setValue(QStringLiteral("input_is_mono"), input_is_mono);
    s->setValue(QStringLiteral("input_text_color"), input_text_color);
    s->setValue(QStringLiteral("input_bg_color"), input_bg_color);
    s->setValue(QStringLiteral("ui_font"), ui_font);
    s->setValue(QStringLiteral("ui_size"), ui_size);
    s->setValue(QStringLiteral("ui_text_color"), ui_text_color);
    s->setValue(QStringLiteral("help_font"), help_font);
    s->setValue(QStringLiteral("help_size"), help_size);
    s->setValue(QStringLiteral("help_text_color"), help_text_color);
    s->setValue(QStringLiteral("help_bg_color"), help_bg_color);
    s->setValue(QStringLiteral("tool_text_color"), tool_text_color);
    s->endGroup();
    s->sync();
}
