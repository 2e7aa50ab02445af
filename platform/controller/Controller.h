#pragma once
// The one controller of the application: it owns the main window with its
// console and input tab, the list of chosen transcript files, the transcript
// folder, the registration of the help viewer, the twenty-two style settings
// and the log.

#include "FileList.h"
#include "Logger.h"
#include "StyleTable.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

#include <memory>

class Console;
class MainWindow;
class QPlainTextEdit;

class Controller : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString settings_file; // empty: the user's standard settings
        QString log_file;      // empty: tolvi.log in the user's data folder
    };

    explicit Controller(Options options = {});
    ~Controller() override;

    MainWindow *get_app() const { return app; }
    Console *get_console() const;
    QPlainTextEdit *get_input() const;

    FileListPtr get_list_of_files() const { return list_of_files_; }
    void set_list_of_files(FileListPtr list);

    QString get_main_folder() const { return main_folder_; }
    void set_main_folder(const QString &path);

    // The registered help viewer, or none.
    QDialog *get_help() const { return help_.data(); }
    QDialog *help_doc() const { return help_.data(); }
    void set_help(QDialog *viewer);

    // Writes one style setting (the style dialog's Save makes one such
    // write per setting, in table order).
    virtual void write_style(const styles::Setting &setting, const QVariant &value);
    // Stores the twenty-two style settings.
    virtual void save_configs();

    // Where settings and the log are kept.
    QString settings_path() const;

    Logger logger;
    // The main window, owned by the controller (main_window_); `app` is the
    // name the windows reach it by.
    MainWindow *app = nullptr;

    // The style settings. Their keys, defaults and order are those of the
    // style table (StyleTable.h), which fills them when the controller is
    // made.
    QString console_font;
    int console_size = 0;
    bool console_is_bold = false;
    bool console_is_italic = false;
    bool console_is_mono = false;
    QString console_text_color;
    QString console_bg_color;
    QString input_font;
    int input_size = 0;
    bool input_is_bold = false;
    bool input_is_italic = false;
    bool input_is_mono = false;
    QString input_text_color;
    QString input_bg_color;
    QString ui_font;
    int ui_size = 0;
    QString ui_text_color;
    QString help_font;
    int help_size = 0;
    QString help_text_color;
    QString help_bg_color;
    QString tool_text_color;

protected:
    // For a controller whose main window is a kind of MainWindow of its own:
    // `make_window` makes it, after the settings are loaded.
    using WindowMaker = std::function<MainWindow *(Controller *)>;
    Controller(Options options, const WindowMaker &make_window);

private:
    void load_settings();
    void store_files();

    std::unique_ptr<MainWindow> main_window_;
    Options options_;
    FileListPtr list_of_files_;
    QString main_folder_;
    QPointer<QDialog> help_;
};
