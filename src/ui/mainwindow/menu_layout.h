#pragma once
// Where each command's item sits: the menus of the menu bar, the menu the
// viewer's pop-up and the tray share, and the toolbar. Only the places are
// here; every caption, shortcut and check mark comes from the command's row
// (core/commands/command_table.cpp).
#include "core/commands/command_table.h"

#include <initializer_list>
#include <span>

namespace soramine::ui {

struct MenuLayout;

struct MenuEntry {
    enum class Kind { Command, Separator, Menu, ProfileList };
    Kind kind;
    core::commands::CommandId id{}; // Command
    const MenuLayout *menu{};       // Menu
};

constexpr MenuEntry item(core::commands::CommandId id) { return {MenuEntry::Kind::Command, id, nullptr}; }
constexpr MenuEntry sub(const MenuLayout &menu) { return {MenuEntry::Kind::Menu, {}, &menu}; }
inline constexpr MenuEntry kSeparator{MenuEntry::Kind::Separator};
// The toolbar's profile list.
inline constexpr MenuEntry kProfileList{MenuEntry::Kind::ProfileList};

struct MenuLayout {
    const char *caption;
    const char *objectName; // in the menu bar ("mnuOparation_Jump"), nullptr if it is not there
    const char *suffix;     // in the pop-up and tray: "mnuPopup" or "mnuTasktray" and this ("_Jump")
    std::initializer_list<MenuEntry> entries;
    const char *trayCaption = nullptr; // the tray's caption where it differs
};

// The menu bar's menus, left to right.
std::span<const MenuLayout> menuBarLayout();
// The menu the viewer's pop-up and the tray open (its own caption and names
// are the pop-up's and the tray's).
const MenuLayout &commandMenuLayout();
// The movie menu, in the menu bar, the pop-up and the tray.
const MenuLayout &movieMenuLayout();
// The pop-up's menu of the file functions.
const MenuLayout &functionMenuLayout();
// The toolbar's buttons, left to right (commands with a toolbar button).
std::span<const MenuEntry> toolbarLayout();

} // namespace soramine::ui
