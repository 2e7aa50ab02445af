#pragma once
// The transcript file chooser: a folder view of one transcript folder, the
// list of chosen transcripts and the buttons that edit it. Every edit is
// handed to the controller at once, so Cancel undoes nothing.

#include "FileList.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>

class Controller;
class QFileSystemModel;
class QLabel;
class QListView;
class QListWidget;
class QPushButton;

class Sorvane : public QDialog {
    Q_OBJECT
public:
    explicit Sorvane(Controller *controller);

    Controller *controller;
    FileListPtr list_of_files;  // the controller's own list, not a copy
    QString main_folder;
    QLabel *folder_label;
    QPushButton *choose_folder_button;
    QFileSystemModel *model;
    QListView *list_view;
    QListWidget *file_list;     // each item keeps its full path (Qt::UserRole)
    QString file_list_selection;
    QPushButton *add_selected_button;
    QPushButton *select_all_button;
    QPushButton *clear_button;
    QPushButton *deselect_button;
    QPushButton *save_button;
    QPushButton *cancel_button;

    void list_view_on_select();
    void add_file(const QModelIndex &index);
    void add_selected();
    void item_clicked(const QModelIndex &index);
    void clear_all();
    void select_all();
    void deselect_all();
    void choose_folder();
    void populate_file_list();
    FileListPtr get_files() const;

private:
    void beep();
    // Appends an entry for this key (a full path) to file_list, showing its name.
    void append_entry(const QString &path);
    // Not chosen yet and an existing regular file.
    bool can_add(const QString &path) const;
};
