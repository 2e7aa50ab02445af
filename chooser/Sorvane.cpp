// The transcript file chooser: its folder view, its list of chosen files
// and the buttons that edit that list.

#include "Sorvane.h"

#include "Controller.h"
#include "Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A path is worth choosing when it names an existing regular file; a link to
// a regular file counts as one.
bool is_regular_file(const QString &path)
{
    // isFile() is false for a folder and for a path that no longer exists, so folder rows picked
    // in the view are turned away here.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

// The controller is used at once and in nearly every slot, so it must not be null and must outlive
// the dialog. With no parent widget, the dialog belongs to whoever creates it; Wendrel keeps it in
// a unique_ptr.
Sorvane::Sorvane(Controller *controller_)
    : QDialog(nullptr),
      controller(controller_)
{
    list_of_files = controller->get_list_of_files();
    if (!list_of_files) {
        // The controller always has a list; keep the chooser usable if not.
        list_of_files = std::make_shared<FileList>();
    }
    main_folder = controller->get_main_folder();

    if (main_folder.isEmpty())
        setWindowTitle(QStringLiteral("Choose Files"));
    else
        setWindowTitle(QStringLiteral("Choose Files - ") + main_folder);
    setGeometry(100, 100, 650, 500);
    setStyleSheet(QStringLiteral("background-color: lightblue"));

    auto *main_layout = new QVBoxLayout;
    auto *layout = new QHBoxLayout;
    auto *left_pane_layout = new QVBoxLayout;
    auto *choose_folder_layout = new QHBoxLayout;
    choose_folder_layout->setAlignment(Qt::AlignLeft);

    choose_folder_button = new QPushButton(QStringLiteral("Choose Folder..."));
    choose_folder_layout->addWidget(new QLabel(QStringLiteral("Folder:")));
    choose_folder_layout->addWidget(choose_folder_button);
    left_pane_layout->addLayout(choose_folder_layout);

    folder_label = new QLabel(main_folder.isEmpty() ? QStringLiteral("No folder chosen") : main_folder);
    left_pane_layout->addWidget(folder_label);
    connect(choose_folder_button, &QPushButton::clicked, this, [this] { choose_folder(); });

    model = new QFileSystemModel(this);
    model->setRootPath(QString());
    list_view = new QListView;
    list_view->setModel(model);
    list_view->setSelectionMode(QAbstractItemView::MultiSelection);
    // AllDirs lists folders whatever the name filter says, so a folder row can be selected beside
    // the transcripts; can_add() sorts it out later.
    model->setFilter(QDir::Files | QDir::NoDotAndDotDot | QDir::AllDirs);
    // By default the model shows files that miss the name filter greyed out instead of hiding
    // them, and a greyed row cannot be selected.
    model->setNameFilters({QStringLiteral("*.cha")});

    left_pane_layout->addWidget(new QLabel(QStringLiteral("Files:")));
    left_pane_layout->addWidget(list_view);

    auto *right_pane_layout = new QVBoxLayout;
    file_list = new QListWidget;
    file_list_selection = QString();
    right_pane_layout->addWidget(new QLabel(QStringLiteral("Selected:")));
    right_pane_layout->addWidget(file_list);

    connect(file_list, &QListWidget::doubleClicked, this, &Sorvane::item_clicked);
    // The selection model exists only once setModel() has run, and another setModel() would
    // replace it and leave this connection on the old one.
    connect(list_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { list_view_on_select(); });
    // The press that starts a double click changes the selection first, so list_view_on_select()
    // has stored the path before add_file() reads it.
    connect(list_view, &QListView::doubleClicked, this, &Sorvane::add_file);

    auto *file_button_layout = new QVBoxLayout;
    file_button_layout->setAlignment(Qt::AlignCenter);
    add_selected_button = new QPushButton(QStringLiteral("Add Selected>"));
    connect(add_selected_button, &QPushButton::clicked, this, [this] { add_selected(); });
    select_all_button = new QPushButton(QStringLiteral("<Select All"));
    connect(select_all_button, &QPushButton::clicked, this, [this] { select_all(); });
    clear_button = new QPushButton(QStringLiteral("Clear All>"));
    connect(clear_button, &QPushButton::clicked, this, [this] { clear_all(); });
    deselect_button = new QPushButton(QStringLiteral("<Unselect All"));
    connect(deselect_button, &QPushButton::clicked, this, [this] { deselect_all(); });

#ifdef Q_OS_WIN
    const int btn_width = 85;
#else
    const int btn_width = 95;
#endif
    for (QPushButton *button : {add_selected_button, select_all_button, clear_button, deselect_button}) {
        button->setFixedSize(btn_width, 25);
        file_button_layout->addWidget(button);
    }

    auto *button_pane_layout = new QHBoxLayout;
    save_button = new QPushButton(QStringLiteral("Save"));
    cancel_button = new QPushButton(QStringLiteral("Cancel"));
    save_button->setFixedSize(75, 30);
    cancel_button->setFixedSize(75, 30);
    button_pane_layout->addWidget(save_button);
    button_pane_layout->addWidget(cancel_button);
    // Accepting is what makes ask_files() hand over get_files() and call set_tip(); after a
    // rejection it does neither.
    connect(save_button, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel_button, &QPushButton::clicked, this, [this] { reject(); });

    layout->addLayout(left_pane_layout);
    layout->addLayout(file_button_layout);
    layout->addLayout(right_pane_layout);
    main_layout->addLayout(layout);
    main_layout->addLayout(button_pane_layout);

    // A style sheet set on the dialog reaches its children too, so each of these widgets needs its
    // own sheet to stay white on the blue.
    const QString white = QStringLiteral("background-color: white");
    for (QWidget *w : std::initializer_list<QWidget *>{list_view, file_list, add_selected_button,
                                                       select_all_button, clear_button, deselect_button,
                                                       save_button, cancel_button, choose_folder_button})
        w->setStyleSheet(white);

    // The widgets were made without a parent; this call makes the dialog their parent, so they are
    // destroyed with it.
    setLayout(main_layout);

    // A stored folder that has since vanished gives an invalid index, and the view then stays at
    // the top level of the file system.
    if (!main_folder.isEmpty()) {
        const QModelIndex root = model->index(main_folder);
        if (root.isValid())
            list_view->setRootIndex(root);
    }

    populate_file_list();
}

void Sorvane::beep()
{
    prompts::beep();
}

// Fills the widget only: callers that add a new file must also call list_of_files->set(), or the
// two drift apart. The widget takes ownership of the item.
void Sorvane::append_entry(const QString &path)
{
    auto *item = new QListWidgetItem(FileList::display_name(path));
    item->setData(Qt::UserRole, path);
    file_list->addItem(item);
}

// Both adding methods store the path as key and as value, so this test by value and the removal by
// key in item_clicked() meet the same entry. The disk is asked only when the path is new.
bool Sorvane::can_add(const QString &path) const
{
    return !list_of_files->contains_value(path) && is_regular_file(path);
}

// With multiple selection the current row is the one last clicked, even if that click unselected
// it. It is this single path, not the whole selection, that add_file() takes.
void Sorvane::list_view_on_select()
{
    const QModelIndex current = list_view->currentIndex();
    if (current.isValid())
        file_list_selection = model->filePath(current);
}

// The index is ignored in favour of the path stored by list_view_on_select(). A folder, a vanished
// file or a file already chosen gives a beep and changes nothing.
void Sorvane::add_file(const QModelIndex &)
{
    const QString path = file_list_selection;
    if (path.isEmpty() || !can_add(path)) {
        beep();
        return;
    }
    append_entry(path);
    list_of_files->set(path, path);
    controller->set_list_of_files(list_of_files);
}

void Sorvane::add_selected()
{
    const QModelIndexList selected = list_view->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        beep();
    // Rows that cannot be added are passed over silently. With two new transcripts and one folder
    // selected, two entries are added and no beep sounds.
    for (const QModelIndex &index : selected) {
        const QString path = model->filePath(index);
        if (!can_add(path))
            continue;
        append_entry(path);
        list_of_files->set(path, path);
    }
    controller->set_list_of_files(list_of_files);
}

// Runs on a double click in the list of chosen files and removes that entry; the file on disk is
// untouched.
void Sorvane::item_clicked(const QModelIndex &)
{
    // The entry keeps its own key, so the one taken out of the widget is the
    // one taken out of the list, whatever name it shows.
    QListWidgetItem *item = file_list->currentItem();
    if (!item) {
        const QList<QListWidgetItem *> selected = file_list->selectedItems();
        if (!selected.isEmpty())
            item = selected.first();
    }
    if (item) {
        // The key must be copied out before the next line deletes the item that holds it.
        const QString key = item->data(Qt::UserRole).toString();
        // takeItem() hands ownership back to the caller, so the item has to be deleted here.
        delete file_list->takeItem(file_list->row(item));
        // The row is gone by now even if the list has no such key; the mismatch is only logged.
        if (!list_of_files->remove(key))
            controller->logger.debug(QStringLiteral("item_clicked: '") + key + QLatin1Char('\''));
    }
    controller->set_list_of_files(list_of_files);
}

void Sorvane::clear_all()
{
    // clear() deletes the items along with the paths they carry; the selection in the folder view
    // is left alone.
    file_list->clear();
    controller->set_list_of_files(std::make_shared<FileList>());
    list_of_files = std::make_shared<FileList>();
}

void Sorvane::select_all()
{
    // Only marks rows in the folder view; nothing is chosen until add_selected() runs.
    list_view->selectAll();
}

void Sorvane::deselect_all()
{
    list_view->clearSelection();
}

void Sorvane::choose_folder()
{
    prompts::FileRequest request;
    request.parent = this;
    request.caption = QStringLiteral("Choose folder");
    const QString folder = prompts::directory(request);
    const QModelIndex index = model->index(folder);
    main_folder = folder;
    if (!index.isValid())
        return;
    // The view's root index decides which folder is listed, while the model's root path decides
    // which folder is watched for changes, so both are set.
    list_view->setRootIndex(index);
    model->setRootPath(folder);
    controller->set_main_folder(folder);
    setWindowTitle(QStringLiteral("Choose Files - ") + main_folder);
    // The label names the folder whose files are listed, as the title does.
    folder_label->setText(main_folder);
}

// Appends without clearing first, so a second call would show every entry twice. Paths are not
// checked on disk, so a chosen file that has since vanished is still shown and can be removed.
void Sorvane::populate_file_list()
{
    for (const QString &key : list_of_files->keys())
        append_entry(key);
}

// Returns the shared list itself, so a caller that keeps it sees later edits made to that list.
FileListPtr Sorvane::get_files() const
{
    return list_of_files;
}
