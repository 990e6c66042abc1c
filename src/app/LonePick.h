#pragma once
// A pick from the command line (tintora --pick): the screen picker on its own, with no main
// window, tray icon or settings. F2 or Return picks; the colour is printed in the asked form.

#include <QString>

struct Services;

// Runs the pick to its end: 0 when a colour was printed on standard output, 1 when the picker
// was closed without one (Esc) or could not open (its message shown).
int runLonePick(const Services& services, const QString& format);

// The colour in one of the --pick forms (CommandLine's pickFormats()).
[[nodiscard]] QString lonePickText(const QString& format, int red, int green, int blue);
