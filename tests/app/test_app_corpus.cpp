// Every test transcript, good and bad, through both dialogs: no crash, no
// hang, and no failure for a transcript that is valid UTF-8.

#include "DialogFixture.h"
#include "LengthsDialog.h"
#include "ModelDialog.h"

#include "TextRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

// Each slot builds one dialog and gives run_each a callback that puts its widgets into a numbered
// setting. For every file and setting, run_each applies the callback, chooses the file, clicks Go
// and compares the error records before and after. The same dialog serves all the runs of a slot,
// so its state carries over.
class TestAppCorpus : public QObject {
    Q_OBJECT

    // Runs the dialog once per transcript, in each of the given settings.
    static void run_each(DialogFixture &f, Wendrel &dialog, const std::function<void(int)> &set, int settings)
    {
        const QStringList files = shared_transcripts();
        // Without this check an empty or short list would let the loops pass with little tested.
        QVERIFY(files.size() > 100);
        dialog.output_file_button->setChecked(true);
        dialog.output_file = f.dir.filePath(QStringLiteral("results.txt"));
        for (const QString &file : files) {
            const bool valid = rules::first_invalid_utf8(rules::read_file(file)) < 0;
            for (int s = 0; s < settings; ++s) {
                set(s);
                f.choose_files({file});
                // Earlier runs may have left errors, so a run is judged by growth in their count.
                const qsizetype before = f.errors().size();
                QTest::mouseClick(dialog.go_button, Qt::LeftButton);
                if (valid && f.errors().size() != before)
                    QFAIL(qPrintable(file + u' ' + f.errors().last()));
            }
        }
    }

private slots:
    void lengths()
    {
        DialogFixture f;
        LengthsDialog dialog(f.controller.get());
        run_each(f, dialog, [&](int s) {
            // Both settings assign all three widgets, so setting 0 on the next file undoes what
            // setting 1 left.
            dialog.unint_words_box->setChecked(s == 1);
            dialog.max_box->setText(s == 1 ? QStringLiteral("3") : QString());
            dialog.tier_combo->setCurrentIndex(s == 1 ? 1 : 0);
        }, 2);
    }

    void comparison()
    {
        DialogFixture f;
        ModelDialog dialog(f.controller.get());
        run_each(f, dialog, [&](int s) {
            dialog.sub_tier1_combo->setCurrentIndex(s == 0 ? 0 : 2);
            dialog.sub_tier2_combo->setCurrentIndex(s == 0 ? 2 : 1);
            dialog.sub1_search_box->setText(s == 1 ? QStringLiteral("^v") : QString());
        }, 2);
    }
};

QTEST_MAIN(TestAppCorpus)
#include "test_app_corpus.moc"
