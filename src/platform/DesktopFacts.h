#pragma once
// What a message may say of the desktop that the program runs on.

#include <QString>

// What the message of a failed still may say of the desktop it runs on.
struct DesktopFacts {
  enum class Kind { Other, Gnome, Kde };
  Kind kind = Kind::Other;
  QString missingPictures;  // the pictures folder where it does not exist, else empty
};
