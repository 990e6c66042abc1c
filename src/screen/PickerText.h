#pragma once
// The screen picker's texts and the magnifier's clip, as pure functions.

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "color/ColorCode.h"
#include "color/PaletteFiles.h"
#include "platform/LiveScreen.h"
#include "platform/ScreenPortal.h"

// The pixel's colour number in decimal with one leading blank (" 255"), or a minus sign in the
// blank's place ("-1").
QString pickerDecText(ColorValue value);

// The number in upper-case hexadecimal without leading zeros ("FF", "0"); negative numbers as
// the 32-bit two's complement ("FFFFFFFF").
QString pickerHexText(double number);

// "X:" x ";Y:" y ";Dec:" dec ";Hex:" hex ";R:" r ";G:" g ";B:" b, the field texts unchanged.
QString grabEntry(QPoint at, const QString& dec, const QString& hex, const QString& red,
                  const QString& green, const QString& blue);

// The saved grab list: "(1) entry", "(2) entry", ..., each line ending in CR LF.
QString grabListText(const QStringList& entries);

// The magnifier's clip: a square of the given side, centred on the pointer to the rounding and
// kept wholly on a screen of screenWidth × screenHeight pixels.
struct Clip {
  QPoint origin;
  int side;
};
Clip magnifierClip(QPoint pointer, int zoom, int screenWidth, int screenHeight);

// The averaged sample's square of size x size pixels centred on the pointer, as far as it lies on
// the screen: what the mean is taken over. For a pointer on the screen it lies inside the
// magnifier's clip at every zoom: the clip reaches at least 9 pixels (its smallest side, 20, less
// its half and the rounding) to each side of the pointer, or on to the screen's edge, and a
// sample reaches 4.
QRect sampleSquare(QPoint pointer, int size, QSize screen);

// The forms the grab list is saved in, in the order of the save dialog's file types.
enum class GrabListForm { Text, Gimp, Css, Json };

// The save dialog's filter: the text list first, then the palettes.
QString grabListFilter();

// Where the list goes and in which form: a name that ends in one of the four extensions (any
// case) in that one's form, any other in the chosen file type's, with its extension added.
struct GrabListTarget {
  QString path;
  GrabListForm form;
};
GrabListTarget grabListTarget(const QString& typed, int filterIndex);

// The bytes of a palette file (not the text form, which is saved in the locale's character set);
// a GIMP palette is named after the file. Entries without a colour (an unreadable screen) have
// no place in a palette.
QByteArray paletteFileBytes(GrabListForm form, const QList<PaletteEntry>& entries,
                            const QString& path);

// What the user is told when the desktop's portal gives no still or colour.
[[nodiscard]] QString portalFailureMessage(PortalFailure failure);

// What the message of a failed still may say of the desktop it runs on.
struct DesktopFacts {
  enum class Kind { Other, Gnome, Kde };
  Kind kind = Kind::Other;
  QString missingPictures;  // the pictures folder where it does not exist, else empty
};

// The same for a still, with what the user can do about it on this desktop: create the folder
// that KDE saves its stills into, allow GNOME's screenshots again after a Deny that it keeps.
[[nodiscard]] QString stillFailureMessage(PortalFailure failure, const DesktopFacts& desktop);

// Under the picker, the first time in a run that the desktop's still has the pointer drawn in.
[[nodiscard]] QString stillPointerNotice();

// Under the still's picker, the first time in a run that the live screen could not be had or
// stopped, and the still was taken instead.
[[nodiscard]] QString liveFallbackNotice(LiveFailure failure);
// The same where the desktop's pixels could not be captured live, or its several screens cannot
// be covered by the windows that hear the pointer.
[[nodiscard]] QString captureFallbackNotice(bool severalScreens);

// What the picker's keys do, for the desktop's list of the shortcuts bound while it runs.
[[nodiscard]] QString pickerGrabKeyDescription();
[[nodiscard]] QString pickerCloseKeyDescription();

// Added to a message where the desktop's own colour picker is offered instead, with the two
// buttons of the offer.
[[nodiscard]] QString colorPickerOffer();
[[nodiscard]] QString colorPickerAccept();
[[nodiscard]] QString colorPickerReject();

// The title of a transparent window over the live desktop: numbered (from 1) where there are
// several screens, 0 for the one of a single screen.
[[nodiscard]] QString liveWindowTitle(int number);
