// The IPA character map: its symbol table, the grid of symbol buttons, the
// text box and the three buttons that copy to the clipboard or close.

#include "IPAMapDialog.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

namespace {

// The expected code points, built apart from the table: the block
// U+0250..U+02AD in order, with six letters from elsewhere inserted after
// their neighbours.
QList<char16_t> expected_code_points()
{
    // The block gives 94 code points (0x02AD - 0x0250 + 1) and the switch adds six, which makes
    // the 100 that the tests count on. Each inserted letter shifts everything after it: U+0259 has
    // offset 9 in the block, but beta and c cedilla come before it, so its index is 11.
    QList<char16_t> out;
    for (char16_t c = 0x0250; c <= 0x02AD; ++c) {
        out.append(c);
        switch (c) {
        case 0x0253: out.append(0x03B2); break; // beta
        case 0x0255: out.append(0x00E7); break; // c cedilla
        case 0x0267: out.append(0x0127); break; // h with stroke
        // Two letters follow here, in this order: U+0288 itself lands at index 59 (offset 56 plus
        // three earlier insertions), so theta is 60 and eth is 61. The data rows below use those
        // indexes.
        case 0x0288: out.append({0x03B8, 0x00F0}); break; // theta, eth
        case 0x028D: out.append(0x03C7); break; // chi
        default: break;
        }
    }
    return out;
}

// Finds the button through the layout rather than through a member of the dialog. The result is
// null when there is no grid, when the cell is empty, or when the cell holds something other than
// a push button, so a test can also assert that a cell is vacant.
QPushButton *button_at(IPAMapDialog &dialog, int row, int col)
{
    auto *grid = dialog.findChild<QGridLayout *>();
    if (!grid)
        return nullptr;
    QLayoutItem *item = grid->itemAtPosition(row, col);
    return item ? qobject_cast<QPushButton *>(item->widget()) : nullptr;
}

// Turns a table index into a cell, filling rows of 11 from left to right: index 54 is row 4,
// column 10, and index 99 is row 9, column 0.
QPushButton *button_for(IPAMapDialog &dialog, int index)
{
    return button_at(dialog, index / 11, index % 11);
}

// One UTF-16 unit is enough for each symbol here, as they all lie below U+10000.
QString sym(char16_t c)
{
    return QString(QChar(c));
}

} // namespace

// Each test builds its own dialog on the stack, so box text and dialog result start fresh. The
// clipboard is the one thing they share, which is why tests that care about it first put a known
// text there.
class TestIpa : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function and each data row, because the clipboard belongs to the
    // application and would carry text over to the next test.
    void cleanup() { QGuiApplication::clipboard()->clear(); }

    void table_holds_the_symbols_in_grid_order();
    void table_names_data();
    void table_names();
    void grid_places_each_entry();
    void window_is_a_parentless_dialog();
    void clicks_append_at_the_end_data();
    void clicks_append_at_the_end();
    void copy_keeps_the_dialog_open();
    void copy_close_copies_then_accepts();
    void cancel_leaves_the_clipboard();
    void return_in_the_box_appends_nothing();
    void raise_dialog_does_not_show();
};

