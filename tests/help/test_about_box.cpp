// The About box: its rows, its links (clicked as a user would) and Close.

#include "Brevin.h"

#include <QDate>
#include <QDesktopServices>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

// Receives what QDesktopServices::openUrl would hand to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Found by its name "open" through the meta-object system, so it must stay a slot that takes
    // one QUrl, and renaming it means changing setUrlHandler too.
    void open(const QUrl &url) { opened.append(url); }
};

class AboutBoxTest : public QObject {
    Q_OBJECT

    UrlCatcher catcher;

    // Lists the labels that sit directly in the box's layout, from top to bottom. An item that is
    // a nested layout has no widget, so the cast gives null and the item is skipped.
    static QList<QLabel *> rows(Brevin &box)
    {
        QList<QLabel *> labels;
        QLayout *column = box.layout();
        for (int i = 0; i < column->count(); ++i)
            if (auto *label = qobject_cast<QLabel *>(column->itemAt(i)->widget()))
                labels.append(label);
        return labels;
    }

    // Clicks across the label until a link opens; the URL it opened, if any.
    QUrl click_link(QLabel *label)
    {
        // Where a link lies depends on the font and the wrapping, so the label is probed on a grid
        // of 4 by 3 pixels instead of at a fixed point. The handler runs within the click, so the
        // list has already grown when mouseClick returns. A label without a link is scanned to its
        // end and gives an empty QUrl.
        const int before = int(catcher.opened.size());
        for (int y = 2; y < label->height(); y += 3)
            for (int x = 2; x < label->width(); x += 4) {
                QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(x, y));
                if (catcher.opened.size() > before)
                    return catcher.opened.last();
            }
        return QUrl();
    }

private slots:
    void initTestCase()
    {
        // Handlers are set per scheme; a link with a scheme not listed here would go to the real
        // desktop.
        for (const char *scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    }

    void cleanupTestCase()
    {
        // The handlers point at catcher, a member of this object, so they must be gone before it
        // is destroyed.
        for (const char *scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // Runs before each test function and each data row, so the count of opened URLs starts from
    // zero.
    void init() { catcher.opened.clear(); }

    void rows_read_as_built()
    {
        Brevin box;
        QVERIFY(!box.isVisible());
        QCOMPARE(box.windowTitle(), QStringLiteral("About Tolvi"));
        const QList<QLabel *> labels = rows(box);
        QCOMPARE(labels.size(), 7);
        QCOMPARE(labels[0]->text(),
                 QStringLiteral("Tolvi is a free-of-charge and freely distributable application for analyzing\n"
                                "linguistic transcripts in CHAT format."));
        QVERIFY(labels[1]->text().contains(QStringLiteral("2026 the Tolvi developers")));

        static const QRegularExpression built(QStringLiteral("^Built (\\d\\d-\\d\\d-\\d\\d\\d\\d)\\.$"));
        const auto m = built.match(labels[2]->text());
        QVERIFY2(m.hasMatch(), qPrintable(labels[2]->text()));
        // The pattern checks only the digits; parsing also refuses impossible dates such as
        // 31-02-2026.
        const QDate day = QDate::fromString(m.captured(1), QStringLiteral("dd-MM-yyyy"));
        QVERIFY(day.isValid());
        QVERIFY(day <= QDate::currentDate());
        QCOMPARE(m.captured(1), Brevin::build_date());

        // Rows 0 to 2 must read as plain text and rows 3 to 6 as rich text, since a QLabel shows
        // links only in rich text.
        for (int i = 0; i < 3; ++i)
            QVERIFY2(!Qt::mightBeRichText(labels[i]->text()), qPrintable(labels[i]->text()));
        for (int i = 3; i < 7; ++i)
            QVERIFY2(Qt::mightBeRichText(labels[i]->text()), qPrintable(labels[i]->text()));
        QVERIFY(labels[3]->text().startsWith(QStringLiteral("Tolvi ")));
        QVERIFY(labels[3]->text().contains(QStringLiteral("version 3 or later")));

        QCOMPARE(box.close_btn->text(), QStringLiteral("Close"));
        QCOMPARE(box.close_btn->size(), QSize(75, 25));
        // The last item of the column is a layout of its own, and Close is its first item.
        QCOMPARE(box.layout()->itemAt(box.layout()->count() - 1)->layout()->itemAt(0)->widget(),
                 box.close_btn);
    }

    void links_open_externally_data()
    {
        // Rows are numbered from 1 here, so the licence in row 4 is labels[3] in the test above.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("target");
        const QString readme = Brevin::readme_url().toString();
        QTest::newRow("licence") << 4 << QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html");
        QTest::newRow("icon credit") << 5 << readme;
        QTest::newRow("contact") << 6 << readme;
        QTest::newRow("website") << 7 << readme;
    }

    void links_open_externally()
    {
        QFETCH(int, row);
        QFETCH(QString, target);
        // Checks the table itself: every target but the licence's must end in the README path,
        // whatever folder comes before it.
        QVERIFY(target.endsWith(QStringLiteral("/_internal/README.md")) || row == 4);
        Brevin box;
        box.show();
        // The labels get their final sizes when the box is shown, and click_link depends on these.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QLabel *label = rows(box).at(row - 1);
        QCOMPARE(click_link(label), QUrl(target));
        // One click must open the link once, not twice.
        QCOMPARE(catcher.opened.size(), 1);
        QVERIFY(box.isVisible()); // the box stays open
    }

    void rows_without_links_open_nothing()
    {
        Brevin box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(click_link(rows(box).at(i)), QUrl());
        QVERIFY(catcher.opened.isEmpty());
    }

    void close_accepts_and_escape_rejects()
    {
        Brevin box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.close_btn->click();
        QCOMPARE(box.result(), int(QDialog::Accepted));
        QVERIFY(!box.isVisible());

        // The same box is shown again after Close, so its text must survive both ways of closing.
        const QString first_row = rows(box).at(0)->text();
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::keyClick(&box, Qt::Key_Escape);
        QCOMPARE(box.result(), int(QDialog::Rejected));
        QVERIFY(!box.isVisible());
        QCOMPARE(rows(box).at(0)->text(), first_row);
        // The box is on the stack here; with this attribute set, closing it would delete an object
        // that was never allocated with new.
        QVERIFY(!box.testAttribute(Qt::WA_DeleteOnClose));
    }

    void box_grows_to_its_content()
    {
        Brevin box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.width() > 250);
        QVERIFY(box.height() > 75);
        // A minimum no smaller than the layout's hint keeps the user from shrinking the box until
        // text is cut off.
        QVERIFY(box.minimumSize().width() >= box.layout()->sizeHint().width());
        box.resize(box.width() + 300, box.height() + 200);
        // The extra 300 by 200 pixels must go elsewhere; the button keeps its size.
        QCOMPARE(box.close_btn->size(), QSize(75, 25));
    }
};

QTEST_MAIN(AboutBoxTest)
#include "test_about_box.moc"
