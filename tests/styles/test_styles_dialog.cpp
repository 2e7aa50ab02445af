// The style dialog driven as a user would, over a controller and a main
// window that record every style write, save_configs and format call, in
// order.

#include "DialogFixture.h"
#include "HelpDialog.h"
#include "MainWindow.h"
#include "StyleTable.h"
#include "StylesDialog.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

namespace {

// Format calls go into the controller's record; format_toolbar also notes
// the help viewer's style sheet as it stands then, to show what the viewer
// had before Save re-formatted it.
class RecordingWindow : public MainWindow {
public:
    // While MainWindow's constructor runs, virtual calls resolve to MainWindow's own versions, so
    // the overrides below see only calls made after that.
    RecordingWindow(Controller *c, QStringList *record) : MainWindow(c), log(record) {}

    void format_console() override
    {
        // Noted before the base version runs, so the record gives the order in which calls began,
        // even if one format call leads to another.
        note(QStringLiteral("format_console"));
        MainWindow::format_console();
    }
    void format_input() override
    {
        note(QStringLiteral("format_input"));
        MainWindow::format_input();
    }
    void format_menus() override
    {
        note(QStringLiteral("format_menus"));
        MainWindow::format_menus();
    }
    void format_toolbar() override
    {
        note(QStringLiteral("format_toolbar"));
        // The cast gives null when no viewer is registered, and viewer_sheet_before then keeps its
        // earlier value. The sheet must be read before the base call for it to show the state on
        // entry.
        if (auto *viewer = qobject_cast<HelpDialog *>(controller->get_help()))
            viewer_sheet_before = viewer->help_window->styleSheet();
        MainWindow::format_toolbar();
    }

    // Stays empty until a format_toolbar call finds a registered viewer; each later call that
    // finds one overwrites it.
    QString viewer_sheet_before;

private:
    void note(const QString &what)
    {
        if (log)
            log->append(what);
    }
    // Not owned: it points at the record of the RecordingController that made this window, so
    // window and controller calls land in one list.
    QStringList *log;
};

class RecordingController : public Controller {
public:
    // The base constructor takes a factory for the main window. Passing one that makes a
    // RecordingWindow is what the static_cast in window() relies on.
    explicit RecordingController(const Options &options)
        : Controller(options, [this](Controller *c) { return new RecordingWindow(c, &record); })
    {
        // The window formats itself while it is built; only later calls count.
        record.clear();
    }

    void write_style(const styles::Setting &setting, const QVariant &value) override
    {
        // Only the key is recorded. The value still goes on to the base class, so tests check the
        // order here and the stored values through get_setting.
        record.append(QLatin1String(setting.key));
        Controller::write_style(setting, value);
    }
    void save_configs() override
    {
        record.append(QStringLiteral("save_configs"));
        Controller::save_configs();
    }

    // An unchecked cast: it holds as long as app is the window made by the factory given to the
    // constructor.
    RecordingWindow *window() const { return static_cast<RecordingWindow *>(app); }

