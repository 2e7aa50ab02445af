// The style dialog: building the three tabs from the style table, the colour
// choosers, and Save, validate and Help.

#include "StylesDialog.h"

#include "Controller.h"
#include "HelpDialog.h"
#include "MainWindow.h"
#include "Prompts.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using styles::Area;
using styles::Kind;
using styles::Part;

namespace {

// The selected tab on light blue with black text.
const QString tab_style = QStringLiteral("\n\t\t\tQTabBar::tab:selected {\n"
                                         "\t\t\t\tbackground: lightblue;\n"
                                         "\t\t\t\tcolor: black;\n"
                                         "\t\t\t}\n\t\t");

// The largest size that whole_points accepts; validate puts the same constant in its message, so
// the limit and the text about it stay in step.
constexpr int max_points = 200;

} // namespace

// The row helpers make the widgets, hand them back through the pointer members, register each as
// the field of its setting and fill it at once. The controller must therefore hold its settings
// before the dialog is made, and a new setting needs both a row here and an entry in the style
// table. The rows made here are 7 for the console, 7 for the input, 3 for the menus, 4 for the
// help viewer and 1 for the toolbar, which together make the 22 fields.
StylesDialog::StylesDialog(Controller *controller_, QWidget *parent)
    : QDialog(parent), controller(controller_)
{
    setWindowTitle(QStringLiteral("Styles"));
    setGeometry(100, 100, 500, 250);

    main_layout = new QVBoxLayout;
    setLayout(main_layout);
    tab_widget = new QTabWidget;
    main_layout->addWidget(tab_widget);

    console_tab = new QWidget;
    input_tab = new QWidget;
    ui_tab = new QWidget;
    tab_widget->addTab(console_tab, QStringLiteral("Console"));
    tab_widget->addTab(input_tab, QStringLiteral("Input"));
    tab_widget->addTab(ui_tab, QStringLiteral("Interface"));
    tab_widget->setStyleSheet(tab_style);

    // The font database is asked once; the four font boxes share its list.
    auto *console_layout = new QVBoxLayout;
    // This has to come before the first font_row, which copies the list into its combo box
    // straight away; a later call would leave the combo with the stored family alone.
    fonts = QFontDatabase::families(QFontDatabase::Latin);

    console_layout->addLayout(font_row(Area::console, console_font_label, console_font_combo,
                                       console_size_label, console_size_box));
    console_bold_box = flag_box(Area::console, Part::bold, QStringLiteral("Bold"));
    console_layout->addWidget(console_bold_box);
    console_italic_box = flag_box(Area::console, Part::italic, QStringLiteral("Italic"));
    console_layout->addWidget(console_italic_box);
    console_mono_box = flag_box(Area::console, Part::mono, QStringLiteral("Monospace"));
    console_layout->addWidget(console_mono_box);
    console_layout->addLayout(colour_row(Area::console, Part::text_color, QStringLiteral("Text color:"),
                                         console_text_label, console_text_button, console_text_box,
                                         &StylesDialog::choose_console_text_color));
    console_layout->addLayout(colour_row(Area::console, Part::bg_color, QStringLiteral("Background color:"),
                                         console_bg_label, console_bg_button, console_bg_box,
                                         &StylesDialog::choose_console_bg_color));
    console_tab->setLayout(console_layout);

    auto *input_layout = new QVBoxLayout;
    input_layout->addLayout(font_row(Area::input, input_font_label, input_font_combo,
                                     input_size_label, input_size_box));
    input_bold_box = flag_box(Area::input, Part::bold, QStringLiteral("Bold"));
    input_layout->addWidget(input_bold_box);
    input_italic_box = flag_box(Area::input, Part::italic, QStringLiteral("Italic"));
    input_layout->addWidget(input_italic_box);
    input_mono_box = flag_box(Area::input, Part::mono, QStringLiteral("Monospace"));
    input_layout->addWidget(input_mono_box);
    input_layout->addLayout(colour_row(Area::input, Part::text_color, QStringLiteral("Text color:"),
                                       input_text_label, input_text_button, input_text_box,
                                       &StylesDialog::choose_input_text_color));
    input_layout->addLayout(colour_row(Area::input, Part::bg_color, QStringLiteral("Background color:"),
                                       input_bg_label, input_bg_button, input_bg_box,
                                       &StylesDialog::choose_input_bg_color));
    input_tab->setLayout(input_layout);

    auto *ui_layout = new QVBoxLayout;
    ui_layout->setSpacing(1);

    auto *menu_box = new QGroupBox(QStringLiteral("Menus"), this);
    auto *menu_box_layout = new QVBoxLayout;
    menu_box->setLayout(menu_box_layout);
    menu_box_layout->setContentsMargins(7, 0, 7, 2);
    menu_box_layout->addLayout(font_row(Area::ui, ui_font_label, ui_font_combo, ui_size_label, ui_size_box));
    menu_box_layout->addLayout(colour_row(Area::ui, Part::text_color, QStringLiteral("Text color:"),
                                          ui_text_label, ui_text_button, ui_text_box,
                                          &StylesDialog::choose_ui_text_color));
    ui_layout->addWidget(menu_box);

    auto *help_box = new QGroupBox(QStringLiteral("Help"), this);
    auto *help_box_layout = new QVBoxLayout;
    help_box->setLayout(help_box_layout);
    help_box_layout->setContentsMargins(5, 0, 5, 2);
    help_box_layout->addLayout(font_row(Area::help, help_font_label, help_font_combo, help_size_label, help_size_box));
    help_box_layout->addLayout(colour_row(Area::help, Part::text_color, QStringLiteral("Text color:"),
                                          help_text_label, help_text_button, help_text_box,
                                          &StylesDialog::choose_help_text_color));
    help_box_layout->addLayout(colour_row(Area::help, Part::bg_color, QStringLiteral("Background color:"),
                                          help_bg_label, help_bg_button, help_bg_box,
                                          &StylesDialog::choose_help_bg_color));
    ui_layout->addWidget(help_box);

    auto *tool_box = new QGroupBox(QStringLiteral("Toolbar"), this);
    QHBoxLayout *tool_text_layout = colour_row(Area::tool, Part::text_color, QStringLiteral("Color:"),
                                               tool_text_label, tool_text_button, tool_text_box,
                                               &StylesDialog::choose_tool_text_color);
    // The toolbar has a single setting, so its row serves directly as the group box's layout,
    // without the vertical layout that the two boxes above need.
    tool_box->setLayout(tool_text_layout);
    tool_text_layout->setContentsMargins(5, 0, 5, 2);
    ui_layout->addWidget(tool_box);
    ui_tab->setLayout(ui_layout);

    auto *main_button_layout = new QHBoxLayout;
    go_button = new QPushButton(QStringLiteral("Save"));
    cancel_button = new QPushButton(QStringLiteral("Cancel"));
    help_button = new QPushButton(QStringLiteral("Help"));
    main_button_layout->addWidget(go_button);
    main_button_layout->addWidget(cancel_button);
    main_button_layout->addWidget(help_button);
    // Enter in a box saves, rather than opening the colour dialog of the
    // first "Choose Color..." button, which would be the default otherwise.
    go_button->setDefault(true);
    // Save is not tied to accept directly: save_styles calls it only after the values pass, so a
    // refused value leaves the dialog open.
    connect(go_button, &QPushButton::clicked, this, [this](bool) { save_styles(); });
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_button, &QPushButton::clicked, this, [this](bool) { do_help(); });
    main_layout->addLayout(main_button_layout);
}