void TestIpa::table_holds_the_symbols_in_grid_order()
{
    IPAMapDialog dialog(nullptr);
    const QList<char16_t> expected = expected_code_points();
    // Checks the helper first, so that a slip in the expected list is not mistaken for one in the
    // dialog's table.
    QCOMPARE(expected.size(), 100);
    QCOMPARE(dialog.ipa.size(), 100);

    // The sets drop duplicates, so reaching 100 in both at the end proves that no symbol and no
    // description occurs twice.
    QSet<QString> symbols, descs;
    int capital_names = 0;
    for (int i = 0; i < dialog.ipa.size(); ++i) {
        const auto &entry = dialog.ipa.at(i);
        // Must come before the next line, which reads the first character and compares only that
        // one.
        QCOMPARE(entry.symbol.size(), 1);
        QCOMPARE(entry.symbol.at(0).unicode(), expected.at(i));
        // A description is the symbol, a spaced hyphen and the name; the name is cut out after
        // this prefix for the checks below.
        const QString prefix = entry.symbol + QStringLiteral(" - ");
        QVERIFY2(entry.desc.startsWith(prefix), qPrintable(QString::number(i)));
        const QString name = entry.desc.mid(prefix.size());
        QVERIFY(!name.isEmpty());
        // Names must be printable ASCII, 0x20 to 0x7E, so the symbol itself may appear only in the
        // prefix.
        for (QChar c : name)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() < 0x7F, qPrintable(entry.desc));
        // Counts names without a lower-case letter, such as "REVERSED E"; "Dark L" does not count.
        // The fixed total catches a name whose case was changed.
        if (name == name.toUpper())
            ++capital_names;
        symbols.insert(entry.symbol);
        descs.insert(entry.desc);
    }
    QCOMPARE(symbols.size(), 100);
    QCOMPARE(descs.size(), 100);
    QCOMPARE(capital_names, 27);
    // The last two code points of the Unicode block are not part of the table, which ends at
    // U+02AD.
    QVERIFY(!symbols.contains(sym(0x02AE)));
    QVERIFY(!symbols.contains(sym(0x02AF)));

    // A second dialog must build an identical table.
    IPAMapDialog second(nullptr);
    QCOMPARE(second.ipa, dialog.ipa);
}

// Samples of the names at their table indexes, among them the first and last entry and several of
// the inserted letters.
void TestIpa::table_names_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::newRow("first, near-open central") << 0 << "Near-open central vowel";
    QTest::newRow("beta") << 4 << "Voiced bilabial fricative";
    QTest::newRow("capitals kept") << 10 << "REVERSED E";
    QTest::newRow("schwa") << 11 << "Schwa";
    QTest::newRow("script g") << 19 << "Voiced velar plosive";
    QTest::newRow("small capital G") << 20 << "Voiced uvular stop";
    QTest::newRow("Swedish SJ") << 25 << "Voiceless palatal-velar fricative (Swedish SJ)";
    QTest::newRow("dark L") << 30 << "Dark L";
    QTest::newRow("open front rounded") << 41 << "Open front rounded vowel";
    QTest::newRow("theta") << 60 << "Voiceless dental fricative";
    QTest::newRow("eth") << 61 << "Voiced dental fricative";
    QTest::newRow("capital Y") << 69 << "CAPITAL Y";
    QTest::newRow("word order kept") << 75 << "Pharyngeal voiced fricative";
    QTest::newRow("last") << 99 << "Bidental percussive";
}

void TestIpa::table_names()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    IPAMapDialog dialog(nullptr);
    const auto &entry = dialog.ipa.at(index);
    QCOMPARE(entry.desc, entry.symbol + QStringLiteral(" - ") + name);
}

