// The About box: its rows, its links and its Close button.

#include "Brevin.h"

#include "BuildDate.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a dialog whose whole content is made once, in the constructor: a centred column of labels
// above a Close button. Two static helpers feed it: the build date is fixed at compile time, while
// the README location is worked out from the program's folder at run time. The constructor encodes
// that location once and puts the same string into the icon, contact and website links. Widgets
// are created without a parent and come to belong to the dialog through its layout.
QString Brevin::build_date()
{
    // The macro is pasted into QStringLiteral, so it must expand to a plain string literal.
    return QStringLiteral(TOLVI_BUILD_DATE);
}

QUrl Brevin::readme_url()
{
    // Starts from the program's folder, not the working directory, so the link does not depend on
    // where Tolvi was started from. With the program in /opt/tolvi it points to
    // /opt/tolvi/_internal/README.md.
    return QUrl::fromLocalFile(
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/_internal/README.md")));
}

Brevin::Brevin(QWidget *parent) : QDialog(parent)
{
    setGeometry(100, 100, 250, 75);
    setWindowTitle(QStringLiteral("About Tolvi"));

    auto *about_layout = new QVBoxLayout;
    setLayout(about_layout);
    about_layout->setAlignment(Qt::AlignCenter);

    // Encoded for two layers: first as a URL, then for the quoted href attribute. A folder named
    // "A & B" becomes "A%20&amp;%20B".
    const QString readme = readme_url().toString(QUrl::FullyEncoded).toHtmlEscaped();

    about_layout->addWidget(new QLabel(
        QStringLiteral("Tolvi is a free-of-charge and freely distributable application for analyzing\n"
                       "linguistic transcripts in CHAT format.")));
    about_layout->addWidget(new QLabel(QStringLiteral("Copyright \u00A9 2026 the Tolvi developers.")));
    about_layout->addWidget(new QLabel(QStringLiteral("Built ") + build_date() + QStringLiteral(".")));

    // The anchor makes QLabel treat this text as rich text, where a newline is mere white space;
    // hence <br/> here and \n in the plain label above.
    auto *license_label = new QLabel(QStringLiteral(
        "Tolvi is distributed under the GNU General Public License, version 3 or later.<br/>"
        "You can read the licence here: "
        "<a href=\"https://www.gnu.org/licenses/gpl-3.0.html\">GNU General Public License v3</a>"));
    // Without this a click would only emit linkActivated, to which nothing is connected.
    license_label->setOpenExternalLinks(true);
    about_layout->addWidget(license_label);

    auto *icon_label = new QLabel(
        QStringLiteral("The main icon was drawn for Tolvi by <a href=\"") + readme +
        QStringLiteral("\">the Tolvi developers</a>, \u00A9 2026 the Tolvi developers.<br/>"
                       "The icon is used under the GNU General Public License, version 3 or later."));
    icon_label->setOpenExternalLinks(true);
    about_layout->addWidget(icon_label);

    // The project has no mail address or website of its own: both rows lead
    // to the README instead.
    auto *contact_label = new QLabel(QStringLiteral("Contact: no address of its own; see <a href=\"") +
                                     readme + QStringLiteral("\">README.md</a>"));
    contact_label->setOpenExternalLinks(true);
    about_layout->addWidget(contact_label);

    auto *web_label = new QLabel(QStringLiteral("Website: no site of its own; see <a href=\"") + readme +
                                 QStringLiteral("\">README.md</a>"));
    web_label->setOpenExternalLinks(true);
    about_layout->addWidget(web_label);

    close_btn = new QPushButton(QStringLiteral("Close"));
    connect(close_btn, &QPushButton::clicked, this, &QDialog::accept);
    close_btn->setFixedSize(75, 25);

    auto *btn_layout = new QHBoxLayout;
    btn_layout->setAlignment(Qt::AlignCenter);
    btn_layout->addWidget(close_btn);
    about_layout->addLayout(btn_layout);
}
