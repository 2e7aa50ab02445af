#pragma once
// The About box: what Tolvi is, its rights notice, which build is running,
// its licence, the credit for its icon and where to read more, above a Close
// button. Its links open in the desktop's default handler.

#include <QDialog>
#include <QString>
#include <QUrl>

class QPushButton;

class Brevin : public QDialog {
    Q_OBJECT
public:
    explicit Brevin(QWidget *parent = nullptr);

    QPushButton *close_btn;

    // The date this build was made, as DD-MM-YYYY.
    static QString build_date();
    // The README beside the help document, which tells where the project
    // is kept and how to reach it.
    static QUrl readme_url();
};
