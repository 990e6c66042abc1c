#pragma once
// Which menu item a toolbar button stands for. The buttons have no commands of their own: each
// runs the very command of its menu item, found by the button's key.

#include <QString>

// The name of the menu item whose command the button with this key runs, or an empty text for a
// key that matches none. Keys compare exactly, letter case included.
QString menuItemForToolKey(const QString& key);