// One hundred entries in rows of 11 give nine full rows and a tenth with a single button.
void TestIpa::grid_places_each_entry()
{
    IPAMapDialog dialog(nullptr);
    auto *grid = dialog.findChild<QGridLayout *>();
    QVERIFY(grid);
    QCOMPARE(grid->columnCount(), 11);
    QCOMPARE(grid->rowCount(), 10);
    QCOMPARE(grid->horizontalSpacing(), 0);
    QCOMPARE(grid->verticalSpacing(), 0);

    // These corners are written out by row and column, so they hold the layout down without the
    // index arithmetic of button_for.
    QCOMPARE(button_at(dialog, 0, 0)->text(), sym(0x0250));
    QCOMPARE(button_at(dialog, 0, 10)->text(), sym(0x0258));
    QCOMPARE(button_at(dialog, 1, 0)->text(), sym(0x0259));
    QCOMPARE(button_at(dialog, 9, 0)->text(), sym(0x02AD));
    for (int col = 1; col < 11; ++col)
        QVERIFY(!button_at(dialog, 9, col));

    for (int i = 0; i < 100; ++i) {
        QPushButton *button = button_for(dialog, i);
        QVERIFY(button);
        QCOMPARE(button->text(), dialog.ipa.at(i).symbol);
        QCOMPARE(button->toolTip(), dialog.ipa.at(i).desc);
        // Equal minimum and maximum sizes keep a button at 30 by 30 whatever the layout does.
        QCOMPARE(button->minimumSize(), QSize(30, 30));
        QCOMPARE(button->maximumSize(), QSize(30, 30));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Return could then
        // press a symbol button.
        QVERIFY(!button->autoDefault());
        QCOMPARE(button->styleSheet(),
                 QStringLiteral("padding: 0px; margin: 0px; font-family: Arial, Verdana, sans-serif; font-size: 14pt"));
    }
    // The 100 symbols plus Copy, Cancel and Copy/Close.
    QCOMPARE(dialog.findChildren<QPushButton *>().size(), 103);
}

// An owner is passed in, yet the dialog must have no parent, so the owner neither deletes it nor
// keeps it on top of itself.
void TestIpa::window_is_a_parentless_dialog()
{
    QWidget owner;
    IPAMapDialog dialog(nullptr, &owner);
    QCOMPARE(dialog.parent(), nullptr);
    QVERIFY(dialog.isWindow());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("IPA Map"));
    QCOMPARE(dialog.clipboard, QGuiApplication::clipboard());
    QCOMPARE(dialog.copy_label->text(), QStringLiteral("Text to copy"));
    QVERIFY(dialog.copy_box->text().isEmpty());
    QVERIFY(!dialog.copy_box->isReadOnly());

    // The three buttons stand Copy, Cancel, Copy/Close from left to right.
    QLayout *row = nullptr;
    // indexOf gives -1 for a layout that does not hold the widget directly, so this picks the row
    // that contains the Copy button.
    for (auto *layout : dialog.findChildren<QLayout *>())
        if (layout->indexOf(dialog.copy_button) >= 0)
            row = layout;
    QVERIFY(row);
    QCOMPARE(row->indexOf(dialog.copy_button), 0);
    QCOMPARE(row->indexOf(dialog.cancel_button), 1);
    QCOMPARE(row->indexOf(dialog.close_button), 2);
    QCOMPARE(dialog.copy_button->text(), QStringLiteral("Copy"));
    QCOMPARE(dialog.cancel_button->text(), QStringLiteral("Cancel"));
    QCOMPARE(dialog.close_button->text(), QStringLiteral("Copy/Close"));
}

void TestIpa::clicks_append_at_the_end_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("select_length");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("expected");

    const QString schwa = sym(0x0259), esh = sym(0x0283), theta = sym(0x03B8);
    QTest::newRow("empty box, two symbols") << QString() << 0 << 0 << QList<int>{11, 54} << schwa + esh;
    QTest::newRow("same symbol twice") << QString() << 0 << 0 << QList<int>{60, 60} << theta + theta;
    QTest::newRow("cursor at start") << "kat" << 0 << 0 << QList<int>{11} << "kat" + schwa;
    // Here "a" is selected. Inserting at the cursor would replace it, whereas appending keeps
    // "kat" whole and adds the symbols in click order.
    QTest::newRow("part selected") << "kat" << 1 << 1 << QList<int>{54, 11} << "kat" + esh + schwa;
}

