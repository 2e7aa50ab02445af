// The comparison match: pairing of two tiers, filters, ordering of the
// results, and whole runs started with Go.

#include "DialogFixture.h"
#include "ModelDialog.h"

#include "TextRules.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// Checks ModelDialog at three depths: the state it is built in, the options read from its widgets
// and the match run on them directly, and whole runs started with the Go button. Each data
// function fills rows for the test of the same name, and the widgets are set by list index, so
// those rows rely on the list order that construction() checks. DialogFixture supplies the
// controller, files, console, messages and logged errors of a run. The hooks in prompts are shared
// state, put back after every test.
class TestModelDialog : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, so hooks set during one of
    // them don't reach the next.
    void cleanup() { prompts::hooks() = prompts::Hooks(); }

    void construction()
    {
        // Declared before the dialog and so destroyed after it: the dialog is handed a raw pointer
        // to the controller that the fixture owns. The other tests with a dialog keep the same
        // order.
        DialogFixture f;
        ModelDialog dialog(f.controller.get());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Comparison Match"));
        QVERIFY(!dialog.tier_combo); // the frame's speaker row is not added
        QCOMPARE(dialog.main_tier_label->text(), QStringLiteral("Speaker (Tier):"));
        QCOMPARE(dialog.main_tier_combo->count(), 6);
        QCOMPARE(dialog.main_tier_combo->currentText(), QStringLiteral("Child"));
        QCOMPARE(dialog.main_tier_combo->itemText(5), QStringLiteral("Operator"));
        // These are tier codes, while the two combo boxes show labels at the same positions: index
        // 4 is "mod" here and "Model" in the boxes. The data rows below count on 1 being pho, 2
        // mor and 3 gra.
        QCOMPARE(dialog.sub_tiers, (QStringList{"Main", "pho", "mor", "gra", "mod"}));
        for (QComboBox *box : {dialog.sub_tier1_combo, dialog.sub_tier2_combo}) {
            QCOMPARE(box->count(), 5);
            QCOMPARE(box->currentText(), QStringLiteral("Main"));
            QCOMPARE(box->itemText(4), QStringLiteral("Model"));
        }
        QCOMPARE(dialog.sub_tier1_label->text(), QStringLiteral("Base:"));
        QCOMPARE(dialog.sub_tier2_label->text(), QStringLiteral("Comparison:"));
        QCOMPARE(dialog.sub1_search_label->text(), QStringLiteral("Match:"));
        QVERIFY(dialog.sub1_search_box->text().isEmpty());
        QVERIFY(dialog.sub2_search_box->text().isEmpty());
        QVERIFY(dialog.go_button);
    }

    // In the expected lists each base word is followed by its pairs, one to a line, as a tab, the
    // count and the comparison word. Base words are in code-point order, so capitals come before
    // small letters; the pairs of one base word go by falling count.
    void matching_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("speaker");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("comparison");
        QTest::addColumn<QString>("base_filter");
        QTest::addColumn<QString>("comparison_filter");
        QTest::addColumn<QStringList>("expected");
        // The values are indexes into the tier boxes. The unary plus in the rows turns an
        // enumerator into an int, since Qt Test checks each value's type against its column.
        enum { Main = 0, Pho = 1, Mor = 2, Gra = 3 };

        QTest::newRow("main line with its %mor items")
            << "*CHI:\tI want cookies .\n%mor:\tpro:sub|I v|want n|cookie-PL ." << 0 << +Main << +Mor
            << "" << ""
            << QStringList{"I", "\t1 pro:sub|I", "cookies", "\t1 n|cookie-PL", "want", "\t1 v|want"};
        QTest::newRow("most frequent first")
            << "*CHI:\tgo .\n%mor:\tv|go .\n*CHI:\tgo .\n%mor:\tv|go .\n*CHI:\tgo .\n%mor:\tn|go ."
            << 0 << +Main << +Mor << "" << "" << QStringList{"go", "\t2 v|go", "\t1 n|go"};
        // The first utterance gives n|go then v|go, the second gives them the other way round.
        // Both end at 2, and n|go stays ahead because it was paired first.
        QTest::newRow("equal counts in order of first pairing")
            << "*CHI:\tgo go .\n%mor:\tn|go v|go .\n*CHI:\tgo go .\n%mor:\tv|go n|go ."
            << 0 << +Main << +Mor << "" << "" << QStringList{"go", "\t2 n|go", "\t2 v|go"};
        // xxx holds the second position against unk|xxx and is left out only from the results.
        // Dropped from the main line before pairing, it would leave two words against three items,
        // and the utterance would be lost.
        QTest::newRow("xxx keeps the alignment")
            << "*CHI:\tI xxx it .\n%mor:\tpro|I unk|xxx pro|it ." << 0 << +Main << +Mor << "" << ""
            << QStringList{"I", "\t1 pro|I", "it", "\t1 pro|it"};
        // Three words face two items, so the whole utterance is skipped instead of being paired as
        // far as it goes. The utterance after it still counts.
        QTest::newRow("unequal tiers contribute nothing")
            << "*CHI:\tI want it .\n%mor:\tv|want pro|it .\n*CHI:\tyes .\n%mor:\tco|yes ."
            << 0 << +Main << +Mor << "" << "" << QStringList{"yes", "\t1 co|yes"};
        // The first %mor has no main line before it, and the second belongs to another speaker. No
        // main line follows the last utterance, so it has to be paired when the input ends.
        QTest::newRow("other speakers and stray tiers ignored, last utterance paired")
            << "%mor:\tn|stray .\n*MOT:\tno .\n%mor:\tco|no .\n*CHI:\tgo .\n%pho:\tgo\n%mor:\tv|go ."
            << 0 << +Main << +Mor << "" << "" << QStringList{"go", "\t1 v|go"};
        QTest::newRow("the mother's utterances")
            << "*CHI:\tgo .\n%mor:\tv|go .\n*MOT:\tno .\n%mor:\tco|no ." << 1 << +Main << +Mor << ""
            << "" << QStringList{"no", "\t1 co|no"};
        // The utterance is found whatever the case of its label, but the main line serves as a
        // tier only under the code as written. The next row pairs the same utterance because it
        // needs only dependent tiers.
        QTest::newRow("*chi: has no main tier for the base")
            << "*chi:\tgo .\n%mor:\tv|go ." << 0 << +Main << +Mor << "" << "" << QStringList{};
        QTest::newRow("*chi: still has its dependent tiers")
            << "*chi:\tgo .\n%mor:\tv|go .\n%pho:\tgo ." << 0 << +Mor << +Pho << "" << ""
            << QStringList{"v|go", "\t1 go"};
        // The blanks around the pattern are trimmed before use. Left in, a blank before ^ could
        // match nothing, and v|go would be lost as well.
        QTest::newRow("base filter")
            << "*CHI:\tgo dog .\n%mor:\tv|go n|dog ." << 0 << +Mor << +Main << " ^v " << ""
            << QStringList{"v|go", "\t1 go"};
        // A filter matches anywhere in the word, here inside n|cookie-PL. It works on pairs
        // already aligned: all three words count for the alignment, and then two pairs are
        // dropped.
        QTest::newRow("comparison filter")
            << "*CHI:\tI want cookies .\n%mor:\tpro:sub|I v|want n|cookie-PL ." << 0 << +Main << +Mor
            << "" << "cookie" << QStringList{"cookies", "\t1 n|cookie-PL"};
        QTest::newRow("equal tiers pair nothing")
            << "*CHI:\tgo .\n%mor:\tv|go ." << 0 << +Mor << +Mor << "" << "" << QStringList{};
        // Both bracketed codes go with their contents, so "cookies" is no word and three words
        // face three items.
        QTest::newRow("code after the last word")
            << "*CHI:\tI want cookie [: cookies] [*] .\n%mor:\tpro|I v|want n|cookie ." << 0 << +Main
            << +Mor << "" << ""
            << QStringList{"I", "\t1 pro|I", "cookie", "\t1 n|cookie", "want", "\t1 v|want"};
        QTest::newRow("markup removed on both tiers")
            << "*CHI:\tno , I want [/] I want (.) a cookie [+ bch] .\n"
               "%mor:\tco|no cm|cm pro|I v|want pro|I v|want det|a n|cookie ."
            << 0 << +Main << +Mor << "" << ""
            << QStringList{"I", "\t2 pro|I", "a", "\t1 det|a", "cookie", "\t1 n|cookie",
                           "no", "\t1 co|no", "want", "\t2 v|want"};
        // U+1D49C is stored as a surrogate pair starting with U+D835, which as a single unit is
        // less than U+FF5A. Comparing units would put it before that letter; comparing code points
        // puts it last.
        QTest::newRow("base words by code point")
            << QString::fromUtf8("*CHI:\t\xf0\x9d\x92\x9c \xef\xbd\x9a a Z .\n%mor:\tn|1 n|2 n|3 n|4 .")
            << 0 << +Main << +Mor << "" << ""
            << QStringList{"Z", "\t1 n|4", "a", "\t1 n|3", QString::fromUtf8("\xef\xbd\x9a"), "\t1 n|2",
                           QString::fromUtf8("\xf0\x9d\x92\x9c"), "\t1 n|1"};
        // A tier's tokens are counted before it is cleaned, and a last
        // token that the cleaning surely takes is not counted: only a lone
        // terminator or a whole %gra item of one.
        QTest::newRow("terminator joined to the last word stays a word")
            << "*CHI:\tgo up .\n%pho:\tgo up!" << 0 << +Main << +Pho << "" << ""
            << QStringList{"go", "\t1 go", "up", "\t1 up!"};
        // The main line has five tokens but only two words after cleaning, so a higher token count
        // must not rule the utterance out.
        QTest::newRow("more tokens than words, equal words")
            << "*CHI:\tgo &=laughs up [!] .\n%mor:\tv|go adv|up ." << 0 << +Mor << +Main << "" << ""
            << QStringList{"adv|up", "\t1 up", "v|go", "\t1 go"};
        // x2|1|PUNCT doesn't start with a number, and 2|1|PUNCTS ends in a longer name. Both stay
        // words and pair with "up" and "more".
        QTest::newRow("%gra items that only look like the terminator's")
            << "*CHI:\tgo up .\n%gra:\t1|0|ROOT x2|1|PUNCT\n*CHI:\tno more .\n%gra:\t1|0|ROOT 2|1|PUNCTS"
            << 0 << +Main << +Gra << "" << ""
            << QStringList{"go", "\t1 1|0|ROOT", "more", "\t1 2|1|PUNCTS", "no", "\t1 1|0|ROOT", "up",
                           "\t1 x2|1|PUNCT"};
        // Unlike &=laughs above, &-uh still counts as a word: three words face two items and
        // nothing pairs.
        QTest::newRow("fewer tokens than words on the other side")
            << "*CHI:\tgo &-uh up .\n%mor:\tv|go adv|up ." << 0 << +Main << +Mor << "" << ""
            << QStringList{};
        // The first word has 21 letters and so runs past sixteen characters. The two U+1680 in a
        // row make one gap, not an empty word between them, and U+00B7 is no white space, so it
        // stays part of its word.
        QTest::newRow("white space outside ASCII, words across sixteen characters")
            << QStringLiteral("*CHI:\tabcdefghijklmnopqrstu\u3000b\u00a0c\u2003\u00b7x .\n"
                              "%mor:\tn|1\u0085n|2 n|3\u1680\u1680n|4 .")
            << 0 << +Main << +Mor << "" << ""
            << QStringList{"abcdefghijklmnopqrstu", "\t1 n|1", "b", "\t1 n|2", "c", "\t1 n|3",
                           QStringLiteral("\u00b7x"), "\t1 n|4"};
        QTest::newRow("white space outside ASCII in short lines")
            << QStringLiteral("*CHI:\tgo\u2003up .\n%mor:\tv|go\u00a0adv|up .") << 0 << +Main << +Mor << "" << ""
            << QStringList{"go", "\t1 v|go", "up", "\t1 adv|up"};
        QTest::newRow("bare terminators") << "*CHI:\t.\n%mor:\t." << 0 << +Main << +Mor << "" << ""
                                          << QStringList{};
        // The first utterance pairs although a no-break space and an ideographic space stand where
        // the tab would be. The second, with a terminator right after each label, adds nothing to
        // the result.
        QTest::newRow("labels ended by other white space, a terminator right after one")
            << QString::fromUtf8("*CHI:\xc2\xa0go .\n%mor:\xe3\x80\x80v|go .\n"
                                 "*CHI:\xe2\x80\x83. no .\n%mor:\t. co|no .")
            << 0 << +Main << +Mor << "" << "" << QStringList{"go", "\t1 v|go"};
    }
    // Sends each row through the widgets and options() into the match, without a run: the lines go
    // in directly, and no file or console is involved.
    void matching()
    {
        QFETCH(QString, input);
        DialogFixture f;
        ModelDialog dialog(f.controller.get());
        QFETCH(int, speaker);
        QFETCH(int, base);
        QFETCH(int, comparison);
        QFETCH(QString, base_filter);
        QFETCH(QString, comparison_filter);
        dialog.main_tier_combo->setCurrentIndex(speaker);
        dialog.sub_tier1_combo->setCurrentIndex(base);
        dialog.sub_tier2_combo->setCurrentIndex(comparison);
        dialog.sub1_search_box->setText(base_filter);
        dialog.sub2_search_box->setText(comparison_filter);
        QTEST(ModelDialog::result_lines(ModelDialog::match(input.split(u'\n'), dialog.options())), "expected");
    }

    // The speaker's utterances are those whose label starts as Qt's
    // case-insensitive prefix test has it, characters outside ASCII
    // included.
    void speaker_lines_as_qt_finds_them_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("as written") << QStringLiteral("*CHI:");
        QTest::newRow("lower case") << QStringLiteral("*chi:");
        QTest::newRow("mixed case") << QStringLiteral("*cHi:");
        QTest::newRow("longer code") << QStringLiteral("*CHIX:");
        QTest::newRow("shorter code") << QStringLiteral("*CH:");
        QTest::newRow("other code") << QStringLiteral("*CHA:");
        QTest::newRow("capital I with dot") << QString::fromUtf8("*CH\xc4\xb0:");
        QTest::newRow("dotless i") << QString::fromUtf8("*ch\xc4\xb1:");
        QTest::newRow("full-width C") << QString::fromUtf8("*\xef\xbc\xa3HI:");
        QTest::newRow("other marker") << QStringLiteral("+CHI:");
    }
    void speaker_lines_as_qt_finds_them()
    {
        QFETCH(QString, label);
        // The speaker is left at its default, which has to be CHI for the check below to hold.
        // Both tiers are dependent ones, because a label in another case gives no main tier.
        comparison::MatchOptions o;
        o.base_tier = QStringLiteral("mor");
        o.comparison_tier = QStringLiteral("pho");
        const QStringList lines{"*MOT:\tno .", label + u'\t' + QStringLiteral("go ."), "%mor:\tv|go .", "%pho:\tgo"};
        // The expected answer is worked out by Qt for each label, not written in the rows, so the
        // match has to agree with Qt's own case folding for letters such as the dotted capital I.
        QCOMPARE(!ModelDialog::match(lines, o).isEmpty(),
                 QStringView(label).startsWith(u"*CHI", Qt::CaseInsensitive));
    }

    // The widgets as the options of the match: the main line is the empty
    // tier code, the speaker is the code of the chosen label.
    void options_from_widgets_data()
    {
        QTest::addColumn<int>("speaker");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("comparison");
        QTest::addColumn<QString>("speaker_code");
        QTest::addColumn<QString>("base_tier");
        QTest::addColumn<QString>("comparison_tier");
        // Both tier boxes start on the main line, so both codes are empty.
        QTest::newRow("as built") << 0 << 0 << 0 << "CHI" << "" << "";
        QTest::newRow("mother, %mor against %gra") << 1 << 2 << 3 << "MOT" << "mor" << "gra";
        QTest::newRow("operator, %mod against the main line") << 5 << 4 << 0 << "OPE" << "mod" << "";
        QTest::newRow("%pho") << 3 << 1 << 2 << "INV" << "pho" << "mor";
    }
    void options_from_widgets()
    {
        QFETCH(int, speaker);
        QFETCH(int, base);
        QFETCH(int, comparison);
        DialogFixture f;
        ModelDialog dialog(f.controller.get());
        dialog.main_tier_combo->setCurrentIndex(speaker);
        dialog.sub_tier1_combo->setCurrentIndex(base);
        dialog.sub_tier2_combo->setCurrentIndex(comparison);
        dialog.sub1_search_box->setText(QStringLiteral(" ^v "));
        dialog.sub2_search_box->setText(QStringLiteral("n|"));
        const comparison::MatchOptions o = dialog.options();
        QTEST(o.speaker, "speaker_code");
        QTEST(o.base_tier, "base_tier");
        QTEST(o.comparison_tier, "comparison_tier");
        QCOMPARE(o.base_filter, QStringLiteral(" ^v ")); // trimmed by the match, as typed here
        QCOMPARE(o.comparison_filter, QStringLiteral("n|"));
    }

    // Besides surrogates, this fixes that case is not folded (Z is U+005A, a is U+0061), that a
    // word comes before a longer one it starts, and that equal words are not less than each other,
    // as std::sort requires.
    void code_point_order()
    {
        const QString astral = QString::fromUtf8("\xf0\x9d\x92\x9c"); // U+1D49C
        const QString high_bmp = QString::fromUtf8("\xef\xbd\x9a");   // U+FF5A
        QVERIFY(ModelDialog::code_point_less(high_bmp, astral));
        QVERIFY(!ModelDialog::code_point_less(astral, high_bmp));
        QVERIFY(ModelDialog::code_point_less(QStringLiteral("Zebra"), QStringLiteral("apple")));
        QVERIFY(ModelDialog::code_point_less(QStringLiteral("go"), QStringLiteral("gone")));
        QVERIFY(!ModelDialog::code_point_less(QStringLiteral("go"), QStringLiteral("go")));
    }

    // A filter that is no valid pattern fails once the pairing reaches it,
    // and not before.
    void invalid_filter_fails_when_reached()
    {
        DialogFixture f;
        ModelDialog dialog(f.controller.get());
        dialog.sub_tier2_combo->setCurrentIndex(2);
        // The group is never closed, so the pattern can't be compiled.
        dialog.sub2_search_box->setText(QStringLiteral("v|("));
        const comparison::MatchOptions o = dialog.options();
        // Two words face one item, so the utterance is dropped before the filter is consulted, and
        // no exception comes. In the call below one word faces one item, and the filter is needed.
        QVERIFY(ModelDialog::match({QStringLiteral("*CHI:\tgo it ."), QStringLiteral("%mor:\tv|go .")}, o).isEmpty());
        QVERIFY_THROWS_EXCEPTION(rules::PatternError,
                                 ModelDialog::match({QStringLiteral("*CHI:\tgo ."), QStringLiteral("%mor:\tv|go .")}, o));
    }

    // ---- Runs, as a user starts them ------------------------------------------

    void run_files_to_console()
    {
        DialogFixture f;
        const QString a = f.write_file(QStringLiteral("a.cha"),
                                       "@Begin\n*CHI:\tgo .\n%mor:\tv|go .\n*MOT:\tno .\n"
                                       "*CHI:\tgo home .\n%mor:\tv|go n|home .\n@End\n");
        const QString b = f.write_file(QStringLiteral("b.cha"), "*MOT:\thi .\r\n%mor:\tco|hi .\r\n");
        // The order is b before a, so the console shows that files are read as chosen, not sorted
        // by name.
        f.choose_files({b, a});
        ModelDialog dialog(f.controller.get());
        dialog.sub_tier2_combo->setCurrentIndex(2);
        QTest::mouseClick(dialog.go_button, Qt::LeftButton);
        // The name lines come first, then one result for all files together. File b has only the
        // mother's utterance and adds just its name; the two utterances in a give go a count of 2.
        // The console is read right after the click, so the run must be finished when the click
        // returns.
        QCOMPARE(f.controller->get_console()->toPlainText().split(u'\n'),
                 (QStringList{b, a, "go", "\t2 v|go", "home", "\t1 n|home"}));
        QVERIFY(f.messages.isEmpty());
        QVERIFY(f.errors().isEmpty());
    }

    void run_with_equal_tiers_stops_run()
    {
        DialogFixture f;
        const QString a = f.write_file(QStringLiteral("a.cha"), "*CHI:\tgo .\n%mor:\tv|go .\n");
        const QString b = f.write_file(QStringLiteral("b.cha"), "*CHI:\tup .\n%mor:\tadv|up .\n");
        f.choose_files({a, b});
        ModelDialog dialog(f.controller.get());
        dialog.sub_tier1_combo->setCurrentIndex(2);
        dialog.sub_tier2_combo->setCurrentIndex(2);
        QTest::mouseClick(dialog.go_button, Qt::LeftButton);
        // One message for two files: the run ends at the first, before even a name line is
        // written.
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages[0].icon, QMessageBox::NoIcon);
        QCOMPARE(f.messages[0].title, QStringLiteral("Model"));
        QCOMPARE(f.messages[0].text, QStringLiteral("The model and comparison tiers must be different."));
        QCOMPARE(f.controller->get_console()->toPlainText(), QString());
    }

    void run_with_invalid_filter()
    {
        DialogFixture f;
        ModelDialog dialog(f.controller.get());
        dialog.sub_tier2_combo->setCurrentIndex(2);
        dialog.sub2_search_box->setText(QStringLiteral("v|("));
        const QString console = f.run_tab(dialog, QStringLiteral("*CHI:\tgo .\n%mor:\tv|go .\n*CHI:\tup ."));
        QCOMPARE(console, QStringLiteral("Input tab")); // the name line came before the failure

        const QString engine_error = QRegularExpression(QStringLiteral("v|(")).errorString();
        // Every string contains the empty string, so without this check the comparisons with the
        // engine's text below could pass without showing anything. The text is taken from Qt so
        // that its wording is not fixed here.
        QVERIFY(!engine_error.isEmpty());
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages[0].icon, QMessageBox::Warning);
        QCOMPARE(f.messages[0].title, QStringLiteral("Tolvi"));
        QVERIFY2(f.messages[0].text.contains(QStringLiteral("v|(")), qPrintable(f.messages[0].text));
        QVERIFY2(f.messages[0].text.contains(engine_error), qPrintable(f.messages[0].text));
        // The failure is reported twice, in a warning box for the user and as one logged error,
        // both with the engine's text.
        QCOMPARE(f.errors().size(), 1);
        QVERIFY(f.errors()[0].startsWith(QStringLiteral("ERROR: get_input: ")));
        QVERIFY(f.errors()[0].contains(engine_error));
    }
};

// Widgets need an application object, which this macro creates before running the tests.
QTEST_MAIN(TestModelDialog)
#include "test_model_dialog.moc"
