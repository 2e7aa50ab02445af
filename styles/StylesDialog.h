#pragma once
// The style dialog: the twenty-two style settings on the tabs "Console",
// "Input" and "Interface", filled from the controller. Save checks every
// value, writes them back in the style table's order, has the controller
// store them and the main window and the help viewer re-apply them; Cancel
// changes nothing; Help opens the help document at "styles".

#include "StyleTable.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>

class Controller;
class HelpDialog;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

class StylesDialog : public QDialog {
    Q_OBJECT
public:
    explicit StylesDialog(Controller *controller, QWidget *parent = nullptr);

    // Save: validate, write the twenty-two settings in table order,
    // save_configs, the main window's four format operations, format_help on
    // the registered help viewer, then accept.
    void save_styles();
    // Every size a whole number from 1 to 200 and every colour a colour name
    // that Qt knows; the first refused field is named in a message box
    // titled "Styles", brought into view, and false is returned.
    bool validate();
    void do_help();
    void raise_dialog();

    // Each puts a colour picked in the colour dialog into its row's box as
    // "#rrggbb"; a cancelled pick leaves the box as it was.
    void choose_console_text_color();
    void choose_console_bg_color();
    void choose_input_text_color();
    void choose_input_bg_color();
    void choose_ui_text_color();
    void choose_help_text_color();
    void choose_help_bg_color();
    void choose_tool_text_color();

    // A size box's text as whole points: digits with an optional sign and
    // white space around them, from 1 to 200; 0 when refused.
    static int whole_points(const QString &text);

    Controller *controller;
    QVBoxLayout *main_layout;
    QTabWidget *tab_widget;
    QWidget *console_tab;
    QWidget *input_tab;
    QWidget *ui_tab;
    QStringList fonts;

    QLabel *console_font_label;
    QComboBox *console_font_combo;
    QLabel *console_size_label;
    QLineEdit *console_size_box;
    QCheckBox *console_bold_box;
    QCheckBox *console_italic_box;
    QCheckBox *console_mono_box;
    QLabel *console_text_label;
    QPushButton *console_text_button;
    QLineEdit *console_text_box;
    QLabel *console_bg_label;
    QPushButton *console_bg_button;
    QLineEdit *console_bg_box;

    QLabel *input_font_label;
    QComboBox *input_font_combo;
    QLabel *input_size_label;
    QLineEdit *input_size_box;
    QCheckBox *input_bold_box;
    QCheckBox *input_italic_box;
    QCheckBox *input_mono_box;
    QLabel *input_text_label;
    QPushButton *input_text_button;
    QLineEdit *input_text_box;
    QLabel *input_bg_label;
    QPushButton *input_bg_button;
    QLineEdit *input_bg_box;

    QLabel *ui_font_label;
    QComboBox *ui_font_combo;
    QLabel *ui_size_label;
    QLineEdit *ui_size_box;
    QLabel *ui_text_label;
    QPushButton *ui_text_button;
    QLineEdit *ui_text_box;

    QLabel *help_font_label;
    QComboBox *help_font_combo;
    QLabel *help_size_label;
    QLineEdit *help_size_box;
    QLabel *help_text_label;
    QPushButton *help_text_button;
    QLineEdit *help_text_box;
    QLabel *help_bg_label;
    QPushButton *help_bg_button;
    QLineEdit *help_bg_box;

    QLabel *tool_text_label;
    QPushButton *tool_text_button;
    QLineEdit *tool_text_box;

    QPushButton *go_button;
    QPushButton *cancel_button;
    QPushButton *help_button;

    // The help viewer that the last Help used.
    QPointer<HelpDialog> help_doc;

private:
    using Chooser = void (StylesDialog::*)();

    // The rows, each widget kept as the field of its setting in table order.
    QHBoxLayout *font_row(styles::Area area, QLabel *&font_label, QComboBox *&font_combo,
                          QLabel *&size_label, QLineEdit *&size_box);
    QCheckBox *flag_box(styles::Area area, styles::Part part, const QString &text);
    QHBoxLayout *colour_row(styles::Area area, styles::Part part, const QString &label_text,
                            QLabel *&label, QPushButton *&button, QLineEdit *&box, Chooser chooser);
    void keep_field(styles::Area area, styles::Part part, QWidget *widget);

    // Shows a setting's value in its field, and reads it back.
    void fill(const styles::Setting &setting, QWidget *field);
    QVariant read(const styles::Setting &setting, const QWidget *field) const;
    // The font rule: the stored family when it is listed, else the stored
    // family as an extra item, so that an unchanged Save keeps it.
    void fill_fonts(QComboBox *combo, const QString &family);
    void choose_color(QLineEdit *box);
    // "Font size (Console)", "Background color (Interface, Help)", ...
    static QString field_name(const styles::Setting &setting);
    // Tells why a field is refused and brings it into view.
    void refuse(const styles::Setting &setting, QWidget *field, const QString &why);

    std::array<QWidget *, styles::setting_count> fields{};
};