// ---- Building the rows --------------------------------------------------------------

QHBoxLayout *StylesDialog::font_row(Area area, QLabel *&font_label, QComboBox *&font_combo,
                                    QLabel *&size_label, QLineEdit *&size_box)
{
    // The widgets are made without a parent. They get one, and with it an owner, when the layout
    // holding this row is set on a tab page or group box.
    auto *row = new QHBoxLayout;
    row->setAlignment(Qt::AlignLeft);
    font_label = new QLabel(QStringLiteral("Font family:"));
    font_combo = new QComboBox;
    size_label = new QLabel(QStringLiteral("Font size:"));
    size_box = new QLineEdit;
    row->addWidget(font_label);
    row->addWidget(font_combo);
    row->addWidget(size_label);
    row->addWidget(size_box);
    // Registering also fills the widget, so it must exist by now and be of the class that fill
    // casts to for this part.
    keep_field(area, Part::font, font_combo);
    keep_field(area, Part::size, size_box);
    return row;
}

// The box is registered and filled here, but the caller must still add it to a layout, which gives
// it its place and its parent.
QCheckBox *StylesDialog::flag_box(Area area, Part part, const QString &text)
{
    auto *box = new QCheckBox(text);
    keep_field(area, part, box);
    return box;
}

QHBoxLayout *StylesDialog::colour_row(Area area, Part part, const QString &label_text, QLabel *&label,
                                      QPushButton *&button, QLineEdit *&box, Chooser chooser)
{
    auto *row = new QHBoxLayout;
    label = new QLabel(label_text);
    button = new QPushButton(QStringLiteral("Choose Color..."));
    box = new QLineEdit;
    row->addWidget(label);
    row->addWidget(button);
    row->addWidget(box);
    // Only the member function pointer is captured. The chooser looks up its box when the button
    // is clicked, by which time the constructor has set that member.
    connect(button, &QPushButton::clicked, this, [this, chooser](bool) { (this->*chooser)(); });
    // The text box is the setting's field, not the button, so a typed colour and a picked one are
    // checked and saved in the same way.
    keep_field(area, part, box);
    return row;
}

