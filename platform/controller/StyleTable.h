#pragma once
// The one table of the twenty-two style settings: for each, the key it is
// stored under (which is also the name of the controller member that holds
// it), that member and its default. The controller loads and stores the
// settings through it, the main window reads the look of each area through
// it, and the style dialog shows and writes the settings in its order.

#include <QFontDatabase>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <optional>
#include <span>
#include <variant>

class Controller;
class QSettings;

namespace styles {

// The part of the application a setting styles; the setting's key begins
// with the area's prefix: "console_", "input_", "ui_" (the menus), "help_"
// (the help viewer) or "tool_" (the toolbar).
enum class Area { console, input, ui, help, tool };

// What a setting gives its area.
enum class Part { font, size, bold, italic, mono, text_color, bg_color };

// How a setting's value is held: a font family name, whole points, a flag or
// a colour as text.
enum class Kind { family, size, flag, colour };

struct Setting {
    Area area;
    Part part;
    const char *key; // stored as "styles/<key>"; the controller member's name
    std::variant<QString Controller::*, int Controller::*, bool Controller::*> member;
    // The default: a family of the system's fixed or general font, whole
    // points, a flag, or colour text.
    std::variant<QFontDatabase::SystemFont, int, bool, const char *> fallback;

    Kind kind() const;
};

inline constexpr std::size_t setting_count = 22;

// The twenty-two settings in their one order: console, input, menus, help
// viewer, toolbar, and within an area font, size, flags, text colour,
// background colour.
std::span<const Setting> table();

// The index in table() of an area's part; none when the area has no such
// setting (the menus have no flags, the toolbar has only its text colour).
std::optional<std::size_t> index_of(Area area, Part part);

// A setting's current value on the controller (QString, int or bool).
QVariant value(const Controller &controller, const Setting &setting);
// Sets a setting's member from a value of its kind.
void assign(Controller &controller, const Setting &setting, const QVariant &value);
// A setting's default, as value() would give it.
QVariant default_value(const Setting &setting);

// Every setting from `settings` (a missing one, or a size that is not a
// whole number above 0, takes its default), and every setting to it.
void load(Controller &controller, QSettings &settings);
void store(const Controller &controller, QSettings &settings);

// The settings of one area, gathered for the main window's format
// operations; a part the area does not have keeps the value given here.
struct Look {
    QString family;
    int size = 0;
    bool bold = false;
    bool italic = false;
    bool mono = false;
    QString text_color;
    QString bg_color;
};
Look look(const Controller &controller, Area area);

} // namespace styles
