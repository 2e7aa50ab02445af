// The table of the twenty-two style settings, and loading, storing and
// reading them through it.

#include "StyleTable.h"

#include "Controller.h"

#include <QSettings>

namespace styles {

namespace {

// One table ties each style setting to its area, part, storage key, Controller member and default.
// load(), store() and look() walk it, so none of them names a setting itself. The members have
// different types, so value() and assign() reach them through std::visit and exchange them as
// QVariant. A new setting needs a member in Controller, a row here and a higher setting_count.
constexpr auto fixed = QFontDatabase::FixedFont;
constexpr auto general = QFontDatabase::GeneralFont;
constexpr const char *black = "#000000";
constexpr const char *white = "#ffffff";

using C = Controller;
using enum Area;
using enum Part;

// The row order is the order of loading and storing, and the one table() and index_of() expose.
// Each pair of area and part occurs once. A default must suit its member: a system font or colour
// text for a QString, a number for an int, a truth value for a bool.
const Setting settings_table[] = {
    {console, font, "console_font", &C::console_font, fixed},
    {console, size, "console_size", &C::console_size, 10},
    {console, bold, "console_is_bold", &C::console_is_bold, false},
    {console, italic, "console_is_italic", &C::console_is_italic, false},
    {console, mono, "console_is_mono", &C::console_is_mono, true},
    {console, text_color, "console_text_color", &C::console_text_color, black},
    {console, bg_color, "console_bg_color", &C::console_bg_color, white},
    {input, font, "input_font", &C::input_font, fixed},
    {input, size, "input_size", &C::input_size, 10},
    {input, bold, "input_is_bold", &C::input_is_bold, false},
    {input, italic, "input_is_italic", &C::input_is_italic, false},
    {input, mono, "input_is_mono", &C::input_is_mono, true},
    {input, text_color, "input_text_color", &C::input_text_color, black},
    {input, bg_color, "input_bg_color", &C::input_bg_color, white},
    {ui, font, "ui_font", &C::ui_font, general},
    {ui, size, "ui_size", &C::ui_size, 10},
    {ui, text_color, "ui_text_color", &C::ui_text_color, black},
    {help, font, "help_font", &C::help_font, general},
    {help, size, "help_size", &C::help_size, 11},
    {help, text_color, "help_text_color", &C::help_text_color, black},
    {help, bg_color, "help_bg_color", &C::help_bg_color, white},
    {tool, text_color, "tool_text_color", &C::tool_text_color, black},
};
// Stops the build when rows are added or dropped without a matching setting_count.
static_assert(std::size(settings_table) == setting_count);

QString stored_key(const Setting &setting)
{
    // The size of the console is kept under "styles/console_size". If a key in the table is
    // renamed, values saved under the old one are no longer found and load() takes the default.
    return QStringLiteral("styles/") + QLatin1String(setting.key);
}

} // namespace

Kind Setting::kind() const
{
    switch (part) {
    case font:
        return Kind::family;
    case size:
        return Kind::size;
    case bold:
    case italic:
    case mono:
        return Kind::flag;
    // The colours leave the switch for the last return. There is no default case, so a compiler
    // that warns of unhandled enum values will point out a new Part here.
    case text_color:
    case bg_color:
        break;
    }
    return Kind::colour;
}

std::span<const Setting> table()
{
    return settings_table;
}

// Gives the row number, counted from 0: input and font give 7. A pair without a row, such as tool
// and font, gives nullopt.
std::optional<std::size_t> index_of(Area area, Part part)
{
    for (std::size_t i = 0; i < std::size(settings_table); ++i)
        if (settings_table[i].area == area && settings_table[i].part == part)
            return i;
    return std::nullopt;
}

QVariant value(const Controller &controller, const Setting &setting)
{
    return std::visit([&](auto member) { return QVariant(controller.*member); }, setting.member);
}

void assign(Controller &controller, const Setting &setting, const QVariant &value)
{
    std::visit(
        [&](auto member) {
            using Value = std::remove_reference_t<decltype(controller.*member)>;
            // decltype yields a reference for this expression, while value() needs the plain type.
            // A value that can't be converted ends up as an empty string, 0 or false, so load()
            // converts and checks before it assigns.
            controller.*member = value.value<Value>();
        },
        setting.member);
}

QVariant default_value(const Setting &setting)
{
    return std::visit(
        [](auto fallback) -> QVariant {
            using Fallback = decltype(fallback);
            // The font family is looked up at run time because it depends on the platform, and the
            // application object must exist by then. Colour text becomes a QString, so the
            // QVariant holds text and not a pointer; numbers and flags go in as they are.
            if constexpr (std::is_same_v<Fallback, QFontDatabase::SystemFont>)
                return QFontDatabase::systemFont(fallback).family();
            else if constexpr (std::is_same_v<Fallback, const char *>)
                return QString::fromLatin1(fallback);
            else
                return fallback;
        },
        setting.fallback);
}

void load(Controller &controller, QSettings &settings)
{
    for (const Setting &setting : table()) {
        const QVariant fallback = default_value(setting);
        const QVariant stored = settings.value(stored_key(setting), fallback);
        QVariant loaded;
        switch (setting.kind()) {
        case Kind::family:
        case Kind::colour:
            loaded = stored.toString();
            break;
        case Kind::size: {
            bool ok = false;
            const int points = stored.toInt(&ok);
            // Text that is no number, or a size below 1, gives the default: for console_size,
            // "abc" and "-3" give 10, while "12" gives 12.
            loaded = ok && points > 0 ? points : fallback.toInt();
            break;
        }
        case Kind::flag:
            // An INI file gives flags back as text. toBool() takes "false", "0" and empty text as
            // false and other text as true.
            loaded = stored.toBool();
            break;
        }
        assign(controller, setting, loaded);
    }
}

void store(const Controller &controller, QSettings &settings)
{
    // This only hands the values to QSettings; save_configs() then calls sync() to write them out.
    for (const Setting &setting : table())
        settings.setValue(stored_key(setting), value(controller, setting));
}

Look look(const Controller &controller, Area area)
{
    // Parts without a row for this area keep the initial values of Look; for tool, only text_color
    // is filled in.
    Look gathered;
    for (const Setting &setting : table()) {
        if (setting.area != area)
            continue;
        const QVariant v = value(controller, setting);
        switch (setting.part) {
        case font:
            gathered.family = v.toString();
            break;
        case size:
            gathered.size = v.toInt();
            break;
        case bold:
            gathered.bold = v.toBool();
            break;
        case italic:
            gathered.italic = v.toBool();
            break;
        case mono:
            gathered.mono = v.toBool();
            break;
        case text_color:
            gathered.text_color = v.toString();
            break;
        case bg_color:
            gathered.bg_color = v.toString();
            break;
        }
    }
    return gathered;
}

} // namespace styles
