// The table of analyses: names, libraries and menu titles are unique, and
// every row makes its dialog, whose Help topic and named widgets agree with
// the row.

#include "Analyses.h"
#include "DialogFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>

#include <memory>

class TestAnalyses : public QObject {
    Q_OBJECT
private slots:
    void names_are_unique();
    void rows_make_their_dialogs_data();
    void rows_make_their_dialogs();
};

void TestAnalyses::names_are_unique()
{
    QSet<QString> names, deliverables, titles;
    for (const app::Analysis &a : app::analyses()) {
        names.insert(a.name);
        deliverables.insert(a.deliverable);
        titles.insert(a.menu_title);
    }
    const auto n = static_cast<qsizetype>(app::analyses().size());
    QCOMPARE(names.size(), n);
    QCOMPARE(deliverables.size(), n);
    QCOMPARE(titles.size(), n);
}

void TestAnalyses::rows_make_their_dialogs_data()
{
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < app::analyses().size(); ++i)
        QTest::newRow(qPrintable(app::analyses()[i].name)) << static_cast<int>(i);
}

void TestAnalyses::rows_make_their_dialogs()
{
    QFETCH(int, row);
    const app::Analysis &a = app::analyses()[static_cast<std::size_t>(row)];
    DialogFixture f;
    std::unique_ptr<Wendrel> dialog(a.make(f.controller.get(), nullptr));
    QVERIFY(dialog);
    QCOMPARE(dialog->help_id, a.help_id);

    // Every named widget is a widget of this dialog that the benchmark can
    // set, under a name of its own; the speaker chooser, where the dialog
    // has one, is one of them, and so is the word-list button.
    const app::NamedWidgets named = a.named_widgets(dialog.get());
    QSet<QString> names;
    bool speaker_named = false;
    for (const auto &[name, widget] : named.widgets) {
        QVERIFY2(widget && dialog->isAncestorOf(widget), qPrintable(name));
        QVERIFY2(qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
                     || qobject_cast<QComboBox *>(widget),
                 qPrintable(name));
        names.insert(name);
        speaker_named = speaker_named || widget == named.speaker;
    }
    QCOMPARE(names.size(), static_cast<qsizetype>(named.widgets.size()));
    QCOMPARE(speaker_named, named.speaker != nullptr);
    if (dialog->tier_combo)
        QCOMPARE(named.speaker, dialog->tier_combo);
    if (named.word_list_button)
        QVERIFY(dialog->isAncestorOf(named.word_list_button));
    for (const auto &[name, value] : named.presets)
        QVERIFY2(names.contains(name), qPrintable(name));
}

QTEST_MAIN(TestAnalyses)
#include "test_analyses.moc"