void TestIpa::clicks_append_at_the_end()
{
    QFETCH(QString, typed);
    QFETCH(int, cursor);
    QFETCH(int, select_length);
    QFETCH(QList<int>, clicks);
    QFETCH(QString, expected);

    IPAMapDialog dialog(nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    dialog.copy_box->setText(typed);
    // Comes after setText, which moves the cursor to the end and drops any selection.
    dialog.copy_box->setCursorPosition(cursor);
    if (select_length > 0)
        dialog.copy_box->setSelection(cursor, select_length);

    for (int index : clicks)
        button_for(dialog, index)->click();

    QCOMPARE(dialog.copy_box->text(), expected);
    QCOMPARE(dialog.copy_box->cursorPosition(), expected.size());
    QVERIFY(!dialog.copy_box->hasSelectedText());
    // Clicking symbols changes only the box; the clipboard waits for a copy button.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void TestIpa::copy_keeps_the_dialog_open()
{
    IPAMapDialog dialog(nullptr);
    dialog.show();
    QClipboard *clipboard = QGuiApplication::clipboard();

    clipboard->setText(QStringLiteral("before"));
    dialog.copy_button->click();
    QCOMPARE(clipboard->text(), QString()); // an empty box empties the clipboard

    dialog.copy_box->setText(QStringLiteral("typed "));
    // Index 74 is U+0294: offset 68 plus all six inserted letters.
    button_for(dialog, 74)->click();
    const QString text = QStringLiteral("typed ") + sym(0x0294);
    dialog.copy_button->click();
    QCOMPARE(clipboard->text(), text);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.copy_box->text(), text);

    // Copying again must overwrite what has reached the clipboard since, even though the box has
    // not changed.
    clipboard->setText(QStringLiteral("other"));
    dialog.copy_button->click();
    QCOMPARE(clipboard->text(), text);
}

void TestIpa::copy_close_copies_then_accepts()
{
    IPAMapDialog dialog(nullptr);
    dialog.show();
    // Starts from the opposite result, so that Accepted can come only from the click.
    dialog.setResult(QDialog::Rejected);
    button_for(dialog, 0)->click();
    button_for(dialog, 99)->click();
    const QString text = sym(0x0250) + sym(0x02AD);

    dialog.close_button->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.isHidden());
    QCOMPARE(dialog.copy_box->text(), text);
}

void TestIpa::cancel_leaves_the_clipboard()
{
    IPAMapDialog dialog(nullptr);
    dialog.show();
    // A new dialog already reports Rejected, so without this line the check below would pass even
    // if Cancel set nothing.
    dialog.setResult(QDialog::Accepted);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    button_for(dialog, 30)->click();

    dialog.cancel_button->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.isHidden());
    QCOMPARE(dialog.copy_box->text(), sym(0x026B));
}

void TestIpa::return_in_the_box_appends_nothing()
{
    IPAMapDialog dialog(nullptr);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.copy_box->setFocus();

    QTest::keyClicks(dialog.copy_box, QStringLiteral("ab"));
    // Return and the keypad's Enter are separate key codes, and both press a dialog's default
    // button if there is one.
    QTest::keyClick(dialog.copy_box, Qt::Key_Return);
    QTest::keyClick(dialog.copy_box, Qt::Key_Enter);
    QCOMPARE(dialog.copy_box->text(), QStringLiteral("ab"));
    for (int i = 0; i < 100; ++i)
        QVERIFY(!button_for(dialog, i)->isDefault());
}

void TestIpa::raise_dialog_does_not_show()
{
    IPAMapDialog dialog(nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    dialog.copy_box->setText(QStringLiteral("kept"));

    // Raising a hidden dialog must leave it hidden; showing it is up to the caller.
    dialog.raise_dialog();
    QVERIFY(dialog.isHidden());

    dialog.show();
    QWidget other;
    other.show();
    other.activateWindow();
    // The other window has to be active first, or the dialog's activation would prove nothing.
    // Window activation arrives through events, hence the polling form here and below.
    QTRY_VERIFY(other.isActiveWindow());
    dialog.raise_dialog();
    QTRY_VERIFY(dialog.isActiveWindow());
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.copy_box->text(), QStringLiteral("kept"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

QTEST_MAIN(TestIpa)
#include "test_ipa.moc"
