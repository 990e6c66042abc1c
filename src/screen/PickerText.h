#pragma once
// The screen picker's texts and messages, as pure functions.

#include <QString>

#include "color/ColorCode.h"
#include "platform/DesktopFacts.h"
#include "platform/LiveScreen.h"
#include "platform/ScreenPortal.h"

// The pixel's colour number in decimal with one leading blank (" 255"), or a minus sign in the
// blank's place ("-1").
QString pickerDecText(ColorValue value);

// The number in upper-case hexadecimal without leading zeros ("FF", "0"); negative numbers as
// the 32-bit two's complement ("FFFFFFFF").
QString pickerHexText(double number);

// What the user is told when the desktop's portal gives no still or colour.
[[nodiscard]] QString portalFailureMessage(PortalFailure failure);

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