// The rows are built in table order, so each setting is read from the
// controller, and shown, in that order.
void StylesDialog::keep_field(Area area, Part part, QWidget *widget)
{
    // The result is used without a test, so the area must have this part; asking for bold in the
    // menus, for example, would dereference an empty optional.
    const std::size_t at = *styles::index_of(area, part);
    // The field takes the same index as its setting, which lets validate and save_styles pair
    // table[i] with fields[i]. A setting without a row would leave a null pointer here, and both
    // of them use the entries untested.
    fields[at] = widget;
    fill(styles::table()[at], widget);
}

// ---- Showing and reading the settings ---------------------------------------------

void StylesDialog::fill(const styles::Setting &setting, QWidget *field)
{
    // The setting's kind alone decides the cast below, and nothing checks it at run time: a family
    // needs a combo box, a flag a check box, and a size or colour a line edit.
    const QVariant value = styles::value(*controller, setting);
    switch (setting.kind()) {
    case Kind::family:
        fill_fonts(static_cast<QComboBox *>(field), value.toString());
        break;
    case Kind::size:
        // The range is not checked on the way in: a size of 250 on the controller is shown as
        // "250" and is refused only at Save.
        static_cast<QLineEdit *>(field)->setText(QString::number(value.toInt()));
        break;
    case Kind::flag:
        static_cast<QCheckBox *>(field)->setChecked(value.toBool());
        break;
    case Kind::colour:
        static_cast<QLineEdit *>(field)->setText(value.toString());
        break;
    }
}

// The reverse of fill, giving a QString, int or bool to match the setting's kind. It reports no
// errors: a refused size comes back as 0, so validate has to pass first.
QVariant StylesDialog::read(const styles::Setting &setting, const QWidget *field) const
{
    switch (setting.kind()) {
    case Kind::family:
        return static_cast<const QComboBox *>(field)->currentText();
    case Kind::size:
        return whole_points(static_cast<const QLineEdit *>(field)->text());
    case Kind::flag:
        return static_cast<const QCheckBox *>(field)->isChecked();
    // Colours leave the switch for the return at the end, which keeps a return on the path after
    // the switch as well.
    case Kind::colour:
        break;
    }
    return static_cast<const QLineEdit *>(field)->text();
}

void StylesDialog::fill_fonts(QComboBox *combo, const QString &family)
{
    combo->addItems(fonts);
    // By default findText compares the whole text and its letter case, so a stored "arial" does
    // not match a listed "Arial" and becomes an item of its own.
    const int at = combo->findText(family);
    if (at != -1) {
        combo->setCurrentIndex(at);
        return;
    }
    // Not a listed family (not Latin, no longer installed, or another letter
    // case): kept as it is, so that saving without touching it keeps it.
    combo->addItem(family);
    // Adding the list to the empty combo made its first family current. Without this line that
    // family would be shown, and saved, in place of the stored one.
    combo->setCurrentIndex(combo->count() - 1);
}

int StylesDialog::whole_points(const QString &text)
{
    bool ok = false;
    // Base 10 is fixed, so "010" gives 10 and "0x10" fails. " +12 " gives 12, while "12.5", an
    // empty text and a number too large for an int clear ok. As the range starts at 1, 0 is free
    // to mean refused: "200" gives 200, "201" gives 0.
    const int points = text.trimmed().toInt(&ok, 10);
    return ok && points >= 1 && points <= max_points ? points : 0;
}

// ---- The colour choosers -----------------------------------------------------------

void StylesDialog::choose_color(QLineEdit *box)
{
    // Only the box changes here; the controller keeps its old colour until Save.
    const QColor picked = prompts::color();
    if (picked.isValid())
        box->setText(picked.name());
}

// This chooser and the seven below take no arguments so that they all fit the Chooser type,
// through which colour_row connects each button to its own.
void StylesDialog::choose_console_text_color()
{
    choose_color(console_text_box);
}

void StylesDialog::choose_console_bg_color()
{
    choose_color(console_bg_box);
}

void StylesDialog::choose_input_text_color()
{
    choose_color(input_text_box);
}

void StylesDialog::choose_input_bg_color()
{
    choose_color(input_bg_box);
}

// The menus have no background colour row, so this is their only chooser.
void StylesDialog::choose_ui_text_color()
{
    choose_color(ui_text_box);
}

void StylesDialog::choose_help_text_color()
{
    choose_color(help_text_box);
}

void StylesDialog::choose_help_bg_color()
{
    choose_color(help_bg_box);
}

void StylesDialog::choose_tool_text_color()
{
    choose_color(tool_text_box);
}

// ---- Save, Help ---------------------------------------------------------------------