    // One list for style writes, save_configs and format calls, so a single comparison proves
    // their order relative to each other as well as within each group. Tests clear it before the
    // step they want to observe.
    QStringList record;
};

// The twenty-two keys in the order Save must write them.
const QStringList write_order = {
    "console_font", "console_size", "console_is_bold", "console_is_italic", "console_is_mono",
    "console_text_color", "console_bg_color", "input_font", "input_size", "input_is_bold",
    "input_is_italic", "input_is_mono", "input_text_color", "input_bg_color", "ui_font",
    "ui_size", "ui_text_color", "help_font", "help_size", "help_text_color",
    "help_bg_color", "tool_text_color",
};

// What must follow save_configs in the record after each successful Save, in this order.
const QStringList format_calls = {"format_console", "format_input", "format_menus", "format_toolbar"};

// What a user sees in the widget of each setting, by key: the combo box's
// text, the size or colour box's text, "true" / "false" for a check box.
QString shown(StylesDialog &d, const QString &key)
{
    // Must cover each key in write_order. A new setting needs an entry here as well as there, or
    // shown() cannot find its widget.
    const QHash<QString, QWidget *> widgets = {
        {"console_font", d.console_font_combo}, {"console_size", d.console_size_box},
        {"console_is_bold", d.console_bold_box}, {"console_is_italic", d.console_italic_box},
        {"console_is_mono", d.console_mono_box}, {"console_text_color", d.console_text_box},
        {"console_bg_color", d.console_bg_box}, {"input_font", d.input_font_combo},
        {"input_size", d.input_size_box}, {"input_is_bold", d.input_bold_box},
        {"input_is_italic", d.input_italic_box}, {"input_is_mono", d.input_mono_box},
        {"input_text_color", d.input_text_box}, {"input_bg_color", d.input_bg_box},
        {"ui_font", d.ui_font_combo}, {"ui_size", d.ui_size_box}, {"ui_text_color", d.ui_text_box},
        {"help_font", d.help_font_combo}, {"help_size", d.help_size_box},
        {"help_text_color", d.help_text_box}, {"help_bg_color", d.help_bg_box},
        {"tool_text_color", d.tool_text_box},
    };
    // An unknown key gives a null pointer, which the casts below turn into null in turn. The
    // function then ends at "<no widget>", so a comparison fails with readable text instead of a
    // crash.
    QWidget *w = widgets.value(key);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    if (auto *box = qobject_cast<QCheckBox *>(w))
        return box->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    return QStringLiteral("<no widget>");
}

// Returns a reference into styles::table() itself, not a copy, so the table has to outlive the
// caller's use of it.
const styles::Setting &setting(const QString &key)
{
    for (const styles::Setting &s : styles::table())
        if (QLatin1String(s.key) == key)
            return s;
    // Ends the whole test program, as a key missing from the table is a mistake in the test rather
    // than a result to report. qFatal does not return, hence no return statement after it.
    qFatal("no setting %s", qPrintable(key));
}

void set_setting(Controller &c, const QString &key, const QVariant &value)
{
    // Assigns without adding to the controller's record, which is why a test can prepare settings
    // this way and still expect the record to be empty afterwards.
    styles::assign(c, setting(key), value);
}

QVariant get_setting(const Controller &c, const QString &key)
{
    return styles::value(c, setting(key));
}

void flush_deletes()
{
    // deleteLater() normally waits for control to return to an event loop, which does not happen
    // between two lines of a test. This delivers the pending deletions at once, for all receivers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function and each data row, so no test
// sees settings, messages or viewers left by another. The helpers valid_settings() and
// all_values() stand outside the private slots section, as slots there would be run as tests.
class StylesDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DialogFixture> fx;
    // A typed view of the object that fx->controller owns; it is valid from init() until cleanup()
    // resets fx.
    RecordingController *controller = nullptr;
    // The working directory belongs to the whole process, so it is kept here for cleanup() to put
    // back.
    QString old_cwd;

    // Every setting given a value Save accepts, different from the defaults.
    void valid_settings()
    {
        // The fields are set directly, not through write_style, so the record stays empty.
        controller->console_size = 12;
        controller->input_size = 9;
        controller->ui_size = 14;
        controller->help_size = 13;
        controller->console_is_bold = true;
        controller->input_is_italic = true;
        controller->input_is_mono = false;
        // The colours from here on cover the different spellings Save accepts: six and three
        // hexadecimal digits, upper case, names in either case, "transparent", and eight digits,
        // where Qt reads the first pair as alpha.
        controller->console_text_color = QStringLiteral("#102030");
        controller->console_bg_color = QStringLiteral("Navy");
        controller->input_text_color = QStringLiteral("#abc");
        controller->input_bg_color = QStringLiteral("#FFEEDD");
        controller->ui_text_color = QStringLiteral("darkgreen");
        controller->help_text_color = QStringLiteral("#010203");
        controller->help_bg_color = QStringLiteral("transparent");
        controller->tool_text_color = QStringLiteral("#80ff0000");
    }

    // Takes the values in write_order, so entry i belongs to write_order[i]. Tests compare whole
    // snapshots taken before and after, or look up single entries by that index.
    QVariantList all_values() const
    {
        QVariantList values;
        for (const QString &key : write_order)
            values.append(get_setting(*controller, key));
        return values;
    }

private slots:
    void init()
    {
        // The fixture comes first because its temporary directory supplies the paths for the
        // controller's options.
        fx = std::make_unique<DialogFixture>();
        controller = new RecordingController(Controller::Options{
            fx->dir.filePath(QStringLiteral("settings.ini")), fx->dir.filePath(QStringLiteral("tolvi.log"))});
        // Puts the recording controller in the fixture's place for it, and from here on fx is the
        // owner.
        fx->controller.reset(controller);
        // The shipped help document is found from the working directory.
        old_cwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QStringLiteral(TOLVI_SOURCE_DIR "/help")));
    }

    void cleanup()
    {
        // The viewer has no parent widget that would delete it, so it is removed here, while the
        // controller it was registered with still exists.
        if (QDialog *viewer = controller->get_help())
            delete viewer;
        // Objects waiting in deleteLater() go before fx is reset, for the same reason as the
        // viewer: they may still refer to the controller.
        flush_deletes();
        fx.reset();
        controller = nullptr;
        QDir::setCurrent(old_cwd);
    }

    // Pins the layout by position: each itemAt() index is a place on screen, so moving or
    // inserting a row breaks this test even when the widgets themselves are unchanged.
    void tabs_rows_and_texts()
    {
        StylesDialog d(controller);
        QVERIFY(controller->record.isEmpty()); // building writes and formats nothing
        QCOMPARE(d.windowTitle(), QStringLiteral("Styles"));
        QCOMPARE(d.tab_widget->count(), 3);
        QCOMPARE(d.tab_widget->tabText(0), QStringLiteral("Console"));
        QCOMPARE(d.tab_widget->tabText(1), QStringLiteral("Input"));
        QCOMPARE(d.tab_widget->tabText(2), QStringLiteral("Interface"));
        QCOMPARE(d.tab_widget->currentWidget(), d.console_tab);
        // Compared character for character, tabs and line breaks included, so re-indenting the
        // sheet in the dialog's source fails here.
        QCOMPARE(d.tab_widget->styleSheet(),
                 QStringLiteral("\n\t\t\tQTabBar::tab:selected {\n\t\t\t\tbackground: lightblue;\n"
                                "\t\t\t\tcolor: black;\n\t\t\t}\n\t\t"));
        QCOMPARE(d.main_layout->itemAt(0)->widget(), d.tab_widget);

        // The "Console" page, top to bottom; "Input" is built the same way.
        auto *page = qobject_cast<QVBoxLayout *>(d.console_tab->layout());
        // A failed QVERIFY leaves the test function, so the lines below never use a null page.
        QVERIFY(page);
        // The font row, three check boxes and two colour rows. The font family and size share the
        // first row, so they count as one item.
        QCOMPARE(page->count(), 6);
        auto *font_row = page->itemAt(0)->layout();
        QCOMPARE(font_row->alignment(), Qt::AlignLeft);
        QCOMPARE(font_row->itemAt(0)->widget(), d.console_font_label);
        QCOMPARE(font_row->itemAt(1)->widget(), d.console_font_combo);
        QCOMPARE(font_row->itemAt(2)->widget(), d.console_size_label);
        QCOMPARE(font_row->itemAt(3)->widget(), d.console_size_box);
        QCOMPARE(d.console_font_label->text(), QStringLiteral("Font family:"));
        QCOMPARE(d.console_size_label->text(), QStringLiteral("Font size:"));
        QCOMPARE(page->itemAt(1)->widget(), d.console_bold_box);
        QCOMPARE(page->itemAt(2)->widget(), d.console_italic_box);
        QCOMPARE(page->itemAt(3)->widget(), d.console_mono_box);
        QCOMPARE(d.console_bold_box->text(), QStringLiteral("Bold"));
        QCOMPARE(d.console_italic_box->text(), QStringLiteral("Italic"));
        QCOMPARE(d.console_mono_box->text(), QStringLiteral("Monospace"));
        auto *bg_row = page->itemAt(5)->layout();
        QCOMPARE(bg_row->itemAt(0)->widget(), d.console_bg_label);
        QCOMPARE(bg_row->itemAt(1)->widget(), d.console_bg_button);
        QCOMPARE(bg_row->itemAt(2)->widget(), d.console_bg_box);
        QCOMPARE(d.console_bg_label->text(), QStringLiteral("Background color:"));
        QCOMPARE(d.input_text_label->text(), QStringLiteral("Text color:"));
        QCOMPARE(d.input_tab->layout()->count(), 6);

        // "Interface": the three groups, 1 pixel apart, with their rows.
        auto *ui = qobject_cast<QVBoxLayout *>(d.ui_tab->layout());
        QVERIFY(ui);
        QCOMPARE(ui->spacing(), 1);
        QCOMPARE(ui->count(), 3);
        // Margins are in QMargins order: left, top, right, bottom. {7, 0, 7, 2} is therefore 7 at
        // each side, none above and 2 below.
        const struct {
            const char *title;
            int rows;
            QMargins margins;
        } groups[] = {{"Menus", 2, {7, 0, 7, 2}}, {"Help", 3, {5, 0, 5, 2}}, {"Toolbar", 3, {5, 0, 5, 2}}};
        for (int i = 0; i < 3; ++i) {
            auto *group = qobject_cast<QGroupBox *>(ui->itemAt(i)->widget());
            QVERIFY(group);
            QCOMPARE(group->title(), QLatin1String(groups[i].title));
            QCOMPARE(group->layout()->count(), groups[i].rows); // the toolbar's one row holds three widgets
            QCOMPARE(group->layout()->contentsMargins(), groups[i].margins);
        }
        QCOMPARE(d.tool_text_label->text(), QStringLiteral("Color:"));
        auto *tool_row = ui->itemAt(2)->widget()->layout();
        QCOMPARE(tool_row->itemAt(0)->widget(), d.tool_text_label);
        QCOMPARE(tool_row->itemAt(1)->widget(), d.tool_text_button);
        QCOMPARE(tool_row->itemAt(2)->widget(), d.tool_text_box);

        const QList<QPushButton *> colour_buttons = {
            d.console_text_button, d.console_bg_button, d.input_text_button, d.input_bg_button,
            d.ui_text_button, d.help_text_button, d.help_bg_button, d.tool_text_button};
        for (QPushButton *b : colour_buttons)
            QCOMPARE(b->text(), QStringLiteral("Choose Color..."));
        QCOMPARE(d.go_button->text(), QStringLiteral("Save"));
        QCOMPARE(d.cancel_button->text(), QStringLiteral("Cancel"));
        QCOMPARE(d.help_button->text(), QStringLiteral("Help"));
    }

    void shows_each_setting_as_stored()
    {
        const QStringList fonts = QFontDatabase::families(QFontDatabase::Latin);
        if (fonts.isEmpty())
            QSKIP("no Latin font families here");
        const QString last = fonts.last();
        // Needs a spelling that differs from the listed one only by case. A last family "Zeta"
        // gives "zeta"; if the lower-case form is itself listed, as for a family named "zeta", the
        // upper-case "ZETA" is taken instead.
        QString other_case = last.toLower();
        if (fonts.contains(other_case))
            other_case = last.toUpper();
        // Several values are ones Save would refuse, such as size 0, -4 or 1234 and an empty
        // colour. The dialog must show them as they are, so that the user sees what is stored and
        // not a corrected version.
        const QList<std::pair<QString, QVariant>> stored = {
            {"console_font", last}, // listed: that item, not the first
            {"console_size", 12}, {"console_is_bold", true}, {"console_is_italic", false},
            {"console_is_mono", true}, {"console_text_color", "#A1b2C3"}, {"console_bg_color", " navy "},
            {"input_font", "No Such Family 123"}, {"input_size", 0}, {"input_is_bold", false},
            {"input_is_italic", true}, {"input_is_mono", false}, {"input_text_color", "no colour at all"},
            {"input_bg_color", ""}, {"ui_font", other_case}, {"ui_size", -4}, {"ui_text_color", "Red"},
            {"help_font", fonts.first()}, {"help_size", 1234}, {"help_text_color", "#123"},
            {"help_bg_color", "transparent"}, {"tool_text_color", "  "},
        };
        // Fails if a setting joins write_order without getting a value here, which would leave its
        // display untested.
        QCOMPARE(stored.size(), write_order.size());
        for (const auto &[key, value] : stored)
            set_setting(*controller, key, value);

        StylesDialog d(controller);
        for (const auto &[key, value] : stored) {
            // Check boxes are compared by the words shown() uses for them, and the rest by their
            // plain text: size -4 must read "-4" and " navy " must keep both blanks.
            const QString expected = value.typeId() == QMetaType::Bool ? (value.toBool() ? "true" : "false")
                                                                        : value.toString();
            QCOMPARE(shown(d, key), expected);
        }
        QCOMPARE(d.fonts, fonts);
        // A listed family is the list's own item; an unlisted one (or one in
        // another letter case) is one extra item at the end.
        QCOMPARE(d.console_font_combo->count(), fonts.size());
        // With 40 families, a listed last family is item 39 of 40, while an unlisted one brings
        // the list to 41 items.
        QCOMPARE(d.console_font_combo->currentIndex(), fonts.size() - 1);
        QCOMPARE(d.help_font_combo->currentIndex(), 0);
        QCOMPARE(d.input_font_combo->count(), fonts.size() + 1);
        QCOMPARE(d.ui_font_combo->count(), fonts.size() + 1);
        // The first item is still the first family, so the extra item did not push the list down.
        QCOMPARE(d.ui_font_combo->itemText(0), fonts.first());
        QVERIFY(!d.ui_font_combo->isEditable());
        QVERIFY(controller->record.isEmpty());
    }

    void save_unchanged_writes_all_in_order_and_keeps_an_unlisted_family()
    {
        valid_settings();
        // Neither family is in the font list, so each combo box must carry it as its extra item;
        // falling back to a listed family would change the setting on an unedited Save.
        controller->input_font = QStringLiteral("No Such Family 123");
        controller->help_font = QStringLiteral("no such family, lower case");
        // Taken before the dialog exists, so a change made while building it would show up too.
        const QVariantList before = all_values();
        StylesDialog d(controller);
        d.show();
        QTest::mouseClick(d.go_button, Qt::LeftButton);

        // 27 entries: 22 keys, save_configs, then four format calls. The one comparison proves
        // that unedited settings are written as well, that saving waits for the last write, and
        // that formatting comes after saving.
        QCOMPARE(controller->record, write_order + QStringList{"save_configs"} + format_calls);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.isVisible());
        QCOMPARE(all_values(), before);
        QVERIFY(fx->messages.isEmpty());
        // Stored as written, and read back so by the next session.
        QSettings file(fx->dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("styles/input_font")).toString(), QStringLiteral("No Such Family 123"));
        QCOMPARE(file.value(QStringLiteral("styles/tool_text_color")).toString(), QStringLiteral("#80ff0000"));
        // A second controller on the same settings file but with its own log stands in for the
        // next program start.
        Controller next(Controller::Options{fx->dir.filePath(QStringLiteral("settings.ini")),
                                            fx->dir.filePath(QStringLiteral("next.log"))});
        for (qsizetype i = 0; i < write_order.size(); ++i)
            QCOMPARE(get_setting(next, write_order[i]), before[i]);
    }

    void edits_reach_the_controller_and_the_main_window()
    {
        StylesDialog d(controller);
        d.console_size_box->setText(QStringLiteral("17"));
        d.console_bold_box->setChecked(true);
        d.console_mono_box->setChecked(false);
        d.console_text_box->setText(QStringLiteral("#123456"));
        d.input_italic_box->setChecked(true);
        d.ui_size_box->setText(QStringLiteral("15"));
        d.tool_text_box->setText(QStringLiteral("maroon"));
        // A machine may offer a single font, in which case the current item is kept and the checks
        // below still hold.
        if (d.input_font_combo->count() > 1)
            d.input_font_combo->setCurrentIndex(1);
        // Read before the click, so the expected family comes from the widget and not from what
        // Save stored.
        const QString input_family = d.input_font_combo->currentText();
        QTest::mouseClick(d.go_button, Qt::LeftButton);

        QCOMPARE(controller->console_size, 17);
        QVERIFY(controller->console_is_bold && !controller->console_is_mono);
        QCOMPARE(controller->console_text_color, QStringLiteral("#123456"));
        QVERIFY(controller->input_is_italic);
        QCOMPARE(controller->input_font, input_family);
        QCOMPARE(controller->ui_size, 15);
        QCOMPARE(controller->tool_text_color, QStringLiteral("maroon"));
        // From here on the checks look at the widgets, which shows that the format calls used the
        // new values rather than those from before Save.
        QCOMPARE(controller->get_console()->font().pointSize(), 17);
        QVERIFY(controller->get_console()->font().bold());
        // Looks for a part of the sheet only, so other declarations in it may change freely.
        QVERIFY(controller->get_console()->styleSheet().contains(QStringLiteral("color: #123456")));
        QVERIFY(controller->get_input()->font().italic());
        QVERIFY(controller->app->toolbar->styleSheet().contains(QStringLiteral("maroon")));
    }

    void size_texts_data()
    {
        QTest::addColumn<QString>("text");
        // Zero can mark a refused text because 0 is itself outside the accepted range of 1 to 200.
        QTest::addColumn<int>("points"); // 0: refused
        QTest::newRow("blanks around") << " 14 " << 14;
        QTest::newRow("plus sign") << "+7" << 7;
        QTest::newRow("tab and line break") << "\t9\n" << 9;
        QTest::newRow("leading zeros") << "007" << 7;
        QTest::newRow("smallest") << "1" << 1;
        QTest::newRow("largest") << "200" << 200;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("blank") << "   " << 0;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("negative") << "-4" << 0;
        QTest::newRow("too large") << "201" << 0;
        // Larger than a 32-bit int can hold (at most 2147483647), so a conversion that wrapped
        // around or ignored the overflow would be caught.
        QTest::newRow("past int") << "99999999999" << 0;
        QTest::newRow("fraction") << "12.5" << 0;
        QTest::newRow("unit") << "12pt" << 0;
        QTest::newRow("inner blank") << "1 2" << 0;
        QTest::newRow("hexadecimal") << "0x10" << 0;
        // Unicode counts this character as a decimal digit, so a test by digit class alone would
        // let it through. The row pins the rule to the digits 0 to 9.
        QTest::newRow("other digits") << QString::fromUtf8("\xd9\xa3") << 0; // ARABIC-INDIC DIGIT THREE
    }

    void size_texts()
    {
        QFETCH(QString, text);
        QFETCH(int, points);
        // None of the rows uses 11 as its accepted size, so an unchanged 11 means refused and
        // another number means stored.
        controller->help_size = 11;
        StylesDialog d(controller);
        d.show();
        d.help_size_box->setText(text);
        QTest::mouseClick(d.go_button, Qt::LeftButton);
        if (points) {
            QCOMPARE(controller->help_size, points);
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QVERIFY(fx->messages.isEmpty());
            return;
        }
        // Refused: named in one box, nothing written, stored or re-applied,
        // the dialog open on the page of the field.
        QCOMPARE(fx->message_texts(),
                 QStringList{QStringLiteral("Styles: Font size (Interface, Help) must be a whole number from 1 to 200, not \"%1\".").arg(text)});
        // Empty means more than no style writes: save_configs and the format calls were not
        // reached either.
        QVERIFY(controller->record.isEmpty());
        QCOMPARE(controller->help_size, 11);
        QVERIFY(d.isVisible());
        // The dialog opens on the Console page, so finding the Interface page in front shows that
        // the refusal itself switched to it.
        QCOMPARE(d.tab_widget->currentWidget(), d.ui_tab);
        // The refused text stays in its box for the user to mend; it is neither cleared nor
        // replaced by the stored 11.
        QCOMPARE(d.help_size_box->text(), text);
    }

    void refused_colours_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("misspelt name") << "console_text_color" << "blu" << "Text color (Console)";
        QTest::newRow("empty") << "input_bg_color" << "" << "Background color (Input)";
        QTest::newRow("functional form") << "tool_text_color" << "rgb(255, 0, 0)" << "Color (Interface, Toolbar)";
        // Qt reads # colours of 3, 6, 8, 9 or 12 digits, and five is none of these.
        QTest::newRow("five digits") << "ui_text_color" << "#12345" << "Text color (Interface, Menus)";
        QTest::newRow("not hexadecimal") << "help_bg_color" << "#gg0000" << "Background color (Interface, Help)";
        // Colours end up inside a style sheet, as in "color: #000000; background-color: #0a0b0c;".
        // A text with its own semicolon would add a further declaration there, so starting with a
        // valid name is not enough.
        QTest::newRow("style sheet text") << "help_text_color" << "red; font-size: 40px" << "Text color (Interface, Help)";
    }

    void refused_colours()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, field);
        const QVariantList before = all_values();
        StylesDialog d(controller);
        d.show();
        // Each key used in the rows above needs an entry here, because the line that sets the text
        // uses the pointer it finds without checking it.
        QHash<QString, QLineEdit *> boxes = {
            {"console_text_color", d.console_text_box}, {"input_bg_color", d.input_bg_box},
            {"tool_text_color", d.tool_text_box}, {"ui_text_color", d.ui_text_box},
            {"help_bg_color", d.help_bg_box}, {"help_text_color", d.help_text_box}};
        boxes.value(box)->setText(text);
        // console_size stands before all six refused fields in write_order. A Save that checked
        // and wrote field by field would already have recorded it when it met the bad colour, so
        // the empty record below proves that checking is finished before writing starts.
        d.console_size_box->setText(QStringLiteral("30")); // a good edit, not written either
        QTest::mouseClick(d.go_button, Qt::LeftButton);
        QCOMPARE(fx->message_texts(),
                 QStringList{QStringLiteral("Styles: %1 must be a color such as #1e90ff or navy, not \"%2\".").arg(field, text)});
        // The message box belongs to the dialog, not to the main window behind it.
        QCOMPARE(fx->messages.first().parent, &d);
        QVERIFY(controller->record.isEmpty());
        QCOMPARE(all_values(), before);
        QVERIFY(d.isVisible());
    }

    void first_refused_field_in_table_order_is_named()
    {
        StylesDialog d(controller);
        d.show();
        // The later field is spoiled first and its page is put in front, so neither the order of
        // editing nor the page on view can explain the result. In write_order input_size is ninth
        // and tool_text_color is last, so the size has to be named.
        d.tool_text_box->setText(QStringLiteral("nope"));
        d.input_size_box->setText(QStringLiteral("x"));
        d.tab_widget->setCurrentWidget(d.ui_tab);
        QTest::mouseClick(d.go_button, Qt::LeftButton);
        // Two fields are wrong but one message appears: checking stops at the first.
        QCOMPARE(fx->messages.size(), 1);
        QVERIFY(fx->messages.first().text.startsWith(QStringLiteral("Font size (Input) ")));
        QCOMPARE(d.tab_widget->currentWidget(), d.input_tab);
        // Mended, the next Save goes through.
        d.input_size_box->setText(QStringLiteral("10"));
        d.tool_text_box->setText(QStringLiteral("#00ff00"));
        QTest::mouseClick(d.go_button, Qt::LeftButton);
        // Still the one message from the earlier attempt, so this Save raised none.
        QCOMPARE(fx->messages.size(), 1);
        QCOMPARE(controller->tool_text_color, QStringLiteral("#00ff00"));
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void picked_colour_lands_in_its_own_box_data()
    {
        QTest::addColumn<QString>("key");
        // Rows come from the key names, so a new setting ending in "_color" gets a row without a
        // change here. It does need its button in the test's own table.
        for (const QString &key : write_order)
            if (key.endsWith(QStringLiteral("_color")))
                QTest::newRow(qPrintable(key)) << key;
    }

    void picked_colour_lands_in_its_own_box()
    {
        QFETCH(QString, key);
        // Makes the cancelled pick a stricter check in the help_text_color row: the box starts
        // with text no colour can be read from, and that text must survive as well.
        controller->help_text_color = QStringLiteral("names no colour"); // kept by a cancelled pick
        StylesDialog d(controller);
        const QHash<QString, QPushButton *> buttons = {
            {"console_text_color", d.console_text_button}, {"console_bg_color", d.console_bg_button},
            {"input_text_color", d.input_text_button}, {"input_bg_color", d.input_bg_button},
            {"ui_text_color", d.ui_text_button}, {"help_text_color", d.help_text_button},
            {"help_bg_color", d.help_bg_button}, {"tool_text_color", d.tool_text_button}};
        QStringList others;
        // Records each widget's text at the same index as its key. The list later serves as the
        // expected state, with one entry replaced.
        for (const QString &k : write_order)
            others.append(shown(d, k));

        // Cancelled: the box as it was.
        QTest::mouseClick(buttons.value(key), Qt::LeftButton);
        // The click did open a colour request, so the unchanged box results from the cancelled
        // answer and not from a dead button.
        QCOMPARE(fx->color_requests, 1);
        QCOMPARE(shown(d, key), others[write_order.indexOf(key)]);

        // Two picks: the second stays, as lower-case #rrggbb without alpha,
        // in this box and no other.
        fx->color_answer = QColor(255, 0, 0);
        QTest::mouseClick(buttons.value(key), Qt::LeftButton);
        // Alpha 0x80 must be dropped, and the green part 0x0C must keep its leading zero, which
        // gives "#ab0cde" and not "#abcde".
        fx->color_answer = QColor::fromRgb(0xAB, 0x0C, 0xDE, 0x80);
        QTest::mouseClick(buttons.value(key), Qt::LeftButton);
        QCOMPARE(fx->color_requests, 3);
        others[write_order.indexOf(key)] = QStringLiteral("#ab0cde");
        // Goes through all 22 widgets, so a button wired to another row's box fails here under
        // either key.
        for (qsizetype i = 0; i < write_order.size(); ++i)
            QCOMPARE(shown(d, write_order[i]), others[i]);
        QVERIFY(controller->record.isEmpty()); // nothing applied before Save

        // Save stores the pick in the setting of its row.
        if (key != QStringLiteral("help_text_color"))
            d.help_text_box->setText(QStringLiteral("black"));
        QTest::mouseClick(d.go_button, Qt::LeftButton);
        QCOMPARE(get_setting(*controller, key).toString(), QStringLiteral("#ab0cde"));
    }

    void enter_in_a_box_saves_and_picks_no_colour()
    {
        StylesDialog d(controller);
        d.show();
        // Setting the focus and sending a key need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The size box has to be on the page in front before it can take the focus.
        d.tab_widget->setCurrentWidget(d.input_tab);
        d.input_size_box->setFocus();
        d.input_size_box->setText(QStringLiteral("16"));
        // In a QDialog, push buttons are auto-default unless told otherwise, so Return in a text
        // box may click a nearby button such as "Choose Color...". Hence the check that no colour
        // was requested as well as that Save ran.
        QTest::keyClick(d.input_size_box, Qt::Key_Return);
        QCOMPARE(fx->color_requests, 0);
        QCOMPARE(controller->input_size, 16);
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void cancel_changes_nothing()
    {
        valid_settings();
        const QVariantList before = all_values();
        // Kept as a copy, so it does not follow a later change of the console's font.
        const QFont console_font = controller->get_console()->font();
        StylesDialog d(controller);
        d.show();
        d.console_size_box->setText(QStringLiteral("40"));
        fx->color_answer = QColor(0, 0, 255);
        // The pick reaches only the text box, and Cancel must discard it just like the typed size.
        QTest::mouseClick(d.console_bg_button, Qt::LeftButton);
        QTest::mouseClick(d.cancel_button, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!d.isVisible());
        QVERIFY(controller->record.isEmpty());
        QCOMPARE(all_values(), before);
        QCOMPARE(controller->get_console()->font(), console_font);
    }

    void save_reformats_the_registered_viewer_last()
    {
        // A QPointer turns null by itself when the viewer is destroyed, which the check after
        // closing it depends on.
        QPointer<HelpDialog> viewer = HelpDialog::open_topic(controller, QStringLiteral("top"));
        // Drops whatever opening the viewer recorded, leaving only what Save causes.
        controller->record.clear();
        StylesDialog d(controller);
        d.help_bg_box->setText(QStringLiteral("#0a0b0c"));
        d.help_size_box->setText(QStringLiteral("19"));
        QTest::mouseClick(d.go_button, Qt::LeftButton);
        // Re-formatting the viewer leaves no entry in the record, so its place in the order is
        // proved through viewer_sheet_before instead.
        QCOMPARE(controller->record, write_order + QStringList{"save_configs"} + format_calls);
        // Not yet when the toolbar was formatted; afterwards, before the
        // dialog closed.
        QVERIFY(!controller->window()->viewer_sheet_before.contains(QStringLiteral("#0a0b0c")));
        // Only the background was edited; the text colour is the unedited setting, written back
        // and applied along with it.
        QCOMPARE(viewer->help_window->styleSheet(),
                 QStringLiteral("color: #000000; background-color: #0a0b0c;"));
        QCOMPARE(viewer->help_window->font().pointSize(), 19);
        QCOMPARE(d.result(), int(QDialog::Accepted));

        // Closed by the user, the viewer is no longer re-formatted.
        viewer->close();
        // Closing only schedules the deletion, so it has to be carried out here before the pointer
        // can be expected to be null.
        flush_deletes();
        QVERIFY(!viewer);
        // The controller must let go of the viewer as well, or the next Save would format a
        // deleted window.
        QVERIFY(!controller->get_help());
        controller->record.clear();
        StylesDialog again(controller);
        QTest::mouseClick(again.go_button, Qt::LeftButton);
        // The same 27 entries as with a viewer open, so its absence neither skips nor adds a step.
        QCOMPARE(controller->record, write_order + QStringList{"save_configs"} + format_calls);
        QCOMPARE(again.result(), int(QDialog::Accepted));
    }

    void help_opens_one_viewer_at_styles()
    {
        StylesDialog d(controller);
        // Building the dialog opens no viewer; help_doc is filled by the Help button.
        QVERIFY(!d.help_doc);
        QTest::mouseClick(d.help_button, Qt::LeftButton);
        auto *viewer = qobject_cast<HelpDialog *>(controller->get_help());
        QVERIFY(viewer);
        QCOMPARE(d.help_doc.data(), viewer);
        QVERIFY(viewer->isVisible());
        // Without a parent the viewer does not close or die with the dialog. It also means that
        // cleanup() has to delete it.
        QVERIFY(!viewer->parent());
        // The fragment is the part of the address after "#", which names the place in the document
        // the viewer jumps to.
        QCOMPARE(viewer->help_window->source().fragment(), QStringLiteral("styles"));
        QVERIFY(viewer->help_window->toPlainText().contains(QStringLiteral("Styles")));
        QVERIFY(fx->messages.isEmpty()); // the document was found

        // Again: the same viewer, re-targeted; no second window.
        viewer->help_window->setSource(QUrl::fromLocalFile(viewer->document));
        // The viewer was just sent to the document without a fragment, so finding "styles" again
        // below can only come from this click.
        QTest::mouseClick(d.help_button, Qt::LeftButton);
        QCOMPARE(controller->get_help(), viewer);
        QCOMPARE(viewer->help_window->source().fragment(), QStringLiteral("styles"));
        int viewers = 0;
        // The list holds hidden windows too, so a second viewer would be counted even if it were
        // not on view. Other windows fail the cast and add 0.
        for (QWidget *w : QApplication::topLevelWidgets())
            viewers += qobject_cast<HelpDialog *>(w) != nullptr;
        QCOMPARE(viewers, 1);
    }

    void help_retargets_a_viewer_opened_elsewhere()
    {
        // This viewer is opened without the dialog, at another topic, so the dialog must find it
        // through the controller and take it over in help_doc instead of making its own.
        HelpDialog *elsewhere = HelpDialog::open_topic(controller, QStringLiteral("mlu"));
        StylesDialog d(controller);
        QTest::mouseClick(d.help_button, Qt::LeftButton);
        QCOMPARE(controller->get_help(), elsewhere);
        QCOMPARE(d.help_doc.data(), elsewhere);
        QCOMPARE(elsewhere->help_window->source().fragment(), QStringLiteral("styles"));
    }
};

QTEST_MAIN(StylesDialogTest)
#include "test_styles_dialog.moc"
