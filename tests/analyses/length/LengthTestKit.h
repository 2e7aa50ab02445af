#pragma once
// What the MLU and MLT dialog tests share beyond the common dialog fixture:
// the realistic transcript and the table of option-field cases.

#include "DialogFixture.h"

#include <QString>
#include <QTest>

#include <limits>

// The realistic transcript of the end-to-end runs.
inline QString family_transcript()
{
    return QStringLiteral(TOLVI_SOURCE_DIR "/tests/analyses/length/data/family.cha");
}

// The rows of a test of the "Skip first" and "Read a maximum of" fields of
// the analysis titled `title` (MLU, MLT): the field texts, the numbers kept
// after validate, and the field message (empty when both are good). The
// fields start from skip 5 and maximum 7, stored by an earlier run.
inline void skip_and_maximum_rows(const QString &title)
{
    QTest::addColumn<QString>("skip_text");
    QTest::addColumn<QString>("max_text");
    QTest::addColumn<qint64>("skip");
    QTest::addColumn<qint64>("max_utts");
    QTest::addColumn<QString>("message");

    const QString skip_message = title + QStringLiteral(": Please enter an integer or blank in the 'Skip first' field.");
    const QString max_message = title + QStringLiteral(": Please enter an integer or blank in the 'Maximum' field.");

    QTest::newRow("as built") << "0" << "" << qint64(0) << qint64(999999) << QString();
    QTest::newRow("blanks") << "   " << "  " << qint64(0) << qint64(999999) << QString();
    QTest::newRow("white space around, minus") << " 12 " << "-2" << qint64(12) << qint64(-2) << QString();
    QTest::newRow("plus sign") << "+4" << "0" << qint64(4) << qint64(0) << QString();
    QTest::newRow("plus sign, underscore") << "+4" << "1_000" << qint64(4) << qint64(1000) << QString();
    QTest::newRow("64-bit limits") << "-9223372036854775808" << "9223372036854775807"
                                   << qint64(std::numeric_limits<qint64>::min())
                                   << qint64(std::numeric_limits<qint64>::max()) << QString();
    QTest::newRow("bad skip: maximum not examined") << "abc" << "x" << qint64(5) << qint64(7) << skip_message;
    QTest::newRow("decimal skip") << "2.0" << "" << qint64(5) << qint64(7) << skip_message;
    QTest::newRow("good skip, bad maximum") << "3" << "x" << qint64(3) << qint64(7) << max_message;
    QTest::newRow("exponent maximum") << "3" << "1e3" << qint64(3) << qint64(7) << max_message;
    QTest::newRow("skip beyond 64 bits") << "9223372036854775808" << "" << qint64(5) << qint64(7)
                                         << skip_message;
    QTest::newRow("skip far beyond 64 bits") << "99999999999999999999" << "" << qint64(5) << qint64(7)
                                             << skip_message;
    QTest::newRow("maximum beyond 64 bits") << "1" << "-9223372036854775809" << qint64(1) << qint64(7)
                                            << max_message;
}