bool StylesDialog::validate()
{
    // The check runs in table order and stops at the first bad value, so with a bad console size
    // and a bad input colour the console is reported first. Nothing is written to the controller
    // here.
    const auto table = styles::table();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const styles::Setting &setting = table[i];
        const Kind kind = setting.kind();
        // Families and flags come from a list and a check box, so there is no typed text to check.
        // Skipping them also makes the cast below valid, since sizes and colours both sit in line
        // edits.
        if (kind != Kind::size && kind != Kind::colour)
            continue;
        const QString text = static_cast<const QLineEdit *>(fields[i])->text();
        if (kind == Kind::size && whole_points(text) == 0) {
            // This form of arg takes strings only, hence the conversion of the limit, and fills
            // both places in one pass.
            refuse(setting, fields[i],
                   QStringLiteral("must be a whole number from 1 to %1, not \"%2\".").arg(QString::number(max_points), text));
            return false;
        }
        // The text is only checked, not converted, so "navy" is saved as "navy" and not as its
        // "#rrggbb" form.
        if (kind == Kind::colour && !QColor::isValidColorName(text)) {
            refuse(setting, fields[i],
                   QStringLiteral("must be a color such as #1e90ff or navy, not \"%1\".").arg(text));
            return false;
        }
    }
    return true;
}

// The words repeat the labels, tab names and group titles set in the constructor, so a change
// there is needed here too. The menus' size, for example, gives "Font size (Interface, Menus)".
QString StylesDialog::field_name(const styles::Setting &setting)
{
    QString label;
    switch (setting.part) {
    case Part::size:
        label = QStringLiteral("Font size");
        break;
    case Part::text_color:
        // The toolbar's row is labelled "Color:" in the dialog, so the message uses that word.
        label = setting.area == Area::tool ? QStringLiteral("Color") : QStringLiteral("Text color");
        break;
    case Part::bg_color:
        label = QStringLiteral("Background color");
        break;
    // validate refuses only sizes and colours, so it does not ask for these names; the cases keep
    // the switch complete.
    case Part::font:
    case Part::bold:
    case Part::italic:
    case Part::mono:
        label = QStringLiteral("Font");
        break;
    }
    QString place;
    switch (setting.area) {
    case Area::console:
        place = QStringLiteral("Console");
        break;
    case Area::input:
        place = QStringLiteral("Input");
        break;
    case Area::ui:
        place = QStringLiteral("Interface, Menus");
        break;
    case Area::help:
        place = QStringLiteral("Interface, Help");
        break;
    case Area::tool:
        place = QStringLiteral("Interface, Toolbar");
        break;
    }
    return label + QStringLiteral(" (") + place + QLatin1Char(')');
}

void StylesDialog::refuse(const styles::Setting &setting, QWidget *field, const QString &why)
{
    // Menus, help viewer and toolbar share the third tab, so any area but the first two leads
    // there.
    QWidget *page = setting.area == Area::console ? console_tab : setting.area == Area::input ? input_tab : ui_tab;
    // The page is switched before the focus is set, because a field on a hidden page cannot take
    // the keyboard. Both come before the message, so the field is already on view when it appears.
    tab_widget->setCurrentWidget(page);
    field->setFocus();
    prompts::message(prompts::Message{QMessageBox::NoIcon, QStringLiteral("Styles"),
                                      field_name(setting) + QLatin1Char(' ') + why, QMessageBox::Ok, this});
}

void StylesDialog::save_styles()
{
    // All values are checked before the first is written, so a refusal leaves the controller with
    // its old settings rather than a mix of old and new.
    if (!validate())
        return;
    const auto table = styles::table();
    for (std::size_t i = 0; i < table.size(); ++i)
        controller->write_style(table[i], read(table[i], fields[i]));
    // Storing and re-applying come after the whole loop, so that they work from the complete new
    // set of values.
    controller->save_configs();
    controller->get_app()->format_console();
    controller->get_app()->format_input();
    controller->get_app()->format_menus();
    controller->get_app()->format_toolbar();
    // The viewer is taken from the controller rather than from this dialog's help_doc, so one that
    // was not opened from here is restyled too. The cast gives null when there is no viewer, and
    // the step is then skipped.
    if (auto *viewer = qobject_cast<HelpDialog *>(controller->help_doc()))
        viewer->format_help();
    accept();
}

void StylesDialog::do_help()
{
    // The member is a QPointer, so it turns null by itself if the viewer is destroyed while this
    // dialog lives on.
    help_doc = HelpDialog::open_topic(controller, QStringLiteral("styles"));
}

void StylesDialog::raise_dialog()
{
    // Raising changes the stacking order and activating asks for the keyboard focus, so both are
    // needed; neither one shows a dialog that is hidden.
    raise();
    activateWindow();
}
