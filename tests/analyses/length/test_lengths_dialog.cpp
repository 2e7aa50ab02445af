// The length tables: counting of words, utterances and turns, the table
// layout, the maximum field, and whole runs started with Go.

#include "DialogFixture.h"
#include "LengthsDialog.h"
#include "LineViews.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// "CODE:length=count,...;CODE:..." in the table's order.
QString render(const length::CountTable &table)
{
    QStringList rows;
    for (const QString &code : table.codes()) {
        QStringList cells;
        for (const auto &[length, count] : table.counts(code))
            cells.append(QString::number(length) + u'=' + QString::number(count));
        rows.append(code + u':' + cells.join(u','));
    }
    return rows.join(u';');
}

// The lines of a test input: it is split at each line break that another
// line follows; a break at the end or before a blank stays in its line, as
// in a line read from a file or joined with its continuation.
QStringList lines_of(const QString &text)
{
    static const QRegularExpression line_end(QStringLiteral("\n(?=[^ ])"));
    return text.split(line_end);
}

using Maximum = LengthsDialog::Maximum;

} // namespace

Q_DECLARE_METATYPE(LengthsDialog::Maximum)

class TestLengthsDialog : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { prompts::hooks() = prompts::Hooks(); }

    void construction()
    {
        DialogFixture f;
        LengthsDialog dialog(f.controller.get());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Lengths"));
        QCOMPARE(dialog.tiers, (QStringList{"ALL", "CHI", "MOT", "FAT", "INV", "PAR", "OPE"}));
        QCOMPARE(dialog.tier_combo->count(), 7);
        QCOMPARE(dialog.tier_combo->currentText(), QStringLiteral("All"));
        QCOMPARE(dialog.tier_combo->itemText(6), QStringLiteral("Operator"));
        QCOMPARE(dialog.max_box->text(), QStringLiteral("12"));
        QCOMPARE(dialog.max_label->text(), QStringLiteral("Display a maximum of"));
        QCOMPARE(dialog.utts2_label->text(), QStringLiteral("results"));
        QCOMPARE(dialog.unint_words_box->text(), QStringLiteral("Count unintelligible words"));
        QVERIFY(!dialog.unint_words_box->isChecked());
        // Panels, speaker row, maximum row, check box, buttons.
        QCOMPARE(dialog.main_layout->count(), 6);
        QCOMPARE(dialog.main_layout->itemAt(4)->widget(), dialog.unint_words_box);
        QVERIFY(dialog.go_button);
    }

    void filter_words_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("unint");
        QTest::addColumn<QString>("expected");
        QTest::newRow("markers dropped") << " xxx I  want\tyyy www " << false << "I want";
        QTest::newRow("only markers") << " xxx yyy" << false << "";
        QTest::newRow("marker inside a word stays") << "xxxy wwwx" << false << "xxxy wwwx";
        QTest::newRow("counted: unchanged") << " xxx I  want\n" << true << " xxx I  want\n";
    }
    void filter_words()
    {
        QFETCH(QString, text);
        QFETCH(bool, unint);
        QFETCH(QString, expected);
        QCOMPARE(LengthsDialog::filter_words(text, unint), expected);
    }

    // Each count table on its own, for small inputs ("\n" separates lines).
    void counting_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<Maximum>("maximum");
        QTest::addColumn<bool>("unint");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("utts");
        QTest::addColumn<QString>("turn_utts");
        QTest::addColumn<QString>("turn_words");
        const Maximum none;

        QTest::newRow("capped at 2")
            << "*CHI:\ta b c d ef gh abcde ." << Maximum(2) << false
            << "CHI:1=4,2=2,3=1" << "CHI:3=1" << "CHI:1=1" << "CHI:3=1";
        QTest::newRow("maximum 0 is none")
            << "*CHI:\ta b c d ef gh abcde ." << Maximum(0) << false
            << "CHI:1=4,2=2,5=1" << "CHI:7=1" << "CHI:1=1" << "CHI:7=1";
        QTest::newRow("negative maximum is none")
            << "*CHI:\tabcdefghijklmn ." << Maximum(-3) << false
            << "CHI:14=1" << "CHI:1=1" << "CHI:1=1" << "CHI:1=1";
        QTest::newRow("codes in order of appearance")
            << "*SIS:\ta .\n*GRA:\tb c .\n*SIS:\td ." << none << false
            << "SIS:1=2;GRA:1=2" << "SIS:1=2;GRA:2=1" << "SIS:1=2;GRA:1=1" << "SIS:1=2;GRA:2=1";
        QTest::newRow("turns of 2 and 1 across a tier line")
            << "*MOT:\tyou want .\n*MOT:\tmore ?\n%mor:\tv|want .\n*CHI:\tyes ." << none << false
            << "MOT:3=1,4=2;CHI:3=1" << "MOT:1=1,2=1;CHI:1=1" << "MOT:2=1;CHI:1=1"
            << "MOT:3=1;CHI:1=1";
        QTest::newRow("*CH1: neither opens nor breaks a turn")
            << "*MOT:\ta .\n*CH1:\tb c .\n*MOT:\td .\n*chi:\te ." << none << false
            << "MOT:1=2" << "MOT:1=2" << "MOT:2=1" << "MOT:2=1";
        QTest::newRow("turns capped")
            << "*MOT:\ta .\n*MOT:\tb .\n*MOT:\tc d .\n*CHI:\te ." << Maximum(2) << false
            << "MOT:1=4;CHI:1=1" << "MOT:1=2,2=1;CHI:1=1" << "MOT:3=1;CHI:1=1" << "MOT:3=1;CHI:1=1";
        QTest::newRow("underscores split words")
            << "*CHI:\tice_cream __now_ ." << none << false
            << "CHI:3=2,5=1" << "CHI:3=1" << "CHI:1=1" << "CHI:3=1";
        QTest::newRow("unintelligible left out")
            << "*CHI:\txxx want yyy cookie www ." << none << false
            << "CHI:4=1,6=1" << "CHI:2=1" << "CHI:1=1" << "CHI:2=1";
        QTest::newRow("unintelligible counted")
            << "*CHI:\txxx want yyy cookie www ." << none << true
            << "CHI:3=3,4=1,6=1" << "CHI:5=1" << "CHI:1=1" << "CHI:5=1";
        // A wordless utterance keeps its code and its turn, counts no words.
        QTest::newRow("only unintelligible")
            << "*CHI:\txxx .\n*CHI:\tyyy ." << none << false
            << "CHI:" << "CHI:" << "CHI:2=1" << "CHI:";
        QTest::newRow("bare terminator is no word")
            << "*CHI:\t.\n*MOT:\t?" << none << false << "CHI:;MOT:" << "CHI:;MOT:"
            << "CHI:1=1;MOT:1=1" << "CHI:;MOT:";
        // With the box ticked the text splits at single blanks unchanged: a
        // leftover line break is no word, a word ending in one still is.
        QTest::newRow("counted, line breaks left")
            << "*CHI:\tI want xxx\n" << none << true << "CHI:1=1,4=2" << "CHI:3=1" << "CHI:1=1"
            << "CHI:3=1";
        QTest::newRow("counted, lone line break")
            << "*CHI:\tI want \n" << none << true << "CHI:1=1,4=1" << "CHI:2=1" << "CHI:1=1"
            << "CHI:2=1";
        QTest::newRow("replacement, error code and markup")
            << "*CHI:\tI want cookie [: cookies] [*] [/] (.) &=laughs +..." << none << false
            << "CHI:1=1,4=1,6=1" << "CHI:3=1" << "CHI:1=1" << "CHI:3=1";
        // Whole tokens that the cleaning takes ("," and the %mor and %gra
        // items of punctuation, "+" and "&=" tokens, one with an
        // underscore) take none of their neighbours with them; with the box
        // ticked a TAB left before a last such token stays in the piece
        // before it.
        QTest::newRow("whole tokens taken")
            << "*CHI:\t+, cookie , &=laughs_a more_milk cm|cm 1|2|PUNCT ." << none << false
            << "CHI:4=2,6=1" << "CHI:3=1" << "CHI:1=1" << "CHI:3=1";
        QTest::newRow("counted, TAB before a last token taken")
            << "*CHI:\tyyy a\t, ." << none << true << "CHI:2=1,3=1" << "CHI:2=1" << "CHI:1=1" << "CHI:2=1";
        QTest::newRow("time mark and joined file line")
            << "*CHI:\tI want\n the big one . \x15" "120_980\x15\n" << none << false
            << "CHI:1=1,3=3,4=1" << "CHI:5=1" << "CHI:1=1" << "CHI:5=1";
        QTest::newRow("label inside the line removed")
            << "*CHI:\tgo *CHI:\there *CHI:x ." << none << false
            << "CHI:2=1,4=1,6=1" << "CHI:3=1" << "CHI:1=1" << "CHI:3=1";
        // A "*" that begins no label of the line's own code followed by
        // white space stays, in lines shorter and longer than 64
        // characters; a label is removed in either.
        QTest::newRow("stars that are no label")
            << "*CHI:\tgoed [* s:r] *MOT: a *CHI *CH: b .\n*CHI:\t" + QString(70, u'g') + " *CHI: c .\n*CHI:\t"
                   + QString(66, u'h') + " [*] *CHI:x ."
            << none << false << "CHI:1=3,4=3,5=1,6=1,66=1,70=1" << "CHI:2=2,6=1" << "CHI:3=1"
            << "CHI:10=1";
        // The label goes with the one white-space character after it,
        // whichever it is; with the box ticked a TAB left at the start
        // would lengthen the first word.
        QTest::newRow("blank, TAB or other white space after the label")
            << QString::fromUtf8("*CHI: a bb\n*CHI:\tdd\n*CHI:\xc2\xa0" "ccc") << none << true
            << "CHI:1=1,2=2,3=1" << "CHI:1=2,2=1" << "CHI:3=1" << "CHI:4=1";
        // Codes longer than twelve letters, and codes that differ only in
        // length or order of letters, keep rows of their own.
        QTest::newRow("long and similar codes")
            << "*ABCDEFGHIJKLM:\ta .\n*ABCDEFGHIJKL:\tb c .\n*ABCDEFGHIJKLM:\td .\n*AB:\te .\n"
               "*BA:\tf g h .\n*A:\ti .\n*AA:\tj .\n*ABCDEFGHIJKLMN:\tk ."
            << none << false
            << "ABCDEFGHIJKLM:1=2;ABCDEFGHIJKL:1=2;AB:1=1;BA:1=3;A:1=1;AA:1=1;ABCDEFGHIJKLMN:1=1"
            << "ABCDEFGHIJKLM:1=2;ABCDEFGHIJKL:2=1;AB:1=1;BA:3=1;A:1=1;AA:1=1;ABCDEFGHIJKLMN:1=1"
            << "ABCDEFGHIJKLM:1=2;ABCDEFGHIJKL:1=1;AB:1=1;BA:1=1;A:1=1;AA:1=1;ABCDEFGHIJKLMN:1=1"
            << "ABCDEFGHIJKLM:1=2;ABCDEFGHIJKL:2=1;AB:1=1;BA:3=1;A:1=1;AA:1=1;ABCDEFGHIJKLMN:1=1";
        // Labels of eight characters and more; a line that is only a label
        // is an utterance with the label as its text (no white space
        // follows it to go with it).
        QTest::newRow("codes of six and seven letters")
            << "*ABCDEF:\ta .\n*ABCDEF:\n*ABCDEFG:\tb c .\n*ABCDEF:\td e f .\n*ABCDEFG:\tg ." << none << false
            << "ABCDEF:1=4,8=1;ABCDEFG:1=3" << "ABCDEF:1=2,3=1;ABCDEFG:1=1,2=1" << "ABCDEF:1=1,2=1;ABCDEFG:1=2"
            << "ABCDEF:2=1,3=1;ABCDEFG:1=1,2=1";
        // Long utterances: a word, a marker and a surrogate pair across the
        // places where the text is looked at in pieces (every 8 and 64
        // characters, counting the white space left of the label), and
        // texts of 64 and 63 characters.
        const QString pair = QString::fromUtf8("\xf0\x9d\x92\x9c");
        QTest::newRow("long utterances")
            << "*CHI:\t" + QString(60, u'a') + " bbbbbbbb .\n*CHI:\t" + QString(61, u'a') + " xxx yy .\n*CHI:\tabcdef"
                   + pair + ' ' + QString(53, u'c') + pair + "d .\n*CHI:\t" + QString(63, u'e') + " .\n*CHI:\t"
                   + QString(62, u'f') + " ."
            << none << false << "CHI:2=1,7=1,8=1,55=1,60=1,61=1,62=1,63=1" << "CHI:1=2,2=3" << "CHI:5=1"
            << "CHI:8=1";
        // Words of 64 characters and more, alone and beside a character
        // beyond ASCII; a long utterance of short words and then a short
        // one, whose count must not see what the first left past its end.
        QTest::newRow("long words, short utterance after a long one")
            << "*CHI:\t" + QString(64, u'a') + ' ' + QString(70, u'b') + " c .\n*CHI:\t" + QString(65, u'd')
                   + QString::fromUtf8(" \xc3\xa9 .\n*CHI:\t") + QStringLiteral("e ").repeated(40) + ".\n*CHI:\tff ."
            << none << false << "CHI:1=42,2=1,64=1,65=1,70=1" << "CHI:1=1,2=1,3=1,40=1" << "CHI:4=1"
            << "CHI:46=1";
        // A marker is a whole token: beside an underscore it is a word.
        QTest::newRow("markers beside underscores and at the ends")
            << "*CHI:\txxx_a b_yyy www_ _xxx xxxx\n*CHI:\tyyy" << none << false
            << "CHI:1=2,3=4,4=1" << "CHI:7=1" << "CHI:2=1" << "CHI:7=1";
        // With the box ticked an utterance's words are the pieces between
        // blanks and underscores: white space other than a blank inside a
        // piece (TAB, no-break space) or at its end; markers across the
        // places where the text is looked at in pieces.
        QTest::newRow("counted: other white space in a piece")
            << QString::fromUtf8("*CHI:\ta\tb xxx\n*CHI:\tc\xc2\xa0" "dd ee\n*CHI:\tf gg xxx\t") << none << true
            << "CHI:1=1,2=2,3=2,4=2" << "CHI:2=2,3=1" << "CHI:3=1" << "CHI:7=1";
        QTest::newRow("counted: markers across pieces of the text")
            << "*CHI:\t" + QString(59, u'a') + " xxx yyy .\n*CHI:\t" + QString(60, u'b') + " www_c .\n*CHI:\t"
                   + QString(61, u'c') + " xxx\t"
            << none << true << "CHI:1=1,3=3,4=1,59=1,60=1,61=1" << "CHI:2=1,3=2" << "CHI:3=1" << "CHI:8=1";
        QTest::newRow("length in code points")
            << QString::fromUtf8("*CHI:\t\xf0\x9d\x92\x9c" "b \xc3\xa9t\xc3\xa9 .") << none << false
            << "CHI:2=1,3=1" << "CHI:2=1" << "CHI:1=1" << "CHI:2=1";
        QTest::newRow("Mongolian vowel separator is white space")
            << QString::fromUtf8("*CHI:\ta\xe1\xa0\x8e" "bc .") << none << false
            << "CHI:1=1,2=1" << "CHI:2=1" << "CHI:1=1" << "CHI:2=1";
        QTest::newRow("no speaker lines") << "%mor:\tn|dog .\nhello" << Maximum(12) << false
                                          << "" << "" << "" << "";
    }
    void counting()
    {
        QFETCH(QString, input);
        QFETCH(Maximum, maximum);
        QFETCH(bool, unint);
        const QStringList lines = lines_of(input);
        QTEST(render(LengthsDialog::word_lengths(lines, maximum, unint)), "words");
        QTEST(render(LengthsDialog::utt_lengths(lines, maximum, unint)), "utts");
        QTEST(render(LengthsDialog::turn_lengths_utts(lines, maximum)), "turn_utts");
        QTEST(render(LengthsDialog::turn_lengths_words(lines, maximum, unint)), "turn_words");

        // The one-pass count of a run gives the same tables, but its word
        // table never holds the unintelligible markers.
        const LengthsDialog::Tables t = LengthsDialog::all_lengths(lines, maximum, unint);
        QCOMPARE(t.words, LengthsDialog::word_lengths(lines, maximum, false));
        QCOMPARE(t.utts, LengthsDialog::utt_lengths(lines, maximum, unint));
        QCOMPARE(t.turn_utts, LengthsDialog::turn_lengths_utts(lines, maximum));
        QCOMPARE(t.turn_words, LengthsDialog::turn_lengths_words(lines, maximum, unint));

        // The same lines as the frame's views count the same.
        const chat::Lines views = line_views(lines);
        QCOMPARE(views.to_list(), lines);
        const length::Tables v = length::all_lengths(views, maximum, unint);
        QCOMPARE(v.words, t.words);
        QCOMPARE(v.utts, t.utts);
        QCOMPARE(v.turn_utts, t.turn_utts);
        QCOMPARE(v.turn_words, t.turn_words);
    }

    // A file decoded with the tables' choice of lines (main lines alone)
    // counts as the whole file: continuation lines of main lines, tiers and
    // headers (with their own continuations) inside a turn, blank lines,
    // other lines, a stray continuation at the start, CR LF line ends and a
    // main line without a label.
    void choice_counts_as_whole_file()
    {
        const QByteArray file = "\tstray\r\n@UTF8\n@Begin\n*CHI:\tI want\n\tmore cookies .\n%mor:\tpro|I v|want\n"
                                "\tqn|more n|cookie-PL .\n@Comment:\ta\n\tlong comment\n*CHI:\txxx no .\r\n\n"
                                "plain line\n%pho:\t\xC9\x99\n*MOT:\tok then .\n*MO\tno label here .\n"
                                "*CHI:\tbye\n\tbye .\n@End";
        for (const bool unint : {false, true}) {
            const auto tables = [&file, unint](const chat::TierChoice &choice) {
                const chat::Lines lines = chat::Lines::decode(file, QStringLiteral("t.cha"), choice);
                return length::all_lengths(chat::normalize_lines(lines), Maximum(), unint);
            };
            const length::Tables whole = tables({});
            const length::Tables chosen = tables(length::tiers_read());
            QCOMPARE(render(chosen.words), render(whole.words));
            QCOMPARE(render(chosen.utts), render(whole.utts));
            QCOMPARE(render(chosen.turn_utts), render(whole.turn_utts));
            QCOMPARE(render(chosen.turn_words), render(whole.turn_words));
            QCOMPARE(render(whole.turn_utts), QStringLiteral("CHI:1=1,2=1;MOT:1=1")); // the tiers end no turn
        }
    }

    void table_layout_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<Maximum>("maximum");
        QTest::addColumn<QString>("do_tier");
        QTest::addColumn<QStringList>("expected");
        const Maximum none;

        QTest::newRow("capped column")
            << "*CHI:\ta b c d ef gh abcde ." << Maximum(2) << ""
            << QStringList{"lengths:     1     2    3+  Mean", "*CHI         4     2     1  1.57"};
        QTest::newRow("maximum not reached: no plus")
            << "*CHI:\ta bb ccccc ." << Maximum(12) << ""
            << QStringList{"lengths:     1     2     3     4     5  Mean",
                           "*CHI         1     1     0     0     1  2.67"};
        QTest::newRow("no maximum")
            << "*CHI:\tabcdefghijklm ." << none << ""
            << QStringList{"lengths:     1     2     3     4     5     6     7     8     9    10    11"
                           "    12    13  Mean",
                           "*CHI         0     0     0     0     0     0     0     0     0     0     0"
                           "     0     1  13.0"};
        QTest::newRow("rows in order of appearance")
            << "*SIS:\tab .\n*GRA:\ta abc ." << none << ""
            << QStringList{"lengths:     1     2     3  Mean", "*SIS         0     1     0   2.0",
                           "*GRA         1     0     1   2.0"};
        QTest::newRow("chosen speaker only")
            << "*SIS:\tab .\n*MOT:\ta abc ." << none << "MOT"
            << QStringList{"lengths:     1     2     3  Mean", "*MOT         1     0     1   2.0"};
        QTest::newRow("chosen speaker never speaks: columns of the others")
            << "*SIS:\tab .\n*MOT:\ta abc ." << none << "CHI"
            << QStringList{"lengths:     1     2     3  Mean"};
        QTest::newRow("no speaker lines") << "%mor:\tn|dog" << Maximum(12) << ""
                                          << QStringList{"lengths:  Mean"};
        QTest::newRow("row without counts")
            << "*CHI:\txxx .\n*MOT:\tgo ." << none << ""
            << QStringList{"lengths:     1     2  Mean", "*CHI         0     0     -",
                           "*MOT         0     1   2.0"};
        QTest::newRow("no code has a count") << "*CHI:\txxx ." << none << ""
                                             << QStringList{"lengths:  Mean", "*CHI         -"};
        QTest::newRow("mean ties to even")
            << "*CHI:\ta bb bb ccc ccc ccc ccc dddd ." << none << ""
            << QStringList{"lengths:     1     2     3     4  Mean",
                           "*CHI         1     2     4     1  2.62"};
    }
    void table_layout()
    {
        QFETCH(QString, input);
        QFETCH(Maximum, maximum);
        QFETCH(QString, do_tier);
        const length::CountTable table = LengthsDialog::word_lengths(lines_of(input), maximum);
        QTEST(LengthsDialog::table_lines(table, maximum, do_tier), "expected");
    }

    void wide_fields_are_not_cut()
    {
        length::CountTable table;
        const qsizetype row = table.add_code(QStringLiteral("CHI"));
        for (int i = 0; i < 1234567; ++i)
            table.count(row, 1);
        table.count(row, 1000000);
        const QStringList lines = LengthsDialog::table_lines(table, Maximum(999999));
        QVERIFY(lines[0].endsWith(QStringLiteral("999999") + QStringLiteral("1000000+  Mean")));
        QVERIFY(lines[1].startsWith(QStringLiteral("*CHI    1234567     0")));
        QVERIFY(lines[1].endsWith(QStringLiteral("     1  1.81")));
    }

    void read_maximum_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Maximum>("expected");
        QTest::newRow("empty") << "" << Maximum();
        QTest::newRow("blanks") << "  \t" << Maximum();
        QTest::newRow("number") << "12" << Maximum(12);
        QTest::newRow("signed, blanks around") << " +3 " << Maximum(3);
        QTest::newRow("zero") << "0" << Maximum();
        QTest::newRow("negative") << "-4" << Maximum();
        QTest::newRow("beyond 64 bits") << "99999999999999999999999" << Maximum();
    }
    void read_maximum()
    {
        QFETCH(QString, text);
        QTEST(LengthsDialog::read_maximum(text), "expected");
    }

    void read_maximum_refuses()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, LengthsDialog::read_maximum(QStringLiteral("1.5")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, LengthsDialog::read_maximum(QStringLiteral("ten")));
    }

    // ---- Runs, as a user starts them ------------------------------------------

    void run_all_speakers_name_line_first_data()
    {
        QTest::addColumn<bool>("unint");
        QTest::addColumn<QStringList>("expected");
        const QStringList words = {
            "Input tab",
            "Words by length in characters",
            "lengths:     1     2     3     4     5  Mean",
            "*MOT         0     1     2     2     1   3.5",
            "*CHI         0     1     2     0     0  2.67",
            "*SIS         0     1     0     0     0   2.0",
        };
        const QStringList turn_utts = {
            "Turns by length in utterances",
            "lengths:     1     2  Mean",
            "*MOT         0     1   2.0",
            "*CHI         2     0   1.0",
            "*SIS         1     0   1.0",
        };
        QTest::newRow("unintelligible left out")
            << false
            << words + QStringList{"Utterances by length in words",
                                   "lengths:     1     2     3     4  Mean",
                                   "*MOT         0     1     0     1   3.0",
                                   "*CHI         1     1     0     0   1.5",
                                   "*SIS         1     0     0     0   1.0"}
                   + turn_utts
                   + QStringList{"Turns by length in words",
                                 "lengths:     1     2     3     4     5     6  Mean",
                                 "*MOT         0     0     0     0     0     1   6.0",
                                 "*CHI         1     1     0     0     0     0   1.5",
                                 "*SIS         1     0     0     0     0     0   1.0"};
        QTest::newRow("unintelligible counted")
            << true
            << words + QStringList{"Utterances by length in words",
                                   "lengths:     1     2     3     4  Mean",
                                   "*MOT         0     1     0     1   3.0",
                                   "*CHI         0     2     0     0   2.0",
                                   "*SIS         1     0     0     0   1.0"}
                   + turn_utts
                   + QStringList{"Turns by length in words",
                                 "lengths:     1     2     3     4     5     6  Mean",
                                 "*MOT         0     0     0     0     0     1   6.0",
                                 "*CHI         0     2     0     0     0     0   2.0",
                                 "*SIS         1     0     0     0     0     0   1.0"};
    }
    void run_all_speakers_name_line_first()
    {
        QFETCH(bool, unint);
        DialogFixture f;
        LengthsDialog dialog(f.controller.get());
        dialog.unint_words_box->setChecked(unint);
        const QString console = f.run_tab(dialog, QStringLiteral(
            "@Begin\n@Participants:\tCHI Target_Child, MOT Mother\n"
            "*MOT:\tdo you want more ?\n*MOT:\tice_cream .\n%mor:\tv|do pro|you v|want qn|more ?\n"
            "*CHI:\tyes xxx .\n*SIS:\tno .\n*CH1:\tbogus line here .\n*CHI:\tme too .\n@End\n"));
        QTEST(console.split(u'\n'), "expected");
        QVERIFY(f.messages.isEmpty());
    }

    void run_chosen_speaker_name_line_first()
    {
        DialogFixture f;
        LengthsDialog dialog(f.controller.get());
        dialog.tier_combo->setCurrentIndex(6); // Operator, who never speaks
        const QString input = QStringLiteral("*MOT:\tyou want .\n*CHI:\tyes .\n");
        QCOMPARE(f.run_tab(dialog, input).split(u'\n'),
                 (QStringList{"Input tab", "Words by length in characters",
                              "lengths:     1     2     3     4  Mean",
                              "Utterances by length in words", "lengths:     1     2  Mean",
                              "Turns by length in utterances", "lengths:     1  Mean",
                              "Turns by length in words", "lengths:     1     2  Mean"}));

        f.controller->get_console()->clear_console();
        dialog.tier_combo->setCurrentIndex(1); // Child
        dialog.max_box->setText(QStringLiteral(" "));
        QCOMPARE(f.run_tab(dialog, input).split(u'\n'),
                 (QStringList{"Input tab", "Words by length in characters",
                              "lengths:     1     2     3     4  Mean",
                              "*CHI         0     0     1     0   3.0",
                              "Utterances by length in words", "lengths:     1     2  Mean",
                              "*CHI         1     0   1.0",
                              "Turns by length in utterances", "lengths:     1  Mean",
                              "*CHI         1   1.0",
                              "Turns by length in words", "lengths:     1     2  Mean",
                              "*CHI         1     0   1.0"}));
    }

    void run_without_speaker_lines_name_line_first()
    {
        DialogFixture f;
        LengthsDialog dialog(f.controller.get());
        QCOMPARE(f.run_tab(dialog, QStringLiteral("@Begin\n%com:\tnothing said\n@End")).split(u'\n'),
                 (QStringList{"Input tab", "Words by length in characters", "lengths:  Mean",
                              "Utterances by length in words", "lengths:  Mean",
                              "Turns by length in utterances", "lengths:  Mean",
                              "Turns by length in words", "lengths:  Mean"}));
    }

    // A maximum that is no whole number: the field message alone, and the
    // run stops before it reads or writes anything.
    void run_with_bad_maximum_stops_run_name_line_first()
    {
        DialogFixture f;
        LengthsDialog dialog(f.controller.get());
        dialog.max_box->setText(QStringLiteral("1.5"));
        QCOMPARE(f.run_tab(dialog, QStringLiteral("*CHI:\tgo .")), QString());
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages[0].icon, QMessageBox::NoIcon);
        QCOMPARE(f.messages[0].title, QStringLiteral("Length"));
        QCOMPARE(f.messages[0].text, QStringLiteral("Please enter an integer or blank in the 'Maximum' field."));
        QVERIFY(f.errors().isEmpty());

        // A negative maximum passes the check and acts as none.
        f.messages.clear();
        dialog.max_box->setText(QStringLiteral("-2"));
        QVERIFY(f.run_tab(dialog, QStringLiteral("*CHI:\tgo .")).startsWith(
            QStringLiteral("Input tab\nWords by length in characters\nlengths:     1     2  Mean\n"
                           "*CHI         0     1   2.0\n")));
        QVERIFY(f.messages.isEmpty());
    }

    // Two transcripts into a results file: each file's name and four tables
    // follow those of the file before; line ends of the files do not matter.
    void run_files_to_results_file_name_line_first()
    {
        DialogFixture f;
        const QString a = f.write_file(QStringLiteral("a.cha"),
                                       "@UTF8\n@Begin\n*CHI:\tgo go .\n*MOT:\tyes .\n@End\n");
        const QString b = f.write_file(QStringLiteral("b.cha"),
                                       "@Begin\r\n*CHI:\tmore juice\r\n\tplease .\r\n@End\r\n");
        f.choose_files({a, b});
        LengthsDialog dialog(f.controller.get());
        dialog.output_file_button->setChecked(true);
        dialog.output_file = f.dir.filePath(QStringLiteral("results.txt"));
        QTest::mouseClick(dialog.go_button, Qt::LeftButton);

        QFile results(dialog.output_file);
        QVERIFY(results.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(results.readAll()).split(u'\n');
        QCOMPARE(lines.size(), 17 + 13 + 1);
        QCOMPARE(lines.mid(0, 5), (QStringList{a,
                                                "Words by length in characters",
                                                "lengths:     1     2     3  Mean",
                                                "*CHI         0     2     0   2.0",
                                                "*MOT         0     0     1   3.0"}));
        QCOMPARE(lines.mid(15, 9), (QStringList{"*CHI         0     1   2.0",
                                                 "*MOT         1     0   1.0",
                                                 b,
                                                 "Words by length in characters",
                                                 "lengths:     1     2     3     4     5     6  Mean",
                                                 "*CHI         0     0     0     1     1     1   5.0",
                                                 "Utterances by length in words",
                                                 "lengths:     1     2     3  Mean",
                                                 "*CHI         0     0     1   3.0"}));
        QCOMPARE(lines.last(), QString());
        QVERIFY(f.controller->get_console()->toPlainText().endsWith(
            QStringLiteral("Results written to file ") + dialog.output_file));
        QVERIFY(f.messages.isEmpty());
        QVERIFY(f.errors().isEmpty());
    }
};

QTEST_MAIN(TestLengthsDialog)
#include "test_lengths_dialog.moc"
